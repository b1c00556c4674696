#include "app/goods/ZJGoodsListCell.h"

#include <algorithm>
#include <cmath>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMoney.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kLeftNameColor = {90, 88, 88, 255};
const CAColorRGBA8 kRightNameColor = {103, 103, 103, 255};
const CAColorRGBA8 kGrey = {102, 102, 102, 255};
const CAColorRGBA8 kCardsBackground = {242, 242, 242, 255};
const CAColorRGBA8 kBuyHighlighted = {173, 173, 173, 255};

const int kNameFontSize = 28;
const int kPriceFontSize = 30;
const int kInfoFontSize = 24;
// The sold count of the one-goods row is measured a little larger.
const int kSingleRowSoldFontSize = 26;
const int kBuyTitleFontSize = 30;

const float kNameHeight = 92.0f;
const float kLineHeight = 52.0f;
const float kMarketLineHeight = 2.0f;
const float kPriceGap = 10.0f;
const float kBuyButtonWidth = 150.0f;

// The one-goods row.
const float kSinglePadding = 20.0f;
const float kSinglePictureSide = 220.0f;
const float kSingleTextLeft = 260.0f;
const float kSinglePriceTop = 122.0f;
const float kSingleSoldTop = 184.0f;
const float kSingleCartSide = 80.0f;
const float kSingleCartTop = 160.0f;
const float kSingleRowHeight = 260.0f;

const char* const kCartPicture = "zj/search_addtoshopcart.png";
const char* const kBuyTitle = "立即购买";

// Gap around the cards, half width and inner margin of the two-goods rows.
struct HalfMetrics
{
    float gap;
    float width;
    float margin;
};

HalfMetrics halfMetrics(int layoutType, float rowWidth)
{
    if (layoutType == 0)
    {
        return {20.0f, (rowWidth - 60.0f) / 2.0f, 10.0f};
    }
    return {0.0f, (rowWidth - 1.0f) / 2.0f, 20.0f};
}

std::string discountText(float discount)
{
    return floatToString(1, discount * 10.0f) + "折";
}

std::string soldText(int saleCount)
{
    return "已售" + intToString(saleCount);
}

// Frames never get a negative size, however narrow the row.
DRect frameOf(float x, float y, float width, float height)
{
    return DRect(x, y, std::max(0.0f, width), std::max(0.0f, height));
}

CALabel* makeLabel(CAView* parent, int fontSize, const CAColorRGBA8& color)
{
    CALabel* label = CALabel::createWithFrame(DRect(0, 0, 0, 0));
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    parent->addSubview(label);
    return label;
}

void setVisibleIfAny(CAView* view, bool visible)
{
    if (view != nullptr)
    {
        view->setVisible(visible);
    }
}

// The strike-through line across the middle of the market price.
void placeMarketLine(CAView* line, float width)
{
    line->setCenter(DRect(width / 2.0f, kLineHeight / 2.0f, std::max(0.0f, width), kMarketLineHeight));
}

void setWhiteBackground(CAButton* button)
{
    button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(ZJPalette::kWhite));
}

} // namespace

ZJGoodsListCell* ZJGoodsListCell::create(const std::string& reuseIdentifier)
{
    ZJGoodsListCell* cell = new ZJGoodsListCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

unsigned int ZJGoodsListCell::rowHeightForLayout(int layoutType, float rowWidth)
{
    if (layoutType == 2)
    {
        return static_cast<unsigned int>(kSingleRowHeight);
    }
    const HalfMetrics metrics = halfMetrics(layoutType, rowWidth);
    const float height = metrics.gap + metrics.width + kNameHeight + kLineHeight + metrics.margin;
    return static_cast<unsigned int>(std::ceil(std::max(0.0f, height)));
}

ZJGoodsListCell::ZJGoodsListCell()
    : m_pLeftButton(nullptr)
    , m_pRightButton(nullptr)
    , m_pLeftImageView(nullptr)
    , m_pRightImageView(nullptr)
    , m_pLeftNameLabel(nullptr)
    , m_pRightNameLabel(nullptr)
    , m_pLeftPriceLabel(nullptr)
    , m_pRightPriceLabel(nullptr)
    , m_pLeftInfoLabel(nullptr)
    , m_pLeftExtraLabel(nullptr)
    , m_pLeftMarketLine(nullptr)
    , m_pRightInfoLabel(nullptr)
    , m_pRightExtraLabel(nullptr)
    , m_pRightMarketLine(nullptr)
    , m_pSeparatorView(nullptr)
    , m_pLeftActionButton(nullptr)
    , m_pRightActionButton(nullptr)
    , m_nShowType(0)
    , m_nLayoutType(1)
    , m_bBuilt(false)
{
}

ZJGoodsListCell::~ZJGoodsListCell()
{
}

void ZJGoodsListCell::setShowType(int showType)
{
    // The views were made for the show type of that moment.
    if (!m_bBuilt)
    {
        m_nShowType = showType;
    }
}

void ZJGoodsListCell::setLayoutType(int layoutType)
{
    // Layout 2 has no right half: switching later would fill views that do
    // not exist.
    if (!m_bBuilt)
    {
        m_nLayoutType = layoutType;
    }
}

ZJGoodsListCell::Half ZJGoodsListCell::leftHalf()
{
    return Half{m_pLeftButton,     m_pLeftImageView,  m_pLeftNameLabel,  m_pLeftPriceLabel,
                m_pLeftInfoLabel,  m_pLeftExtraLabel, m_pLeftMarketLine, m_pLeftActionButton};
}

ZJGoodsListCell::Half ZJGoodsListCell::rightHalf()
{
    return Half{m_pRightButton,    m_pRightImageView,  m_pRightNameLabel,  m_pRightPriceLabel,
                m_pRightInfoLabel, m_pRightExtraLabel, m_pRightMarketLine, m_pRightActionButton};
}

void ZJGoodsListCell::buildHalf(const Half& half, const CAColorRGBA8& nameColor)
{
    CAView* host = getContentView();
    half.button = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    host->addSubview(half.button);

    half.imageView = CommonUrlImageView::createWithFrame(DRect(0, 0, 0, 0));
    half.button->addSubview(half.imageView);

    half.nameLabel = makeLabel(half.button, kNameFontSize, nameColor);
    half.nameLabel->setTextAlignment(CATextAlignmentLeft);
    half.nameLabel->setWordWrap(true);

    half.priceLabel = makeLabel(half.button, kPriceFontSize, ZJPalette::kRed);

    half.infoLabel = makeLabel(half.button, kInfoFontSize, kGrey);
    half.marketLine = CAView::createWithColor(kGrey);
    half.infoLabel->addSubview(half.marketLine);

    half.extraLabel = makeLabel(half.button, kInfoFontSize, kGrey);

    half.actionButton = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    half.button->addSubview(half.actionButton);
}

void ZJGoodsListCell::applyShowType(const Half& half)
{
    switch (m_nShowType)
    {
    case 0:
        setVisibleIfAny(half.infoLabel, true);
        setVisibleIfAny(half.marketLine, true);
        setVisibleIfAny(half.actionButton, false);
        break;
    case 1:
    case 2:
        setVisibleIfAny(half.infoLabel, true);
        setVisibleIfAny(half.marketLine, false);
        setVisibleIfAny(half.actionButton, false);
        break;
    case 3:
        setVisibleIfAny(half.infoLabel, false);
        setVisibleIfAny(half.marketLine, false);
        setVisibleIfAny(half.actionButton, true);
        break;
    case 4:
        setVisibleIfAny(half.infoLabel, true);
        setVisibleIfAny(half.marketLine, true);
        setVisibleIfAny(half.extraLabel, true);
        setVisibleIfAny(half.actionButton, false);
        break;
    default:
        // Every view keeps its state as built.
        break;
    }
}

void ZJGoodsListCell::initCell()
{
    if (m_bBuilt || getContentView() == nullptr)
    {
        return;
    }
    m_bBuilt = true;

    buildHalf(leftHalf(), kLeftNameColor);
    if (m_nLayoutType != 2)
    {
        buildHalf(rightHalf(), kRightNameColor);
        // The right goods shows its discount only in show type 4.
        m_pRightExtraLabel->setVisible(false);
        m_pSeparatorView = CAView::createWithColor(ZJPalette::kLineGrey);
        getContentView()->addSubview(m_pSeparatorView);
    }

    applyShowType(leftHalf());
    applyShowType(rightHalf());

    if (m_nLayoutType == 0)
    {
        setBackgroundView(CAView::createWithColor(kCardsBackground));
        m_pSeparatorView->setVisible(false);
    }
    else if (m_nLayoutType != 2)
    {
        m_pSeparatorView->setVisible(true);
    }
}

void ZJGoodsListCell::fillHalf(const Half& half, const GoodsListCellDataStruct& goods, float width, float margin)
{
    setWhiteBackground(half.button);

    half.imageView->setFrame(frameOf(0, 0, width, width));
    half.imageView->setUrl(getServerBaseUrl() + goods.goodsImage);

    half.nameLabel->setFrame(frameOf(margin, width, width - 2.0f * margin, kNameHeight));
    half.nameLabel->setText(goods.goodName);

    const float lineTop = width + kNameHeight;
    const std::string price = ZJMoney::text(goods.price);
    const float priceWidth = ZJTextMetrics::width(price, kPriceFontSize);
    half.priceLabel->setFrame(frameOf(margin, lineTop, priceWidth, kLineHeight));
    half.priceLabel->setText(price);

    switch (m_nShowType)
    {
    case 0:
    case 4:
    {
        const std::string market = ZJMoney::text(goods.mktprice);
        const float marketWidth = ZJTextMetrics::width(market, kInfoFontSize);
        half.infoLabel->setFrame(frameOf(margin + priceWidth + kPriceGap, lineTop, marketWidth, kLineHeight));
        half.infoLabel->setText(market);
        placeMarketLine(half.marketLine, marketWidth);
        if (m_nShowType == 4)
        {
            const std::string discount = discountText(goods.discount);
            const float discountWidth = ZJTextMetrics::width(discount, kInfoFontSize);
            half.extraLabel->setFrame(frameOf(width - discountWidth - margin, lineTop, discountWidth, kLineHeight));
            half.extraLabel->setText(discount);
        }
        break;
    }
    case 1:
    {
        const std::string discount = discountText(goods.discount);
        const float discountWidth = ZJTextMetrics::width(discount, kInfoFontSize);
        half.infoLabel->setFrame(frameOf(width - discountWidth - margin, lineTop, discountWidth, kLineHeight));
        half.infoLabel->setText(discount);
        half.infoLabel->setColor(ZJPalette::kRed);
        break;
    }
    case 2:
    {
        const std::string sold = soldText(goods.saleCount);
        const float soldWidth = ZJTextMetrics::width(sold, kInfoFontSize);
        half.infoLabel->setFrame(frameOf(width - soldWidth - margin, lineTop, soldWidth, kLineHeight));
        half.infoLabel->setText(sold);
        break;
    }
    default:
    {
        CAButton* buy = half.actionButton;
        buy->setFrame(frameOf(width - margin - kBuyButtonWidth, lineTop, kBuyButtonWidth, kLineHeight));
        buy->setTitleForState(CAControlStateAll, kBuyTitle);
        buy->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
        buy->setTitleFontSize(kBuyTitleFontSize);
        buy->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kRed));
        buy->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(kBuyHighlighted));
        break;
    }
    }
}

void ZJGoodsListCell::fillSingleRow(const GoodsListCellDataStruct& goods, float width, float height)
{
    m_pLeftButton->setFrame(frameOf(0, 0, width, height));

    m_pLeftImageView->setFrame(DRect(kSinglePadding, kSinglePadding, kSinglePictureSide, kSinglePictureSide));
    m_pLeftImageView->setUrl(getServerBaseUrl() + goods.goodsImage);

    m_pLeftNameLabel->setFrame(frameOf(kSingleTextLeft, kSinglePadding, width - kSingleTextLeft - kSinglePadding,
                                       kNameHeight));
    m_pLeftNameLabel->setText(goods.goodName);

    const std::string price = ZJMoney::text(goods.price);
    const float priceWidth = ZJTextMetrics::width(price, kPriceFontSize);
    m_pLeftPriceLabel->setFrame(frameOf(kSingleTextLeft, kSinglePriceTop, priceWidth, kLineHeight));
    m_pLeftPriceLabel->setText(price);

    const std::string market = ZJMoney::text(goods.mktprice);
    const float marketWidth = ZJTextMetrics::width(market, kInfoFontSize);
    m_pLeftInfoLabel->setFrame(
        frameOf(kSingleTextLeft + priceWidth + kPriceGap, kSinglePriceTop, marketWidth, kLineHeight));
    m_pLeftInfoLabel->setText(market);
    placeMarketLine(m_pLeftMarketLine, marketWidth);

    const std::string sold = soldText(goods.saleCount);
    const float soldWidth = ZJTextMetrics::width(sold, kSingleRowSoldFontSize);
    m_pLeftExtraLabel->setFrame(frameOf(kSingleTextLeft, kSingleSoldTop, soldWidth, kLineHeight));
    m_pLeftExtraLabel->setText(sold);

    m_pLeftActionButton->setFrame(
        frameOf(width - kSinglePadding - kSingleCartSide, kSingleCartTop, kSingleCartSide, kSingleCartSide));
    m_pLeftActionButton->setBackgroundViewForState(CAControlStateNormal,
                                                   CAImageView::createWithImage(CAImage::create(kCartPicture)));
}

void ZJGoodsListCell::fillCell(GoodsListCellDataStruct left, GoodsListCellDataStruct right, bool hasRight)
{
    if (!m_bBuilt)
    {
        return;
    }
    const DRect frame = getFrame();
    const float width = frame.size.width;
    const float height = frame.size.height;

    if (m_nLayoutType == 2)
    {
        // One goods across the row; there is no right half to fill.
        fillSingleRow(left, width, height);
        return;
    }

    const HalfMetrics metrics = halfMetrics(m_nLayoutType, width);
    m_pLeftButton->setFrame(frameOf(metrics.gap, metrics.gap, metrics.width, height - metrics.gap));
    fillHalf(leftHalf(), left, metrics.width, metrics.margin);

    if (!hasRight)
    {
        m_pSeparatorView->setVisible(false);
        m_pRightButton->setVisible(false);
        return;
    }
    if (m_nLayoutType == 0)
    {
        m_pSeparatorView->setVisible(false);
    }
    else
    {
        m_pSeparatorView->setFrame(frameOf(metrics.width, 0, 1, height));
        m_pSeparatorView->setVisible(true);
    }
    m_pRightButton->setVisible(true);
    m_pRightButton->setFrame(
        frameOf(metrics.width + 2.0f * metrics.gap, metrics.gap, metrics.width, height - metrics.gap));
    fillHalf(rightHalf(), right, metrics.width, metrics.margin);
}

void ZJGoodsListCell::fillSingleCell(GoodsListCellDataStruct left)
{
    fillCell(left, GoodsListCellDataStruct(), false);
}

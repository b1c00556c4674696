#include "app/order/ZJOrderCell.h"

#include <algorithm>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMoney.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"

using namespace CAKit;

const std::vector<std::string> g_orderStatusNames = {"待付款", "待发货", "待收货", "待评价", "交易完成", "交易关闭"};

std::string orderStatusName(int status)
{
    if (status < 1 || status > static_cast<int>(g_orderStatusNames.size()))
    {
        return std::string();
    }
    return g_orderStatusNames[static_cast<std::size_t>(status - 1)];
}

namespace
{

const CAColorRGBA8 kGoodsLine = {229, 229, 229, 255};

const float kHeadHeight = 100.0f;
const float kGoodsHeight = 190.0f;
const float kTotalsHeight = 80.0f;
const float kButtonWidth = 150.0f;
const float kButtonHeight = 70.0f;

// Titles of the right and left buttons by status; null hides the button.
struct ButtonTitles
{
    const char* right;
    const char* left;
};

ButtonTitles titlesOf(int status)
{
    switch (status)
    {
    case 1:
        return {"去支付", "取消订单"};
    case 2:
        return {"订单跟踪", nullptr};
    case 3:
        return {"确认收货", "查看物流"};
    case 4:
        return {"评价", "查看物流"};
    case 5:
    case 6:
        return {"删除订单", nullptr};
    default:
        break;
    }
    return {nullptr, nullptr};
}

DRect frameOf(float x, float y, float width, float height)
{
    return DRect(x, y, std::max(0.0f, width), std::max(0.0f, height));
}

CALabel* makeLabel(int tag, int fontSize, const CAColorRGBA8& color)
{
    CALabel* label = CALabel::createWithFrame(DRect(0, 0, 0, 0));
    label->setTag(tag);
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

CAButton* makeButton(int tag, const char* background, const CAColorRGBA8& titleColor)
{
    CAButton* button = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    button->setTag(tag);
    button->setBackgroundViewForState(CAControlStateAll,
                                      CAScale9ImageView::createWithImage(CAImage::create(background)));
    button->setTitleColorForState(CAControlStateAll, titleColor);
    button->setTitleFontSize(28);
    return button;
}

// Sets a label's text and places it with its one-line width at x; returns
// that width.
float placeLabel(CALabel* label, const std::string& text, int fontSize, float right, float y, float height,
                 bool alignRight)
{
    const float width = ZJTextMetrics::width(text, fontSize);
    label->setText(text);
    label->setFrame(frameOf(alignRight ? right - width : right, y, width, height));
    return width;
}

// One goods block of the row: picture, name, price and count.
void addGoodsBlock(CAView* container, const ZJProductDataInOrder& line, float width, float y, bool separator)
{
    CAView* block = CAView::createWithFrame(DRect(0, y, width, kGoodsHeight));
    container->addSubview(block);

    CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 20, 150, 150));
    block->addSubview(picture);
    picture->setUrl(getServerBaseUrl() + line.middlePic);

    const float nameWidth = width - 218.0f;
    CALabel* name = CALabel::createWithFrame(frameOf(194, 20, nameWidth, 80));
    name->setColor(ZJPalette::kMainText);
    name->setFontSize(28);
    name->setTextAlignment(CATextAlignmentLeft);
    name->setWordWrap(true);
    if (ZJTextMetrics::width(line.goodsName, 28) - nameWidth > 0.01f)
    {
        name->setNumberOfLine(2);
        name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    }
    else
    {
        name->setVerticalTextAlignment(CAVerticalTextAlignmentTop);
    }
    name->setText(line.goodsName);
    block->addSubview(name);

    const std::string priceText = ZJMoney::text(line.price);
    CALabel* price = CALabel::createWithFrame(frameOf(194, 110, ZJTextMetrics::width(priceText, 28), 60));
    price->setColor(ZJPalette::kMainText);
    price->setFontSize(28);
    price->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    price->setText(priceText);
    block->addSubview(price);

    const std::string countText = "x " + intToString(line.nums);
    const float countWidth = ZJTextMetrics::width(countText, 28);
    CALabel* count = CALabel::createWithFrame(frameOf(width - 24 - countWidth, 110, countWidth, 60));
    count->setColor(ZJPalette::kMainText);
    count->setFontSize(28);
    count->setTextAlignment(CATextAlignmentRight);
    count->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    count->setText(countText);
    block->addSubview(count);

    if (separator)
    {
        block->addSubview(CAView::createWithFrameAndColor(frameOf(24, 189, width - 24, 1), kGoodsLine));
    }
}

} // namespace

ZJOrderCell* ZJOrderCell::create(const std::string& reuseIdentifier)
{
    ZJOrderCell* cell = new ZJOrderCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

unsigned int ZJOrderCell::rowHeight(std::size_t goodsLines)
{
    return static_cast<unsigned int>(310 + 190 * goodsLines);
}

ZJOrderCell::ZJOrderCell()
    : m_nOrderId(-1)
{
}

ZJOrderCell::~ZJOrderCell()
{
}

void ZJOrderCell::initCell()
{
    CAView* content = getContentView();
    if (content == nullptr || content->getSubviewByTag(kTagStatus) != nullptr)
    {
        return;
    }
    content->addSubview(makeLabel(kTagStatus, 30, ZJPalette::kRed));
    content->addSubview(makeLabel(kTagOrderNum, 30, ZJPalette::kMainText));
    CAView* headLine = CAView::createWithColor(ZJPalette::kLineGrey);
    headLine->setTag(kTagHeadLine);
    content->addSubview(headLine);
    CAView* buttonLine = CAView::createWithColor(ZJPalette::kLineGrey);
    buttonLine->setTag(kTagButtonLine);
    content->addSubview(buttonLine);
    CAView* goods = CAView::createWithFrame(DRect(0, 0, 0, 0));
    goods->setTag(kTagGoods);
    content->addSubview(goods);
    content->addSubview(makeLabel(kTagCount, 28, ZJPalette::kMainText));
    content->addSubview(makeLabel(kTagPaidCaption, 28, ZJPalette::kMainText));
    content->addSubview(makeLabel(kTagPaid, 32, ZJPalette::kRed));
    content->addSubview(makeButton(kTagRightButton, "zj/order_select_bt_im.png", ZJPalette::kRed));
    content->addSubview(makeButton(kTagLeftButton, "zj/spec_normal.png", ZJPalette::kMainText));
}

void ZJOrderCell::fillCell(const ZJOrderData& order)
{
    CAView* content = getContentView();
    if (content == nullptr || content->getSubviewByTag(kTagStatus) == nullptr)
    {
        return;
    }
    m_nOrderId = order.orderId;
    const float width = getFrame().size.width;

    placeLabel(getLabel(kTagStatus), orderStatusName(order.status), 30, width - 24, 20, 60, true);
    placeLabel(getLabel(kTagOrderNum), "订单号：" + order.orderNum, 30, 24, 20, 60, false);
    getPart(kTagHeadLine)->setFrame(DRect(0, kHeadHeight - 1, width, 1));

    CAView* goods = getPart(kTagGoods);
    goods->removeAllSubviews();
    float y = 10.0f;
    for (std::size_t i = 0; i < order.orderItems.size(); ++i)
    {
        addGoodsBlock(goods, order.orderItems[i], width, y, i + 1 < order.orderItems.size());
        y += kGoodsHeight;
    }
    y += 10.0f;
    goods->addSubview(CAView::createWithFrameAndColor(DRect(0, y - 1, width, 1), ZJPalette::kLineGrey));
    goods->setFrame(DRect(0, kHeadHeight, width, y));

    const float totalsTop = kHeadHeight + y;
    const float paidWidth =
        placeLabel(getLabel(kTagPaid), ZJMoney::text(order.finalMoney), 32, width - 24, totalsTop,
                   kTotalsHeight, true);
    const float captionWidth =
        placeLabel(getLabel(kTagPaidCaption), "实付：", 28, width - 24 - paidWidth, totalsTop, kTotalsHeight, true);
    placeLabel(getLabel(kTagCount), "共" + intToString(order.sumNum) + "件商品", 28,
               width - 24 - paidWidth - captionWidth - 20, totalsTop, kTotalsHeight, true);
    getPart(kTagButtonLine)->setFrame(DRect(0, totalsTop + kTotalsHeight, width, 1));

    const float buttonTop = totalsTop + kTotalsHeight + 20;
    const ButtonTitles titles = titlesOf(order.status);
    CAButton* right = getRightButton();
    CAButton* left = getLeftButton();
    right->setFrame(DRect(width - 174, buttonTop, kButtonWidth, kButtonHeight));
    left->setFrame(DRect(width - 344, buttonTop, kButtonWidth, kButtonHeight));
    right->setVisible(titles.right != nullptr);
    left->setVisible(titles.left != nullptr);
    if (titles.right != nullptr)
    {
        right->setTitleForState(CAControlStateAll, titles.right);
    }
    if (titles.left != nullptr)
    {
        left->setTitleForState(CAControlStateAll, titles.left);
    }
}

CAButton* ZJOrderCell::getRightButton()
{
    return dynamic_cast<CAButton*>(getPart(kTagRightButton));
}

CAButton* ZJOrderCell::getLeftButton()
{
    return dynamic_cast<CAButton*>(getPart(kTagLeftButton));
}

CALabel* ZJOrderCell::getLabel(int tag)
{
    return dynamic_cast<CALabel*>(getPart(tag));
}

CAView* ZJOrderCell::getPart(int tag)
{
    CAView* content = getContentView();
    return content != nullptr ? content->getSubviewByTag(tag) : nullptr;
}

ZJOrderCell* ZJOrderCell::cellOf(CAView* view)
{
    for (CAView* at = view; at != nullptr; at = at->getSuperview())
    {
        if (ZJOrderCell* cell = dynamic_cast<ZJOrderCell*>(at))
        {
            return cell;
        }
    }
    return nullptr;
}

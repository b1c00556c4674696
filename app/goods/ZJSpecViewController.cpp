#include "app/goods/ZJSpecViewController.h"

#include <algorithm>
#include <climits>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

const float ZJSpecViewController::kStripWidth = 100.0f;
const int ZJSpecViewController::kMaxCount = 200;

namespace
{

const char* const kTextTag = "goodsspecviewshowtexttag";

const CAColorRGBA8 kDimmed = {0, 0, 0, 150};
const CAColorRGBA8 kPanelGrey = {242, 242, 242, 255};
const CAColorRGBA8 kConfirmRed = {205, 20, 28, 255};
const CAColorRGBA8 kPriceText = {255, 71, 68, 255};
const CAColorRGBA8 kCountText = {127, 127, 127, 255};
const CAColorRGBA8 kQuantityText = {78, 77, 77, 255};

const float kConfirmHeight = 98.0f;

// Value buttons: rows 76 apart (56 of button, 20 of gap), 10 between the
// buttons of a row, 24 from the block's sides.
const int kValueFontSize = 26;
const int kValueHeight = 56;
const int kValueMinWidth = 100;
const int kRowStep = 76;
const int kFirstRowY = 64;
const int kSideMargin = 24;
const int kButtonGap = 10;
const int kBlockGap = 20;
const int kHeaderHeight = 220;
const int kQuantityRowHeight = 152;
const int kQuantityStep = 190;

const char* const kFramePicture = "zj/frame_im_w.png";

CAScale9ImageView* ninePatch(const char* path)
{
    return CAScale9ImageView::createWithImage(CAImage::create(path));
}

// The option id and value id of a value button's text tag; false
// unless the tag gives both.
bool readValueTag(CAObject* button, int& specId, int& valueId)
{
    const std::vector<int> parts = splitToIntVector(button->getTextTag(), ",");
    if (parts.size() < 2)
    {
        return false;
    }
    specId = parts[0];
    valueId = parts[1];
    return true;
}

std::string priceLine(const ZJSingleProductData& product)
{
    return "¥" + floatToString(2, product.price);
}

std::string stockLine(int store)
{
    return "库存：" + intToString(store) + "件";
}

bool isDigits(const std::string& text)
{
    return !text.empty() && isDigitString(text);
}

// The count a text of digits stands for, held within the int range.
long long digitsValue(const std::string& digits)
{
    long long value = 0;
    for (char c : digits)
    {
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
        {
            return static_cast<long long>(INT_MAX) + 1;
        }
    }
    return value;
}

CAWindow* rootWindow()
{
    CAApplication* application = CAApplication::getApplication();
    return application != nullptr ? application->getRootWindow() : nullptr;
}

} // namespace

ZJSpecViewController::ZJSpecViewController()
    : m_pScrollView(nullptr)
    , m_pPriceLabel(nullptr)
    , m_pCountField(nullptr)
    , m_pStockLabel(nullptr)
    , m_pPanelView(nullptr)
    , m_pConfirmButton(nullptr)
    , m_pDelegate(nullptr)
    , m_bHasProduct(true)
    , m_nKeyboardOffset(0)
    , m_nContentHeight(0)
{
}

ZJSpecViewController::~ZJSpecViewController()
{
    releaseViews();
}

void ZJSpecViewController::releaseViews()
{
    // The field and the scroll view may outlive the chooser for a frame.
    if (m_pCountField != nullptr && m_pCountField->getTextFieldDelegate() == this)
    {
        m_pCountField->setTextFieldDelegate(nullptr);
    }
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    m_pScrollView = nullptr;
    m_pPriceLabel = nullptr;
    m_pCountField = nullptr;
    m_pStockLabel = nullptr;
    m_pPanelView = nullptr;
    m_pConfirmButton = nullptr;
    m_vSpecGroups.clear();
}

void ZJSpecViewController::setGoodsDetailData(const ZJGoodsDetailData& data)
{
    m_goodsDetail = data;
    m_vProductSpecMaps.clear();
    for (const ZJSingleProductData& product : m_goodsDetail.productBeanList)
    {
        m_vProductSpecMaps.push_back(makeProductSpecMap(product));
    }
}

void ZJSpecViewController::setSelectedProduct(const ZJSingleProductData& product)
{
    m_selectedProduct = product;
}

void ZJSpecViewController::setCountText(const std::string& countText)
{
    m_sCountText = countText;
}

int ZJSpecViewController::valueButtonWidth(int textWidth, float panelWidth)
{
    const int widest = static_cast<int>(panelWidth - 2 * kSideMargin);
    if (textWidth < kValueMinWidth)
    {
        return kValueMinWidth;
    }
    return textWidth > widest ? widest : textWidth;
}

DRect ZJSpecViewController::placeValueButton(int buttonWidth, float panelWidth, int& x, int& rowY)
{
    const float rowEnd = panelWidth - kSideMargin;
    if (static_cast<float>(x + buttonWidth) > rowEnd)
    {
        x = kSideMargin;
        rowY += kRowStep;
    }
    const DRect frame(static_cast<float>(x), static_cast<float>(rowY), static_cast<float>(buttonWidth),
                      static_cast<float>(kValueHeight));
    if (static_cast<float>(x + buttonWidth) <= rowEnd)
    {
        x = x + buttonWidth + kButtonGap;
    }
    return frame;
}

void ZJSpecViewController::viewDidLoad()
{
    setTextTag(kTextTag);
    CAView* view = getView();
    view->setColor(kDimmed);
    const DExtent size = view->getFrame().size;
    const float w = size.width - kStripWidth;
    const float h = size.height;

    m_pPanelView = CAView::createWithFrameAndColor(DRect(kStripWidth, 0, w, h), kPanelGrey);
    view->addSubview(m_pPanelView);

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w,
                                                        h - ZJNavigationBar::kHeight - kConfirmHeight));
    m_pScrollView->setBackgroundColor(kPanelGrey);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setScrollViewDelegate(this);
    m_pPanelView->addSubview(m_pScrollView);

    m_pConfirmButton = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    m_pConfirmButton->setFrame(DRect(0, h - kConfirmHeight, w, kConfirmHeight));
    m_pConfirmButton->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(kConfirmRed));
    m_pConfirmButton->setBackgroundViewForState(CAControlStateHighlighted,
                                                CAView::createWithColor(ZJPalette::kPressedGrey));
    m_pConfirmButton->setTag(2);
    m_pConfirmButton->setTitleForState(CAControlStateAll, "确认");
    m_pConfirmButton->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    m_pConfirmButton->addTarget(this, control_selector(ZJSpecViewController::onButtonClicked),
                                CAControlEventTouchUpInside);
    m_pPanelView->addSubview(m_pConfirmButton);

    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setFrame(DRect(0, 0, w, ZJNavigationBar::kHeight));
    bar->setLeftButtonVisible(true, false);
    bar->setTitle("选择规格");
    if (CAButton* back = bar->getLeftButton())
    {
        back->addTarget(this, control_selector(ZJSpecViewController::onBackClicked), CAControlEventTouchUpInside);
    }
    m_pPanelView->addSubview(bar);
    bar->release();

    buildSpecContent();
}

void ZJSpecViewController::viewDidUnload()
{
    // The chooser has left the window: its views go right after this.
    releaseViews();
}

void ZJSpecViewController::buildSpecContent()
{
    const float w = m_pPanelView->getFrame().size.width;

    CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 24, 172, 172));
    picture->setUrl(getServerBaseUrl() + m_goodsDetail.goods.middlePic);
    m_pScrollView->addSubview(picture);

    CALabel* name = CALabel::createWithFrame(DRect(206, 24, w - 230, 90));
    name->setColor(ZJPalette::kMainText);
    name->setFontSize(30);
    name->setText(m_goodsDetail.goods.name);
    name->setTextAlignment(CATextAlignmentLeft);
    name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pScrollView->addSubview(name);

    m_pPriceLabel = CALabel::createWithFrame(DRect(206, 143, w - 230, 60));
    m_pPriceLabel->setFontSize(30);
    m_pPriceLabel->setColor(kPriceText);
    m_pPriceLabel->setText(priceLine(m_selectedProduct));
    m_pScrollView->addSubview(m_pPriceLabel);

    int y = kHeaderHeight;
    for (const ZJSpecListData& group : m_goodsDetail.specBeanList)
    {
        CAScale9ImageView* block = ninePatch(kFramePicture);
        block->setFrame(DRect(0, static_cast<float>(y), w, 0));
        m_pScrollView->addSubview(block);

        CALabel* title = CALabel::createWithFrame(DRect(24, 22, w - 48, 60));
        title->setColor(ZJPalette::kMainText);
        title->setFontSize(26);
        title->setText(group.specName);
        block->addSubview(title);

        ZJSpec_Structure structure;
        structure.specId = group.specId;
        int x = kSideMargin;
        int rowY = kFirstRowY;
        for (const ZJSpecValueData& value : group.specValues)
        {
            CAButton* button = CAButton::create(CAButtonTypeCustom);
            button->setTextTag(group.specId + "," + value.specValueId);
            button->addTarget(this, control_selector(ZJSpecViewController::onSpecValueClicked),
                              CAControlEventTouchUpInside);
            button->setBackgroundViewForState(CAControlStateNormal, ninePatch("zj/spec_normal.png"));
            button->setBackgroundViewForState(CAControlStateSelected, ninePatch("zj/spec_selected.png"));
            button->setBackgroundViewForState(CAControlStateDisabled, ninePatch("zj/spec_disable.png"));
            button->setTitleForState(CAControlStateAll, value.specValue);
            button->setTitleColorForState(CAControlStateAll, ZJPalette::kMainText);
            const int width = valueButtonWidth(static_cast<int>(ZJTextMetrics::width(value.specValue, kValueFontSize)),
                                               w);
            button->setFrame(placeValueButton(width, w, x, rowY));
            block->addSubview(button);
            structure.valueButtons.push_back(button);
        }
        m_vSpecGroups.push_back(structure);

        block->setFrame(DRect(0, static_cast<float>(y), w, static_cast<float>(rowY + kRowStep)));
        y += rowY + kRowStep + kBlockGap;
    }

    chooseStartingValues();
    refreshSpecButtons();

    buildQuantityRow(static_cast<float>(y));
    y += kQuantityStep;
    m_nContentHeight = y;

    const float visible = m_pScrollView->getFrame().size.height;
    if (static_cast<float>(y) - visible <= 0.01f)
    {
        m_pScrollView->setBounceVertical(false);
    }
    else
    {
        m_pScrollView->setScrollContentSize(DExtent(w, static_cast<float>(y)));
        m_pScrollView->setBounceVertical(true);
    }
}

void ZJSpecViewController::buildQuantityRow(float y)
{
    const float w = m_pPanelView->getFrame().size.width;
    CAScale9ImageView* row = ninePatch(kFramePicture);
    row->setFrame(DRect(0, y, w, static_cast<float>(kQuantityRowHeight)));
    m_pScrollView->addSubview(row);

    const float q = ZJTextMetrics::width("数量", 28);
    CALabel* title = CALabel::createWithCenter(DRect(24 + q / 2, 54, q, 60));
    title->setFontSize(28);
    title->setColor(kQuantityText);
    title->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    title->setText("数量");
    row->addSubview(title);

    CAButton* decrease = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    decrease->setFrame(DRect(102, 27, 50, 50));
    decrease->setBackgroundViewForState(CAControlStateAll,
                                        CAImageView::createWithImage(CAImage::create("zj/shopcart_decrease_im.png")));
    decrease->setTag(0);
    decrease->addTarget(this, control_selector(ZJSpecViewController::onButtonClicked), CAControlEventTouchUpInside);
    row->addSubview(decrease);

    m_pCountField = CATextField::createWithFrame(DRect(172, 27, 116, 50));
    m_pCountField->setTextColor(kCountText);
    m_pCountField->setTextAlignment(CATextAlignmentCenter);
    m_pCountField->setBackgroundView(ninePatch(kFramePicture));
    m_pCountField->setTextFieldDelegate(this);
    m_pCountField->setFontSize(28);
    m_pCountField->setKeyboardType(KeyBoardTypeNumberPad);
    m_pCountField->setText(m_sCountText);
    row->addSubview(m_pCountField);

    CAButton* increase = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    increase->setFrame(DRect(306, 27, 50, 50));
    increase->setBackgroundViewForState(CAControlStateAll,
                                        CAImageView::createWithImage(CAImage::create("zj/shopcart_increase_im.png")));
    increase->setTag(1);
    increase->addTarget(this, control_selector(ZJSpecViewController::onButtonClicked), CAControlEventTouchUpInside);
    row->addSubview(increase);

    m_pStockLabel = CALabel::createWithFrame(DRect(24, 85, w - 48, 60));
    m_pStockLabel->setFontSize(28);
    m_pStockLabel->setColor(kQuantityText);
    m_pStockLabel->setTextAlignment(CATextAlignmentLeft);
    m_pStockLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pStockLabel->setText(stockLine(shownStore()));
    row->addSubview(m_pStockLabel);
}

void ZJSpecViewController::chooseStartingValues()
{
    const std::vector<ZJProductSpecData>& starting = m_selectedProduct.specValues;
    for (std::size_t i = 0; i < m_vSpecGroups.size(); ++i)
    {
        // Group i pairs with entry i of the starting product, by position:
        // a group past the product's entries stays unpaired.
        if (i >= starting.size())
        {
            break;
        }
        const ZJProductSpecData& entry = starting[i];
        const ZJSpec_Structure& group = m_vSpecGroups[i];
        if (intToString(entry.specId) != group.specId)
        {
            continue;
        }
        for (CAButton* button : group.valueButtons)
        {
            int specId = 0;
            int valueId = 0;
            if (!readValueTag(button, specId, valueId))
            {
                // Outside the choice.
                continue;
            }
            if (valueId == entry.specValueId)
            {
                m_mSelectedSpecs.insert(std::make_pair(specId, valueId));
                button->setControlState(CAControlStateSelected);
            }
            else
            {
                button->setControlState(CAControlStateNormal);
            }
        }
    }
}

void ZJSpecViewController::refreshSpecButtons()
{
    for (const auto& chosen : m_mSelectedSpecs)
    {
        const std::string id = intToString(chosen.first);
        for (const ZJSpec_Structure& group : m_vSpecGroups)
        {
            if (group.specId != id)
            {
                continue;
            }
            for (CAButton* button : group.valueButtons)
            {
                int specId = 0;
                int valueId = 0;
                if (!readValueTag(button, specId, valueId) || valueId == chosen.second)
                {
                    continue;
                }
                std::map<int, int> candidate = m_mSelectedSpecs;
                candidate[specId] = valueId;
                button->setControlState(productFor(candidate) != nullptr ? CAControlStateNormal
                                                                         : CAControlStateDisabled);
            }
        }
    }
}

bool ZJSpecViewController::choosesEveryGroup(const std::map<int, int>& choice) const
{
    for (const ZJSpec_Structure& group : m_vSpecGroups)
    {
        for (CAButton* button : group.valueButtons)
        {
            int specId = 0;
            int valueId = 0;
            if (readValueTag(button, specId, valueId))
            {
                if (choice.count(specId) == 0)
                {
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

const ZJSingleProductData* ZJSpecViewController::productFor(const std::map<int, int>& choice) const
{
    // Once every group has its value the product is the one with exactly
    // those values; before that, the first one that has all of them.
    const bool complete = choosesEveryGroup(choice);
    for (const ZJProductSpecMap& map : m_vProductSpecMaps)
    {
        if (complete ? map.specMap == choice
                     : std::includes(map.specMap.begin(), map.specMap.end(), choice.begin(), choice.end()))
        {
            return &map.product;
        }
    }
    return nullptr;
}

void ZJSpecViewController::refreshLines()
{
    if (m_pPriceLabel != nullptr)
    {
        m_pPriceLabel->setText(priceLine(m_selectedProduct));
    }
    if (m_pStockLabel != nullptr)
    {
        m_pStockLabel->setText(stockLine(shownStore()));
    }
}

int ZJSpecViewController::shownStore() const
{
    return m_bHasProduct ? m_selectedProduct.store : 0;
}

void ZJSpecViewController::onSpecValueClicked(CAControl* control, DPoint point)
{
    (void)point;
    CAButton* button = dynamic_cast<CAButton*>(control);
    if (button == nullptr || button->getControlState() == CAControlStateSelected)
    {
        return;
    }
    int specId = 0;
    int valueId = 0;
    if (!readValueTag(button, specId, valueId))
    {
        // A value without both ids takes no part in the choice.
        return;
    }
    // The value becomes its group's one choice, whether or not the group
    // paired with the starting product.
    for (const ZJSpec_Structure& group : m_vSpecGroups)
    {
        if (std::find(group.valueButtons.begin(), group.valueButtons.end(), button) == group.valueButtons.end())
        {
            continue;
        }
        for (CAButton* other : group.valueButtons)
        {
            if (other != button)
            {
                other->setControlState(CAControlStateNormal);
            }
        }
    }
    button->setControlState(CAControlStateSelected);
    m_mSelectedSpecs[specId] = valueId;
    refreshSpecButtons();
    // The lines and "确认" follow the choice: a choice no product has shows
    // no stock and buys nothing.
    const ZJSingleProductData* product = productFor(m_mSelectedSpecs);
    m_bHasProduct = product != nullptr;
    if (product != nullptr)
    {
        m_selectedProduct = *product;
    }
    refreshLines();
}

int ZJSpecViewController::countCap() const
{
    return std::min(shownStore(), kMaxCount);
}

std::string ZJSpecViewController::confirmedCountText(const std::string& text, int store)
{
    const int cap = std::max(1, std::min(store, kMaxCount));
    if (!isDigits(text))
    {
        return "1";
    }
    const long long value = digitsValue(text);
    if (value < 1)
    {
        return "1";
    }
    return intToString(static_cast<int>(std::min<long long>(value, cap)));
}

void ZJSpecViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_pCountField == nullptr)
    {
        return;
    }
    switch (control->getTag())
    {
    case 0:
    {
        int count = leadingInt(m_pCountField->getText());
        if (count > 1)
        {
            --count;
        }
        m_pCountField->setText(intToString(count));
        break;
    }
    case 1:
    {
        long long count = static_cast<long long>(leadingInt(m_pCountField->getText())) + 1;
        const int cap = countCap();
        if (count > cap)
        {
            count = cap;
        }
        m_pCountField->setText(intToString(static_cast<int>(count)));
        break;
    }
    case 2:
    {
        if (m_pDelegate == nullptr)
        {
            return;
        }
        if (!m_bHasProduct)
        {
            ZJToastView::show(getView(), "库存不足");
            return;
        }
        const std::string count = confirmedCountText(m_pCountField->getText(), m_selectedProduct.store);
        const ZJSingleProductData product = m_selectedProduct;
        // The window's reference may be the last one: it goes with close.
        retain();
        m_pDelegate->onSpecViewConfirm(count, product);
        close();
        release();
        break;
    }
    default:
        break;
    }
}

void ZJSpecViewController::onBackClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    close();
}

void ZJSpecViewController::close()
{
    CAWindow* window = rootWindow();
    if (window != nullptr && window->getModalViewController() == this)
    {
        window->dismissModalViewController(false);
    }
}

bool ZJSpecViewController::touchBegan(CATouch* touch, CAEvent* event)
{
    if (touch != nullptr && m_pPanelView != nullptr)
    {
        const DRect strip(0, 0, kStripWidth, m_pPanelView->getFrame().size.height);
        if (strip.containsPoint(touch->getPoint()))
        {
            retain();
            close();
            const bool answer = CAViewController::touchBegan(touch, event);
            release();
            return answer;
        }
    }
    return CAViewController::touchBegan(touch, event);
}

bool ZJSpecViewController::textFieldShouldInsertText(CATextField* sender, const char* text, int len)
{
    if (sender == nullptr || text == nullptr || len < 1)
    {
        return false;
    }
    const std::string piece(text, static_cast<std::size_t>(len));
    // The return key closes the keyboard as usual.
    if (piece == "\n")
    {
        return false;
    }
    if (!isDigitString(piece))
    {
        return true;
    }
    // The text as it would stand: the selection replaced, or the piece at the
    // cursor.
    std::string result = sender->getText();
    const int size = static_cast<int>(result.size());
    int start = std::min(sender->getSelectionStart(), sender->getSelectionEnd());
    int end = std::max(sender->getSelectionStart(), sender->getSelectionEnd());
    if (start == end)
    {
        start = end = sender->getCursorByte();
    }
    start = std::max(0, std::min(start, size));
    end = std::max(start, std::min(end, size));
    result.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), piece);
    if (!isDigitString(result))
    {
        return true;
    }
    return digitsValue(result) > std::max(0, countCap());
}

bool ZJSpecViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

bool ZJSpecViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    if (m_nKeyboardOffset > 0 && m_pScrollView != nullptr)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
    }
    return true;
}

void ZJSpecViewController::keyboardHeightChanged(int height)
{
    if (height <= 0 || m_pCountField == nullptr || m_pScrollView == nullptr)
    {
        return;
    }
    CAApplication* application = CAApplication::getApplication();
    if (application == nullptr)
    {
        return;
    }
    float ratio = application->getScreenScaleRatio();
    if (!(ratio > 0.0f))
    {
        ratio = 1.0f;
    }
    const int windowHeight = static_cast<int>(application->getWinSize().height);
    const DRect field = m_pCountField->getFrame();
    const int room = static_cast<int>(static_cast<float>(windowHeight) - (field.origin.y + 88.0f));
    m_nKeyboardOffset = static_cast<int>(static_cast<float>(height) / ratio + field.size.height -
                                         static_cast<float>(room));
    if (m_nKeyboardOffset > 0)
    {
        m_pScrollView->setContentOffset(DPoint(0, static_cast<float>(m_nKeyboardOffset)), true);
    }
}

void ZJSpecViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

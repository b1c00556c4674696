#include "app/cart/ZJChangeGoodsCountView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"

using namespace CAKit;

const char* const ZJChangeGoodsCountView::kTextTag = "changecountviewshowtexttag";

namespace {

const float kBoxWidth = 500.0f;
const float kBoxHeight = 380.0f;
const CAColorRGBA8 kOverlayColor = {0, 0, 0, 100};
const CAColorRGBA8 kTitleColor = {121, 121, 121, 255};
const CAColorRGBA8 kGrey = {166, 166, 166, 255};

DExtent windowSize()
{
    CAApplication* application = CAApplication::peekApplication();
    return application != nullptr ? application->getWinSize() : DExtent(0, 0);
}

CAButton* makeImageButton(const DRect& frame, const char* image, int tag)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setBackgroundViewForState(CAControlStateNormal, CAImageView::createWithImage(CAImage::create(image)));
    button->setTag(tag);
    return button;
}

CAButton* makeTextButton(const DRect& frame, const std::string& title, const CAColorRGBA8& normal,
                         const CAColorRGBA8& highlighted, int tag)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateNormal, title);
    button->setTitleColorForState(CAControlStateNormal, ZJPalette::kWhite);
    button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(normal));
    button->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(highlighted));
    button->setTag(tag);
    return button;
}

} // namespace

ZJChangeGoodsCountView::ZJChangeGoodsCountView(int count, int firstLimit, int secondLimit)
    : m_pDelegate(nullptr)
    , m_pCountField(nullptr)
    , m_pOverlay(nullptr)
    , m_pBox(nullptr)
    , m_nInitialCount(count)
    , m_nCount(count)
    , m_nFirstLimit(firstLimit)
    , m_nSecondLimit(secondLimit)
{
    initCountView();
}

ZJChangeGoodsCountView::~ZJChangeGoodsCountView()
{
    if (m_pCountField != nullptr)
    {
        m_pCountField->setTextFieldDelegate(nullptr);
        m_pCountField->resignFirstResponder();
    }
    if (m_pOverlay != nullptr)
    {
        m_pOverlay->removeFromSuperview();
        m_pOverlay->release();
    }
}

int ZJChangeGoodsCountView::getLimit() const
{
    return std::min(m_nFirstLimit, m_nSecondLimit);
}

int ZJChangeGoodsCountView::clamp(int count) const
{
    if (count < 1)
    {
        count = 1;
    }
    if (count >= getLimit())
    {
        count = getLimit();
    }
    return count;
}

void ZJChangeGoodsCountView::showCount()
{
    m_pCountField->setText(intToString(m_nCount));
}

void ZJChangeGoodsCountView::initCountView()
{
    const DExtent window = windowSize();
    m_pOverlay = CAView::createWithFrame(DRect(0, 0, window.width, window.height));
    m_pOverlay->retain();
    m_pOverlay->setColor(kOverlayColor);
    m_pOverlay->setTextTag(kTextTag);

    m_pBox = CAView::createWithCenter(DRect(window.width / 2, window.height / 2, kBoxWidth, kBoxHeight));
    m_pBox->setColor(ZJPalette::kWhite);
    m_pOverlay->addSubview(m_pBox);

    const std::string title = unicode_to_utf8(L"修改购买数量");
    const float w = ZJTextMetrics::width(title, 34);
    const float h = ZJTextMetrics::height(title, 34, w);
    CALabel* titleLabel = CALabel::createWithFrame(DRect(kBoxWidth / 2 - w / 2, 50, w, h));
    titleLabel->setText(title);
    titleLabel->setFontSize(34);
    titleLabel->setColor(kTitleColor);
    m_pBox->addSubview(titleLabel);

    CAButton* minus = makeImageButton(DRect(95, 90 + h, 60, 60), "zj/shopcart_decrease_im.png", kMinusTag);
    minus->addTarget(this, control_selector(ZJChangeGoodsCountView::onCountButtonClicked), CAControlEventTouchUpInside);
    m_pBox->addSubview(minus);

    m_pCountField = CATextField::createWithFrame(DRect(175, 90 + h, 150, 60));
    m_pCountField->setBackgroundView(CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png")));
    m_pCountField->setFontSize(32);
    m_pCountField->setTextAlignment(CATextAlignmentCenter);
    m_pCountField->setKeyboardType(KeyBoardTypeNumberPad);
    m_pCountField->setTextFieldDelegate(this);
    m_pBox->addSubview(m_pCountField);
    showCount();

    CAButton* plus = makeImageButton(DRect(345, 90 + h, 60, 60), "zj/shopcart_increase_im.png", kPlusTag);
    plus->addTarget(this, control_selector(ZJChangeGoodsCountView::onCountButtonClicked), CAControlEventTouchUpInside);
    m_pBox->addSubview(plus);

    CAButton* cancel = makeTextButton(DRect(28, 260, 208, 70), unicode_to_utf8(L"取消"), kGrey, ZJPalette::kActionRed,
                                      kCancelTag);
    cancel->addTarget(this, control_selector(ZJChangeGoodsCountView::onButtonClicked), CAControlEventTouchUpInside);
    m_pBox->addSubview(cancel);

    CAButton* confirm = makeTextButton(DRect(264, 260, 208, 70), unicode_to_utf8(L"确定"), ZJPalette::kActionRed, kGrey,
                                       kConfirmTag);
    confirm->addTarget(this, control_selector(ZJChangeGoodsCountView::onButtonClicked), CAControlEventTouchUpInside);
    m_pBox->addSubview(confirm);
}

void ZJChangeGoodsCountView::show()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    if (window != nullptr && m_pOverlay->getSuperview() == nullptr)
    {
        window->insertSubview(m_pOverlay, 0xffff);
    }
}

void ZJChangeGoodsCountView::onCountButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    // A step past the int range would clamp to the same count as none.
    const bool plus = control != nullptr && control->getTag() == kPlusTag;
    if (plus ? m_nCount < INT_MAX : m_nCount > INT_MIN)
    {
        m_nCount += plus ? 1 : -1;
    }
    m_nCount = clamp(m_nCount);
    showCount();
}

bool ZJChangeGoodsCountView::textFieldShouldInsertText(CATextField* sender, const char* text, int len)
{
    (void)sender;
    const std::string inserted = text != nullptr && len > 0 ? std::string(text, static_cast<std::size_t>(len)) : "";
    if (inserted.empty())
    {
        return true;
    }
    const char last = inserted.back();
    if (last < '0' || last > '9')
    {
        m_pCountField->setText(inserted.substr(0, inserted.size() - 1));
        return true;
    }
    m_nCount = clamp(leadingInt(inserted));
    showCount();
    return true;
}

bool ZJChangeGoodsCountView::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    const DRect overlay = m_pOverlay->getFrame();
    m_pBox->setCenterOrigin(DPoint(overlay.size.width / 2, overlay.size.height / 2));
    return true;
}

void ZJChangeGoodsCountView::keyboardHeightChanged(int height)
{
    if (height == 0)
    {
        return;
    }
    CAApplication* application = CAApplication::peekApplication();
    if (application == nullptr)
    {
        return;
    }
    const float ratio = application->getScreenScaleRatio();
    const float keyboard = ratio > 0 ? height / ratio : static_cast<float>(height);
    const DRect box = m_pBox->getFrame();
    const int room = static_cast<int>(static_cast<int>(application->getWinSize().height) - box.origin.y);
    const int overlap = static_cast<int>(keyboard + box.size.height - room);
    if (overlap > 0)
    {
        m_pBox->setFrameOrigin(DPoint(box.origin.x, box.origin.y - overlap));
    }
}

void ZJChangeGoodsCountView::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    const std::string text = m_pCountField->getText();
    if (text.empty())
    {
        return;
    }
    // Read back within the limits as stepping keeps them: a pasted "12a"
    // left "12" in the field unchecked.
    m_nCount = clamp(leadingInt(text));
    const bool confirm = control != nullptr && control->getTag() == kConfirmTag;
    const bool changed = confirm && m_nCount >= 1 && m_nCount != m_nInitialCount;
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->onChangeGoodsCountFinish(this, m_nCount, changed);
    }
}

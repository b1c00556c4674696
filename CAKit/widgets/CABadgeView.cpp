/*
 * Builds the badge from a stretchable disc image and a centred white label, both centred on the
 * badge's origin. init makes the two parts once and scales the whole badge. setBadgeText then sets
 * the label's text and widens the disc to fit the measured text width.
 */
#include "CAKit/widgets/CABadgeView.h"

#include <algorithm>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"

namespace CAKit {

namespace {

const int kFontSize = 30;
const float kDiscSize = 46.0f;
const float kMaxWidth = 196.0f;
const float kLabelWidth = 180.0f;
// Room beside a text wider than the disc's own.
const int kPadding = 16;
const int kWidthForPadding = 30;
const float kScale = 0.8130081f;

// A rect whose origin is its centre; at (0, 0) the part sits centred on the badge's origin.
DRect centred(float width, float height)
{
    DRect rect(0, 0, width, height);
    rect.setIsCenter(true);
    return rect;
}

} // namespace

CABadgeView* CABadgeView::create()
{
    CABadgeView* view = new CABadgeView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    // A failed init releases the only reference and returns null.
    view->release();
    return nullptr;
}

CABadgeView::CABadgeView()
    : m_pBackground(nullptr)
    , m_pTextView(nullptr)
{
}

CABadgeView::~CABadgeView()
{
    // Releases the references the badge took in init, besides those its subview list holds.
    CC_SAFE_RELEASE_NULL(m_pBackground);
    CC_SAFE_RELEASE_NULL(m_pTextView);
}

bool CABadgeView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    // Each part is made only while it is absent, so a second init adds no second disc or label.
    if (m_pBackground == nullptr)
    {
        m_pBackground = CAScale9ImageView::createWithCenter(centred(kDiscSize, kDiscSize));
        m_pBackground->retain();
        // The middle column of the disc stretches into a pill.
        m_pBackground->setCapInsets(DRect(22.5f, 22.5f, 1.0f, 1.0f));
        m_pBackground->setImage(CAImage::create("source_material/bg_badge.png"));
        addSubview(m_pBackground);
    }
    if (m_pTextView == nullptr)
    {
        m_pTextView = CALabel::createWithCenter(centred(kLabelWidth, kDiscSize));
        m_pTextView->retain();
        m_pTextView->setTextAlignment(CATextAlignmentCenter);
        m_pTextView->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pTextView->setFontSize(kFontSize);
        m_pTextView->setColor(CAColorRGBA8{255, 255, 255, 255});
        m_pTextView->setBold(true);
        addSubview(m_pTextView);
    }
    setScale(kScale);
    return true;
}

void CABadgeView::setContentSize(const DExtent& size)
{
    (void)size;
}

void CABadgeView::setBadgeText(const std::string& text)
{
    // Visibility is set first, so an empty text hides the badge even before init has made its
    // parts.
    setVisible(!text.empty());
    if (m_pTextView == nullptr || m_pBackground == nullptr)
    {
        return;
    }
    // The label keeps a fixed 180 x 46 box centred on the origin; only the disc's width changes.
    m_pTextView->setCenter(centred(kLabelWidth, kDiscSize));
    m_pTextView->setText(text);

    // Width rule: a 20-unit text stays a 46 disc, a 100-unit text gets 16 of padding and becomes a
    // 116 pill, and a 190-unit text would be 206 and is held at 196.
    int width = CAImage::getStringWidth("", kFontSize, text);
    if (width > kWidthForPadding)
    {
        width += kPadding;
    }
    const float w = std::min(std::max(static_cast<float>(width), kDiscSize), kMaxWidth);
    // Only the size is replaced, so the disc keeps the centre it already has.
    DRect rect = m_pBackground->getCenter();
    rect.size = DExtent(w, kDiscSize);
    m_pBackground->setCenter(rect);
}

} // namespace CAKit

/*
 * Implements an on/off control whose state is drawn by three image views: an on and an off
 * background stacked over the whole bounds, and a square thumb. Construction builds the views, and
 * didEnter fills in default images for any not set, then shows the state. Every show goes through
 * updateSwitchState, which cross-fades the backgrounds and slides the thumb in two animation
 * blocks keyed by the object's id. The thumb block's stop callback sends ValueChanged. A touch
 * flips the state only when touchBegan armed m_bTracking and the touch ends inside the bounds, and
 * willExit removes the keyed animations before the switch leaves.
 */
#include "CAKit/widgets/CASwitch.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"

namespace CAKit {

namespace {

const DExtent kSwitchSize(102.0f, 56.0f);
// Seconds of the fade and of the thumb's slide.
const float kSlideDuration = 0.2f;

// White at zero alpha, so the control's own fill is invisible and only the image views show.
const CAColorRGBA8 kClear = {255, 255, 255, 0};

const char* const kOnImage = "source_material/switch_on.png";
const char* const kOffImage = "source_material/switch_off.png";
const char* const kThumbImage = "source_material/switch_indicator.png";

// Retains the new image and releases the old one.
void replaceImage(CAImage*& slot, CAImage* image)
{
    // Retaining before releasing keeps the image alive when the slot already holds it, so setting
    // the same image again is harmless.
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(slot);
    slot = image;
}

} // namespace

CASwitch* CASwitch::createWithFrame(const DRect& rect)
{
    CASwitch* view = new CASwitch();
    if (view->initWithFrame(rect))
    {
        // On success the caller gets an autoreleased switch; on failure the half-built one is
        // released and null is returned.
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CASwitch::CASwitch()
    : m_onImage(nullptr)
    , m_offImage(nullptr)
    , m_thumbTintImage(nullptr)
    , m_isOn(false)
    , m_bTouchClick(false)
    , m_onImageView(nullptr)
    , m_offImageView(nullptr)
    , m_thumbTintImageView(nullptr)
    , m_bTracking(false)
{
}

CASwitch::~CASwitch()
{
    // Drops the references taken by replaceImage and by the retain in initImageViews.
    CC_SAFE_RELEASE_NULL(m_onImage);
    CC_SAFE_RELEASE_NULL(m_offImage);
    CC_SAFE_RELEASE_NULL(m_thumbTintImage);
    CC_SAFE_RELEASE_NULL(m_onImageView);
    CC_SAFE_RELEASE_NULL(m_offImageView);
    CC_SAFE_RELEASE_NULL(m_thumbTintImageView);
}

bool CASwitch::initWithFrame(const DRect& rect)
{
    if (!CAControl::init())
    {
        return false;
    }
    setColor(kClear);
    setFrame(rect);
    return initImageViews();
}

bool CASwitch::initWithCenter(const DRect& rect)
{
    if (!CAControl::init())
    {
        return false;
    }
    setColor(kClear);
    setCenter(rect);
    return initImageViews();
}

bool CASwitch::initImageViews()
{
    // The thumb is a square as high as the bounds are at this moment.
    const DRect bounds = getBounds();
    const float side = bounds.size.height;
    CAImageView* const made[3] = {
        CAImageView::createWithImage(m_onImage),
        CAImageView::createWithImage(m_offImage),
        CAImageView::createWithImage(m_thumbTintImage),
    };
    // If any view could not be made, init fails before any slot is changed.
    if (made[0] == nullptr || made[1] == nullptr || made[2] == nullptr)
    {
        return false;
    }
    CAImageView** const slots[3] = {&m_onImageView, &m_offImageView, &m_thumbTintImageView};
    for (int i = 0; i < 3; ++i)
    {
        // Each new view is retained before the old one in its slot is released, so a repeated init
        // swaps in the new views.
        made[i]->retain();
        CC_SAFE_RELEASE(*slots[i]);
        *slots[i] = made[i];
    }
    m_onImageView->setFrame(bounds);
    m_offImageView->setFrame(bounds);
    // The thumb starts at the left end, the off position.
    m_thumbTintImageView->setFrame(DRect(0, 0, side, side));
    addSubview(m_onImageView);
    addSubview(m_offImageView);
    addSubview(m_thumbTintImageView);
    return true;
}

void CASwitch::setContentSize(const DExtent& size)
{
    (void)size;
    // Any requested size is replaced by the fixed 102 x 56.
    CAControl::setContentSize(kSwitchSize);
}

void CASwitch::didEnter()
{
    CAControl::didEnter();
    // Defaults are loaded only for images not set before entering, so images set earlier are kept.
    if (m_onImage == nullptr)
    {
        setOnImage(CAImage::create(kOnImage));
    }
    if (m_offImage == nullptr)
    {
        setOffImage(CAImage::create(kOffImage));
    }
    if (m_thumbTintImage == nullptr)
    {
        setThumbTintImage(CAImage::create(kThumbImage));
    }
    // The images are pushed to the views again even if the setters did so already, then the state
    // is shown, which also sends ValueChanged once the thumb arrives.
    m_onImageView->setImage(m_onImage);
    m_offImageView->setImage(m_offImage);
    m_thumbTintImageView->setImage(m_thumbTintImage);
    updateSwitchState();
}

void CASwitch::willExit()
{
    // The slide and its arrival call go with the switch: the target is
    // usually the screen that is leaving, and it is not kept alive.
    CAViewAnimation::removeAnimations(getObjectIdText());
    CAControl::willExit();
}

void CASwitch::onExit()
{
    // A touch cut off by leaving the screen must not flip the switch when its end arrives later.
    m_bTracking = false;
    CAControl::onExit();
}

void CASwitch::updateSwitchState()
{
    const DExtent& size = getContentSize();
    const DPoint centre(size.width / 2.0f, size.height / 2.0f);
    m_onImageView->setCenterOrigin(centre);
    m_offImageView->setCenterOrigin(centre);

    // Both blocks use the object's id, so willExit can remove them together.
    const std::string& blockID = getObjectIdText();
    CAViewAnimation::beginAnimations(blockID, nullptr);
    CAViewAnimation::setAnimationDuration(kSlideDuration);
    // Turning on eases the fade in and turning off eases it out; the thumb always eases out.
    if (m_isOn)
    {
        CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseIn);
        m_offImageView->setAlpha(0.0f);
        m_onImageView->setAlpha(1.0f);
    }
    else
    {
        CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseOut);
        m_offImageView->setAlpha(1.0f);
        m_onImageView->setAlpha(0.0f);
    }
    CAViewAnimation::commitAnimations();

    if (m_thumbTintImageView != nullptr)
    {
        // The far end is content width minus thumb width: at 102 x 56 with a 56-wide thumb, on
        // moves it to (46, 0) and off back to (0, 0).
        const float thumbWidth = m_thumbTintImageView->getFrame().size.width;
        CAViewAnimation::beginAnimations(blockID, nullptr);
        CAViewAnimation::setAnimationDuration(kSlideDuration);
        CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseOut);
        // Only the thumb block carries the stop callback, so ValueChanged is sent once per update.
        CAViewAnimation::setAnimationDidStopSelector(this, callfunc_selector(CASwitch::onThumbArrived));
        m_thumbTintImageView->setFrameOrigin(m_isOn ? DPoint(size.width - thumbWidth, 0.0f) : DPointZero);
        CAViewAnimation::commitAnimations();
    }
}

void CASwitch::onThumbArrived()
{
    // Fired at the end of the thumb's slide rather than at the tap, so listeners see the state
    // after it is drawn.
    sendEvent(CAControlEventValueChanged, DPointZero);
}

// ---------------------------------------------------------------------------
// Touches

bool CASwitch::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    // Every touch is accepted; m_bTouchClick is never cleared in this file, so isTouchDownAccepted
    // stays true after the first touch.
    m_bTouchClick = true;
    m_bTracking = true;
    return true;
}

void CASwitch::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Only a touch that began on the switch flips it; one handed over from
    // a scrolling view without a began of its own does not.
    if (!m_bTracking)
    {
        return;
    }
    m_bTracking = false;
    // A touch that ends outside the bounds, such as a drag off the switch, leaves the state as it
    // was.
    if (!m_bTouchClick || !getBounds().containsPoint(convertTouchToViewSpace(touch)))
    {
        return;
    }
    // The control state goes back to normal before the flip and its animated show.
    setControlState(CAControlStateNormal);
    m_isOn = !m_isOn;
    updateSwitchState();
}

// ---------------------------------------------------------------------------
// Properties

CAImage* CASwitch::getOnImage()
{
    return m_onImage;
}

CAImage* CASwitch::getOffImage()
{
    return m_offImage;
}

CAImage* CASwitch::getThumbTintImage()
{
    return m_thumbTintImage;
}

bool CASwitch::isOn()
{
    return m_isOn;
}

bool CASwitch::isTouchDownAccepted()
{
    return m_bTouchClick;
}

void CASwitch::setOnImage(CAImage* image)
{
    // Setting the image already held does nothing.
    if (image == m_onImage)
    {
        return;
    }
    replaceImage(m_onImage, image);
    // Before the views exist only the image is stored; didEnter applies it later.
    if (m_onImageView != nullptr)
    {
        m_onImageView->setImage(m_onImage);
    }
}

void CASwitch::setOffImage(CAImage* image)
{
    if (image == m_offImage)
    {
        return;
    }
    replaceImage(m_offImage, image);
    if (m_offImageView != nullptr)
    {
        m_offImageView->setImage(m_offImage);
    }
}

void CASwitch::setThumbTintImage(CAImage* image)
{
    // Without an equality check, replaceImage's retain-before-release is what keeps a repeated
    // image alive.
    replaceImage(m_thumbTintImage, image);
    if (m_thumbTintImageView != nullptr)
    {
        m_thumbTintImageView->setImage(m_thumbTintImage);
    }
}

void CASwitch::setIsOn(bool on, bool animated)
{
    (void)animated;
    // An unchanged state triggers no animation and no ValueChanged.
    if (on == m_isOn)
    {
        return;
    }
    m_isOn = on;
    // Off screen only the flag changes; didEnter shows it when the switch enters.
    if (isRunning())
    {
        updateSwitchState();
    }
}

void CASwitch::addTarget(CAObject* target, SEL_CAControl selector)
{
    // A target added this way hears only ValueChanged, which arrives after each slide ends.
    CAControl::addTarget(target, selector, CAControlEventValueChanged);
}

} // namespace CAKit

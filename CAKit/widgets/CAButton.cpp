/*
 * A control that draws one of four per-state looks and turns touches into control events. Each
 * look is kept in arrays indexed by state: background view, image, title, image colour and title
 * colour. Every setter funnels through setLookForState or setBackgroundViewForState into
 * setControlState, which rebuilds the shown look from those arrays. A touch that goes down on a
 * Normal or Selected button starts tracking, highlights the button and arms a long-press timer.
 * Move, end and cancel then keep the state and the selected flag in step and send the matching
 * events, while stopTracking clears m_bTracking and the timer together.
 */
#include "CAKit/widgets/CAButton.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"

namespace CAKit {

namespace {

// Seconds a touch is held before it counts as a long press.
const float kLongPressDelay = 0.5f;

// The defaults are a white image tint and a black title in every state; kClear makes the button's
// own colour invisible, so only its background views show.
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kBlack = {0, 0, 0, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kSquareTitleNormal = {46, 192, 255, 255};

// Indexed by state, since init casts 0 to 3 to CAControlState when loading these images.
const char* const kSquareImages[4] = {
    "source_material/btn_square_normal.png",
    "source_material/btn_square_highlighted.png",
    "source_material/btn_square_disabled.png",
    "source_material/btn_square_selected.png",
};

const char* const kRoundedImages[4] = {
    "source_material/btn_rounded_normal.png",
    "source_material/btn_rounded_highlighted.png",
    "source_material/btn_rounded_disabled.png",
    "source_material/btn_rounded_selected.png",
};

// One of the four states that have a look of their own.
bool isLookState(int state)
{
    // States index the four look arrays, so this range check guards every array access in the
    // file.
    return state >= CAControlStateNormal && state <= CAControlStateSelected;
}

// An image the layout can place: one with an area.
bool hasArea(CAImage* image)
{
    // Also keeps the layout from dividing by a zero image width or height.
    if (image == nullptr)
    {
        return false;
    }
    const DExtent& size = image->getContentSize();
    return size.width > 0.0f && size.height > 0.0f;
}

DRect centredRect(float cx, float cy, float width, float height)
{
    DRect rect(cx, cy, width, height);
    rect.setIsCenter(true);
    return rect;
}

// looks[shown]; when it is none, the Selected one while selected, then the
// Normal one.
template <class Look, class IsNone>
Look borrowedLook(const Look (&looks)[4], int shown, bool selected, IsNone isNone)
{
    // Example: a Highlighted selected button with no image of its own gets the Selected image, or
    // the Normal one if Selected has none either.
    Look look = looks[shown];
    if (isNone(look) && selected)
    {
        look = looks[CAControlStateSelected];
    }
    if (isNone(look))
    {
        look = looks[CAControlStateNormal];
    }
    return look;
}

template <class Factory>
CAButton* makeButton(const CAButtonType& type, Factory init)
{
    // A failed init releases the only reference and yields null; on success the button comes back
    // autoreleased.
    CAButton* button = new CAButton(type);
    if (init(button))
    {
        button->autorelease();
        return button;
    }
    button->release();
    return nullptr;
}

} // namespace

CAButton* CAButton::create(const CAButtonType& buttonType)
{
    return makeButton(buttonType, [](CAButton* b) { return b->init(); });
}

CAButton* CAButton::createWithFrame(const DRect& rect, const CAButtonType& buttonType)
{
    return makeButton(buttonType, [&](CAButton* b) { return b->initWithFrame(rect); });
}

CAButton* CAButton::createWithCenter(const DRect& rect, const CAButtonType& buttonType)
{
    return makeButton(buttonType, [&](CAButton* b) { return b->initWithCenter(rect); });
}

CAButton::CAButton(const CAButtonType& buttonType)
    : m_bAllowsSelected(false)
    , m_bSelected(false)
    , m_bTouchClick(false)
    , m_eButtonType(buttonType)
    , m_pImageView(nullptr)
    , m_pLabel(nullptr)
    , m_fTitleFontSize(0.0f)
    , m_obTitleOffset(DExtentZero)
    , m_bTracking(false)
{
    for (int i = 0; i < 4; ++i)
    {
        m_pImage[i] = nullptr;
        m_sImageColor[i] = kWhite;
        m_sTitleColor[i] = kBlack;
        m_pBackgroundView[i] = nullptr;
    }

    // The image view and label are made with new, so the button holds one reference to each, given
    // back in the destructor; both sit at z order 1, above the background inserted at -1.
    m_pImageView = new CAImageView();
    m_pImageView->init();
    insertSubview(m_pImageView, 1);

    m_pLabel = new CALabel();
    m_pLabel->initWithFrame(DRectZero);
    m_pLabel->setTextAlignment(CATextAlignmentCenter);
    m_pLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pLabel->setNumberOfLine(1);
    insertSubview(m_pLabel, 1);
}

CAButton::~CAButton()
{
    // Stops the scheduler from calling ccTouchLongPress on a destroyed button.
    removeLongPressTimer();
    for (int i = 0; i < 4; ++i)
    {
        CC_SAFE_RELEASE_NULL(m_pBackgroundView[i]);
        CC_SAFE_RELEASE_NULL(m_pImage[i]);
    }
    CC_SAFE_RELEASE_NULL(m_pImageView);
    CC_SAFE_RELEASE_NULL(m_pLabel);
}

bool CAButton::init()
{
    if (!CAControl::init())
    {
        return false;
    }
    setColor(kClear);

    const char* const* images = nullptr;
    // Only the square and rounded types get stock backgrounds, a Normal title colour of their own
    // and white titles in the other states; other types keep no backgrounds and black titles.
    if (m_eButtonType == CAButtonTypeSquareRect)
    {
        images = kSquareImages;
    }
    else if (m_eButtonType == CAButtonTypeRoundedRect)
    {
        images = kRoundedImages;
    }
    if (images != nullptr)
    {
        for (int i = 0; i < 4; ++i)
        {
            const CAControlState state = static_cast<CAControlState>(i);
            setBackgroundViewForState(state, CAScale9ImageView::createWithImage(CAImage::create(images[i])));
        }
        m_sTitleColor[CAControlStateNormal] = kSquareTitleNormal;
        m_sTitleColor[CAControlStateHighlighted] = kWhite;
        m_sTitleColor[CAControlStateDisabled] = kWhite;
        m_sTitleColor[CAControlStateSelected] = kWhite;
    }
    return true;
}

void CAButton::didEnter()
{
    CAControl::didEnter();
    // Looks set while the button is off the tree are not rebuilt, because setLookForState checks
    // isRunning, so entering the tree rebuilds the current look.
    setControlState(m_eControlState);
}

void CAButton::onExit()
{
    CAControl::onExit();
    // A button that leaves the tree has no touch on it any more: a late
    // end or long press of that touch must not reach targets that may be
    // gone, and the button must not stay Highlighted (refusing every touch)
    // when it comes back.
    if (stopTracking() && m_eControlState == CAControlStateHighlighted)
    {
        setControlState(restingState());
    }
}

void CAButton::setContentSize(const DExtent& size)
{
    // Every background, not only the shown one, is framed to the new bounds; the look is then
    // rebuilt, since the image and title positions come from the bounds.
    CAControl::setContentSize(size);
    const DRect bounds = getBounds();
    for (CAView* background : m_pBackgroundView)
    {
        if (background != nullptr)
        {
            background->setFrame(bounds);
        }
    }
    setControlState(m_eControlState);
}

void CAButton::setControlState(const CAControlState& state)
{
    CAControl::setControlState(state);
    // Any other state reaches only the base class and leaves the look as it is.
    if (!isLookState(state))
    {
        return;
    }

    // Every attached background is taken off first, so at most one is attached after the rebuild.
    for (CAView* background : m_pBackgroundView)
    {
        if (background != nullptr && background->getSuperview() == this)
        {
            removeSubview(background);
        }
    }
    // The base state is set twice, first to the requested state and then to Normal while
    // m_bControlStateLocked holds, so a locked button shows the Normal look.
    const CAControlState shown = m_bControlStateLocked ? CAControlStateNormal : state;
    CAControl::setControlState(shown);

    const DRect bounds = getBounds();
    const float bw = bounds.size.width;
    const float bh = bounds.size.height;

    // A state with no background of its own shows the Normal background.
    CAView* background = m_pBackgroundView[shown];
    if (shown == CAControlStateNormal || background == nullptr)
    {
        background = m_pBackgroundView[CAControlStateNormal];
    }
    if (background != nullptr)
    {
        background->setFrame(bounds);
        insertSubview(background, -1);
    }

    // The flag follows every state except Highlighted, so a press keeps the selected flag that
    // borrowedLook and touchEnded read.
    if (shown != CAControlStateHighlighted)
    {
        m_bSelected = (shown == CAControlStateSelected);
    }

    // A state without a look of its own borrows the Selected one while the
    // button is selected, and the Normal one otherwise (or when the
    // Selected state has none either).
    CAImage* image = borrowedLook(m_pImage, shown, m_bSelected, [](CAImage* i) { return i == nullptr; });
    std::string title =
        borrowedLook(m_sTitle, shown, m_bSelected, [](const std::string& t) { return t.empty(); });

    const bool placeImage = hasArea(image);
    const bool placeTitle = !title.empty();
    DRect imageRect = centredRect(0.0f, 0.0f, 0.0f, 0.0f);
    DRect titleRect = centredRect(0.0f, 0.0f, 0.0f, 0.0f);
    float fontSize = 0.0f;
    if (placeImage)
    {
        const DExtent& size = image->getContentSize();
        // Worked layout for a 100 x 80 button with a 40 x 40 image and a title: s = min(1.25, 0.9)
        // = 0.9, giving a 36 x 36 image centred at (50, 28), and the title centred at (50, 60)
        // with font 16. With the image alone, s = min(1.875, 1.5) = 1.5, giving a 60 x 60 image at
        // (50, 40).
        const float s = placeTitle ? std::min(0.5f * bw / size.width, 0.45f * bh / size.height)
                                   : std::min(0.75f * bw / size.width, 0.75f * bh / size.height);
        const float cy = placeTitle ? 0.35f * bh : bh / 2.0f;
        imageRect = centredRect(bw / 2.0f, cy, size.width * s, size.height * s);
    }
    if (placeTitle)
    {
        // In double: 0.4 and 0.2 lie just above their decimal values there,
        // so a whole-unit height gives a whole font size, never one less.
        const double factor = placeImage ? 0.2 : 0.4;
        fontSize = static_cast<float>(factor * bh);
        titleRect = centredRect(bw / 2.0f, placeImage ? 0.75f * bh : bh / 2.0f, bw, bh);
    }

    // With no image to place, the view keeps a zero rect at the origin, but the image is still
    // handed to it.
    m_pImageView->setColor(m_sImageColor[shown]);
    m_pImageView->setCenter(imageRect);
    if (m_pImageView->getImage() != image)
    {
        m_pImageView->setImage(image);
    }

    // Setters run only on a change, here and for the font size and text below.
    if (m_pLabel->getColor() != m_sTitleColor[shown])
    {
        m_pLabel->setColor(m_sTitleColor[shown]);
    }
    // A nonzero offset replaces the computed title centre with the bounds' centre plus the offset,
    // ignoring the position that makes room for an image.
    if (!m_obTitleOffset.equals(DExtentZero))
    {
        titleRect.origin = DPoint(bw / 2.0f + m_obTitleOffset.width, bh / 2.0f + m_obTitleOffset.height);
    }
    m_pLabel->setCenter(titleRect);

    if (placeTitle)
    {
        // The first derived size is kept, so later layouts at another height reuse it; the label
        // gets it truncated to a whole number.
        if (m_fTitleFontSize == 0.0f)
        {
            m_fTitleFontSize = fontSize;
        }
        const int size = static_cast<int>(m_fTitleFontSize);
        if (m_pLabel->getFontSize() != size)
        {
            m_pLabel->setFontSize(size);
        }
    }
    if (m_pLabel->getText() != title)
    {
        m_pLabel->setText(title);
    }
}

bool CAButton::isToggleEnabled()
{
    return m_bAllowsSelected;
}

void CAButton::setToggleEnabled(bool enabled)
{
    m_bAllowsSelected = enabled;
}

bool CAButton::isSelected()
{
    return m_bSelected;
}

bool CAButton::isTouchDownAccepted()
{
    return m_bTouchClick;
}

// ---------------------------------------------------------------------------
// Per-state looks

void CAButton::setBackgroundViewForState(const CAControlState& state, CAView* view)
{
    // CAControlStateAll fans out to the four look states, so one view is retained once per state
    // and released once per state in the destructor.
    if (state == CAControlStateAll)
    {
        for (int i = 0; i < 4; ++i)
        {
            setBackgroundViewForState(static_cast<CAControlState>(i), view);
        }
        return;
    }
    if (!isLookState(state))
    {
        return;
    }
    // Read before the look is rebuilt: that frames the shown background to
    // the button's bounds, which may still be zero.
    const DExtent viewSize = view != nullptr ? view->getFrame().size : DExtentZero;
    // The new view is retained before the old one is detached and released, and then the look is
    // rebuilt around the new one.
    if (view != m_pBackgroundView[state])
    {
        CC_SAFE_RETAIN(view);
        CAView* old = m_pBackgroundView[state];
        m_pBackgroundView[state] = view;
        if (old != nullptr)
        {
            if (old->getSuperview() == this)
            {
                removeSubview(old);
            }
            old->release();
        }
        setControlState(m_eControlState);
    }
    if (view == nullptr)
    {
        return;
    }
    // A button with no size yet adopts the given view's size.
    if (getBounds().equals(DRectZero))
    {
        setBounds(DRect(DPointZero, viewSize));
    }
    const DRect bounds = getBounds();
    // Every background is then framed to the bounds, skipping those that already match.
    for (CAView* background : m_pBackgroundView)
    {
        if (background != nullptr && !background->getBounds().equals(bounds))
        {
            background->setFrame(bounds);
        }
    }
}

void CAButton::setLookForState(const CAControlState& state, const std::function<bool(int)>& store)
{
    if (state == CAControlStateAll)
    {
        for (int i = 0; i < 4; ++i)
        {
            setLookForState(static_cast<CAControlState>(i), store);
        }
        return;
    }
    // store reports whether anything changed; with no change, or with a state outside the four,
    // nothing is rebuilt.
    if (!isLookState(state) || !store(state))
    {
        return;
    }
    // Off the tree, the rebuild waits for didEnter.
    if (isRunning())
    {
        setControlState(m_eControlState);
    }
}

void CAButton::setImageForState(const CAControlState& state, CAImage* image)
{
    setLookForState(state, [&](int i) {
        // The same image means no retain, no release and no rebuild.
        if (m_pImage[i] == image)
        {
            return false;
        }
        CC_SAFE_RETAIN(image);
        CC_SAFE_RELEASE(m_pImage[i]);
        m_pImage[i] = image;
        return true;
    });
}

void CAButton::setTitleForState(const CAControlState& state, const std::string& title)
{
    setLookForState(state, [&](int i) {
        if (m_sTitle[i] == title)
        {
            return false;
        }
        m_sTitle[i] = title;
        return true;
    });
}

void CAButton::setImageColorForState(const CAControlState& state, const CAColorRGBA8& color)
{
    setLookForState(state, [&](int i) {
        // The colour setters always report a change, so each call rebuilds a running button.
        m_sImageColor[i] = color;
        return true;
    });
}

void CAButton::setTitleColorForState(const CAControlState& state, const CAColorRGBA8& color)
{
    setLookForState(state, [&](int i) {
        m_sTitleColor[i] = color;
        return true;
    });
}

void CAButton::setTitleFontSize(float size)
{
    // A nonzero size stops setControlState from deriving one; 0 lets the next layout derive it
    // again from the height.
    m_fTitleFontSize = size;
    m_pLabel->setFontSize(static_cast<int>(size));
}

void CAButton::setTitleOffset(const DExtent& offset)
{
    m_obTitleOffset = offset;
    const DExtent& size = getContentSize();
    // The label moves now, from the content size; later rebuilds reapply the stored offset, and a
    // zero offset returns the title to its computed position.
    m_pLabel->setCenterOrigin(DPoint(size.width / 2.0f + offset.width, size.height / 2.0f + offset.height));
}

CAView* CAButton::getBackgroundViewForState(const CAControlState& state) const
{
    // States outside the four give null here, and an empty title or white in the getters below.
    return isLookState(state) ? m_pBackgroundView[state] : nullptr;
}

CAImage* CAButton::getImageForState(const CAControlState& state) const
{
    return isLookState(state) ? m_pImage[state] : nullptr;
}

const std::string& CAButton::getTitleForState(const CAControlState& state) const
{
    // A static empty string keeps the returned reference valid.
    static const std::string s_empty;
    return isLookState(state) ? m_sTitle[state] : s_empty;
}

CAColorRGBA8 CAButton::getImageColorForState(const CAControlState& state) const
{
    return isLookState(state) ? m_sImageColor[state] : kWhite;
}

CAColorRGBA8 CAButton::getTitleColorForState(const CAControlState& state) const
{
    return isLookState(state) ? m_sTitleColor[state] : kWhite;
}

// ---------------------------------------------------------------------------
// Touches

CAControlState CAButton::restingState() const
{
    // Where a press that is released, dragged away or cancelled leaves the button: Selected only
    // for a toggle button that is selected, otherwise Normal.
    return (m_bAllowsSelected && m_bSelected) ? CAControlStateSelected : CAControlStateNormal;
}

void CAButton::removeLongPressTimer()
{
    CAScheduler::unschedule(schedule_selector(CAButton::ccTouchLongPress), this);
}

bool CAButton::stopTracking()
{
    // Returns whether a touch was being tracked; end and cancel check this, so each tracked touch
    // is finished only once.
    if (!m_bTracking)
    {
        return false;
    }
    m_bTracking = false;
    removeLongPressTimer();
    return true;
}

void CAButton::ccTouchLongPress(float dt)
{
    (void)dt;
    // Removing itself makes the long press fire at most once per press; the event carries a zero
    // point.
    removeLongPressTimer();
    sendEvent(CAControlEventTouchLongPress, DPointZero);
}

bool CAButton::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    // A Highlighted (already pressed) or Disabled button refuses the touch.
    if (m_eControlState != CAControlStateNormal && m_eControlState != CAControlStateSelected)
    {
        return false;
    }
    const DPoint point = convertTouchToViewSpace(touch);
    removeLongPressTimer();
    // The timer is rearmed for this touch; any move, end, cancel or exit removes it, so a long
    // press needs the touch held still for kLongPressDelay.
    CAScheduler::schedule(schedule_selector(CAButton::ccTouchLongPress), this, 0.0f, 0, kLongPressDelay, false);
    m_bTouchClick = true;
    m_bTracking = true;
    // The extra reference keeps the button alive if a TouchDown target removes or releases it
    // before the highlight is set; the same pattern wraps the other events.
    retain();
    sendEvent(CAControlEventTouchDown, point);
    setControlState(CAControlStateHighlighted);
    release();
    return true;
}

void CAButton::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Only the touch that went down on this button moves it; a touch handed
    // over from a scrolling view without a began of its own does not.
    if (!m_bTracking)
    {
        return;
    }
    removeLongPressTimer();
    const DPoint point = convertTouchToViewSpace(touch);
    retain();
    // Inside the bounds the button stays Highlighted; outside it drops to its resting state, and a
    // touch dragged back in highlights it again.
    if (getBounds().containsPoint(point))
    {
        sendEvent(CAControlEventTouchMoved, point);
        setControlState(CAControlStateHighlighted);
    }
    else
    {
        sendEvent(CAControlEventTouchMovedOutside, point);
        setControlState(restingState());
    }
    release();
}

void CAButton::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (!stopTracking())
    {
        return;
    }
    const DPoint point = convertTouchToViewSpace(touch);
    const bool inside = getBounds().containsPoint(point);
    retain();
    // Only a button that is still highlighted changes state here; one dragged outside is already
    // resting.
    if (m_eControlState == CAControlStateHighlighted)
    {
        if (m_bAllowsSelected)
        {
            // Toggle example: a selected toggle button released inside becomes Normal, and
            // released outside it stays Selected. The state is set before the event, so the target
            // reads the new selection.
            if (inside)
            {
                m_bSelected = !m_bSelected;
            }
            setControlState(m_bSelected ? CAControlStateSelected : CAControlStateNormal);
        }
        else
        {
            setControlState(CAControlStateNormal);
        }
    }
    // Up-inside or up-outside follows where the touch ended, whatever the state.
    sendEvent(inside ? CAControlEventTouchUpInside : CAControlEventTouchUpOutside, point);
    release();
}

void CAButton::touchCancelled(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (!stopTracking())
    {
        return;
    }
    const DPoint point = convertTouchToViewSpace(touch);
    retain();
    // The button goes back to its resting state before the Cancelled event is sent.
    setControlState(restingState());
    sendEvent(CAControlEventTouchCancelled, point);
    release();
}

} // namespace CAKit

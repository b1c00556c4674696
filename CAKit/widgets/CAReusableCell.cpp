/*
 * Builds the common base of reusable cells: a transparent clipping control whose content view
 * holds the subviews and whose background view is coloured by the control state.
 * initWithReuseIdentifier must run before use: it makes the content view first and then the
 * background view, which goes into the view backgroundViewHost returns. setControlState stores the
 * state and, through the look methods, recolours the background. setContentSize keeps both views
 * at the cell's size, and resetCell brings a cell back to a plain state for reuse.
 */
#include "CAKit/widgets/CAReusableCell.h"

#include "CAKit/basics/CAColor.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kNormalLook = {255, 255, 255, 255};
// Highlighted and Selected share one colour, so they look alike unless a subclass overrides a
// look.
const CAColorRGBA8 kHighlightedLook = {50, 193, 255, 255};
const CAColorRGBA8 kSelectedLook = {50, 193, 255, 255};
const CAColorRGBA8 kDisabledLook = {127, 127, 127, 255};
// Fully transparent, used for the cell itself and for its content view.
const CAColorRGBA8 kSeeThrough = {255, 255, 255, 0};

} // namespace

CAReusableCell::CAReusableCell()
    : m_pContentView(nullptr)
    , m_pBackgroundView(nullptr)
    , m_bStateLookEnabled(true)
    , m_bSelectable(true)
    , m_uSlot(kNoSlot)
    , m_bQueued(false)
{
    // A control keeps the touches it refuses; a cell hands them on to the
    // view that shows it.
    setHasNextResponder(true);
    setDisplayOutsideBounds(false);
    setColor(kSeeThrough);
}

CAReusableCell::~CAReusableCell()
{
    CC_SAFE_RELEASE_NULL(m_pBackgroundView);
    CC_SAFE_RELEASE_NULL(m_pContentView);
}

// Nothing is built if CAControl::init fails. A content view that already exists is kept rather
// than made again.
bool CAReusableCell::initWithReuseIdentifier(const std::string& reuseIdentifier)
{
    if (!CAControl::init())
    {
        return false;
    }
    if (m_pContentView == nullptr)
    {
        // See-through, so that a background view placed behind it (the
        // collection cell's) still shows the state.
        m_pContentView = CAView::createWithFrame(getBounds());
        m_pContentView->setColor(kSeeThrough);
        // This retain is matched by the release in the destructor.
        m_pContentView->retain();
        addSubview(m_pContentView);
    }
    // The background view is set only after the content view exists, because the default host is
    // the content view.
    setBackgroundView(CAView::create());
    m_sReuseIdentifier = reuseIdentifier;
    applyNormalLook();
    return true;
}

void CAReusableCell::setBackgroundView(CAView* view)
{
    // Setting the current view again returns early, so it is not removed and reinserted.
    if (view == m_pBackgroundView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    if (m_pBackgroundView)
    {
        m_pBackgroundView->removeFromSuperview();
        m_pBackgroundView->release();
    }
    m_pBackgroundView = view;
    if (view == nullptr)
    {
        return;
    }
    view->setFrame(getBounds());
    // With a null host the view is stored and framed but added nowhere.
    if (CAView* host = backgroundViewHost())
    {
        host->insertSubview(view, -1);
    }
}

// The content view takes the cell's bounds and the background view takes the content view's, so
// both follow the new size. Nothing is resized while there is no content view.
void CAReusableCell::setContentSize(const DExtent& size)
{
    CAControl::setContentSize(size);
    if (m_pContentView)
    {
        m_pContentView->setFrame(getBounds());
        if (m_pBackgroundView)
        {
            m_pBackgroundView->setFrame(m_pContentView->getBounds());
        }
    }
}

void CAReusableCell::setControlState(const CAControlState& state)
{
    // Example: with selectable off, a Selected request is stored and coloured as Normal.
    const CAControlState stored =
        (state == CAControlStateSelected && !m_bSelectable) ? CAControlStateNormal : state;
    CAControl::setControlState(stored);
    // With the state look off the state is still stored; only the colouring is skipped.
    if (!m_bStateLookEnabled)
    {
        return;
    }
    switch (stored)
    {
    case CAControlStateNormal:
        applyNormalLook();
        break;
    case CAControlStateHighlighted:
        applyHighlightedLook();
        break;
    case CAControlStateDisabled:
        applyDisabledLook();
        break;
    case CAControlStateSelected:
        applySelectedLook();
        break;
    default:
        break;
    }
}

void CAReusableCell::colorBackground(const CAColorRGBA8& color)
{
    if (m_pBackgroundView)
    {
        m_pBackgroundView->setColor(color);
    }
}

void CAReusableCell::applyNormalLook()
{
    colorBackground(kNormalLook);
}

void CAReusableCell::applyHighlightedLook()
{
    colorBackground(kHighlightedLook);
}

void CAReusableCell::applySelectedLook()
{
    colorBackground(kSelectedLook);
}

void CAReusableCell::applyDisabledLook()
{
    colorBackground(kDisabledLook);
}

void CAReusableCell::resetCell()
{
    // The normal look comes before prepareForReuse, so a subclass's hook can override the colour.
    // The content view reset comes last, so it also undoes any scale or rotation the hook leaves.
    setVisible(true);
    applyNormalLook();
    prepareForReuse();
    if (m_pContentView)
    {
        m_pContentView->setScale(1.0f);
        m_pContentView->setFrame(getBounds());
        m_pContentView->setRotation(0.0f);
    }
}

} // namespace CAKit

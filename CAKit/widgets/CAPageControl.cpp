/*
 * Builds and drives a row of page dots. rebuildDots makes one image view per page, spaced evenly
 * across the width, and paintDot and updateCurrentPageDisplay give each dot the current or the
 * plain image and tint. The property setters store values and none of them repaints the dots. Dots
 * are rebuilt on entry into the tree when their number differs from the page count, and are
 * repainted only by updateCurrentPageDisplay or a tap. A tap resolves to a slot by its x position,
 * makes that page current and sends ValueChanged.
 */
#include "CAKit/widgets/CAPageControl.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"

namespace CAKit {

namespace {

// Side of a dot in units.
const float kDotSide = 14.0f;

// Default tints: gray for the other pages, white for the current one, applied as each dot's
// colour.
const CAColorRGBA8 kPageTint = {127, 127, 127, 255};
const CAColorRGBA8 kCurrentPageTint = {255, 255, 255, 255};

struct DotImages {
    const char* page;
    const char* currentPage;
};

// Image pairs indexed by style; setStyle only reaches here with values 0 to 2, and init uses 0.
const DotImages kStyles[3] = {
    {"source_material/page_n.png", "source_material/page_h.png"},
    {"source_material/page_round_n.png", "source_material/page_round_h.png"},
    {"source_material/page_rect_n.png", "source_material/page_rect_h.png"},
};

} // namespace

// On success the control is autoreleased and returned; on failure it is released here and null is
// returned, so the caller never holds a failed control.
CAPageControl* CAPageControl::createWithCenter(const DRect& rect)
{
    CAPageControl* control = new CAPageControl();
    if (control->initWithCenter(rect))
    {
        control->autorelease();
        return control;
    }
    control->release();
    return nullptr;
}

CAPageControl::CAPageControl()
    : m_numberOfPages(0)
    , m_currentPage(0)
    , m_bSinglePage(false)
    , m_bDefersCurrentPageDisplay(false)
    , m_indicatorColor(kPageTint)
    , m_currentIndicatorColor(kCurrentPageTint)
    , m_pPageImage(nullptr)
    , m_pCurrentPageImage(nullptr)
    , m_nStyle(0)
{
}

CAPageControl::~CAPageControl()
{
    CC_SAFE_RELEASE_NULL(m_pPageImage);
    CC_SAFE_RELEASE_NULL(m_pCurrentPageImage);
}

// Loads the style 0 images into both image fields; nothing else is set up here.
bool CAPageControl::init()
{
    setStyleImages(0);
    return true;
}

void CAPageControl::setStyleImages(int style)
{
    // The created images go through the retaining setters, so the control holds both of them.
    setPageIndicatorImage(CAImage::create(kStyles[style].page));
    setCurrentPageIndicatorImage(CAImage::create(kStyles[style].currentPage));
}

void CAPageControl::paintDot(CAImageView* dot, bool current)
{
    dot->setImage(current ? m_pCurrentPageImage : m_pPageImage);
    dot->setColor(current ? m_currentIndicatorColor : m_indicatorColor);
}

bool CAPageControl::initWithFrame(const DRect& rect)
{
    return CAControl::initWithFrame(rect);
}

bool CAPageControl::initWithCenter(const DRect& rect)
{
    return CAControl::initWithCenter(rect);
}

void CAPageControl::onEnter()
{
    CAControl::onEnter();
    // Only the counts are compared: new images, tints or a new current page with the same count
    // leave the existing dots as they were until updateCurrentPageDisplay runs.
    if (m_pIndicators.size() != static_cast<unsigned long>(pageSlots()))
    {
        rebuildDots();
    }
}

void CAPageControl::onExit()
{
    CAControl::onExit();
}

void CAPageControl::visit()
{
    CAControl::visit();
}

void CAPageControl::rebuildDots()
{
    // Only dots still under this control are detached; one that was moved elsewhere stays where it
    // is, and the vector is emptied either way.
    for (CAImageView* dot : m_pIndicators)
    {
        if (dot->getSuperview() == this)
        {
            removeSubview(dot);
        }
    }
    m_pIndicators.clear();

    const int n = pageSlots();
    const DExtent& size = getContentSize();
    for (int i = 0; i < n; ++i)
    {
        const bool current = (i == m_currentPage);
        // A null image view is skipped, so m_pIndicators can hold fewer dots than pageSlots; the
        // later dots still keep the positions of their own slots.
        CAImageView* dot = CAImageView::createWithImage(current ? m_pCurrentPageImage : m_pPageImage);
        if (dot == nullptr)
        {
            continue;
        }
        dot->setColor(current ? m_currentIndicatorColor : m_indicatorColor);
        dot->setFrame(DRect(0, 0, kDotSide, kDotSide));
        // Each dot is centred in its equal slot: width 140 with 5 pages gives slots 28 wide and
        // centres at x 14, 42, 70, 98 and 126, at half the height.
        dot->setCenterOrigin(DPoint((i + 0.5f) * size.width / n, size.height / 2.0f));
        addSubview(dot);
        m_pIndicators.pushBack(dot);
    }
}

void CAPageControl::updateCurrentPageDisplay()
{
    const unsigned long count = m_pIndicators.size();
    const unsigned long pages = static_cast<unsigned long>(pageSlots());
    // Both bounds apply: the page count may have changed since the dots were built, and the dot
    // vector may be shorter than the count.
    for (unsigned long i = 0; i < count && i < pages; ++i)
    {
        paintDot(m_pIndicators.at(i), static_cast<long>(i) == m_currentPage);
    }
    requestRedraw();
}

// ---------------------------------------------------------------------------
// Touches

bool CAPageControl::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Claims the touch only when it starts inside the bounds.
    return getBounds().containsPoint(convertTouchToViewSpace(touch));
}

void CAPageControl::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
}

void CAPageControl::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)event;
    const DPoint point = convertTouchToViewSpace(touch);
    // A release dragged outside the bounds changes nothing.
    if (!getBounds().containsPoint(point))
    {
        return;
    }
    const int n = pageSlots();
    const DExtent& size = getContentSize();
    for (int i = 0; i < n; ++i)
    {
        // The slot rectangles grow from the left edge, so the first one that contains the point is
        // the slot it falls in: with width 140 and 5 pages, x = 50 fails i = 0 (0 to 28) and
        // matches i = 1 (0 to 56).
        if (!DRect(0, 0, (i + 1) * size.width / n, size.height).containsPoint(point))
        {
            continue;
        }
        // Tapping the current page's slot sends no event.
        if (i == m_currentPage)
        {
            return;
        }
        m_currentPage = i;
        // With deferral on, the new page is stored and announced, but the dots keep showing the
        // old one until the owner calls updateCurrentPageDisplay.
        if (!m_bDefersCurrentPageDisplay)
        {
            updateCurrentPageDisplay();
        }
        sendEvent(CAControlEventValueChanged, DPointZero);
        return;
    }
}

void CAPageControl::touchCancelled(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
}

// ---------------------------------------------------------------------------
// Properties

int CAPageControl::getNumberOfPages()
{
    return m_numberOfPages;
}

// Stored only; the dots follow on the next entry into the tree.
void CAPageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = pages;
}

int CAPageControl::getCurrentPage()
{
    return m_currentPage;
}

// Not checked against the page count, and not shown until updateCurrentPageDisplay runs.
void CAPageControl::setCurrentPage(int page)
{
    m_currentPage = page;
}

bool CAPageControl::isHidesForSinglePage()
{
    return m_bSinglePage;
}

void CAPageControl::setHidesForSinglePage(bool hides)
{
    m_bSinglePage = hides;
}

bool CAPageControl::isDefersCurrentPageDisplay()
{
    return m_bDefersCurrentPageDisplay;
}

void CAPageControl::setDefersCurrentPageDisplay(bool defers)
{
    m_bDefersCurrentPageDisplay = defers;
}

CAColorRGBA8 CAPageControl::getPageIndicatorTintColor()
{
    return m_indicatorColor;
}

void CAPageControl::setPageIndicatorTintColor(CAColorRGBA8 color)
{
    m_indicatorColor = color;
}

CAColorRGBA8 CAPageControl::getCurrentPageIndicatorTintColor()
{
    return m_currentIndicatorColor;
}

void CAPageControl::setCurrentPageIndicatorTintColor(CAColorRGBA8 color)
{
    m_currentIndicatorColor = color;
}

CAImage* CAPageControl::getPageIndicatorImage()
{
    return m_pPageImage;
}

void CAPageControl::setPageIndicatorImage(CAImage* image)
{
    // Retain comes before release, so setting the image already held does not free it in between.
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pPageImage);
    m_pPageImage = image;
}

CAImage* CAPageControl::getCurrentPageIndicatorImage()
{
    return m_pCurrentPageImage;
}

void CAPageControl::setCurrentPageIndicatorImage(CAImage* image)
{
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pCurrentPageImage);
    m_pCurrentPageImage = image;
}

int CAPageControl::getStyle()
{
    return m_nStyle;
}

void CAPageControl::setStyle(const int& style)
{
    if (style == m_nStyle)
    {
        return;
    }
    m_nStyle = style;
    // The value is kept even outside 0 to 2, but only that range loads images, since the table has
    // three entries.
    if (style < 0 || style > 2)
    {
        return;
    }
    setStyleImages(style);
}

} // namespace CAKit

/*
 * Implements the spinner: a view holding a spinning subview at z order 1 and an optional back view
 * at z order 0, and turning the spinning view on a timer. setStyle or setActivityIndicatorView
 * installs the spinning view and calls setCycleSteps, which fills the angle table and the time per
 * step from the one-second cycle. startAnimating schedules animationStep every 1/60 s. Each step
 * sets the rotation from the elapsed time. Once a stop has been requested and the minimum showing
 * time has passed, the step unschedules itself and hides the view. stopAnimating only sets a flag,
 * so the timer is what ends the animation.
 */
#include "CAKit/widgets/CAActivityIndicatorView.h"

#include <algorithm>
#include <cmath>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"

namespace CAKit {

namespace {

const char* const kWhiteSpinner = "source_material/loading_write.png";
const char* const kBlackSpinner = "source_material/loading_black.png";
const float kLargeSide = 68.0f;
const float kSmallSide = 40.0f;
const int kImageSteps = 12;
const int kCustomSteps = 60;
// More steps than this turn no smoother on any screen.
const int kMaxSteps = 3600;

// Shared by the create functions. A view whose init fails is released and null is returned; a good
// one is autoreleased for its caller.
template <class InitFn>
CAActivityIndicatorView* makeIndicator(InitFn init)
{
    CAActivityIndicatorView* view = new CAActivityIndicatorView();
    if (init(view))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

} // namespace

CAActivityIndicatorView* CAActivityIndicatorView::create()
{
    return makeIndicator([](CAActivityIndicatorView* v) { return v->init(); });
}

CAActivityIndicatorView* CAActivityIndicatorView::createWithFrame(const DRect& rect)
{
    return makeIndicator([&](CAActivityIndicatorView* v) { return v->initWithFrame(rect); });
}

CAActivityIndicatorView* CAActivityIndicatorView::createWithCenter(const DRect& rect)
{
    return makeIndicator([&](CAActivityIndicatorView* v) { return v->initWithCenter(rect); });
}

// The step time starts at 0.1 s and the angle table starts empty. Both are set from the cycle time
// when setCycleSteps runs.
CAActivityIndicatorView::CAActivityIndicatorView()
    : m_pImageView(nullptr)
    , m_pBackView(nullptr)
    , m_fLoadingMinTime(0.0f)
    , m_cIndicatorColor(makeColorRGBA8(255, 255, 255, 255))
    , m_fElapsedTime(0.0f)
    , m_fStepTime(0.1f)
    , m_bStopRequested(false)
    , m_nStyle(GrayLarge)
    , m_nStepsPerTurn(kImageSteps)
    , m_fCycleTime(1.0f)
{
}

CAActivityIndicatorView::~CAActivityIndicatorView()
{
    // Unscheduling first means the timer cannot call animationStep on a destroyed view.
    CAScheduler::unschedule(schedule_selector(CAActivityIndicatorView::animationStep), this);
    CC_SAFE_RELEASE_NULL(m_pImageView);
    CC_SAFE_RELEASE_NULL(m_pBackView);
}

bool CAActivityIndicatorView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    // Only the background is made clear. The style's image view is not built here.
    setColor(makeColorRGBA8(255, 255, 255, 0));
    m_nStyle = GrayLarge;
    return true;
}

void CAActivityIndicatorView::onEnter()
{
    CAView::onEnter();
    // Each entry restarts the elapsed time, so the minimum showing time counts from here.
    startAnimating();
}

void CAActivityIndicatorView::onExit()
{
    CAView::onExit();
}

void CAActivityIndicatorView::visit()
{
    CAView::visit();
}

void CAActivityIndicatorView::draw() {}

void CAActivityIndicatorView::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    // Setting the style again rebuilds the built-in image view around the new centre. For style
    // Image, setStyle returns at once, and only the centring below moves the custom view.
    setStyle(m_nStyle);
    centreSubview(m_pBackView);
    centreSubview(m_pImageView);
}

void CAActivityIndicatorView::centreSubview(CAView* view)
{
    if (view)
    {
        const DExtent& size = getContentSize();
        view->setCenterOrigin(DPoint(size.width * 0.5f, size.height * 0.5f));
    }
}

void CAActivityIndicatorView::setStyle(int style)
{
    m_nStyle = style;
    // The custom view stays; only the stored style number changes.
    if (style == Image)
    {
        return;
    }
    if (m_pImageView)
    {
        m_pImageView->removeFromSuperview();
        CC_SAFE_RELEASE_NULL(m_pImageView);
    }
    const DExtent& own = getContentSize();
    const char* path = nullptr;
    DExtent side = own;
    // Any other number keeps the view's own size and loads no image, which leaves an empty image
    // view.
    switch (style)
    {
    case WhiteLarge:
        path = kWhiteSpinner;
        side = DExtent(kLargeSide, kLargeSide);
        break;
    case GrayLarge:
        path = kBlackSpinner;
        side = DExtent(kLargeSide, kLargeSide);
        break;
    case White:
        path = kWhiteSpinner;
        side = DExtent(kSmallSide, kSmallSide);
        break;
    case Gray:
        path = kBlackSpinner;
        side = DExtent(kSmallSide, kSmallSide);
        break;
    default:
        break;
    }
    CAImageView* imageView =
        CAImageView::createWithCenter(DRect(own.width * 0.5f, own.height * 0.5f, side.width, side.height));
    if (imageView == nullptr)
    {
        return;
    }
    if (path)
    {
        imageView->setImage(CAImage::create(path));
    }
    // Keeps the current step count, so the angles and the step time are recomputed for it.
    setCycleSteps(static_cast<float>(m_nStepsPerTurn));
    // Retained so the member holds its own reference alongside the superview's.
    imageView->retain();
    m_pImageView = imageView;
    insertSubview(imageView, 1);
}

void CAActivityIndicatorView::setActivityIndicatorView(CAView* view)
{
    m_nStyle = Image;
    // Retaining the new view before releasing the old one keeps it alive when the same view is
    // passed in again.
    CC_SAFE_RETAIN(view);
    if (m_pImageView)
    {
        m_pImageView->removeFromSuperview();
        m_pImageView->release();
    }
    m_pImageView = view;
    if (view)
    {
        centreSubview(view);
        insertSubview(view, 1);
    }
    // Sixty steps are set even when view is null. Without a spinning view, the step turns nothing.
    setCycleSteps(static_cast<float>(kCustomSteps));
}

void CAActivityIndicatorView::setActivityBackView(CAView* view)
{
    // Same order as for the spinning view: retain first, so passing the current back view again
    // does not free it.
    CC_SAFE_RETAIN(view);
    if (m_pBackView)
    {
        m_pBackView->removeFromSuperview();
        m_pBackView->release();
    }
    m_pBackView = view;
    if (view)
    {
        centreSubview(view);
        insertSubview(view, 0);
    }
}

void CAActivityIndicatorView::startAnimating()
{
    m_bStopRequested = false;
    m_fElapsedTime = 0.0f;
    if (!isVisible())
    {
        setVisible(true);
    }
    // The shown angle depends on the elapsed time, not on how many calls arrive, so late or
    // dropped ticks do not slow the turn.
    CAScheduler::schedule(schedule_selector(CAActivityIndicatorView::animationStep), this, 1.0f / 60.0f);
}

void CAActivityIndicatorView::stopAnimating()
{
    // Nothing stops here. animationStep unschedules once m_fLoadingMinTime has passed since the
    // start, so a stop right after a start still shows the spinner that long.
    m_bStopRequested = true;
}

bool CAActivityIndicatorView::isAnimating()
{
    return CAScheduler::isScheduled(schedule_selector(CAActivityIndicatorView::animationStep), this);
}

void CAActivityIndicatorView::setCycleSteps(float steps)
{
    // Below one step a turn there would be nothing to divide the turn by.
    int n = 1;
    // Example: 12 steps give angles 0, 30, ..., 330 and 1/12 s per step. With integer division, 7
    // steps give 0, 51, 102, 154, 205, 257, 308. A NaN fails both tests and gives 1, and 5000 is
    // clamped to 3600.
    if (steps >= static_cast<float>(kMaxSteps))
    {
        n = kMaxSteps;
    }
    else if (steps >= 1.0f)
    {
        n = static_cast<int>(steps);
    }
    m_nStepsPerTurn = n;
    m_vAngles.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        m_vAngles[static_cast<size_t>(i)] = static_cast<float>(i * 360 / n);
    }
    m_fStepTime = m_fCycleTime / static_cast<float>(n);
}

bool CAActivityIndicatorView::isShownInTree()
{
    if (!isRunning())
    {
        return false;
    }
    // Walks up to the root, so any hidden ancestor counts as hiding the spinner.
    for (CAView* v = this; v != nullptr; v = v->getSuperview())
    {
        if (!v->isVisible())
        {
            return false;
        }
    }
    return true;
}

void CAActivityIndicatorView::animationStep(float dt)
{
    m_fElapsedTime += dt;
    const bool shown = isShownInTree();
    // m_pImageView is set only in the same call as setCycleSteps, so m_vAngles is non-empty
    // whenever a rotation is applied.
    if (m_pImageView && shown && m_fStepTime > 0.0f)
    {
        // Example: with 12 steps (1/12 s each) and 0.26 s elapsed, 3.12 rounds to 3 and the angle
        // is 90. At 1.0 s, step 12 wraps to index 0.
        const double step = std::floor(static_cast<double>(m_fElapsedTime) / m_fStepTime + 0.5);
        const size_t index = static_cast<size_t>(std::fmod(step, static_cast<double>(m_nStepsPerTurn)));
        m_pImageView->setRotation(m_vAngles[std::min(index, m_vAngles.size() - 1)]);
    }
    // Example: with a 1.5 s minimum and stopAnimating called at 0.4 s, the spinner keeps turning
    // until the first step with at least 1.5 s elapsed.
    if (m_fElapsedTime >= m_fLoadingMinTime && m_bStopRequested)
    {
        CAScheduler::unschedule(schedule_selector(CAActivityIndicatorView::animationStep), this);
        if (shown)
        {
            setVisible(false);
        }
        else
        {
            // Nothing on screen changes: no redraw for it.
            m_bVisible = false;
        }
    }
}

} // namespace CAKit

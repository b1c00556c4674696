/*
 * Shows the header or footer strip of a pull-to-refresh scroll view, with an arrow, three state
 * labels and a spinner. init picks the arrow image, the texts and a gray spinner by refresh type.
 * layoutViews makes the arrow and labels on its first call and places them on every call.
 * setPullToRefreshState chooses which label shows and turns the arrow, using a view animation
 * keyed by this view's object id. Until the first layout there are no labels or arrow, so a state
 * change before it only stores the state.
 */
#include "CAKit/widgets/CAPullToRefreshView.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"

namespace CAKit {

namespace {

const char* const kHeaderArrow = "source_material/grayArrow_header.png";
const char* const kFooterArrow = "source_material/grayArrow_footer.png";
// Font size of all three labels, applied in makeLabel.
const int kLabelFontSize = 24;

} // namespace

// init as written always returns true, so this returns an autoreleased view; a holder must retain
// it, as CAScrollView's pull view setters do.
CAPullToRefreshView* CAPullToRefreshView::create(const int& type)
{
    CAPullToRefreshView* view = new CAPullToRefreshView(type);
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// Only the type is set here. Texts, image and spinner come from init, and labels and arrow from
// layoutViews. The state starts at none.
CAPullToRefreshView::CAPullToRefreshView(int type)
    : m_cLabelColor(makeColorRGBA8(166, 166, 166, 255))
    , m_pPullToImage(nullptr)
    , m_pLoadingView(nullptr)
    , m_nLayoutOrientation(0)
    , m_nRefreshType(type)
    , m_pPullLabel(nullptr)
    , m_pReleaseLabel(nullptr)
    , m_pRefreshingLabel(nullptr)
    , m_pArrowView(nullptr)
    , m_nState(StateNone)
{
}

CAPullToRefreshView::~CAPullToRefreshView()
{
    // The arrow turn is keyed by this view's id, so a turn still pending is removed before the
    // view goes.
    CAViewAnimation::removeAnimations(getObjectIdText());
    // Image and spinner were retained by their setters and are released here.
    CC_SAFE_RELEASE_NULL(m_pPullToImage);
    CC_SAFE_RELEASE_NULL(m_pLoadingView);
}

bool CAPullToRefreshView::init()
{
    // Any type other than Header or Footer leaves the image null and the texts empty, but every
    // type still gets the spinner.
    if (m_nRefreshType == Header)
    {
        setPullToImage(CAImage::create(kHeaderArrow));
        m_sPullToRefreshText = unicode_to_utf8(L"下拉可以刷新");
        m_sReleaseToRefreshText = unicode_to_utf8(L"松开立即刷新");
        m_sRefreshingText = unicode_to_utf8(L"正在帮你刷新...");
    }
    else if (m_nRefreshType == Footer)
    {
        setPullToImage(CAImage::create(kFooterArrow));
        m_sPullToRefreshText = unicode_to_utf8(L"上拉可以加载更多数据");
        m_sReleaseToRefreshText = unicode_to_utf8(L"松开立即加载更多数据");
        m_sRefreshingText = unicode_to_utf8(L"正在帮你加载数据...");
    }
    CAActivityIndicatorView* loading = CAActivityIndicatorView::create();
    if (loading)
    {
        loading->setStyle(CAActivityIndicatorView::Gray);
    }
    // The spinner is only retained here, not added as a subview; the refreshing state adds it on
    // first use. If it could not be made, null is stored and refreshing shows only its text.
    setLoadingView(loading);
    return true;
}

void CAPullToRefreshView::setPullToImage(CAImage* image)
{
    // Retaining the new object before releasing the old keeps a repeated set of the same image
    // from freeing it in between. The arrow view takes the image once, at its creation in
    // layoutViews.
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pPullToImage);
    m_pPullToImage = image;
}

void CAPullToRefreshView::setLoadingView(CAActivityIndicatorView* view)
{
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pLoadingView);
    m_pLoadingView = view;
}

// Colour and font size are read when the label is made, so later changes to m_cLabelColor do not
// reach existing labels.
CALabel* CAPullToRefreshView::makeLabel(const DRect& center, const std::string& text)
{
    CALabel* label = CALabel::createWithCenter(center);
    label->setFontSize(kLabelFontSize);
    label->setColor(m_cLabelColor);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(text);
    addSubview(label);
    return label;
}

void CAPullToRefreshView::layoutViews()
{
    // Rectangles are centre based. Example: on a 640-wide strip the arrow centre is at x
    // 640*0.5-160 = 160 and the labels' centre is at x 320, mid-height.
    const DExtent& size = getContentSize();
    DRect arrow;
    DRect label;
    // Orientation 1 swaps the width and height of both rectangles and puts the arrow at a fixed y
    // of 170 instead of mid-height.
    if (m_nLayoutOrientation == 1)
    {
        arrow = DRect(size.width * 0.5f - 160.0f, 170.0f, 120.0f, 25.0f);
        label = DRect(size.width / 2.0f, size.height / 2.0f, 80.0f, 256.0f);
    }
    else
    {
        arrow = DRect(size.width * 0.5f - 160.0f, size.height * 0.5f, 25.0f, 120.0f);
        label = DRect(size.width / 2.0f, size.height / 2.0f, 256.0f, 80.0f);
    }

    // The arrow is made only once; later calls just move it.
    if (m_pArrowView == nullptr)
    {
        m_pArrowView = CAImageView::createWithCenter(arrow);
        m_pArrowView->setImageViewScaleType(CAImageViewScaleTypeFitImageInside);
        m_pArrowView->setImage(m_pPullToImage);
        addSubview(m_pArrowView);
    }
    m_pArrowView->setCenter(arrow);

    // The spinner is centred where the arrow is, so it takes the arrow's place while the arrow is
    // hidden during a refresh.
    if (m_pLoadingView)
    {
        m_pLoadingView->setCenterOrigin(arrow.origin);
    }

    // Pointers to the members let one loop both create any missing label and recentre all three.
    // All three share one rectangle, and showParts leaves at most one of them visible.
    CALabel** labels[] = {&m_pPullLabel, &m_pReleaseLabel, &m_pRefreshingLabel};
    const std::string* texts[] = {&m_sPullToRefreshText, &m_sReleaseToRefreshText, &m_sRefreshingText};
    for (int i = 0; i < 3; ++i)
    {
        if (*labels[i] == nullptr)
        {
            *labels[i] = makeLabel(label, *texts[i]);
        }
        (*labels[i])->setCenter(label);
    }
    // Sets the visibility of the fresh parts. From none this switches to pull; while refreshing
    // the call is ignored.
    setPullToRefreshState(StatePull);
}

// The chosen label is the only one made visible, and a null label hides all three.
void CAPullToRefreshView::showParts(bool arrow, CALabel* shown)
{
    if (m_pArrowView)
    {
        m_pArrowView->setVisible(arrow);
    }
    CALabel* labels[] = {m_pPullLabel, m_pReleaseLabel, m_pRefreshingLabel};
    for (CALabel* label : labels)
    {
        if (label)
        {
            label->setVisible(label == shown);
        }
    }
}

void CAPullToRefreshView::turnArrowTo(float rotation)
{
    if (m_pArrowView == nullptr)
    {
        return;
    }
    // A half turn takes kArrowTurnTime; a turn interrupted on its way
    // finishes in the part of that time its remaining angle needs.
    const float current = m_pArrowView->getRotation();
    // Any target other than 0 is timed as a turn to 180. Example with kArrowTurnTime 0.2:
    // returning to 0 from 90 degrees takes 90*0.2/180 = 0.1 s, and turning to 180 from 45 takes
    // (1-0.25)*0.2 = 0.15 s.
    const float duration = rotation == 0.0f ? current * kArrowTurnTime / 180.0f
                                            : (1.0f - current / 180.0f) * kArrowTurnTime;
    const std::string& id = getObjectIdText();
    // Removing the animations under this id first cancels a turn under way, so the new turn starts
    // from the current angle.
    CAViewAnimation::removeAnimations(id);
    CAViewAnimation::beginAnimations(id, nullptr);
    CAViewAnimation::setAnimationDuration(duration);
    m_pArrowView->setRotation(rotation);
    CAViewAnimation::commitAnimations();
}

void CAPullToRefreshView::setPullToRefreshState(const int& state)
{
    // A repeated state returns here, so the arrow turn restarts only on a real change.
    if (state == m_nState)
    {
        return;
    }
    // Only none ends a refresh.
    if (m_nState == StateRefreshing && state != StateNone)
    {
        return;
    }
    m_nState = state;
    switch (state)
    {
    // Pull and none look the same: the pull text, with the arrow turned back to 0.
    case StatePull:
    case StateNone:
        if (m_pLoadingView)
        {
            m_pLoadingView->stopAnimating();
        }
        showParts(true, m_pPullLabel);
        turnArrowTo(0.0f);
        break;
    case StateRelease:
        if (m_pLoadingView)
        {
            m_pLoadingView->stopAnimating();
        }
        showParts(true, m_pReleaseLabel);
        turnArrowTo(180.0f);
        break;
    case StateRefreshing:
        // Without a spinner the text alone tells that the refresh runs.
        if (m_pLoadingView)
        {
            // The spinner is added on the first refresh only; after that it stays a subview and is
            // just stopped and started.
            if (m_pLoadingView->getSuperview() == nullptr)
            {
                addSubview(m_pLoadingView);
            }
            m_pLoadingView->startAnimating();
        }
        // The arrow hides but keeps its rotation from release, and the next pull or none turns it
        // back.
        showParts(false, m_pRefreshingLabel);
        break;
    default:
        break;
    }
}

} // namespace CAKit

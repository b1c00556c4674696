#include "app/shell/widgets/CommonLoadingView.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"

using namespace CAKit;

namespace
{

const int kStepsPerTurn = 60;
const float kStepInterval = 1.0f / 60.0f;

} // namespace

CommonLoadingView* CommonLoadingView::createWithFrame(const DRect& frame)
{
    CommonLoadingView* view = new CommonLoadingView();
    if (view->initWithFrame(frame))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CommonLoadingView::CommonLoadingView()
    : m_pSpinner(nullptr)
    , m_pBackView(nullptr)
    , m_fMinTime(0.0f)
    , m_fElapsed(0.0f)
    , m_bAnimating(false)
    , m_bStopRequested(false)
    , m_nStep(0)
{
}

CommonLoadingView::~CommonLoadingView()
{
    CAScheduler::unschedule(schedule_selector(CommonLoadingView::step), this);
}

bool CommonLoadingView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    setColor(makeColorRGBA8(255, 255, 255, 0));

    // The back: a clear panel holding the loading picture.
    m_pBackView = CAView::createWithFrame(DRect(0, 0, 275, 300));
    m_pBackView->setColor(makeColorRGBA8(255, 255, 255, 0));
    CAImageView* backPicture = CAImageView::createWithFrame(DRect(0, 0, 275, 100));
    backPicture->setImage(CAImage::create("dm_resource/loading_background.png"));
    m_pBackView->addSubview(backPicture);
    insertSubview(m_pBackView, 0);

    CAImageView* icon = CAImageView::createWithFrame(DRect(0, 0, 50, 50));
    icon->setImage(CAImage::create("zj/loading_icon.png"));
    m_pSpinner = icon;
    insertSubview(m_pSpinner, 1);
    setVisible(false);
    return true;
}

void CommonLoadingView::layoutParts()
{
    const DRect bounds = getBounds();
    const DPoint middle(bounds.size.width / 2.0f, bounds.size.height / 2.0f);
    if (m_pBackView)
    {
        m_pBackView->setCenterOrigin(middle);
    }
    if (m_pSpinner)
    {
        m_pSpinner->setCenterOrigin(middle);
    }
}

void CommonLoadingView::onEnter()
{
    CAView::onEnter();
    startAnimating();
}

void CommonLoadingView::startAnimating()
{
    m_bStopRequested = false;
    m_fElapsed = 0.0f;
    m_bAnimating = true;
    layoutParts();
    setVisible(true);
    CAScheduler::schedule(schedule_selector(CommonLoadingView::step), this, kStepInterval);
}

void CommonLoadingView::stopAnimating()
{
    if (m_bAnimating)
    {
        m_bStopRequested = true;
    }
}

void CommonLoadingView::step(float dt)
{
    m_fElapsed += dt;
    if (m_bStopRequested && m_fElapsed >= m_fMinTime)
    {
        CAScheduler::unschedule(schedule_selector(CommonLoadingView::step), this);
        m_bAnimating = false;
        m_bStopRequested = false;
        setVisible(false);
        return;
    }
    m_nStep = (m_nStep + 1) % kStepsPerTurn;
    if (m_pSpinner)
    {
        m_pSpinner->setRotation(360.0f * static_cast<float>(m_nStep) / kStepsPerTurn);
    }
}

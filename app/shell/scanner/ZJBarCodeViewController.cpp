#include "app/shell/scanner/ZJBarCodeViewController.h"

#include <cmath>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/scanner/ZJBarCodeScanViewController.h"

using namespace CAKit;

namespace
{

// The scan line (points): its height, the step it moves, and how far inside
// the frame picture's top and bottom edges it runs.
const float kLineHeightPoints = 2.0f;
const float kLineStepPoints = 2.0f;
const float kLineInsetPoints = 2.0f;
// Lets a step through when the clock's sum of ticks lands a hair short of
// a whole step.
const double kStepTolerance = 1e-6;

const CAColorRGBA8 kClear = {255, 255, 255, 0};
// The platform's system button text, and the same pressed.
const CAColorRGBA8 kButtonBlue = {0, 122, 255, 255};
const CAColorRGBA8 kButtonBluePressed = {0, 122, 255, 64};

// Font sizes in points: the title's, the platform label's and the system
// button's defaults.
const float kTitleFontPoints = 22.0f;
const float kHintFontPoints = 17.0f;
const float kButtonFontPoints = 15.0f;

} // namespace

ZJBarCodeViewController::ZJBarCodeViewController()
    : m_pHost(nullptr)
    , m_pSession(nullptr)
    , m_pTitleBar(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pFramePicture(nullptr)
    , m_pLine(nullptr)
    , m_pHintLabel(nullptr)
    , m_pCancelButton(nullptr)
    , m_pPreview(nullptr)
    , m_nNum(0)
    , m_bUpOrDown(false)
    , m_bLineRunning(false)
    , m_dLineTime(0.0)
    , m_bClosing(false)
    , m_bFinished(false)
    , m_bHasText(false)
{
}

ZJBarCodeViewController::~ZJBarCodeViewController()
{
    stopLine();
    if (m_pSession)
    {
        m_pSession->setMetadataDelegate(nullptr);
        m_pSession->stopRunning();
        m_pSession->release();
        m_pSession = nullptr;
    }
    CC_SAFE_RELEASE(m_pHost);
}

void ZJBarCodeViewController::setHost(ZJBarCodeScanViewController* host)
{
    CC_SAFE_RETAIN(host);
    CC_SAFE_RELEASE(m_pHost);
    m_pHost = host;
}

DExtent ZJBarCodeViewController::pageSizeInPoints()
{
    const DExtent size = getView()->getFrame().size;
    return DExtent(size.width / kUnitsPerPoint, size.height / kUnitsPerPoint);
}

DRect ZJBarCodeViewController::pointsRect(float x, float y, float width, float height)
{
    return DRect(x * kUnitsPerPoint, y * kUnitsPerPoint, width * kUnitsPerPoint, height * kUnitsPerPoint);
}

void ZJBarCodeViewController::viewDidLoad()
{
    CAViewController::viewDidLoad();
    CAView* view = getView();
    view->setColor(kClear);
    const DExtent page = pageSizeInPoints();
    const float W = page.width;
    const float H = page.height;

    // Title bar.
    m_pTitleBar = CAView::createWithFrameAndColor(pointsRect(0, 20, W, 44), makeColorRGBA8(242, 242, 242, 100));
    m_pTitleLabel = CALabel::createWithFrame(m_pTitleBar->getBounds());
    m_pTitleLabel->setText("扫一扫");
    m_pTitleLabel->setTextAlignment(CATextAlignmentCenter);
    m_pTitleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pTitleLabel->setColor(ZJPalette::kWhite);
    m_pTitleLabel->setFontSize(static_cast<int>(kTitleFontPoints * kUnitsPerPoint));
    m_pTitleBar->addSubview(m_pTitleLabel);
    view->addSubview(m_pTitleBar);

    // Frame picture: two thirds of the width, the middle third of the height.
    m_pFramePicture = CAImageView::createWithFrame(
        pointsRect(W * 0.5f - (W * 2 / 3) * 0.5f, H * 0.5f - (H / 3) * 0.5f, W * 2 / 3, H / 3));
    m_pFramePicture->setImage(CAImage::create("scan_bg.png"));
    view->addSubview(m_pFramePicture);

    m_bUpOrDown = false;
    m_nNum = 0;

    m_pLine = CAImageView::createWithFrame(lineFrame(W, H));
    m_pLine->setImage(CAImage::create("qr_scan_line.png"));
    view->addSubview(m_pLine);

    // The line's timer runs every tick and steps once for each 0.02 s.
    m_dLineTime = 0.0;
    m_bLineRunning = true;
    CAScheduler::schedule(schedule_selector(ZJBarCodeViewController::moveLine), this, 0.0f);

    const float belowFrame = H * 0.5f + (H / 3) * 0.5f;
    m_pHintLabel = CALabel::createWithFrame(pointsRect(15, belowFrame + 20, W - 30, 50));
    m_pHintLabel->setText("将二维码放入框内，即可自动扫描");
    m_pHintLabel->setTextAlignment(CATextAlignmentCenter);
    m_pHintLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pHintLabel->setColor(ZJPalette::kWhite);
    m_pHintLabel->setFontSize(static_cast<int>(kHintFontPoints * kUnitsPerPoint));
    view->addSubview(m_pHintLabel);

    m_pCancelButton = CAButton::createWithFrame(pointsRect((W - 230) / 2, belowFrame + 20 + 50 + 40, 230, 40),
                                                CAButtonTypeCustom);
    m_pCancelButton->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kWhite));
    m_pCancelButton->setTitleForState(CAControlStateNormal, "取消");
    m_pCancelButton->setTitleColorForState(CAControlStateNormal, kButtonBlue);
    m_pCancelButton->setTitleColorForState(CAControlStateHighlighted, kButtonBluePressed);
    m_pCancelButton->setTitleFontSize(kButtonFontPoints * kUnitsPerPoint);
    m_pCancelButton->addTarget(this, control_selector(ZJBarCodeViewController::cancelPressed),
                               CAControlEventTouchUpInside);
    view->addSubview(m_pCancelButton);
}

void ZJBarCodeViewController::viewDidUnload()
{
    // The root view is emptied next: nothing here may point into it.
    stopLine();
    if (m_pSession)
    {
        m_pSession->setPreviewView(nullptr);
    }
    m_pTitleBar = nullptr;
    m_pTitleLabel = nullptr;
    m_pFramePicture = nullptr;
    m_pLine = nullptr;
    m_pHintLabel = nullptr;
    m_pCancelButton = nullptr;
    m_pPreview = nullptr;
    CAViewController::viewDidUnload();
}

void ZJBarCodeViewController::viewDidAppear()
{
    CAViewController::viewDidAppear();
    if (!m_bClosing)
    {
        setupCamera();
    }
}

void ZJBarCodeViewController::setupCamera()
{
    if (m_pSession)
    {
        m_pSession->startRunning();
        return;
    }
    const DExtent page = pageSizeInPoints();
    const double W = page.width;
    const double H = page.height;
    if (!(W > 0.0) || !(H > 0.0))
    {
        return;
    }

    m_pSession = new ZJCaptureSession();
    m_pSession->setMetadataDelegate(this);
    // The centred 360-point square; the first axis runs along the height.
    ZJRectOfInterest square;
    square.top = (H / 2 - kScanSquarePoints / 2) / H;
    square.left = (W / 2 - kScanSquarePoints / 2) / W;
    square.height = kScanSquarePoints / static_cast<float>(H);
    square.width = kScanSquarePoints / static_cast<float>(W);
    m_pSession->setRectOfInterest(square);

    // The camera picture, below everything else on the page.
    m_pPreview = CAImageView::createWithFrame(pointsRect(0, 0, static_cast<float>(W), static_cast<float>(H)));
    m_pPreview->setImageViewScaleType(CAImageViewScaleTypeFitImageCrop);
    getView()->insertSubview(m_pPreview, -1);
    m_pSession->setPreviewView(m_pPreview);

    m_pSession->startRunning();
}

void ZJBarCodeViewController::moveLine(float dt)
{
    m_dLineTime += dt;
    while (m_bLineRunning && m_dLineTime + kStepTolerance >= kLineStepSeconds)
    {
        m_dLineTime -= kLineStepSeconds;
        animation1();
    }
}

void ZJBarCodeViewController::stopLine()
{
    m_bLineRunning = false;
    CAScheduler::unschedule(schedule_selector(ZJBarCodeViewController::moveLine), this);
}

DRect ZJBarCodeViewController::lineFrame(float W, float H) const
{
    return pointsRect(W / 6 + kLineInsetPoints, H / 3 + kLineInsetPoints + kLineStepPoints * m_nNum,
                      W * 2 / 3 - 2 * kLineInsetPoints, kLineHeightPoints);
}

int ZJBarCodeViewController::lineTurnNum(float H)
{
    // The frame picture is H/3 high; the line keeps the same inset from its
    // bottom edge as from its top.
    const float travel = H / 3 - 2 * kLineInsetPoints - kLineHeightPoints;
    return travel > 0.0f ? static_cast<int>(std::floor(travel / kLineStepPoints)) : 0;
}

void ZJBarCodeViewController::animation1()
{
    if (m_pLine == nullptr)
    {
        return;
    }
    const DExtent page = pageSizeInPoints();
    const float W = page.width;
    const float H = page.height;
    const int turn = lineTurnNum(H);
    if (!m_bUpOrDown)
    {
        if (m_nNum < turn)
        {
            ++m_nNum;
        }
        if (m_nNum >= turn)
        {
            m_bUpOrDown = true;
        }
    }
    else
    {
        if (m_nNum > 0)
        {
            --m_nNum;
        }
        if (m_nNum <= 0)
        {
            m_bUpOrDown = false;
        }
    }
    m_pLine->setFrame(lineFrame(W, H));
}

void ZJBarCodeViewController::captureOutputDidOutputMetadataObjects(ZJCaptureSession* session,
                                                                    const std::vector<std::string>& codes)
{
    (void)session;
    if (m_bClosing)
    {
        return;
    }
    // Only a code that holds something is a text to hand on.
    m_bHasText = !codes.empty() && !codes.front().empty();
    if (m_bHasText)
    {
        m_sText = codes.front();
    }
    if (m_pSession)
    {
        m_pSession->stopRunning();
    }
    closePage();
}

void ZJBarCodeViewController::cancelPressed(CAControl*, DPoint)
{
    backAction();
}

void ZJBarCodeViewController::backAction()
{
    if (m_bClosing)
    {
        return;
    }
    m_bHasText = false;
    if (m_pSession)
    {
        m_pSession->stopRunning();
    }
    closePage();
}

void ZJBarCodeViewController::closePage()
{
    m_bClosing = true;
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application ? application->getRootWindow() : nullptr;
    if (window && window->getModalViewController() == this)
    {
        // Already on its way out when the window is dismissing it: the end
        // of that dismissal comes here all the same.
        window->dismissModalViewController(true);
        return;
    }
    // Not shown by the window: there is nothing to wait for.
    dismissDidFinish();
}

void ZJBarCodeViewController::viewDidDisappear()
{
    CAViewController::viewDidDisappear();
    // The window lets go of the page after this; however it left, the
    // camera and the line stop now.
    m_bClosing = true;
    if (m_pSession)
    {
        m_pSession->stopRunning();
    }
    dismissDidFinish();
}

void ZJBarCodeViewController::dismissDidFinish()
{
    if (m_bFinished)
    {
        return;
    }
    m_bFinished = true;
    stopLine();
    if (!m_bHasText)
    {
        return;
    }
    m_bHasText = false;
    // The delegate set at this moment, not when the scan began.
    if (ZJBarCodeManagerDelegate* delegate = ZJAppToolManager::getInstance()->getBarCodeDelegate())
    {
        delegate->onScanResult(m_sText);
    }
}

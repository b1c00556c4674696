#include "app/shell/widgets/ZJSessionWebViewController.h"

#include <cctype>
#include <utility>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/common/ZJScanUrl.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

const float ZJSessionWebViewController::kGoodsDelay = 0.1f;

namespace
{

const float kBarHeight = ZJNavigationBar::kHeight;
const float kHomeButtonSide = 88.0f;
const CAColorRGBA8 kWebViewColor = {166, 166, 166, 255};

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
        {
            return false;
        }
    }
    return true;
}

// Two addresses of one document: the same but for their fragments.
bool isSameDocument(const std::string& a, const std::string& b)
{
    return a.substr(0, a.find('#')) == b.substr(0, b.find('#'));
}

} // namespace

ZJSessionWebViewController::ZJSessionWebViewController()
    : m_pNavigationBar(nullptr)
    , m_pWebView(nullptr)
    , m_pHomeButton(nullptr)
    , m_bPlaceUnknown(false)
{
}

ZJSessionWebViewController::~ZJSessionWebViewController()
{
    releaseViews();
}

void ZJSessionWebViewController::releaseViews()
{
    // The views may outlive the screen's use of them (a frame's autorelease
    // pool, a load on its way): none of them may call it again.
    if (m_pWebView != nullptr && m_pWebView->getWebViewDelegate() == static_cast<CAWebViewDelegate*>(this))
    {
        m_pWebView->setWebViewDelegate(nullptr);
    }
    if (m_pNavigationBar != nullptr)
    {
        dropTarget(m_pNavigationBar->getLeftButton());
    }
    dropTarget(m_pHomeButton);
    m_pWebView = nullptr;
    m_pNavigationBar = nullptr;
    m_pHomeButton = nullptr;
}

void ZJSessionWebViewController::dropTarget(CAControl* control)
{
    if (control != nullptr && control->getTarget(CAControlEventTouchUpInside) == this)
    {
        control->removeTarget(this, nullptr, CAControlEventTouchUpInside);
    }
}

bool ZJSessionWebViewController::isLoadableUrl(const std::string& url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

void ZJSessionWebViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;

    m_pWebView = CAWebView::createWithFrame(DRect(0, kBarHeight, size.width, size.height - kBarHeight));
    m_pWebView->setScalesPageToFit(true);
    m_pWebView->setColor(kWebViewColor);
    m_pWebView->setWebViewDelegate(this);
    m_pWebView->showLoadingActivity(false);
    getView()->addSubview(m_pWebView);

    m_pNavigationBar = new ZJNavigationBar(true);
    m_pNavigationBar->init();
    m_pNavigationBar->setLeftButtonVisible(true, false);
    m_pNavigationBar->setNavigationController(ZJScreenNavigation::rootNavigation());
    if (CAButton* back = m_pNavigationBar->getLeftButton())
    {
        back->addTarget(this, control_selector(ZJSessionWebViewController::onBackClicked),
                        CAControlEventTouchUpInside);
    }
    getView()->addSubview(m_pNavigationBar);
    m_pNavigationBar->release();

    const float barWidth = m_pNavigationBar->getFrame().size.width;
    m_pHomeButton = CAButton::createWithCenter(
        DRect(barWidth - kHomeButtonSide / 2, (kBarHeight - kHomeButtonSide) + kHomeButtonSide / 2, kHomeButtonSide,
              kHomeButtonSide),
        CAButtonTypeCustom);
    m_pHomeButton->setBackgroundViewForState(CAControlStateAll,
                                             CAImageView::createWithImage(CAImage::create("zj/webview_home_bt.png")));
    m_pHomeButton->addTarget(this, control_selector(ZJSessionWebViewController::onHomeClicked),
                             CAControlEventTouchUpInside);
    m_pNavigationBar->addSubview(m_pHomeButton);
}

void ZJSessionWebViewController::viewDidUnload()
{
    // The view's subviews go right after this.
    CAScheduler::unschedule(schedule_selector(ZJSessionWebViewController::startLoading), this);
    releaseViews();
}

void ZJSessionWebViewController::viewDidAppear()
{
    if (m_pWebView != nullptr)
    {
        ZJScreenLoad::schedule(this, schedule_selector(ZJSessionWebViewController::startLoading));
    }
}

void ZJSessionWebViewController::viewDidDisappear()
{
    if (m_pWebView != nullptr)
    {
        CAScheduler::unschedule(schedule_selector(ZJSessionWebViewController::startLoading), this);
        m_pWebView->setVisible(false);
    }
}

void ZJSessionWebViewController::startLoading(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJSessionWebViewController::startLoading), this);
    if (m_pWebView == nullptr)
    {
        return;
    }
    m_pWebView->setVisible(true);
    // Anything but a web page (a scanned file: or script address) is never
    // handed to the web view, and no spinner waits for it.
    if (!isLoadableUrl(m_sUrl))
    {
        return;
    }
    m_pWebView->showLoadingActivity(true);
    // Where back left the page inside it is not known: the page itself, at
    // no place inside it, is a load that ends and turns the spinner off (a
    // place other than the one it rests at would be a step inside it, which
    // tells nothing).
    m_pWebView->loadURL(m_bPlaceUnknown ? m_sUrl.substr(0, m_sUrl.find('#')) : m_sUrl);
}

bool ZJSessionWebViewController::shouldLoadUrl(CAWebView* webView, const std::string& url)
{
    if (!isLoadableUrl(url))
    {
        return false;
    }
    const std::pair<int, std::string> link = parseScanUrl(url);
    if (link.first == ZJScanUrlGoods)
    {
        if (webView != nullptr)
        {
            webView->setVisible(false);
        }
        m_sGoodsId = link.second;
        CAScheduler::schedule(schedule_selector(ZJSessionWebViewController::openGoodsDetail), this, kGoodsDelay,
                              kCCRepeatForever, kGoodsDelay, false);
        return false;
    }
    // A frame's navigation is asked about as the page's, and a link may yet
    // fail: the page is known once it finishes. A place inside it (a
    // fragment) is the page still, where the shopper is now.
    if (isSameDocument(url, m_sUrl))
    {
        m_sUrl = url;
        m_bPlaceUnknown = false;
    }
    return true;
}

void ZJSessionWebViewController::openGoodsDetail(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJSessionWebViewController::openGoodsDetail), this);
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId(m_sGoodsId);
    ZJScreenNavigation::pushScreen(goods);
}

void ZJSessionWebViewController::didFinishLoading(CAWebView* webView, const std::string& url)
{
    if (isLoadableUrl(url))
    {
        m_sUrl = url;
        m_bPlaceUnknown = false;
    }
    if (webView != nullptr)
    {
        webView->showLoadingActivity(false);
    }
}

void ZJSessionWebViewController::didFailLoading(CAWebView* webView, const std::string& url)
{
    (void)url;
    if (webView != nullptr)
    {
        webView->showLoadingActivity(false);
    }
}

void ZJSessionWebViewController::jsSchemeCalled(CAWebView* webView, const std::string& url)
{
    (void)webView;
    (void)url;
}

void ZJSessionWebViewController::titleLoaded(CAWebView* webView, const std::string& title)
{
    (void)webView;
    m_sPageTitle = title;
    // Shown from the frame loop, never inside the web view's callback.
    CAScheduler::scheduleForever(schedule_selector(ZJSessionWebViewController::showPageTitle), this, 0.0f);
}

void ZJSessionWebViewController::showPageTitle(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJSessionWebViewController::showPageTitle), this);
    if (m_pNavigationBar != nullptr)
    {
        m_pNavigationBar->setTitle(m_sPageTitle);
    }
}

void ZJSessionWebViewController::onBackClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pWebView != nullptr && m_pWebView->canGoBack())
    {
        // A step inside the page tells nothing: until a page finishes, or
        // the page asks for a place inside it, where it rests is not known.
        m_bPlaceUnknown = true;
        m_pWebView->goBack();
        return;
    }
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        navigation->popViewControllerAnimated(false);
    }
}

void ZJSessionWebViewController::onHomeClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return;
    }
    navigation->popToRootViewControllerAnimated(true);
    // The main tab bar at the bottom of the stack: its first tab is home.
    if (CATabBarController* tabs = dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0)))
    {
        tabs->selectViewControllerAtIndex(0);
    }
}

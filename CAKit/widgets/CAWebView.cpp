#include "CAKit/widgets/CAWebView.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/platform/linux/CAWebPageView.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/widgets/CAWebViewImpl.h"

namespace CAKit {

CAWebView* CAWebView::createWithFrame(const DRect& rect)
{
    CAWebView* view = new CAWebView();
    if (view->initWithFrame(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAWebView* CAWebView::createWithCenter(const DRect& rect)
{
    CAWebView* view = new CAWebView();
    if (view->initWithCenter(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAWebView::CAWebView()
    : m_pWebViewDelegate(nullptr)
    , m_pImpl(nullptr)
    , m_pLoadingView(nullptr)
    , m_pPageHost(nullptr)
    , m_obContentOffset(0, 0)
    , m_bShowingActivity(false)
    , m_pScrollTouch(nullptr)
    , m_bTouchMoved(false)
{
    m_pImpl = new CAWebViewImpl(this);
}

CAWebView::~CAWebView()
{
    CAScheduler::unscheduleAllForTarget(this);
    CC_SAFE_RELEASE_NULL(m_pImpl);
}

bool CAWebView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    CAScheduler::scheduleForever(schedule_selector(CAWebView::update), this, 1.0f / 60.0f);

    // The page: the platform's page view, inside a clipping host that
    // scrolls it.
    m_pPageHost = CAView::createWithColor(CAColorRGBA8{255, 255, 255, 0});
    m_pPageHost->setFrame(getBounds());
    addSubview(m_pPageHost);
    if (CAWebPageView* page = m_pImpl->getWrapper()->getPageView())
    {
        page->setFrameOrigin(DPoint(0, 0));
        m_pPageHost->addSubview(page);
    }

    // The loading indicator, in the middle, hidden until asked for.
    m_pLoadingView = CAView::createWithColor(CAColorRGBA8{255, 255, 255, 0});
    m_pLoadingView->setFrame(getBounds());
    m_pLoadingView->setVisible(false);
    addSubview(m_pLoadingView);
    return true;
}

void CAWebView::update(float dt)
{
    // Nothing on the screen moved while nothing is redrawn.
    CAApplication* app = CAApplication::peekApplication();
    if (app == nullptr || app->getRedrawCounter() < 1)
    {
        return;
    }
    m_pImpl->update(dt);
}

void CAWebView::setVisible(bool visible)
{
    CAView::setVisible(visible);
    // The page stays hidden under a loading indicator.
    m_pImpl->setVisible(visible && !m_bShowingActivity);
}

void CAWebView::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    if (m_pLoadingView != nullptr)
    {
        m_pLoadingView->setFrame(getBounds());
    }
    layoutPageHost();
}

CAWebViewDelegate* CAWebView::getWebViewDelegate()
{
    return m_pWebViewDelegate;
}

void CAWebView::setWebViewDelegate(CAWebViewDelegate* delegate)
{
    m_pWebViewDelegate = delegate;
}

// ---------------------------------------------------------------- loading

void CAWebView::loadURL(const std::string& url)
{
    m_pImpl->getWrapper()->loadUrl(url);
}

void CAWebView::loadFile(const std::string& file)
{
    const std::string path = CCFileUtils::getInstance()->resolvePath(file);
    m_pImpl->getWrapper()->loadFile(path.empty() ? file : path);
}

void CAWebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    m_pImpl->getWrapper()->loadHTMLString(html, baseUrl);
}

void CAWebView::stopLoading()
{
    m_pImpl->getWrapper()->stopLoading();
}

void CAWebView::reload()
{
    m_pImpl->getWrapper()->reload();
}

bool CAWebView::canGoBack()
{
    return m_pImpl->getWrapper()->canGoBack();
}

void CAWebView::goBack()
{
    m_pImpl->getWrapper()->goBack();
}

bool CAWebView::canGoForward()
{
    return m_pImpl->getWrapper()->canGoForward();
}

void CAWebView::goForward()
{
    m_pImpl->getWrapper()->goForward();
}

std::string CAWebView::evaluateJS(const std::string& script)
{
    return m_pImpl->getWrapper()->evaluateJS(script);
}

void CAWebView::setJavascriptInterfaceScheme(const std::string& scheme)
{
    m_pImpl->getWrapper()->setJavascriptInterfaceScheme(scheme);
}

void CAWebView::setScalesPageToFit(bool scales)
{
    m_pImpl->getWrapper()->setScalesPageToFit(scales);
}

CAImage* CAWebView::getWebViewImage()
{
    return m_pImpl->getWrapper()->getWebViewImage();
}

void CAWebView::showLoadingActivity(bool show)
{
    m_bShowingActivity = show;
    if (show)
    {
        m_pImpl->setVisible(false);
        m_pLoadingView->setVisible(true);
    }
    else
    {
        m_pLoadingView->setVisible(false);
        m_pImpl->setVisible(true);
    }
}

// ---------------------------------------------------------------- scrolling

void CAWebView::layoutPageHost()
{
    if (m_pPageHost == nullptr)
    {
        return;
    }
    m_pPageHost->setFrame(getBounds());
    clampOffset();
}

void CAWebView::clampOffset()
{
    CAWebPageView* page = m_pImpl->getWrapper()->getPageView();
    if (page == nullptr)
    {
        return;
    }
    const DExtent bounds = getBounds().size;
    const DExtent content = page->getFrame().size;
    const float maxX = std::max(content.width - bounds.width, 0.0f);
    const float maxY = std::max(content.height - bounds.height, 0.0f);
    m_obContentOffset.x = std::min(std::max(m_obContentOffset.x, 0.0f), maxX);
    m_obContentOffset.y = std::min(std::max(m_obContentOffset.y, 0.0f), maxY);
    page->setFrameOrigin(DPoint(-m_obContentOffset.x, -m_obContentOffset.y));
    m_pImpl->getWrapper()->setVisibleRect(
        DRect(m_obContentOffset.x, m_obContentOffset.y, bounds.width, bounds.height));
}

void CAWebView::setContentOffset(const DPoint& offset)
{
    m_obContentOffset = offset;
    clampOffset();
}

void CAWebView::pageChanged(bool newPage)
{
    if (newPage)
    {
        m_obContentOffset = DPoint(0, 0);
    }
    clampOffset();
}

bool CAWebView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (m_pScrollTouch != nullptr || !isVisible())
    {
        return false;
    }
    m_pScrollTouch = touch;
    m_bTouchMoved = false;
    return true;
}

void CAWebView::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (touch != m_pScrollTouch)
    {
        return;
    }
    const DPoint now = touch->getPoint();
    const DPoint before = touch->getPreviousPoint();
    m_bTouchMoved = true;
    setContentOffset(DPoint(m_obContentOffset.x - (now.x - before.x), m_obContentOffset.y - (now.y - before.y)));
}

void CAWebView::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (touch != m_pScrollTouch)
    {
        return;
    }
    m_pScrollTouch = nullptr;
    if (!m_bTouchMoved && !m_bShowingActivity)
    {
        const DPoint p = convertTouchToViewSpace(touch);
        m_pImpl->getWrapper()->tapPage(DPoint(p.x + m_obContentOffset.x, p.y + m_obContentOffset.y));
    }
}

void CAWebView::touchCancelled(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (touch == m_pScrollTouch)
    {
        m_pScrollTouch = nullptr;
    }
}

} // namespace CAKit

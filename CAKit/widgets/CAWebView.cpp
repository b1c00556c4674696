#include "CAKit/widgets/CAWebView.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/CAWebPageView.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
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
    , m_pScrollView(nullptr)
    , m_bShowingActivity(false)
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

    // The page: the platform's page view, inside a scroll view.
    m_pScrollView = CAScrollView::createWithFrame(getBounds());
    m_pScrollView->setScrollViewDelegate(this);
    addSubview(m_pScrollView);
    if (CAWebPageView* page = m_pImpl->getWrapper()->getPageView())
    {
        page->setFrameOrigin(DPoint(0, 0));
        m_pScrollView->addSubview(page);
    }

    // The loading indicator, in the middle, dark, hidden until asked for.
    m_pLoadingView = CAActivityIndicatorView::create();
    const DRect bounds = getBounds();
    m_pLoadingView->setCenterOrigin(DPoint(bounds.size.width / 2, bounds.size.height / 2));
    m_pLoadingView->setStyle(1);
    m_pLoadingView->setVisible(false);
    addSubview(m_pLoadingView);
    return true;
}

void CAWebView::onEnter()
{
    CAView::onEnter();
    if (!m_bShowingActivity && m_pLoadingView != nullptr)
    {
        m_pLoadingView->stopAnimating();
        m_pLoadingView->setVisible(false);
    }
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
    if (m_pScrollView != nullptr)
    {
        m_pScrollView->setFrame(getBounds());
        updateVisibleRect();
    }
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
        m_pLoadingView->startAnimating();
        m_pLoadingView->setVisible(true);
    }
    else
    {
        m_pLoadingView->stopAnimating();
        m_pLoadingView->setVisible(false);
        m_pImpl->setVisible(true);
    }
}

// ---------------------------------------------------------------- scrolling

void CAWebView::updateVisibleRect()
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    const DPoint offset = m_pScrollView->getContentOffset();
    const DExtent size = getBounds().size;
    m_pImpl->getWrapper()->setVisibleRect(DRect(offset.x, offset.y, size.width, size.height));
}

DPoint CAWebView::getContentOffset() const
{
    return m_pScrollView != nullptr ? m_pScrollView->getContentOffset() : DPoint(0, 0);
}

void CAWebView::setContentOffset(const DPoint& offset)
{
    if (m_pScrollView != nullptr)
    {
        m_pScrollView->setContentOffset(offset, false);
    }
}

void CAWebView::pageChanged(bool newPage)
{
    CAWebPageView* page = m_pImpl->getWrapper()->getPageView();
    if (m_pScrollView == nullptr || page == nullptr)
    {
        return;
    }
    m_pScrollView->setScrollContentSize(page->getFrame().size);
    if (newPage)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
    }
    updateVisibleRect();
}

void CAWebView::scrollViewDidScroll(CAScrollView* view)
{
    (void)view;
    updateVisibleRect();
}

void CAWebView::scrollViewDidTap(CAScrollView* view, const DPoint& point)
{
    (void)view;
    if (m_bShowingActivity)
    {
        return;
    }
    const DPoint offset = getContentOffset();
    m_pImpl->getWrapper()->tapPage(DPoint(point.x + offset.x, point.y + offset.y));
}

} // namespace CAKit

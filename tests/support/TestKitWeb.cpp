#include "tests/support/TestKitWeb.h"

#include <thread>

#include "CAKit/platform/linux/CAWebPageView.h"

namespace CAKit {
namespace TestKit {

WebProbe WebProbe::of(CAView* webView)
{
    for (UIWebViewWrapper* wrapper : UIWebViewWrapper::getLiveWrappers())
    {
        if (webView != nullptr && wrapper->getHostView() == webView)
        {
            return WebProbe(wrapper);
        }
    }
    return WebProbe();
}

WebProbe WebProbe::findIn(CAView* root)
{
    // Depth first, in subview order: the first web view met wins.
    UIWebViewWrapper* best = nullptr;
    std::function<bool(CAView*)> walk = [&](CAView* view) {
        for (UIWebViewWrapper* wrapper : UIWebViewWrapper::getLiveWrappers())
        {
            if (wrapper->getHostView() == view)
            {
                best = wrapper;
                return true;
            }
        }
        for (CAView* child : view->getSubviews())
        {
            if (walk(child))
            {
                return true;
            }
        }
        return false;
    };
    if (root != nullptr)
    {
        walk(root);
    }
    return WebProbe(best);
}

const std::vector<UIWebViewWrapper::LoadRecord>& WebProbe::loads() const
{
    static const std::vector<UIWebViewWrapper::LoadRecord> none;
    return m_pWrapper != nullptr ? m_pWrapper->getLoadRecords() : none;
}

std::vector<std::string> WebProbe::loadedUrls() const
{
    std::vector<std::string> urls;
    for (const UIWebViewWrapper::LoadRecord& record : loads())
    {
        urls.push_back(record.url);
    }
    return urls;
}

std::vector<DRect> WebProbe::frames() const
{
    return m_pWrapper != nullptr ? m_pWrapper->getPushedFrames() : std::vector<DRect>();
}

unsigned long WebProbe::frameCount() const
{
    return m_pWrapper != nullptr ? m_pWrapper->getPushedFrameCount() : 0;
}

void WebProbe::setEvaluator(const UIWebViewWrapper::ScriptEvaluator& evaluator)
{
    if (m_pWrapper != nullptr)
    {
        m_pWrapper->setScriptEvaluator(evaluator);
    }
}

void WebProbe::tapLink(const std::string& url)
{
    if (m_pWrapper != nullptr)
    {
        m_pWrapper->followLink(url);
    }
}

bool WebProbe::isLoading() const
{
    return m_pWrapper != nullptr && m_pWrapper->isLoading();
}

std::string WebProbe::title() const
{
    return m_pWrapper != nullptr ? m_pWrapper->getTitle() : std::string();
}

std::string WebProbe::url() const
{
    return m_pWrapper != nullptr ? m_pWrapper->getCurrentUrl() : std::string();
}

std::string WebProbe::html() const
{
    return m_pWrapper != nullptr ? m_pWrapper->getPageHtml() : std::string();
}

bool WebProbe::pumpUntil(HeadlessApp& app, const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        app.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool WebProbe::waitForLoad(HeadlessApp& app, std::chrono::milliseconds timeout)
{
    if (m_pWrapper == nullptr)
    {
        return false;
    }
    UIWebViewWrapper* wrapper = m_pWrapper;
    // One frame first: an outcome is delivered from the frame loop.
    app.tick();
    return pumpUntil(app, [wrapper] { return !wrapper->isLoading() && wrapper->getPendingImageCount() == 0; },
                     timeout);
}

std::vector<CAHtmlDocument::ElementBox> WebProbe::elements(const std::string& selector) const
{
    if (m_pWrapper == nullptr || m_pWrapper->getDocument() == nullptr)
    {
        return std::vector<CAHtmlDocument::ElementBox>();
    }
    return m_pWrapper->getDocument()->findElements(selector);
}

DRect WebProbe::windowRect(const DRect& documentRect) const
{
    if (m_pWrapper == nullptr || m_pWrapper->getPageView() == nullptr)
    {
        return DRect(0, 0, 0, 0);
    }
    CAWebPageView* page = m_pWrapper->getPageView();
    const float k = page->getUnitsPerCssPixel();
    const DRect inPage(documentRect.origin.x * k, documentRect.origin.y * k, documentRect.size.width * k,
                       documentRect.size.height * k);
    return page->convertRectToWorldSpace(inPage);
}

} // namespace TestKit
} // namespace CAKit

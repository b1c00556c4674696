#include "tests/support/TestKitWeb.h"

#include <cstdio>

#include "CAKit/platform/linux/CAWebEngine.h"
#include "CAKit/platform/linux/CAWebFrameImage.h"
#include "CAKit/support/CADevice.h"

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

std::string WebProbe::eval(const std::string& script) const
{
    return m_pWrapper != nullptr ? m_pWrapper->evaluateJS(script) : std::string();
}

DRect WebProbe::elementRect(const std::string& selector) const
{
    if (m_pWrapper == nullptr || !m_pWrapper->isSetUp() || m_pWrapper->getHostView() == nullptr)
    {
        return DRect(0, 0, 0, 0);
    }
    std::string quoted;
    for (char c : selector)
    {
        if (c == '\\' || c == '\'')
        {
            quoted += '\\';
        }
        quoted += c;
    }
    const std::string box = eval("(function(){var e=document.querySelector('" + quoted +
                                 "');if(!e)return '';var r=e.getBoundingClientRect();"
                                 "return [r.left,r.top,r.width,r.height].join(' ');})()");
    double x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) != 4)
    {
        return DRect(0, 0, 0, 0);
    }
    // CSS pixels of the page, zoomed, are points: units = points x scale /
    // (density / 320).
    const double zoom = m_pWrapper->getZoom();
    const double unitsPerPoint = getDeviceConfiguration().screenScale / (getScreenDPI() / 320.0);
    const double k = zoom * unitsPerPoint;
    CAView* host = m_pWrapper->getHostView();
    const DRect inView(float(x * k), float(y * k), float(w * k), float(h * k));
    return host->convertRectToWorldSpace(inView);
}

bool WebProbe::pumpUntil(HeadlessApp& app, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        app.tick();
        if (CAWebEngine* engine = CAWebEngine::peekInstance())
        {
            engine->waitForWork(0.005);
        }
    }
    return true;
}

bool WebProbe::waitForLoad(HeadlessApp& app, std::chrono::milliseconds limit) const
{
    if (m_pWrapper == nullptr)
    {
        return false;
    }
    UIWebViewWrapper* wrapper = m_pWrapper;
    app.tick();
    return pumpUntil(app, [wrapper] { return !wrapper->isLoading(); }, limit);
}

bool WebProbe::waitForFrame(HeadlessApp& app, std::chrono::milliseconds limit) const
{
    if (m_pWrapper == nullptr)
    {
        return false;
    }
    UIWebViewWrapper* wrapper = m_pWrapper;
    auto uploads = [wrapper]() -> unsigned long {
        return wrapper->getFrameImage() != nullptr ? wrapper->getFrameImage()->getUploadCount() : 0;
    };
    const unsigned long before = uploads();
    return pumpUntil(app, [&] { return uploads() > before; }, limit);
}

bool WebProbe::waitForPageDrawn(HeadlessApp& app, std::chrono::milliseconds limit) const
{
    if (m_pWrapper == nullptr)
    {
        return false;
    }
    UIWebViewWrapper* wrapper = m_pWrapper;
    // The engine's first frame of a page may reach the app just before the
    // page's commit is told (they come by different ways), and a still page
    // draws no other: then the page's own animation frames tell that it was
    // drawn (two of them after its commit).
    const std::string mark = "window.__zjProbeDrawn";
    unsigned long markedCommit = 0;
    bool marked = false;
    return pumpUntil(
        app,
        [&] {
            if (wrapper->getFrameImage() == nullptr || wrapper->isFrameWaiting())
            {
                return false;
            }
            if (wrapper->getReceivedFrameCount() > wrapper->getFramesBeforeCommit())
            {
                return true;
            }
            if (wrapper->isLoading())
            {
                return false;
            }
            if (!marked || markedCommit != wrapper->getCommitCount())
            {
                marked = true;
                markedCommit = wrapper->getCommitCount();
                wrapper->evaluateJS(mark + " = false; requestAnimationFrame(function() { requestAnimationFrame("
                                           "function() { " + mark + " = true; }); });");
                return false;
            }
            return wrapper->evaluateJS(mark + " === true") == "true";
        },
        limit);
}

bool WebProbe::waitForStillPage(HeadlessApp& app, std::chrono::milliseconds limit) const
{
    if (m_pWrapper == nullptr)
    {
        return false;
    }
    UIWebViewWrapper* wrapper = m_pWrapper;
    unsigned long frames = wrapper->getReceivedFrameCount();
    auto lastChange = std::chrono::steady_clock::now();
    return pumpUntil(
        app,
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (wrapper->getReceivedFrameCount() != frames)
            {
                frames = wrapper->getReceivedFrameCount();
                lastChange = now;
            }
            const bool shown = wrapper->getFrameImage() != nullptr && wrapper->getFrameImage()->getUploadCount() > 0;
            return !wrapper->isLoading() && shown && now - lastChange > std::chrono::milliseconds(300);
        },
        limit);
}

bool WebProbe::trustCertificate(const std::string& pemPath, const std::string& host)
{
    CAWebEngine* engine = CAWebEngine::getInstance();
    return engine != nullptr && engine->trustCertificate(pemPath, host);
}

std::vector<int> WebProbe::helperProcesses()
{
    return CAWebEngine::helperProcessIds();
}

} // namespace TestKit
} // namespace CAKit

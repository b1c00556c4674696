#include "tests/support/TestKitWeb.h"

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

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

std::string WebProbe::loadingUrl() const
{
    return m_pWrapper != nullptr ? m_pWrapper->getLoadingUrl() : std::string();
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

bool WebProbe::pumpInsideFrames(HeadlessApp& app, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        app.tick();
        std::this_thread::yield();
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
    return waitForDrawn(app, false, limit);
}

bool WebProbe::waitForLoadingPageDrawn(HeadlessApp& app, std::chrono::milliseconds limit) const
{
    return waitForDrawn(app, true, limit);
}

bool WebProbe::waitForDrawn(HeadlessApp& app, bool whileLoading, std::chrono::milliseconds limit) const
{
    if (m_pWrapper == nullptr)
    {
        return false;
    }
    UIWebViewWrapper* wrapper = m_pWrapper;
    // A frame that comes tells nothing of the page's paint: the engine may
    // hand over a blank frame of a new page well before the painted one (a
    // busy engine, seconds later), and a page's first frame may even come
    // before its commit is told. The page tells it instead, by two animation
    // frames once its fonts and the pictures it has are decoded: the
    // rendering that runs the first paints all the page holds then, and the
    // engine runs the next animation frame only after it has drawn a frame
    // since and the app has taken it (the app takes each frame as it comes,
    // and only then lets the engine draw the next). So once the second has
    // run, a frame with that paint has come: uploaded, it (or a newer one) is
    // the page on screen. Each wait has its own mark, set again in a page
    // committed meanwhile. The mark is asked with no time limit of the
    // script's own: a busy engine is slow, not hung.
    //
    // A page that still loads (a picture on its way) is drawn as it is once
    // read to its end, with the fonts it has (the engine tells its fonts
    // ready only once the page has loaded). The engine paints nothing of a
    // new page that shows next to nothing yet until a layout after it was
    // read to its end finds it has something to show; it may have laid the
    // page out only before (a busy engine), and then paints it only once its
    // picture comes. So the page is laid out once read, then tells its
    // paint.
    static unsigned long s_waits = 0;
    const std::string mark = "window.__zjProbePainted";
    const std::string wait = std::to_string(++s_waits);
    const std::string draw = std::string("function() {") +
        (whileLoading ? " document.documentElement.getBoundingClientRect();" : "") +
        " var ready = Array.prototype.filter.call(document.images, function(i) {"
        " return i.complete && i.naturalWidth > 0; }).map(function(i) {"
        " return i.decode().catch(function() {}); });" +
        (whileLoading ? "" : " if (document.fonts) { ready.push(document.fonts.ready); }") +
        " Promise.all(ready).then(function() { requestAnimationFrame(function() {"
        " " + mark + " = wait + '/1'; requestAnimationFrame(function() {"
        " " + mark + " = wait + '/2'; }); }); }); }";
    const std::string start = "(function(wait) { " + mark + " = wait + '/0'; var draw = " + draw + ";" +
        (whileLoading ? " if (document.readyState == 'loading') {"
                        " document.addEventListener('DOMContentLoaded', draw); } else { draw(); }"
                      : " draw();") +
        " })(" + wait + ")";
    // What the page answered last, for the page committed then: an answer
    // that comes after another commit is dropped.
    struct Answer
    {
        unsigned long commit = 0;
        bool asked = false;
        std::string mark;
    };
    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
    bool started = false;
    return pumpUntil(
        app,
        [&] {
            const unsigned long commit = wrapper->getCommitCount();
            if (whileLoading ? commit == 0 : wrapper->isLoading())
            {
                return false;
            }
            if (!started || answer->commit != commit)
            {
                started = true;
                answer = std::make_shared<Answer>();
                answer->commit = commit;
                wrapper->evaluateJSLater(start, [](const std::string&) {});
            }
            if (!answer->asked)
            {
                answer->asked = true;
                std::weak_ptr<Answer> asked = answer;
                wrapper->evaluateJSLater("String(" + mark + ")", [asked](const std::string& text) {
                    if (std::shared_ptr<Answer> current = asked.lock())
                    {
                        current->mark = text;
                        current->asked = false;
                    }
                });
            }
            return answer->mark == wait + "/2" && wrapper->getFrameImage() != nullptr && !wrapper->isFrameWaiting();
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

std::vector<int> WebProbe::webProcesses()
{
    std::vector<int> found;
    for (int pid : helperProcesses())
    {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.find("WebProcess") != std::string::npos)
        {
            found.push_back(pid);
        }
    }
    return found;
}

int WebProbe::killWebProcesses()
{
    int killed = 0;
    for (int pid : webProcesses())
    {
        killed += ::kill(pid, SIGKILL) == 0 ? 1 : 0;
    }
    return killed;
}

} // namespace TestKit
} // namespace CAKit

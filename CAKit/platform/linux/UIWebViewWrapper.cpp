/*
 * Wraps one off-screen engine page behind the phone web view's adaptor calls, on the main thread.
 * Public load calls go through askLoad, which records each request and hands it to the
 * CAWebLoadRelay. The relay starts the page's load and reports back through the private Engine and
 * Delegate overrides (stop, loadAgain, shouldLoad, tell). Engine callbacks (pageNavigation,
 * pageLoadEvent, pageFrame and the rest) become tracker events on the same relay. Drawn frames are
 * converted to RGBA and kept dirty until pump or uploadFrame pushes them into the frame image. A
 * static registry of live wrappers and a shared script time limit tie the instances together, and
 * setupWebView must make the page before any page call goes out; most public calls invoke it
 * lazily.
 */
#include "CAKit/platform/linux/UIWebViewWrapper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAWebEngine.h"
#include "CAKit/platform/linux/CAWebFrameImage.h"
#include "CAKit/platform/linux/CAWebTickWaiter.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

// The default limit of 5 seconds; s_scriptTimeLimit starts from it, and setScriptTimeLimit changes
// it for every wrapper at once.
const double UIWebViewWrapper::kScriptTimeLimit = 5.0;

namespace {

// Main thread only.
double s_scriptTimeLimit = UIWebViewWrapper::kScriptTimeLimit;

// Main thread only.
std::vector<UIWebViewWrapper*>& liveWrappers()
{
    // Function-local static, so it exists before the first wrapper is built; the constructor
    // appends and the destructor erases, which keeps construction order.
    static std::vector<UIWebViewWrapper*> wrappers;
    return wrappers;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
    {
        // Only ASCII A to Z change; every other byte, UTF-8 sequences included, passes as is, so
        // the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The scheme of a URL text in lower case; empty when the text has none.
std::string schemeOf(const std::string& url)
{
    const std::string::size_type colon = url.find(':');
    // A colon at position 0 means no scheme, so ":x" yields an empty scheme just like text with no
    // colon.
    if (colon == std::string::npos || colon == 0)
    {
        return std::string();
    }
    for (std::string::size_type i = 0; i < colon; ++i)
    {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(other && i > 0))
        {
            return std::string();
        }
    }
    return lowerAscii(url.substr(0, colon));
}

std::string withoutFragment(const std::string& url)
{
    const std::string::size_type hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash);
}

// Now on the frame loop's clock (virtual under a test's clock), in
// milliseconds: the time of input events.
std::uint32_t frameLoopMillis()
{
    const CAApplicationCaller* caller = CAApplicationCaller::peekApplicationCaller();
    // With an application caller, the time comes from its tick source so input times follow the
    // frame loop; otherwise steady_clock microseconds are used.
    const std::int64_t micros = caller != nullptr
                                    ? caller->getTickSource()->nowMicros()
                                    : std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count();
    // Truncated to milliseconds and to 32 bits, so the value wraps after about 49.7 days of the
    // clock.
    return static_cast<std::uint32_t>(micros / 1000);
}

float screenScale()
{
    const float scale = getDeviceConfiguration().screenScale;
    // A zero or negative configured scale falls back to 1, so page sizes and touch pixels are
    // never scaled to zero.
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

// ---------------------------------------------------------------- life

double UIWebViewWrapper::getScriptTimeLimit()
{
    return s_scriptTimeLimit;
}

void UIWebViewWrapper::setScriptTimeLimit(double seconds)
{
    s_scriptTimeLimit = seconds;
}

UIWebViewWrapper* UIWebViewWrapper::webViewWrapper()
{
    UIWebViewWrapper* wrapper = new UIWebViewWrapper();
    // Autoreleased, as the header states: a caller that keeps the wrapper past the current pass
    // must retain it.
    wrapper->autorelease();
    return wrapper;
}

std::vector<UIWebViewWrapper*> UIWebViewWrapper::getLiveWrappers()
{
    return liveWrappers();
}

UIWebViewWrapper::UIWebViewWrapper()
    : m_pDelegate(nullptr)
    , m_pHostView(nullptr)
    , m_pPage(nullptr)
    , m_bVisible(true)
    , m_bClosed(false)
    , m_bScalesPageToFit(true)
    , m_obFrame(0, 0, 0, 0)
    , m_uPushedFrameCount(0)
    , m_relay(*this, *this)
    , m_nFrameWidth(0)
    , m_nFrameHeight(0)
    , m_bFrameOpaque(false)
    , m_bFrameDirty(false)
    , m_uReceivedFrames(0)
    , m_uFramesBeforeCommit(0)
    , m_uCommits(0)
    , m_uFinishes(0)
    , m_pFrameImage(nullptr)
{
    // Registered at construction, so uploadWaitingFrames and isShownPageFrameWaiting see the
    // wrapper even before it has a page.
    liveWrappers().push_back(this);
}

UIWebViewWrapper::~UIWebViewWrapper()
{
    std::vector<UIWebViewWrapper*>& live = liveWrappers();
    // Leaves the registry before anything is freed, so the static walks never reach a wrapper
    // being destroyed; then the owned page is deleted and the frame image's retain released.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    delete m_pPage;
    m_pPage = nullptr;
    CC_SAFE_RELEASE_NULL(m_pFrameImage);
}

void UIWebViewWrapper::close()
{
    // Clearing the delegate makes tell, pageFocusChanged and uploadFrame report nothing more; the
    // page itself lives on until destruction.
    m_bClosed = true;
    m_pDelegate = nullptr;
    m_pHostView = nullptr;
    // The engine's loading stops; nothing more is told.
    m_relay.close();
}

// ---------------------------------------------------------------- adaptor

bool UIWebViewWrapper::setupWebView()
{
    // A page already made returns true even after close; a closed wrapper never makes a first
    // page.
    if (m_pPage != nullptr)
    {
        return true;
    }
    if (m_bClosed)
    {
        return false;
    }
    CAWebEngine* engine = CAWebEngine::getInstance();
    if (engine == nullptr)
    {
        return false;
    }
    // The frame's size is truncated when it is at least one point; otherwise 320 by 480 is used. A
    // 0 by 0 frame gives 320 by 480, and 800.7 by 600 gives 800 by 600 here, which applySize then
    // rounds to 801.
    const unsigned int width = m_obFrame.size.width >= 1.0f ? static_cast<unsigned int>(m_obFrame.size.width) : 320;
    const unsigned int height = m_obFrame.size.height >= 1.0f ? static_cast<unsigned int>(m_obFrame.size.height) : 480;
    m_pPage = engine->createPage(this, width, height);
    if (m_pPage == nullptr)
    {
        return false;
    }
    // From now on the frame loop waits on the engine.
    CAWebTickWaiter::install();
    // Pushes the rounded frame size with the screen scale, then the visibility that setVisible may
    // have set before the page existed.
    applySize();
    applyActivity();
    return true;
}

void UIWebViewWrapper::applySize()
{
    // A frame under one point in either dimension is never sent, so the page keeps its last real
    // size.
    if (m_pPage == nullptr || m_obFrame.size.width < 1.0f || m_obFrame.size.height < 1.0f)
    {
        return;
    }
    m_pPage->setSize(static_cast<unsigned int>(std::lround(m_obFrame.size.width)),
                     static_cast<unsigned int>(std::lround(m_obFrame.size.height)), screenScale());
}

void UIWebViewWrapper::applyActivity()
{
    if (m_pPage != nullptr)
    {
        m_pPage->setVisible(m_bVisible);
    }
}

void UIWebViewWrapper::setVisible(bool visible)
{
    // An unchanged value makes no page call.
    if (m_bVisible == visible)
    {
        return;
    }
    m_bVisible = visible;
    applyActivity();
}

void UIWebViewWrapper::setFrameWith_X_Y_Width_Height(float x, float y, float width, float height)
{
    // Makes the page lazily; if that fails, the frame is still recorded and kept, and a later
    // setup sizes the page from it.
    setupWebView();
    const DRect frame(x, y, width, height);
    ++m_uPushedFrameCount;
    // At most kMaxFrameRecords (256) rectangles are kept, the oldest dropped first, while
    // m_uPushedFrameCount counts every push.
    if (m_pushedFrames.size() >= kMaxFrameRecords)
    {
        m_pushedFrames.erase(m_pushedFrames.begin());
    }
    m_pushedFrames.push_back(frame);
    // Resizes only when the rounded size changes: a move, or 100.2 becoming 100.4 (both round to
    // 100), leaves the page's size alone.
    const bool resized = std::lround(frame.size.width) != std::lround(m_obFrame.size.width) ||
                         std::lround(frame.size.height) != std::lround(m_obFrame.size.height);
    m_obFrame = frame;
    if (resized)
    {
        applySize();
    }
}

std::string UIWebViewWrapper::fileUrl(const std::string& path)
{
    // Every byte that is not plainly safe in a path is percent-encoded.
    static const char kSafe[] = "/-._~!$&'()*+,;=:@";
    std::string url = "file://";
    for (char c : path)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != '\0' && std::strchr(kSafe, c) != nullptr);
        if (plain)
        {
            url += c;
        }
        else
        {
            static const char digits[] = "0123456789ABCDEF";
            url += '%';
            url += digits[u >> 4];
            url += digits[u & 15];
        }
    }
    return url;
}

void UIWebViewWrapper::record(NavigationKind kind, const std::string& url, const std::string& path,
                              const std::string& html)
{
    LoadRecord load;
    load.kind = kind;
    load.url = url;
    load.path = path;
    load.html = html;
    m_loadRecords.push_back(load);
}

void UIWebViewWrapper::askLoad(NavigationKind kind, const std::string& url, const std::string& path,
                               const std::string& html, bool loadable, const std::function<void()>& start)
{
    // The delegate told of the load it replaces, or of its failure, may let
    // the view go: told last.
    CAKeepAlive hold(this);
    // Recorded before any check, so the records list every request, including ones that fail or
    // reach a closed wrapper.
    record(kind, url, path, html);
    if (m_bClosed)
    {
        return;
    }
    // No engine or page, or an address marked not loadable, goes to the relay as a failed request
    // for url rather than starting anything.
    if (!setupWebView() || !loadable)
    {
        m_relay.askFailed(url);
        return;
    }
    typedef CAWebLoadTracker::Event Event;
    // The lambda holds start by reference, so it is valid only while askLoad runs. It returns the
    // page's askedSerial after starting, letting the tracker match the engine's later events to
    // this request; history steps are asked as HistoryAsk.
    m_relay.ask(url, kind == NavigationHistory ? Event::HistoryAsk : Event::LoadAsk, [this, &start] {
        start();
        return m_pPage->askedSerial();
    });
}

void UIWebViewWrapper::loadUrl(const std::string& url)
{
    askLoad(NavigationUrl, url, std::string(), std::string(), true, [this, url] { m_pPage->loadUri(url); });
}

void UIWebViewWrapper::loadFile(const std::string& path)
{
    // A relative path was found nowhere: it is not read from the working
    // directory.
    const std::string url = fileUrl(path);
    // Only absolute paths are loadable. The URL joins m_ownFileUrls only inside start, so a
    // request that never starts does not make its file navigable.
    askLoad(NavigationFile, url, path, std::string(), !path.empty() && path[0] == '/', [this, url] {
        m_ownFileUrls.insert(withoutFragment(url));
        m_pPage->loadFile(url);
    });
}

void UIWebViewWrapper::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    // An empty base is recorded and asked as about:blank, while the page itself still receives the
    // empty baseUrl.
    const std::string url = baseUrl.empty() ? std::string("about:blank") : baseUrl;
    askLoad(NavigationHtml, url, std::string(), html, true,
            [this, html, baseUrl] { m_pPage->loadHtml(html, baseUrl); });
}

void UIWebViewWrapper::stopLoading()
{
    CAKeepAlive hold(this);
    if (!m_bClosed)
    {
        m_relay.stop();
    }
}

void UIWebViewWrapper::reload()
{
    CAKeepAlive hold(this);
    const std::string shown = getCurrentUrl();
    // Reload uses the tracker's shown URL, so it does nothing before any page was shown.
    if (m_pPage != nullptr && !m_bClosed && !shown.empty())
    {
        askLoad(NavigationReload, shown, std::string(), std::string(), true, [this] { m_pPage->reload(); });
    }
}

void UIWebViewWrapper::goBack()
{
    CAKeepAlive hold(this);
    if (canGoBack() && !m_bClosed)
    {
        // The destination is read before stepping, so the record and the delegate's question carry
        // where the step goes.
        const std::string url = m_pPage->backUri();
        askLoad(NavigationHistory, url, std::string(), std::string(), true, [this] { m_pPage->goBack(); });
    }
}

void UIWebViewWrapper::goForward()
{
    CAKeepAlive hold(this);
    if (canGoForward() && !m_bClosed)
    {
        const std::string url = m_pPage->forwardUri();
        askLoad(NavigationHistory, url, std::string(), std::string(), true, [this] { m_pPage->goForward(); });
    }
}

bool UIWebViewWrapper::canGoBack() const
{
    return m_pPage != nullptr && m_pPage->canGoBack();
}

bool UIWebViewWrapper::canGoForward() const
{
    return m_pPage != nullptr && m_pPage->canGoForward();
}

std::string UIWebViewWrapper::evaluateJS(const std::string& script)
{
    // While it waits the engine tells the delegate, which may let the view go.
    CAKeepAlive hold(this);
    // May make the page here; with no page, or a closed wrapper, the result is empty without
    // running anything.
    if (!setupWebView() || m_bClosed)
    {
        return std::string();
    }
    // The answer may come after this call gave up: it then finds no one.
    std::shared_ptr<std::pair<bool, std::string>> answer = std::make_shared<std::pair<bool, std::string>>(false, "");
    m_pPage->runScript(script, [answer](const std::string& text, double) {
        answer->first = true;
        answer->second = text;
    });
    // Runs the engine's loop until the flag is set or the limit passes; delegate calls made
    // meanwhile may close the wrapper.
    const bool answered = CAWebEngine::getInstance()->pumpUntil([answer] { return answer->first; }, s_scriptTimeLimit);
    // A timeout is logged and the page's process ended only while the wrapper is still open.
    if (!answered && !m_bClosed)
    {
        logMessage("web page %s: no answer to a script within %.1f s; its process is ended", getCurrentUrl().c_str(),
                   s_scriptTimeLimit);
        if (m_pPage != nullptr)
        {
            m_pPage->terminateProcess();
        }
    }
    // On a timeout the result is empty, even if the answer arrives later.
    return answered ? answer->second : std::string();
}

void UIWebViewWrapper::evaluateJSLater(const std::string& script,
                                       const std::function<void(const std::string&)>& answer)
{
    // Does not wait: the answer goes through relay.call, so it is delivered in turn with what the
    // delegate hears.
    if (!setupWebView() || m_bClosed)
    {
        return;
    }
    UIWebViewWrapper* self = this;
    m_pPage->runScript(script, [self, answer](const std::string& text, double) {
        // Held as a call from foreign code, because the engine is on the stack when the answer
        // comes.
        CAKeepAlive hold(self, CAKeepAlive::FromForeignCode);
        // In turn with what the delegate is told; never once the view went.
        self->m_relay.call([answer, text] { answer(text); });
    });
}

void UIWebViewWrapper::setJavascriptInterfaceScheme(const std::string& scheme)
{
    // Stored in lower case to match schemeOf's output; an empty scheme turns script calls off.
    m_sJsScheme = lowerAscii(scheme);
}

void UIWebViewWrapper::setScalesPageToFit(bool scales)
{
    if (m_bScalesPageToFit == scales)
    {
        return;
    }
    m_bScalesPageToFit = scales;
    if (m_pPage == nullptr)
    {
        return;
    }
    // Turning fitting on refits the tracker's current load; turning it off restores zoom 1 at
    // once.
    if (scales)
    {
        fitPage(m_relay.tracker().load());
    }
    else
    {
        m_pPage->setZoom(1.0);
    }
}

double UIWebViewWrapper::getZoom() const
{
    return m_pPage != nullptr ? m_pPage->zoom() : 1.0;
}

void UIWebViewWrapper::fitPage(unsigned long load)
{
    if (m_pPage == nullptr || !m_bScalesPageToFit)
    {
        return;
    }
    // Measured at zoom 1: a page's width in CSS pixels, whatever zoom the
    // page before it had.
    m_pPage->setZoom(1.0);
    UIWebViewWrapper* self = this;
    // The callback reads the numeric value: the root element's scrollWidth, or 0 when there is no
    // root element.
    m_pPage->runScript("document.documentElement ? document.documentElement.scrollWidth : 0",
                       [self, load](const std::string&, double pageWidth) {
                           CAKeepAlive hold(self, CAKeepAlive::FromForeignCode);
                           // The answer counts only while the tracker still takes the load as
                           // current, so a late answer for a replaced page does not zoom the new
                           // one.
                           const bool current =
                               self->m_relay.on(CAWebLoadTracker::Event::scriptAnswered(load)).current;
                           if (!current || self->m_pPage == nullptr || !self->m_bScalesPageToFit)
                           {
                               return;
                           }
                           const double width = self->m_obFrame.size.width;
                           // The zoom is view width over page width, with a floor of 0.1. A
                           // 980-wide page in a 320 view gets about 0.327, a 5000-wide one gets
                           // 0.1, and 320.4 is left unzoomed by the half-point margin.
                           if (width >= 1.0 && pageWidth > width + 0.5)
                           {
                               self->m_pPage->setZoom(std::max(width / pageWidth, 0.1));
                           }
                       });
}

CAImage* UIWebViewWrapper::getWebViewImage()
{
    if (m_frame.empty() || m_nFrameWidth <= 0 || m_nFrameHeight <= 0)
    {
        return nullptr;
    }
    // Built from m_frame, which keeps the last frame even after its upload, so this works whether
    // or not the frame is dirty.
    return CAImage::createWithRawData(m_frame.data(), CAImagePixelFormat_RGBA8888,
                                      static_cast<unsigned int>(m_nFrameWidth),
                                      static_cast<unsigned int>(m_nFrameHeight));
}

// ---------------------------------------------------------------- frames

void UIWebViewWrapper::pageFrame(const unsigned char* bgra, int width, int height, int stride, bool opaque)
{
    // Frames with null data, a non-positive size, or rows shorter than width * 4 bytes are dropped
    // without counting.
    if (bgra == nullptr || width <= 0 || height <= 0 || stride < width * 4)
    {
        return;
    }
    ++m_uReceivedFrames;
    // The output is packed at width * 4 bytes per row, while input rows step by stride. For 100 by
    // 2 at stride 512, the rows start at 0 and 512 and the output is 800 bytes.
    m_frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    unsigned char* out = m_frame.data();
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* in = bgra + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x, in += 4, out += 4)
        {
            // BGRA becomes RGBA by swapping bytes 0 and 2; an opaque frame forces alpha to 255.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = opaque ? 255 : in[3];
        }
    }
    m_nFrameWidth = width;
    m_nFrameHeight = height;
    m_bFrameOpaque = opaque;
    m_bFrameDirty = true;
}

void UIWebViewWrapper::pump()
{
    // What the engine tells may let the view go.
    CAKeepAlive hold(this);
    // peekInstance never starts an engine when none exists.
    if (CAWebEngine* engine = CAWebEngine::peekInstance())
    {
        engine->pump();
    }
    // Uploads after pumping, so a frame drawn during this pump shows in the same pass.
    uploadFrame();
}

bool UIWebViewWrapper::uploadFrame()
{
    if (!m_bFrameDirty || m_bClosed)
    {
        return false;
    }
    if (m_pFrameImage == nullptr)
    {
        // Made lazily on the first dirty frame and retained by the wrapper; the destructor
        // releases it.
        m_pFrameImage = CAWebFrameImage::create();
        m_pFrameImage->retain();
    }
    // A failed upload leaves the frame dirty, so the next call tries again.
    if (!m_pFrameImage->updateFrame(m_frame.data(), static_cast<unsigned int>(m_nFrameWidth),
                                    static_cast<unsigned int>(m_nFrameHeight)))
    {
        return false;
    }
    m_bFrameDirty = false;
    if (m_pDelegate != nullptr)
    {
        // Tell the delegate last, after the wrapper's own state is settled, since the delegate may
        // let the wrapper go.
        m_pDelegate->wrapperFrameChanged(this);
    }
    return true;
}

bool UIWebViewWrapper::uploadWaitingFrames()
{
    bool uploaded = false;
    // A copy: a delegate told of a frame may free a wrapper.
    for (UIWebViewWrapper* wrapper : getLiveWrappers())
    {
        const std::vector<UIWebViewWrapper*>& live = liveWrappers();
        // Each wrapper from the copy is checked against the registry again, since a delegate told
        // earlier in the loop may have destroyed it; wrappers made during the loop are not
        // visited.
        if (std::find(live.begin(), live.end(), wrapper) != live.end())
        {
            // uploadFrame comes first in the expression, so once one upload succeeds later
            // wrappers are still uploaded.
            uploaded = wrapper->uploadFrame() || uploaded;
        }
    }
    return uploaded;
}

bool UIWebViewWrapper::isShownPageFrameWaiting()
{
    for (UIWebViewWrapper* wrapper : liveWrappers())
    {
        // Frames of a page being left for a requested load do not count, so they do not hold the
        // frame loop.
        const bool leaving = wrapper->m_relay.tracker().isLeavingShownPage();
        if (wrapper->m_bFrameDirty && !wrapper->m_bClosed && !leaving)
        {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- navigation

bool UIWebViewWrapper::pageNavigation(const Navigation& navigation)
{
    CAKeepAlive hold(this, CAKeepAlive::FromForeignCode);
    const std::string& url = navigation.url;
    // The view's rules, the delegate aside: the script scheme, then the
    // safety rules.
    const std::string scheme = schemeOf(url);
    const bool web = scheme == "http" || scheme == "https";
    // about:blank and about:srcdoc: empty pages and frames.
    const bool blank = lowerAscii(url) == "about:blank" || lowerAscii(url) == "about:srcdoc";
    const bool ownFile = scheme == "file" && m_ownFileUrls.count(withoutFragment(url)) != 0;
    const bool script = !m_sJsScheme.empty() && scheme == m_sJsScheme;
    const CAWebLoadTracker::Verdict rules = script                     ? CAWebLoadTracker::ScriptCall
                                            : web || blank || ownFile ? CAWebLoadTracker::Allow
                                                                      : CAWebLoadTracker::RefuseUnsafe;
    typedef CAWebLoadTracker::Event Event;
    // A redirect is classed as a redirect even when it also targets a new window.
    const Event::NavigationKind kind = navigation.redirect    ? Event::RedirectNavigation
                                       : navigation.newWindow ? Event::NewWindowNavigation
                                                              : Event::PlainNavigation;
    // Indexed by navigation.type, so its order must follow that field's values.
    static const Event::NavigationType kTypes[] = {Event::ByLink,   Event::ByForm,      Event::ByHistory,
                                                    Event::ByReload, Event::ByFormAgain, Event::ByOther};
    Event event = Event::navigation(url, kind, rules);
    event.navigationType = kTypes[navigation.type];
    event.userGesture = navigation.userGesture;
    event.askedSerial = navigation.asked;
    event.process = navigation.process;
    // The relay's verdict is returned to the engine as its allow-or-cancel decision.
    return m_relay.navigation(event);
}

void UIWebViewWrapper::pageLoadEvent(LoadEvent event)
{
    CAKeepAlive hold(this, CAKeepAlive::FromForeignCode);
    switch (event)
    {
    case LoadStarted:
        // Carries the engine's askedSerial, so the tracker ties the start to the request that
        // caused it.
        m_relay.on(CAWebLoadTracker::Event::started(m_pPage->uri(), m_pPage->askedSerial()));
        break;
    case LoadRedirected:
    {
        // Where the load's page is asked for now; the engine's address while
        // the page has not asked for one.
        const std::string going = m_pPage->loadingUri();
        m_relay.on(CAWebLoadTracker::Event::redirected(going.empty() ? m_pPage->uri() : going));
        break;
    }
    case LoadCommitted:
        // Snapshot of frames received before this commit; later frames show the new document.
        m_uFramesBeforeCommit = m_uReceivedFrames;
        ++m_uCommits;
        // A new document: the field that had the focus is gone.
        m_pPage->dropFocus();
        m_relay.on(CAWebLoadTracker::Event::committed(m_pPage->uri(), m_pPage->process()));
        break;
    case LoadWithinPage:
        m_relay.on(CAWebLoadTracker::Event::withinPage(m_pPage->uri()));
        break;
    case LoadFinished:
    case LoadFailureFinished:
        // Only successful finishes are counted; failed ones still reach the tracker with the
        // failure flag set.
        m_uFinishes += event == LoadFinished ? 1 : 0;
        m_relay.on(CAWebLoadTracker::Event::finished(m_pPage->uri(), event == LoadFailureFinished));
        break;
    case LoadKept:
        m_relay.on(CAWebLoadTracker::Event::leaveRefused());
        break;
    case LoadGoing:
        m_relay.on(CAWebLoadTracker::Event::going(m_pPage->loadingUri()));
        break;
    case LoadRested:
        m_relay.on(CAWebLoadTracker::Event::rested());
        break;
    }
}

std::string UIWebViewWrapper::getLoadingUrl() const
{
    return m_pPage != nullptr ? m_pPage->loadingUri() : std::string();
}

void UIWebViewWrapper::stop()
{
    if (m_pPage != nullptr)
    {
        m_pPage->stop();
    }
}

bool UIWebViewWrapper::loadAgain(unsigned long& asked)
{
    // When the page cannot retry, asked is left untouched and the relay is told false.
    if (m_pPage == nullptr || m_bClosed || !m_pPage->retryLoad())
    {
        return false;
    }
    // The new request's serial, for the tracker to match the retried load's events.
    asked = m_pPage->askedSerial();
    return true;
}

void UIWebViewWrapper::pageFinished(unsigned long load)
{
    if (m_pPage != nullptr)
    {
        // Both use the finished load's id, so late answers are judged against that load.
        askTitle(load);
        fitPage(load);
    }
}

void UIWebViewWrapper::awaitRest(bool wanted)
{
    if (m_pPage != nullptr)
    {
        // A closed wrapper never asks the page to wait for rest.
        m_pPage->awaitRest(!m_bClosed && wanted);
    }
}

bool UIWebViewWrapper::shouldLoad(const std::string& url)
{
    // Closed or without a delegate, every navigation is allowed here; the verdict built in
    // pageNavigation still applies.
    return m_bClosed || m_pDelegate == nullptr || m_pDelegate->wrapperShouldLoadUrl(this, url);
}

void UIWebViewWrapper::tell(const CAWebLoadTracker::Tell& tell)
{
    // (Told in turn with every view's calls: maybe as another view's call
    // into its relay returns, nothing of this one on the stack.)
    CAKeepAlive hold(this);
    if (m_bClosed || m_pDelegate == nullptr)
    {
        return;
    }
    switch (tell.kind)
    {
    case CAWebLoadTracker::Tell::Script:
        m_pDelegate->wrapperJsSchemeCalled(this, tell.text);
        break;
    case CAWebLoadTracker::Tell::Fail:
        m_pDelegate->wrapperDidFailLoading(this, tell.text);
        break;
    case CAWebLoadTracker::Tell::Finish:
        m_pDelegate->wrapperDidFinishLoading(this, tell.text);
        break;
    case CAWebLoadTracker::Tell::Title:
        m_pDelegate->wrapperTitleLoaded(this, tell.text);
        break;
    }
}

void UIWebViewWrapper::askTitle(unsigned long load)
{
    UIWebViewWrapper* self = this;
    // The title goes to the tracker as an event; the tracker decides whether and when the delegate
    // hears it.
    m_pPage->runScript("document.title", [self, load](const std::string& title, double) {
        CAKeepAlive hold(self, CAKeepAlive::FromForeignCode);
        self->m_relay.on(CAWebLoadTracker::Event::titleAnswered(load, title));
    });
}

void UIWebViewWrapper::pageLoadFailed(const std::string& url, LoadFailure failure)
{
    CAKeepAlive hold(this, CAKeepAlive::FromForeignCode);
    // Only certificate and content-filter failures are logged; a certificate failure is then
    // reported as FailureOther.
    if (failure == FailureCertificate)
    {
        logMessage("web page %s failed: certificate not trusted", url.c_str());
    }
    else if (failure == FailureNoFilter)
    {
        logMessage("web page %s not loaded: no content filter could be made for it", url.c_str());
    }
    typedef CAWebLoadTracker::Event Event;
    const Event::Failure reason = failure == FailureCancelled  ? Event::FailureCancelled
                                  : failure == FailureNoFilter ? Event::FailureNoFilter
                                                               : Event::FailureOther;
    m_relay.on(Event::failed(url, reason));
}

void UIWebViewWrapper::pageProcessTerminated(const ProcessEnd& end)
{
    CAKeepAlive hold(this, CAKeepAlive::FromForeignCode);
    // Whatever the end, no touch or field of the page is left.
    m_touches.clear();
    m_pPage->dropFocus();
    m_relay.on(CAWebLoadTracker::Event::processEnded(end.process, end.asked));
}

bool UIWebViewWrapper::isLoading() const
{
    const CAWebLoadTracker& tracker = m_relay.tracker();
    // Loading also counts while a title or rest is still owed after the engine itself stopped.
    return tracker.isTitleDue() || tracker.isRestDue() || (m_pPage != nullptr && m_pPage->isLoading());
}

std::string UIWebViewWrapper::getTitle() const
{
    return m_pPage != nullptr ? m_pPage->title() : std::string();
}

// ---------------------------------------------------------------- input

void UIWebViewWrapper::touch(TouchPhase phase, int id, const DPoint& point)
{
    if (m_pPage == nullptr || m_bClosed)
    {
        return;
    }
    const float scale = screenScale();
    // Points become rounded pixels: 10.4 points at scale 2 gives 21.
    const int x = static_cast<int>(std::lround(point.x * scale));
    const int y = static_cast<int>(std::lround(point.y * scale));
    auto found = std::find_if(m_touches.begin(), m_touches.end(),
                              [id](const CAWebPage::TouchPoint& p) { return p.id == id; });
    CAWebPage::TouchType type = CAWebPage::TouchMotion;
    switch (phase)
    {
    case TouchBegan:
        type = CAWebPage::TouchDown;
        // A second Began for an id already down reuses its entry instead of adding one.
        if (found == m_touches.end())
        {
            m_touches.push_back({id, x, y, type});
            found = m_touches.end() - 1;
        }
        break;
    case TouchMoved:
        break;
    case TouchEnded:
    case TouchCancelled:
        type = CAWebPage::TouchUp;
        break;
    }
    // Move, end or cancel for an id not down is dropped without reaching the page.
    if (found == m_touches.end())
    {
        return;
    }
    for (CAWebPage::TouchPoint& p : m_touches)
    {
        // Every other point is sent as motion; only the changed point carries its own type.
        p.type = CAWebPage::TouchMotion;
    }
    found->x = x;
    found->y = y;
    found->type = type;
    // The whole list goes out with the changed id and type, stamped in frame loop milliseconds.
    m_pPage->touch(m_touches.data(), static_cast<unsigned int>(m_touches.size()), id, type, frameLoopMillis());
    if (type == CAWebPage::TouchUp)
    {
        // Removed only after sending, so the up event still lists the point.
        m_touches.erase(found);
    }
}

void UIWebViewWrapper::insertText(const std::string& text)
{
    // A lone newline is sent as the Return key rather than as text; empty text sends nothing.
    if (text == "\n")
    {
        pressReturn();
        return;
    }
    if (m_pPage != nullptr && !text.empty())
    {
        m_pPage->commitText(text);
    }
}

void UIWebViewWrapper::setMarkedText(const std::string& text)
{
    if (m_pPage != nullptr)
    {
        m_pPage->setPreedit(text);
    }
}

void UIWebViewWrapper::deleteBackward()
{
    if (m_pPage != nullptr && !m_bClosed)
    {
        m_pPage->pressKey(CAWebPage::KeyBackSpace);
    }
}

void UIWebViewWrapper::pressReturn()
{
    if (m_pPage != nullptr && !m_bClosed)
    {
        m_pPage->pressKey(CAWebPage::KeyReturn);
    }
}

bool UIWebViewWrapper::isEditing() const
{
    return m_pPage != nullptr && m_pPage->hasFocus();
}

void UIWebViewWrapper::pageFocusChanged(bool focused)
{
    CAKeepAlive hold(this, CAKeepAlive::FromForeignCode);
    // The focus change is reported only while open and with a delegate set.
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        m_pDelegate->wrapperEditingChanged(this, focused);
    }
}

} // namespace CAKit

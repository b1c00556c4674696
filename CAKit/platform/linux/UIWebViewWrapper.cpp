#include "CAKit/platform/linux/UIWebViewWrapper.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/http/CAHttpRequest.h"
#include "CAKit/http/CAHttpResponse.h"
#include "CAKit/platform/linux/CAWebPageView.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CAPercentCoding.h"

namespace CAKit {

namespace {

// Main thread only.
std::vector<UIWebViewWrapper*>& liveWrappers()
{
    static std::vector<UIWebViewWrapper*> wrappers;
    return wrappers;
}

// Picture loads one page may start.
const std::size_t kMaxImagesPerPage = 256;
// Largest style sheet read from a page's folder.
const std::size_t kMaxStyleSheetSize = 1024u * 1024u;
const char kPageTag[] = "page:";
const char kImageTag[] = "img:";

std::string lowerAscii(std::string text)
{
    for (char& c : text)
    {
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
    std::string::size_type start = 0;
    while (start < url.size() && (url[start] == ' ' || url[start] == '\t'))
    {
        ++start;
    }
    const std::string::size_type colon = url.find(':', start);
    if (colon == std::string::npos || colon == start)
    {
        return std::string();
    }
    for (std::string::size_type i = start; i < colon; ++i)
    {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(other && i > start))
        {
            return std::string();
        }
    }
    return lowerAscii(url.substr(start, colon - start));
}

// The local path of a "file:" URL (host empty or "localhost"); empty when
// the URL names another host or holds a NUL.
std::string pathOfFileUrl(const std::string& url)
{
    std::string rest = url.substr(url.find(':') + 1);
    const std::string::size_type cut = rest.find_first_of("?#");
    if (cut != std::string::npos)
    {
        rest.erase(cut);
    }
    if (rest.compare(0, 2, "//") == 0)
    {
        const std::string::size_type slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && lowerAscii(host) != "localhost")
        {
            return std::string();
        }
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    const std::string path = CAPercentCoding::percentDecode(rest);
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
    {
        return std::string();
    }
    return path;
}

// The canonical path of an existing file; empty when it has none.
std::string realPathOf(const std::string& path)
{
    char buffer[PATH_MAX];
    if (path.empty() || ::realpath(path.c_str(), buffer) == nullptr)
    {
        return std::string();
    }
    return std::string(buffer);
}

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t utf8SequenceAt(const std::string& text, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length;
    unsigned int min;
    unsigned int code;
    if (c < 0x80)
    {
        return 1;
    }
    if ((c & 0xE0) == 0xC0)
    {
        length = 2;
        min = 0x80;
        code = c & 0x1F;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        length = 3;
        min = 0x800;
        code = c & 0x0F;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        length = 4;
        min = 0x10000;
        code = c & 0x07;
    }
    else
    {
        return 0;
    }
    if (i + length > text.size())
    {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k)
    {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
        {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        return 0;
    }
    return length;
}

bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t n = utf8SequenceAt(text, i);
        if (n == 0)
        {
            return false;
        }
        i += n;
    }
    return true;
}

// Bytes that are not UTF-8 become U+FFFD.
std::string repairUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t n = utf8SequenceAt(text, i);
        if (n == 0)
        {
            out += "\xEF\xBF\xBD";
            ++i;
        }
        else
        {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// Chinese pages that are not UTF-8 are as a rule GBK (read as GB18030, its
// superset); false when the bytes are not that either.
bool convertFromGb18030(const std::string& text, std::string& out)
{
    iconv_t cd = ::iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        return false;
    }
    std::string result(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = &result[0];
    std::size_t outLeft = result.size();
    bool ok = true;
    while (inLeft > 0)
    {
        if (::iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        {
            if (errno == E2BIG)
            {
                const std::size_t used = result.size() - outLeft;
                result.resize(result.size() * 2);
                outPtr = &result[used];
                outLeft = result.size() - used;
                continue;
            }
            ok = false;
            break;
        }
    }
    ::iconv_close(cd);
    if (!ok)
    {
        return false;
    }
    result.resize(result.size() - outLeft);
    out.swap(result);
    return true;
}

std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The value of the last Content-Type header (redirects send several heads).
std::string contentTypeOf(const std::vector<char>& header)
{
    const std::string text(header.begin(), header.end());
    const std::string lower = lowerAscii(text);
    std::string::size_type at = std::string::npos;
    std::string::size_type pos = 0;
    while ((pos = lower.find("content-type:", pos)) != std::string::npos)
    {
        if (pos == 0 || lower[pos - 1] == '\n')
        {
            at = pos;
        }
        pos += 1;
    }
    if (at == std::string::npos)
    {
        return std::string();
    }
    std::string::size_type end = lower.find_first_of("\r\n", at);
    std::string value = lower.substr(at + 13, end == std::string::npos ? std::string::npos : end - at - 13);
    const std::string::size_type first = value.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : value.substr(first);
}

// HTML of a page body: pictures and plain text are shown as a browser shows
// them; text in another encoding than UTF-8 is converted.
std::string pageHtmlOf(const std::string& body, const std::string& contentType, const std::string& url,
                       bool* isPicture)
{
    *isPicture = false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(body.data());
    if (CAImage::detectImageType(bytes, static_cast<unsigned long>(body.size())) != CAImageType_UNKNOWN)
    {
        *isPicture = true;
        return "<html><body style=\"margin:0\"><img src=\"" + escapeHtml(url) + "\"></body></html>";
    }
    std::string text;
    if (isValidUtf8(body) || !convertFromGb18030(body, text))
    {
        text = isValidUtf8(body) ? body : repairUtf8(body);
    }
    if (contentType.compare(0, 10, "text/plain") == 0)
    {
        return "<html><body><pre>" + escapeHtml(text) + "</pre></body></html>";
    }
    return text;
}

std::string trimScript(const std::string& script)
{
    std::string::size_type first = script.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        return std::string();
    }
    std::string::size_type last = script.find_last_not_of(" \t\r\n;");
    if (last == std::string::npos || last < first)
    {
        return std::string();
    }
    return script.substr(first, last - first + 1);
}

float pixelsPerUnit()
{
    const float dpi = getScreenDPI();
    return dpi > 0.0f ? dpi / 320.0f : 1.0f;
}

} // namespace

// ---------------------------------------------------------------- life

UIWebViewWrapper* UIWebViewWrapper::webViewWrapper()
{
    UIWebViewWrapper* wrapper = new UIWebViewWrapper();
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
    , m_pPageView(nullptr)
    , m_bSetUp(false)
    , m_bVisible(true)
    , m_bClosed(false)
    , m_bScalesPageToFit(true)
    , m_bLoading(false)
    , m_obFrame(0, 0, 0, 0)
    , m_uPushedFrameCount(0)
    , m_nHistoryIndex(-1)
    , m_uSerial(0)
    , m_eCurrentKind(NavigationUrl)
{
    m_pPageView = CAWebPageView::createWithDocument(nullptr);
    CC_SAFE_RETAIN(m_pPageView);
    liveWrappers().push_back(this);
}

UIWebViewWrapper::~UIWebViewWrapper()
{
    std::vector<UIWebViewWrapper*>& live = liveWrappers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    CAScheduler::unscheduleAllForTarget(this);
    if (m_pPageView != nullptr)
    {
        m_pPageView->setDocument(nullptr);
        m_pPageView->release();
        m_pPageView = nullptr;
    }
    m_pDocument.reset();
}

void UIWebViewWrapper::close()
{
    m_bClosed = true;
    m_pDelegate = nullptr;
    m_pHostView = nullptr;
    stopLoading();
    CAScheduler::unscheduleAllForTarget(this);
}

// ---------------------------------------------------------------- adaptor

void UIWebViewWrapper::setupWebView()
{
    if (m_bSetUp)
    {
        return;
    }
    m_bSetUp = true;
    m_pDocument.reset(new CAHtmlDocument(this));
    // One CSS pixel is one point, two framework units.
    m_pDocument->setMeasureScale(2.0f * pixelsPerUnit());
    m_pPageView->setDocument(m_pDocument.get());
    m_pPageView->setVisible(m_bVisible);
    // Pages and pictures come through the web client, which keeps no cache
    // of its own: every load goes to the server.
    if (CAHttpClient* client = CAHttpClient::getInstance(kHttpClientIndex))
    {
        client->setTimeoutForConnect(10);
        client->setTimeoutForRead(30);
        client->setMaxResponseSize(kMaxResourceSize);
    }
}

void UIWebViewWrapper::setVisible(bool visible)
{
    m_bVisible = visible;
    if (m_pPageView != nullptr)
    {
        m_pPageView->setVisible(visible);
    }
}

void UIWebViewWrapper::setFrameWith_X_Y_Width_Height(float x, float y, float width, float height)
{
    setupWebView();
    const DRect frame(x, y, width, height);
    ++m_uPushedFrameCount;
    if (m_pushedFrames.size() >= kMaxFrameRecords)
    {
        m_pushedFrames.erase(m_pushedFrames.begin());
    }
    m_pushedFrames.push_back(frame);
    const bool widthChanged = frame.size.width != m_obFrame.size.width;
    m_obFrame = frame;
    if (widthChanged && m_pDocument != nullptr && m_pDocument->hasDocument())
    {
        scheduleRelayout();
    }
}

void UIWebViewWrapper::loadUrl(const std::string& url)
{
    Navigation nav;
    nav.kind = NavigationUrl;
    nav.url = url;
    navigate(nav, CauseCall, MovePush, -1);
}

void UIWebViewWrapper::loadFile(const std::string& path)
{
    Navigation nav;
    nav.kind = NavigationFile;
    nav.path = path;
    nav.url = fileUrl(path);
    navigate(nav, CauseCall, MovePush, -1);
}

void UIWebViewWrapper::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    Navigation nav;
    nav.kind = NavigationHtml;
    nav.html = html;
    nav.baseUrl = baseUrl;
    nav.url = baseUrl.empty() ? std::string("about:blank") : baseUrl;
    navigate(nav, CauseCall, MovePush, -1);
}

void UIWebViewWrapper::stopLoading()
{
    if (!m_bLoading)
    {
        return;
    }
    // A response still on its way finds a newer serial and is dropped.
    ++m_uSerial;
    m_load = Load();
    m_bLoading = false;
    CAScheduler::unschedule(schedule_selector(UIWebViewWrapper::deliverPending), this);
}

void UIWebViewWrapper::reload()
{
    if (m_nHistoryIndex >= 0 && m_nHistoryIndex < static_cast<int>(m_history.size()))
    {
        const Navigation nav = m_history[static_cast<std::size_t>(m_nHistoryIndex)];
        navigate(nav, CauseReload, MoveStay, m_nHistoryIndex);
    }
}

void UIWebViewWrapper::goBack()
{
    if (canGoBack())
    {
        const Navigation nav = m_history[static_cast<std::size_t>(m_nHistoryIndex - 1)];
        navigate(nav, CauseHistory, MoveTo, m_nHistoryIndex - 1);
    }
}

void UIWebViewWrapper::goForward()
{
    if (canGoForward())
    {
        const Navigation nav = m_history[static_cast<std::size_t>(m_nHistoryIndex + 1)];
        navigate(nav, CauseHistory, MoveTo, m_nHistoryIndex + 1);
    }
}

bool UIWebViewWrapper::canGoBack() const
{
    return m_nHistoryIndex > 0;
}

bool UIWebViewWrapper::canGoForward() const
{
    return m_nHistoryIndex >= 0 && m_nHistoryIndex + 1 < static_cast<int>(m_history.size());
}

std::string UIWebViewWrapper::evaluateJS(const std::string& script)
{
    setupWebView();
    if (m_evaluator)
    {
        return m_evaluator(script);
    }
    // No script engine: the one expression the framework asks is answered.
    if (trimScript(script) == "document.title")
    {
        return getTitle();
    }
    return std::string();
}

void UIWebViewWrapper::setJavascriptInterfaceScheme(const std::string& scheme)
{
    m_sJsScheme = lowerAscii(scheme);
}

void UIWebViewWrapper::setScalesPageToFit(bool scales)
{
    if (m_bScalesPageToFit == scales)
    {
        return;
    }
    m_bScalesPageToFit = scales;
    if (m_pDocument != nullptr && m_pDocument->hasDocument())
    {
        scheduleRelayout();
    }
}

CAImage* UIWebViewWrapper::getWebViewImage()
{
    if (m_pDocument == nullptr || !m_pDocument->hasDocument() || m_pPageView == nullptr)
    {
        return nullptr;
    }
    DRect area = m_pPageView->getVisibleRect();
    if (!(area.size.width > 0.0f) || !(area.size.height > 0.0f))
    {
        area = DRect(0, 0, m_obFrame.size.width * 2.0f, m_obFrame.size.height * 2.0f);
    }
    return m_pPageView->renderArea(area);
}

// ---------------------------------------------------------------- host side

void UIWebViewWrapper::setVisibleRect(const DRect& rect)
{
    if (m_pPageView != nullptr)
    {
        m_pPageView->setVisibleRect(rect);
    }
}

void UIWebViewWrapper::tapPage(const DPoint& point)
{
    if (m_bClosed || !m_bVisible || m_pDocument == nullptr || !m_pDocument->hasDocument())
    {
        return;
    }
    const DPoint p = m_pPageView->toDocumentPoint(point);
    // The link is followed once the document is done with the click: the
    // navigation may replace the document.
    m_sClickedUrl.clear();
    m_pDocument->click(static_cast<int>(p.x), static_cast<int>(p.y));
    std::string url;
    url.swap(m_sClickedUrl);
    if (!url.empty())
    {
        followLink(url);
    }
}

void UIWebViewWrapper::followLink(const std::string& url)
{
    std::string target = url;
    if (m_pDocument != nullptr && m_pDocument->hasDocument())
    {
        const std::string resolved = m_pDocument->resolveUrl(url);
        if (!resolved.empty())
        {
            target = resolved;
        }
    }
    Navigation nav;
    nav.kind = NavigationUrl;
    nav.url = target;
    navigate(nav, CauseLink, MovePush, -1);
}

const std::string& UIWebViewWrapper::getTitle() const
{
    static const std::string empty;
    return (m_pDocument != nullptr && m_pDocument->hasDocument()) ? m_pDocument->getTitle() : empty;
}

int UIWebViewWrapper::getPageWidth() const
{
    return m_pDocument != nullptr ? m_pDocument->getWidth() : 0;
}

int UIWebViewWrapper::getPageHeight() const
{
    return m_pDocument != nullptr ? m_pDocument->getHeight() : 0;
}

// ---------------------------------------------------------------- loading

std::string UIWebViewWrapper::fileUrl(const std::string& path)
{
    std::string url = "file://";
    for (char c : path)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x21 || c == '%' || c == '#' || c == '?' || u == 0x7F)
        {
            static const char digits[] = "0123456789ABCDEF";
            url += '%';
            url += digits[u >> 4];
            url += digits[u & 15];
        }
        else
        {
            url += c;
        }
    }
    return url;
}

float UIWebViewWrapper::viewportWidth() const
{
    return m_obFrame.size.width >= 1.0f ? m_obFrame.size.width : 320.0f;
}

float UIWebViewWrapper::viewportHeight() const
{
    return m_obFrame.size.height >= 1.0f ? m_obFrame.size.height : 480.0f;
}

void UIWebViewWrapper::navigate(const Navigation& nav, NavigationCause cause, HistoryMove move, int historyIndex)
{
    if (m_bClosed)
    {
        return;
    }
    setupWebView();
    LoadRecord record;
    record.kind = nav.kind;
    record.cause = cause;
    record.url = nav.url;
    record.path = nav.path;
    record.html = nav.html;
    m_loadRecords.push_back(record);

    // Kept alive through the delegate's answers, which may drop the view.
    retain();
    if (nav.kind == NavigationUrl)
    {
        const std::string scheme = schemeOf(nav.url);
        // An empty script scheme matches nothing.
        if (!m_sJsScheme.empty() && scheme == m_sJsScheme)
        {
            if (m_pDelegate != nullptr)
            {
                m_pDelegate->wrapperJsSchemeCalled(this, nav.url);
            }
            release();
            return;
        }
        // Scripts are never run: a script link goes nowhere.
        if (scheme == "javascript")
        {
            release();
            return;
        }
    }
    const bool allowed = m_pDelegate == nullptr || m_pDelegate->wrapperShouldLoadUrl(this, nav.url);
    if (allowed && !m_bClosed)
    {
        startLoad(nav, move, historyIndex);
    }
    release();
}

void UIWebViewWrapper::startLoad(const Navigation& nav, HistoryMove move, int historyIndex)
{
    stopLoading();
    m_load = Load();
    m_load.serial = ++m_uSerial;
    m_load.nav = nav;
    m_load.move = move;
    m_load.historyIndex = historyIndex;
    m_bLoading = true;

    switch (nav.kind)
    {
    case NavigationUrl:
    {
        const std::string scheme = schemeOf(nav.url);
        if (scheme == "http" || scheme == "https")
        {
            CAHttpClient* client = CAHttpClient::getInstance(kHttpClientIndex);
            CAHttpRequest* request = CAHttpRequest::create();
            if (client == nullptr || request == nullptr)
            {
                finishLoad(false, std::string());
                return;
            }
            request->setRequestType(CAHttpRequest::HttpRequestGet);
            request->setUrl(nav.url.c_str());
            request->setRequestTag((kPageTag + std::to_string(m_load.serial)).c_str());
            request->setResponseCallback(this, httpresponse_selector(UIWebViewWrapper::onPageResponse));
            client->send(request);
            return;
        }
        if (lowerAscii(nav.url) == "about:blank")
        {
            finishLoad(true, std::string());
            return;
        }
        // A "file:" URL is read only through loadFile; other schemes are
        // not served here.
        finishLoad(false, std::string());
        return;
    }
    case NavigationFile:
    {
        // A relative path was found nowhere: it is not read from the
        // working directory.
        std::string text;
        const bool ok = !nav.path.empty() && nav.path[0] == '/' &&
                        CAFileHelpers::readRegularFile(nav.path, &text, kMaxResourceSize);
        if (!ok)
        {
            finishLoad(false, std::string());
            return;
        }
        bool picture = false;
        std::string html = pageHtmlOf(text, std::string(), nav.url, &picture);
        finishLoad(true, html);
        return;
    }
    case NavigationHtml:
        finishLoad(true, nav.html);
        return;
    }
}

void UIWebViewWrapper::finishLoad(bool ok, const std::string& html)
{
    m_load.done = true;
    m_load.ok = ok;
    m_load.html = html;
    // The outcome reaches the delegate from the frame loop, never from inside
    // the call that started the load.
    CAScheduler::unschedule(schedule_selector(UIWebViewWrapper::deliverPending), this);
    CAScheduler::schedule(schedule_selector(UIWebViewWrapper::deliverPending), this, 0.0f, 0, 0.0f, false);
}

void UIWebViewWrapper::deliverPending(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(UIWebViewWrapper::deliverPending), this);
    if (!m_bClosed && m_bLoading && m_load.done)
    {
        deliver();
    }
}

void UIWebViewWrapper::onPageResponse(CAHttpClient* client, CAHttpResponse* response)
{
    (void)client;
    if (m_bClosed || response == nullptr || response->getHttpRequest() == nullptr)
    {
        return;
    }
    const std::string tag = response->getHttpRequest()->getRequestTag();
    if (!m_bLoading || m_load.done || tag != kPageTag + std::to_string(m_load.serial))
    {
        return;
    }
    if (!response->isSucceed())
    {
        logMessage("web page %s failed: status %d %s", m_load.nav.url.c_str(), response->getResponseCode(),
                   response->getErrorBuffer());
        m_load.done = true;
        m_load.ok = false;
        deliver();
        return;
    }
    const std::vector<char>* data = response->getResponseData();
    const std::string body(data->begin(), data->end());
    bool picture = false;
    const std::string html =
        pageHtmlOf(body, contentTypeOf(*response->getResponseHeader()), m_load.nav.url, &picture);
    if (picture)
    {
        // The picture page shows the bytes just fetched.
        std::string key;
        if (imageAllowed(m_load.nav.url, &key))
        {
            CAImage::createWithDataAndKey(reinterpret_cast<const unsigned char*>(body.data()),
                                          static_cast<unsigned long>(body.size()), key);
        }
    }
    m_load.done = true;
    m_load.ok = true;
    m_load.html = html;
    deliver();
}

void UIWebViewWrapper::deliver()
{
    const Load load = m_load;
    m_load.done = false;
    m_bLoading = false;
    retain();
    if (!load.ok)
    {
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->wrapperDidFailLoading(this, load.nav.url);
        }
        release();
        return;
    }
    if (CAHtmlDocument::exceedsNesting(load.html))
    {
        // The page shown stays: this one cannot be laid out safely.
        logMessage("web page %s refused: elements nested too deep", load.nav.url.c_str());
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->wrapperDidFailLoading(this, load.nav.url);
        }
        release();
        return;
    }
    m_load = load;
    commit();
    m_load = Load();
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        m_pDelegate->wrapperDidFinishLoading(this, load.nav.url);
    }
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        const std::string title = evaluateJS("document.title");
        if (!m_bClosed && m_pDelegate != nullptr)
        {
            m_pDelegate->wrapperTitleLoaded(this, title);
        }
    }
    release();
}

void UIWebViewWrapper::commit()
{
    const Navigation& nav = m_load.nav;
    m_sCurrentUrl = nav.url;
    m_sCurrentHtml = m_load.html;
    m_eCurrentKind = nav.kind;
    m_sPageFolder.clear();
    if (nav.kind == NavigationFile)
    {
        const std::string real = realPathOf(nav.path);
        const std::string::size_type slash = real.rfind('/');
        if (slash != std::string::npos)
        {
            m_sPageFolder = real.substr(0, slash + 1);
        }
    }
    m_pendingImages.clear();
    m_requestedImages.clear();
    m_failedImages.clear();
    CAScheduler::unschedule(schedule_selector(UIWebViewWrapper::relayoutStep), this);

    std::string documentUrl = nav.kind == NavigationHtml ? nav.baseUrl : nav.url;
    if (!m_pDocument->load(m_load.html, documentUrl))
    {
        // Text that cannot be read shows as an empty page.
        m_pDocument->load(std::string(), documentUrl);
    }

    switch (m_load.move)
    {
    case MovePush:
        if (m_nHistoryIndex + 1 < static_cast<int>(m_history.size()))
        {
            m_history.erase(m_history.begin() + (m_nHistoryIndex + 1), m_history.end());
        }
        m_history.push_back(nav);
        m_nHistoryIndex = static_cast<int>(m_history.size()) - 1;
        break;
    case MoveTo:
        if (m_load.historyIndex >= 0 && m_load.historyIndex < static_cast<int>(m_history.size()))
        {
            m_nHistoryIndex = m_load.historyIndex;
        }
        break;
    case MoveStay:
        break;
    }
    layoutPage(true);
}

void UIWebViewWrapper::layoutPage(bool newPage)
{
    if (m_pDocument == nullptr || !m_pDocument->hasDocument())
    {
        return;
    }
    const float width = viewportWidth();
    m_pDocument->layout(static_cast<int>(width), static_cast<int>(viewportHeight()));
    float zoom = 1.0f;
    const int pageWidth = m_pDocument->getWidth();
    if (m_bScalesPageToFit && pageWidth > width)
    {
        zoom = std::max(width / static_cast<float>(pageWidth), 0.1f);
    }
    m_pPageView->updatePage(2.0f * zoom, width * 2.0f);
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        m_pDelegate->wrapperPageChanged(this, newPage);
    }
}

void UIWebViewWrapper::scheduleRelayout()
{
    if (m_bClosed)
    {
        return;
    }
    CAScheduler::unschedule(schedule_selector(UIWebViewWrapper::relayoutStep), this);
    CAScheduler::schedule(schedule_selector(UIWebViewWrapper::relayoutStep), this, 0.0f, 0, 0.0f, false);
}

void UIWebViewWrapper::relayoutStep(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(UIWebViewWrapper::relayoutStep), this);
    if (!m_bClosed)
    {
        retain();
        layoutPage(false);
        release();
    }
}

// ---------------------------------------------------------------- pictures

bool UIWebViewWrapper::imageAllowed(const std::string& url, std::string* key) const
{
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https")
    {
        const std::string::size_type hash = url.find('#');
        *key = hash == std::string::npos ? url : url.substr(0, hash);
        return true;
    }
    if (scheme == "file" && m_eCurrentKind == NavigationFile && !m_sPageFolder.empty())
    {
        // Only files of the page's own folder (or below it), links resolved.
        const std::string real = realPathOf(pathOfFileUrl(url));
        if (!real.empty() && real.compare(0, m_sPageFolder.size(), m_sPageFolder) == 0)
        {
            *key = real;
            return true;
        }
    }
    return false;
}

CAImage* UIWebViewWrapper::htmlImageForUrl(const std::string& url)
{
    std::string key;
    if (!imageAllowed(url, &key))
    {
        return nullptr;
    }
    return CAImageCache::getInstance()->imageForKey(key);
}

void UIWebViewWrapper::htmlLoadImage(const std::string& url)
{
    std::string key;
    if (m_bClosed || !imageAllowed(url, &key) || CAImageCache::getInstance()->imageForKey(key) != nullptr ||
        m_requestedImages.count(key) != 0 || m_requestedImages.size() >= kMaxImagesPerPage)
    {
        return;
    }
    m_requestedImages.insert(key);
    m_pendingImages.insert(key);
    if (schemeOf(url) == "file")
    {
        CAImageCache::getInstance()->addImageAsync(key, this, image_loaded_selector(UIWebViewWrapper::onFileImageLoaded));
        return;
    }
    CAHttpClient* client = CAHttpClient::getInstance(kHttpClientIndex);
    CAHttpRequest* request = CAHttpRequest::create();
    if (client == nullptr || request == nullptr)
    {
        m_pendingImages.erase(key);
        return;
    }
    request->setRequestType(CAHttpRequest::HttpRequestGet);
    request->setUrl(key.c_str());
    request->setRequestTag((kImageTag + key).c_str());
    request->setResponseCallback(this, httpresponse_selector(UIWebViewWrapper::onImageResponse));
    client->send(request);
}

void UIWebViewWrapper::onImageResponse(CAHttpClient* client, CAHttpResponse* response)
{
    (void)client;
    if (response == nullptr || response->getHttpRequest() == nullptr)
    {
        return;
    }
    const std::string tag = response->getHttpRequest()->getRequestTag();
    if (tag.compare(0, sizeof(kImageTag) - 1, kImageTag) != 0)
    {
        return;
    }
    const std::string key = tag.substr(sizeof(kImageTag) - 1);
    if (m_pendingImages.erase(key) == 0 || m_bClosed)
    {
        // Not asked for by the page shown now.
        return;
    }
    const std::vector<char>* data = response->getResponseData();
    CAImage* image = nullptr;
    if (response->isSucceed() && data != nullptr && !data->empty())
    {
        image = CAImage::createWithDataAndKey(reinterpret_cast<const unsigned char*>(data->data()),
                                              static_cast<unsigned long>(data->size()), key);
    }
    if (image == nullptr)
    {
        m_failedImages.insert(key);
        return;
    }
    scheduleRelayout();
}

void UIWebViewWrapper::onFileImageLoaded(CAObject* image)
{
    for (auto it = m_pendingImages.begin(); it != m_pendingImages.end(); ++it)
    {
        if (CAImageCache::getInstance()->imageForKey(*it) == image)
        {
            m_pendingImages.erase(it);
            break;
        }
    }
    scheduleRelayout();
}

void UIWebViewWrapper::htmlAnchorClicked(const std::string& url)
{
    m_sClickedUrl = url;
}

bool UIWebViewWrapper::htmlStyleSheet(const std::string& url, std::string& text)
{
    std::string key;
    if (schemeOf(url) != "file" || !imageAllowed(url, &key))
    {
        return false;
    }
    std::string sheet;
    if (!CAFileHelpers::readRegularFile(key, &sheet, kMaxStyleSheetSize))
    {
        return false;
    }
    text = isValidUtf8(sheet) ? sheet : repairUtf8(sheet);
    return true;
}

} // namespace CAKit

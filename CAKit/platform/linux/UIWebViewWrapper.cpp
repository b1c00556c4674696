#include "CAKit/platform/linux/UIWebViewWrapper.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CAWebEngine.h"
#include "CAKit/platform/linux/CAWebFrameImage.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

const double UIWebViewWrapper::kScriptTimeLimit = 5.0;

namespace {

// Main thread only.
std::vector<UIWebViewWrapper*>& liveWrappers()
{
    static std::vector<UIWebViewWrapper*> wrappers;
    return wrappers;
}

unsigned long s_serial = 0;

// The wrapper of a serial, when it is still alive: engine callbacks that may
// come after their wrapper went carry the serial, never the pointer.
UIWebViewWrapper* wrapperOf(unsigned long serial)
{
    for (UIWebViewWrapper* wrapper : liveWrappers())
    {
        if (wrapper->getSerial() == serial)
        {
            return wrapper;
        }
    }
    return nullptr;
}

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
    const std::string::size_type colon = url.find(':');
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

float screenScale()
{
    const float scale = getDeviceConfiguration().screenScale;
    return scale > 0.0f ? scale : 1.0f;
}

std::uint32_t nowMillis()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// --------------------------------------------------------------- backend

// What the page's view backend calls: it may outlive its wrapper (the
// engine lets go of a page when it likes), so it finds the wrapper by serial.
struct Backend
{
    unsigned long serial = 0;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
};

void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
{
    Backend* backend = static_cast<Backend*>(data);
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    if (shm != nullptr)
    {
        if (UIWebViewWrapper* wrapper = wrapperOf(backend->serial))
        {
            wl_shm_buffer_begin_access(shm);
            const std::uint32_t format = wl_shm_buffer_get_format(shm);
            if (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888)
            {
                wrapper->onFrame(static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm)),
                                 wl_shm_buffer_get_width(shm), wl_shm_buffer_get_height(shm),
                                 wl_shm_buffer_get_stride(shm), format == WL_SHM_FORMAT_XRGB8888);
            }
            wl_shm_buffer_end_access(shm);
        }
    }
    // The copy is ours: the engine may draw the next frame at once.
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(backend->exportable, buffer);
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(backend->exportable);
}

const wpe_view_backend_exportable_fdo_client kBackendClient = {nullptr, nullptr, exportShmBuffer, nullptr, nullptr};

void destroyBackend(gpointer data)
{
    Backend* backend = static_cast<Backend*>(data);
    wpe_view_backend_exportable_fdo_destroy(backend->exportable);
    delete backend;
}

// --------------------------------------------------------------- signals

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data)
{
    UIWebViewWrapper* wrapper = static_cast<UIWebViewWrapper*>(data);
    switch (type)
    {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        return wrapper->onNavigation(decision, false) ? TRUE : FALSE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        return wrapper->onNavigation(decision, true) ? TRUE : FALSE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return wrapper->onResponse(decision) ? TRUE : FALSE;
    default:
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
}

void onLoadChangedSignal(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    static_cast<UIWebViewWrapper*>(data)->onLoadChanged(static_cast<int>(event));
}

gboolean onLoadFailedSignal(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    const bool cancelled = error != nullptr && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    static_cast<UIWebViewWrapper*>(data)->onLoadFailed(uri != nullptr ? uri : "", cancelled);
    return TRUE;
}

gboolean onTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data)
{
    logMessage("web page %s failed: certificate not trusted", uri != nullptr ? uri : "");
    static_cast<UIWebViewWrapper*>(data)->onLoadFailed(uri != nullptr ? uri : "", false);
    return TRUE;
}

void onProcessTerminatedSignal(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    static_cast<UIWebViewWrapper*>(data)->onProcessTerminated();
}

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    return TRUE;
}

WebKitWebView* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    // No new windows.
    return nullptr;
}

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer)
{
    // Nothing to show them on: alerts close, confirmations answer no,
    // prompts answer nothing.
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
        webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    {
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    }
    return TRUE;
}

gboolean onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer)
{
    webkit_authentication_request_cancel(request);
    return TRUE;
}

gboolean onFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer)
{
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}

// --------------------------------------------------------------- scripts

// One script's answer, filled by its callback (which may come after the
// wrapper went: it finds nothing to tell then).
struct ScriptAnswer
{
    bool done = false;
    bool abandoned = false;
    std::string text;
};

std::string textOf(JSCValue* value)
{
    if (value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value))
    {
        return std::string();
    }
    gchar* text = jsc_value_to_string(value);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

// The value of a finished script as text ("" for undefined, null or an
// exception); number, when given, gets its value as a number (0 for none).
std::string finishScript(GObject* source, GAsyncResult* result, double* number = nullptr)
{
    GError* error = nullptr;
    WebKitJavascriptResult* js = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::string text;
    if (number != nullptr)
    {
        *number = 0;
    }
    if (js != nullptr)
    {
        JSCValue* value = webkit_javascript_result_get_js_value(js);
        text = textOf(value);
        if (number != nullptr && value != nullptr && jsc_value_is_number(value))
        {
            *number = jsc_value_to_double(value);
        }
        webkit_javascript_result_unref(js);
    }
    if (error != nullptr)
    {
        g_error_free(error);
    }
    return text;
}

void onScriptFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    ScriptAnswer* answer = static_cast<ScriptAnswer*>(data);
    answer->text = finishScript(source, result);
    answer->done = true;
    if (answer->abandoned)
    {
        delete answer;
    }
}

// A script the wrapper asks of its page, answered to the wrapper of that
// serial when it still lives.
struct WrapperQuery
{
    unsigned long serial = 0;
};

void onTitleFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    WrapperQuery* query = static_cast<WrapperQuery*>(data);
    const std::string title = finishScript(source, result);
    if (UIWebViewWrapper* wrapper = wrapperOf(query->serial))
    {
        wrapper->onTitleAnswer(title);
    }
    delete query;
}

void onFitFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    WrapperQuery* query = static_cast<WrapperQuery*>(data);
    double pageWidth = 0;
    finishScript(source, result, &pageWidth);
    UIWebViewWrapper* wrapper = wrapperOf(query->serial);
    delete query;
    if (wrapper == nullptr || wrapper->getWebKitView() == nullptr || !wrapper->isScalesPageToFit())
    {
        return;
    }
    // scrollWidth was measured unzoomed (fitPage sets zoom 1 first).
    WebKitWebView* view = wrapper->getWebKitView();
    const double width = wrapper->getFrame().size.width;
    double fit = 1.0;
    if (width >= 1.0 && pageWidth > width + 0.5)
    {
        fit = std::max(width / pageWidth, 0.1);
    }
    if (std::fabs(fit - webkit_web_view_get_zoom_level(view)) > 0.001)
    {
        webkit_web_view_set_zoom_level(view, fit);
    }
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
    : m_uSerial(++s_serial)
    , m_pDelegate(nullptr)
    , m_pHostView(nullptr)
    , m_pView(nullptr)
    , m_pInput(nullptr)
    , m_pBackend(nullptr)
    , m_bVisible(true)
    , m_bClosed(false)
    , m_bScalesPageToFit(true)
    , m_obFrame(0, 0, 0, 0)
    , m_uPushedFrameCount(0)
    , m_bAwaitingStart(false)
    , m_bFailed(false)
    , m_bStopped(false)
    , m_nTitlesPending(0)
    , m_nFrameWidth(0)
    , m_nFrameHeight(0)
    , m_bFrameDirty(false)
    , m_uReceivedFrames(0)
    , m_pFrameImage(nullptr)
{
    liveWrappers().push_back(this);
}

UIWebViewWrapper::~UIWebViewWrapper()
{
    std::vector<UIWebViewWrapper*>& live = liveWrappers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_pView != nullptr)
    {
        g_signal_handlers_disconnect_by_data(m_pView, this);
        webkit_web_view_stop_loading(m_pView);
        g_object_unref(m_pView);
        m_pView = nullptr;
    }
    if (m_pInput != nullptr)
    {
        CAWebInputMethod::detach(m_pInput);
        g_object_unref(m_pInput);
        m_pInput = nullptr;
    }
    CC_SAFE_RELEASE_NULL(m_pFrameImage);
}

void UIWebViewWrapper::close()
{
    m_bClosed = true;
    m_bStopped = true;
    m_pDelegate = nullptr;
    m_pHostView = nullptr;
    if (m_pView != nullptr)
    {
        webkit_web_view_stop_loading(m_pView);
    }
}

// ---------------------------------------------------------------- adaptor

bool UIWebViewWrapper::setupWebView()
{
    if (m_pView != nullptr)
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
    Backend* backend = new Backend();
    backend->serial = m_uSerial;
    const std::uint32_t width = m_obFrame.size.width >= 1.0f ? static_cast<std::uint32_t>(m_obFrame.size.width) : 320;
    const std::uint32_t height =
        m_obFrame.size.height >= 1.0f ? static_cast<std::uint32_t>(m_obFrame.size.height) : 480;
    backend->exportable = wpe_view_backend_exportable_fdo_create(&kBackendClient, backend, width, height);
    if (backend->exportable == nullptr)
    {
        delete backend;
        return false;
    }
    m_pBackend = backend;
    wpe_view_backend* wpeBackend = wpe_view_backend_exportable_fdo_get_view_backend(backend->exportable);
    WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(wpeBackend, destroyBackend, backend);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    // The shop's pages are Chinese: text that names no encoding is UTF-8.
    webkit_settings_set_default_charset(settings, "UTF-8");
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);

    m_pView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context",
                                           engine->getContext(), "settings", settings, nullptr));
    g_object_unref(settings);
    m_pInput = CAWebInputMethod::create(this);
    webkit_web_view_set_input_method_context(m_pView, m_pInput);

    g_signal_connect(m_pView, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(m_pView, "load-changed", G_CALLBACK(onLoadChangedSignal), this);
    g_signal_connect(m_pView, "load-failed", G_CALLBACK(onLoadFailedSignal), this);
    g_signal_connect(m_pView, "load-failed-with-tls-errors", G_CALLBACK(onTlsErrors), this);
    g_signal_connect(m_pView, "web-process-terminated", G_CALLBACK(onProcessTerminatedSignal), this);
    g_signal_connect(m_pView, "permission-request", G_CALLBACK(onPermissionRequest), this);
    g_signal_connect(m_pView, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(m_pView, "script-dialog", G_CALLBACK(onScriptDialog), this);
    g_signal_connect(m_pView, "authenticate", G_CALLBACK(onAuthenticate), this);
    g_signal_connect(m_pView, "run-file-chooser", G_CALLBACK(onFileChooser), this);

    applySize();
    applyActivity();
    return true;
}

void UIWebViewWrapper::applySize()
{
    if (m_pBackend == nullptr || m_obFrame.size.width < 1.0f || m_obFrame.size.height < 1.0f)
    {
        return;
    }
    wpe_view_backend* backend =
        wpe_view_backend_exportable_fdo_get_view_backend(static_cast<Backend*>(m_pBackend)->exportable);
    wpe_view_backend_dispatch_set_device_scale_factor(backend, screenScale());
    wpe_view_backend_dispatch_set_size(backend, static_cast<std::uint32_t>(std::lround(m_obFrame.size.width)),
                                       static_cast<std::uint32_t>(std::lround(m_obFrame.size.height)));
}

void UIWebViewWrapper::applyActivity()
{
    if (m_pBackend == nullptr)
    {
        return;
    }
    wpe_view_backend* backend =
        wpe_view_backend_exportable_fdo_get_view_backend(static_cast<Backend*>(m_pBackend)->exportable);
    // Without "visible" the engine draws no frames (and runs no animation
    // frames): a hidden page costs nothing.
    const std::uint32_t states =
        wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window;
    if (m_bVisible)
    {
        wpe_view_backend_add_activity_state(backend, states);
    }
    else
    {
        wpe_view_backend_remove_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused);
    }
}

void UIWebViewWrapper::setVisible(bool visible)
{
    if (m_bVisible == visible)
    {
        return;
    }
    m_bVisible = visible;
    applyActivity();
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
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr)
    {
        return "file://" + path;
    }
    std::string result = uri;
    g_free(uri);
    return result;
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

void UIWebViewWrapper::loadUrl(const std::string& url)
{
    record(NavigationUrl, url, std::string(), std::string());
    if (m_bClosed)
    {
        return;
    }
    if (!setupWebView())
    {
        fail(url);
        return;
    }
    m_bAwaitingStart = true;
    webkit_web_view_load_uri(m_pView, url.c_str());
}

void UIWebViewWrapper::loadFile(const std::string& path)
{
    const std::string url = fileUrl(path);
    record(NavigationFile, url, path, std::string());
    if (m_bClosed)
    {
        return;
    }
    // A relative path was found nowhere: it is not read from the working
    // directory.
    if (!setupWebView() || path.empty() || path[0] != '/')
    {
        fail(url);
        return;
    }
    m_ownFileUrls.insert(withoutFragment(url));
    m_bAwaitingStart = true;
    webkit_web_view_load_uri(m_pView, url.c_str());
}

void UIWebViewWrapper::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    const std::string url = baseUrl.empty() ? std::string("about:blank") : baseUrl;
    record(NavigationHtml, url, std::string(), html);
    if (m_bClosed)
    {
        return;
    }
    if (!setupWebView())
    {
        fail(url);
        return;
    }
    m_bAwaitingStart = true;
    webkit_web_view_load_html(m_pView, html.c_str(), baseUrl.empty() ? nullptr : baseUrl.c_str());
}

void UIWebViewWrapper::stopLoading()
{
    m_bAwaitingStart = false;
    m_bStopped = true;
    if (m_pView != nullptr)
    {
        webkit_web_view_stop_loading(m_pView);
    }
}

void UIWebViewWrapper::reload()
{
    if (m_pView != nullptr && !m_bClosed && !m_sCurrentUrl.empty())
    {
        record(NavigationReload, m_sCurrentUrl, std::string(), std::string());
        m_bAwaitingStart = true;
        webkit_web_view_reload(m_pView);
    }
}

void UIWebViewWrapper::goBack()
{
    if (canGoBack() && !m_bClosed)
    {
        record(NavigationHistory, std::string(), std::string(), std::string());
        m_bAwaitingStart = true;
        webkit_web_view_go_back(m_pView);
    }
}

void UIWebViewWrapper::goForward()
{
    if (canGoForward() && !m_bClosed)
    {
        record(NavigationHistory, std::string(), std::string(), std::string());
        m_bAwaitingStart = true;
        webkit_web_view_go_forward(m_pView);
    }
}

bool UIWebViewWrapper::canGoBack() const
{
    return m_pView != nullptr && webkit_web_view_can_go_back(m_pView);
}

bool UIWebViewWrapper::canGoForward() const
{
    return m_pView != nullptr && webkit_web_view_can_go_forward(m_pView);
}

std::string UIWebViewWrapper::evaluateJS(const std::string& script)
{
    if (!setupWebView() || m_bClosed)
    {
        return std::string();
    }
    retain();
    ScriptAnswer* answer = new ScriptAnswer();
    webkit_web_view_run_javascript(m_pView, script.c_str(), nullptr, onScriptFinished, answer);
    const bool answered = CAWebEngine::getInstance()->pumpUntil([answer] { return answer->done; }, kScriptTimeLimit);
    std::string text;
    if (answered)
    {
        text = answer->text;
        delete answer;
    }
    else
    {
        // The callback frees it when it comes.
        answer->abandoned = true;
        logMessage("web page %s: no answer to a script within %.0f s; its process is ended", m_sCurrentUrl.c_str(),
                   kScriptTimeLimit);
        if (m_pView != nullptr)
        {
            webkit_web_view_terminate_web_process(m_pView);
        }
    }
    release();
    return text;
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
    if (m_pView == nullptr)
    {
        return;
    }
    if (scales)
    {
        fitPage();
    }
    else
    {
        webkit_web_view_set_zoom_level(m_pView, 1.0);
    }
}

double UIWebViewWrapper::getZoom() const
{
    return m_pView != nullptr ? webkit_web_view_get_zoom_level(m_pView) : 1.0;
}

void UIWebViewWrapper::fitPage()
{
    if (m_pView == nullptr || !m_bScalesPageToFit)
    {
        return;
    }
    // Measured at zoom 1: a page's width in CSS pixels, whatever zoom the
    // page before it had.
    webkit_web_view_set_zoom_level(m_pView, 1.0);
    WrapperQuery* query = new WrapperQuery();
    query->serial = m_uSerial;
    webkit_web_view_run_javascript(m_pView, "document.documentElement ? document.documentElement.scrollWidth : 0",
                                   nullptr, onFitFinished, query);
}

CAImage* UIWebViewWrapper::getWebViewImage()
{
    if (m_frame.empty() || m_nFrameWidth <= 0 || m_nFrameHeight <= 0)
    {
        return nullptr;
    }
    return CAImage::createWithRawData(m_frame.data(), CAImagePixelFormat_RGBA8888,
                                      static_cast<unsigned int>(m_nFrameWidth),
                                      static_cast<unsigned int>(m_nFrameHeight));
}

// ---------------------------------------------------------------- frames

void UIWebViewWrapper::onFrame(const unsigned char* bgra, int width, int height, int stride, bool opaque)
{
    if (bgra == nullptr || width <= 0 || height <= 0 || stride < width * 4)
    {
        return;
    }
    ++m_uReceivedFrames;
    m_frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    unsigned char* out = m_frame.data();
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* in = bgra + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x, in += 4, out += 4)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = opaque ? 255 : in[3];
        }
    }
    m_nFrameWidth = width;
    m_nFrameHeight = height;
    m_bFrameDirty = true;
}

void UIWebViewWrapper::pump()
{
    if (CAWebEngine* engine = CAWebEngine::peekInstance())
    {
        engine->pump();
    }
    if (!m_bFrameDirty || m_bClosed)
    {
        return;
    }
    if (m_pFrameImage == nullptr)
    {
        m_pFrameImage = CAWebFrameImage::create();
        m_pFrameImage->retain();
    }
    if (m_pFrameImage->updateFrame(m_frame.data(), static_cast<unsigned int>(m_nFrameWidth),
                                   static_cast<unsigned int>(m_nFrameHeight)))
    {
        m_bFrameDirty = false;
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->wrapperFrameChanged(this);
        }
    }
}

// ---------------------------------------------------------------- navigation

bool UIWebViewWrapper::onNavigation(void* decisionPointer, bool newWindow)
{
    WebKitPolicyDecision* decision = static_cast<WebKitPolicyDecision*>(decisionPointer);
    WebKitNavigationPolicyDecision* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = action != nullptr ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string url = uri != nullptr ? uri : "";
    if (newWindow)
    {
        // No new windows: a link meant for one goes nowhere.
        webkit_policy_decision_ignore(decision);
        return true;
    }
    retain();
    const std::string scheme = schemeOf(url);
    bool allowed = true;
    bool refusedForSafety = false;
    if (!m_sJsScheme.empty() && scheme == m_sJsScheme)
    {
        allowed = false;
        if (!m_bClosed && m_pDelegate != nullptr)
        {
            m_pDelegate->wrapperJsSchemeCalled(this, url);
        }
    }
    else
    {
        allowed = m_bClosed || m_pDelegate == nullptr || m_pDelegate->wrapperShouldLoadUrl(this, url);
        if (allowed)
        {
            const bool web = scheme == "http" || scheme == "https";
            // about:blank and about:srcdoc: empty pages and frames.
            const bool blank = lowerAscii(url) == "about:blank" || lowerAscii(url) == "about:srcdoc";
            const bool ownFile = scheme == "file" && m_ownFileUrls.count(withoutFragment(url)) != 0;
            refusedForSafety = !(web || blank || ownFile);
            allowed = !refusedForSafety;
        }
    }
    // A redirect goes on with the load that started already.
    const bool redirect = action != nullptr && webkit_navigation_action_is_redirect(action);
    if (allowed && !m_bClosed)
    {
        m_bAwaitingStart = m_bAwaitingStart || !redirect;
        webkit_policy_decision_use(decision);
    }
    else
    {
        m_bAwaitingStart = false;
        webkit_policy_decision_ignore(decision);
        if (refusedForSafety)
        {
            logMessage("web page: navigation to %s refused", url.c_str());
            fail(url);
        }
    }
    release();
    return true;
}

bool UIWebViewWrapper::onResponse(void* decisionPointer)
{
    WebKitPolicyDecision* decision = static_cast<WebKitPolicyDecision*>(decisionPointer);
    WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
    // Only the page's own document is judged here (a frame inside it is
    // the page's business): its address is the page's address.
    const char* answerUri = answer != nullptr ? webkit_uri_response_get_uri(answer) : nullptr;
    const char* pageUri = m_pView != nullptr ? webkit_web_view_get_uri(m_pView) : nullptr;
    if (answerUri == nullptr || pageUri == nullptr || withoutFragment(answerUri) != withoutFragment(pageUri))
    {
        webkit_policy_decision_use(decision);
        return true;
    }
    const guint status = answer != nullptr ? webkit_uri_response_get_status_code(answer) : 0;
    // A page the server does not give, or that is no page (a download),
    // fails: the engine reports it.
    if (status >= 400 || !webkit_response_policy_decision_is_mime_type_supported(response))
    {
        webkit_policy_decision_ignore(decision);
        return true;
    }
    webkit_policy_decision_use(decision);
    return true;
}

void UIWebViewWrapper::onLoadChanged(int event)
{
    switch (event)
    {
    case WEBKIT_LOAD_STARTED:
        m_bAwaitingStart = false;
        m_bStopped = false;
        m_bFailed = false;
        break;
    case WEBKIT_LOAD_REDIRECTED:
        m_bAwaitingStart = false;
        break;
    case WEBKIT_LOAD_COMMITTED:
        if (m_pView != nullptr && webkit_web_view_get_uri(m_pView) != nullptr)
        {
            m_sCurrentUrl = webkit_web_view_get_uri(m_pView);
        }
        // A new document: the field that had the focus is gone.
        if (m_pInput != nullptr)
        {
            CAWebInputMethod::dropFocus(m_pInput);
        }
        break;
    case WEBKIT_LOAD_FINISHED:
    {
        if (m_bFailed)
        {
            m_bFailed = false;
            break;
        }
        const char* uri = m_pView != nullptr ? webkit_web_view_get_uri(m_pView) : nullptr;
        if (uri != nullptr)
        {
            m_sCurrentUrl = uri;
        }
        const std::string url = m_sCurrentUrl;
        retain();
        ++m_nTitlesPending;
        if (!m_bClosed && m_pDelegate != nullptr)
        {
            m_pDelegate->wrapperDidFinishLoading(this, url);
        }
        askTitle();
        fitPage();
        release();
        break;
    }
    default:
        break;
    }
}

void UIWebViewWrapper::askTitle()
{
    if (m_pView == nullptr)
    {
        --m_nTitlesPending;
        return;
    }
    WrapperQuery* query = new WrapperQuery();
    query->serial = m_uSerial;
    webkit_web_view_run_javascript(m_pView, "document.title", nullptr, onTitleFinished, query);
}

void UIWebViewWrapper::onTitleAnswer(const std::string& title)
{
    if (m_nTitlesPending > 0)
    {
        --m_nTitlesPending;
    }
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        m_pDelegate->wrapperTitleLoaded(this, title);
    }
}

void UIWebViewWrapper::onLoadFailed(const std::string& url, bool cancelled)
{
    m_bFailed = true;
    // A load stopped or replaced by a newer one is not a failure; one the
    // engine cancelled for its own reasons (a redirect it will not follow)
    // is.
    if (cancelled && (m_bStopped || m_bAwaitingStart))
    {
        return;
    }
    fail(url);
}

void UIWebViewWrapper::fail(const std::string& url)
{
    m_bAwaitingStart = false;
    retain();
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        m_pDelegate->wrapperDidFailLoading(this, url);
    }
    release();
}

void UIWebViewWrapper::onProcessTerminated()
{
    logMessage("web page %s: its process ended", m_sCurrentUrl.c_str());
    m_bFailed = true;
    m_touches.clear();
    if (m_pInput != nullptr)
    {
        CAWebInputMethod::dropFocus(m_pInput);
    }
    const std::string url = m_sCurrentUrl;
    fail(url);
}

bool UIWebViewWrapper::isLoading() const
{
    return m_bAwaitingStart || m_nTitlesPending > 0 || (m_pView != nullptr && webkit_web_view_is_loading(m_pView));
}

std::string UIWebViewWrapper::getTitle() const
{
    const char* title = m_pView != nullptr ? webkit_web_view_get_title(m_pView) : nullptr;
    return title != nullptr ? title : "";
}

// ---------------------------------------------------------------- input

void UIWebViewWrapper::touch(TouchPhase phase, int id, const DPoint& point)
{
    if (m_pBackend == nullptr || m_bClosed)
    {
        return;
    }
    const float scale = screenScale();
    const int x = static_cast<int>(std::lround(point.x * scale));
    const int y = static_cast<int>(std::lround(point.y * scale));
    auto found = std::find_if(m_touches.begin(), m_touches.end(), [id](const TouchPoint& p) { return p.id == id; });
    wpe_input_touch_event_type type = wpe_input_touch_event_type_motion;
    switch (phase)
    {
    case TouchBegan:
        type = wpe_input_touch_event_type_down;
        if (found == m_touches.end())
        {
            m_touches.push_back({id, x, y});
            found = m_touches.end() - 1;
        }
        break;
    case TouchMoved:
        if (found == m_touches.end())
        {
            return;
        }
        break;
    case TouchEnded:
    case TouchCancelled:
        type = wpe_input_touch_event_type_up;
        if (found == m_touches.end())
        {
            return;
        }
        break;
    }
    found->x = x;
    found->y = y;
    const std::uint32_t time = nowMillis();
    std::vector<wpe_input_touch_event_raw> points;
    for (const TouchPoint& p : m_touches)
    {
        wpe_input_touch_event_raw raw;
        raw.type = p.id == id ? type : wpe_input_touch_event_type_motion;
        raw.time = time;
        raw.id = p.id;
        raw.x = p.x;
        raw.y = p.y;
        points.push_back(raw);
    }
    wpe_input_touch_event event;
    event.touchpoints = points.data();
    event.touchpoints_length = points.size();
    event.type = type;
    event.id = id;
    event.time = time;
    event.modifiers = 0;
    wpe_view_backend* backend =
        wpe_view_backend_exportable_fdo_get_view_backend(static_cast<Backend*>(m_pBackend)->exportable);
    wpe_view_backend_dispatch_touch_event(backend, &event);
    if (type == wpe_input_touch_event_type_up)
    {
        m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(),
                                       [id](const TouchPoint& p) { return p.id == id; }),
                        m_touches.end());
    }
}

void UIWebViewWrapper::sendKey(unsigned int keysym)
{
    if (m_pBackend == nullptr || m_bClosed)
    {
        return;
    }
    wpe_view_backend* backend =
        wpe_view_backend_exportable_fdo_get_view_backend(static_cast<Backend*>(m_pBackend)->exportable);
    for (bool pressed : {true, false})
    {
        wpe_input_keyboard_event event;
        std::memset(&event, 0, sizeof(event));
        event.time = nowMillis();
        event.key_code = keysym;
        event.hardware_key_code = 0;
        event.pressed = pressed;
        event.modifiers = 0;
        wpe_view_backend_dispatch_keyboard_event(backend, &event);
    }
}

void UIWebViewWrapper::insertText(const std::string& text)
{
    if (text == "\n")
    {
        pressReturn();
        return;
    }
    if (m_pInput != nullptr)
    {
        CAWebInputMethod::commit(m_pInput, text);
    }
}

void UIWebViewWrapper::setMarkedText(const std::string& text)
{
    if (m_pInput != nullptr)
    {
        CAWebInputMethod::setPreedit(m_pInput, text);
    }
}

void UIWebViewWrapper::deleteBackward()
{
    sendKey(WPE_KEY_BackSpace);
}

void UIWebViewWrapper::pressReturn()
{
    sendKey(WPE_KEY_Return);
}

bool UIWebViewWrapper::isEditing() const
{
    return m_pInput != nullptr && CAWebInputMethod::hasFocus(m_pInput);
}

void UIWebViewWrapper::webInputFocusChanged(bool focused)
{
    if (!m_bClosed && m_pDelegate != nullptr)
    {
        m_pDelegate->wrapperEditingChanged(this, focused);
    }
}

} // namespace CAKit

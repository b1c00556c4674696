#include "CAKit/platform/linux/webengine/CAWebKitPage.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "CAKit/platform/linux/webengine/CAWebFileFilter.h"
#include "CAKit/platform/linux/webengine/CAWebKitEngine.h"

namespace CAKit {

namespace {

// Main thread only.
std::vector<CAWebKitPage*>& livePages()
{
    static std::vector<CAWebKitPage*> pages;
    return pages;
}

unsigned long s_serial = 0;

// The page of a serial when it still lives: what the engine calls back
// after a page went finds nothing.
CAWebKitPage* pageOf(unsigned long serial)
{
    return CAWebKitPage::find(serial);
}

std::uint32_t nowMillis()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// --------------------------------------------------------------- backend

struct Backend
{
    unsigned long serial = 0;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
};

wpe_view_backend* viewBackendOf(void* backend)
{
    return wpe_view_backend_exportable_fdo_get_view_backend(static_cast<Backend*>(backend)->exportable);
}

void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
{
    Backend* backend = static_cast<Backend*>(data);
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    CAWebKitPage* page = pageOf(backend->serial);
    if (shm != nullptr && page != nullptr)
    {
        wl_shm_buffer_begin_access(shm);
        const std::uint32_t format = wl_shm_buffer_get_format(shm);
        if (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888)
        {
            // The page's background is opaque (set at its making): so is
            // every frame, whatever the format says.
            page->client()->pageFrame(static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm)),
                                      wl_shm_buffer_get_width(shm), wl_shm_buffer_get_height(shm),
                                      wl_shm_buffer_get_stride(shm), true);
        }
        wl_shm_buffer_end_access(shm);
    }
    // The copy is the client's: the engine may draw the next frame at once.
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

// The page a signal is for, once the ends of its processes still to be told
// are told: what the engine tells now comes after them. Null when the page
// went meanwhile.
CAWebKitPage* readyPage(gpointer data)
{
    return CAWebKitPage::ready(static_cast<CAWebKitPage*>(data)->serial());
}

std::string requestUri(WebKitNavigationAction* action)
{
    WebKitURIRequest* request = action != nullptr ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    return uri != nullptr ? uri : "";
}

// A navigation as the client is asked about it: where to, and what the
// engine says of its cause as it decides it.
CAWebPageClient::Navigation navigationOf(WebKitNavigationAction* action, const CAWebKitPage& page, bool newWindow)
{
    CAWebPageClient::Navigation navigation;
    navigation.url = requestUri(action);
    navigation.newWindow = newWindow;
    navigation.asked = page.askedSerial();
    navigation.process = page.process();
    if (action == nullptr)
    {
        return navigation;
    }
    navigation.redirect = webkit_navigation_action_is_redirect(action) != FALSE;
    navigation.userGesture = webkit_navigation_action_is_user_gesture(action) != FALSE;
    switch (webkit_navigation_action_get_navigation_type(action))
    {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        navigation.type = CAWebPageClient::Navigation::Link;
        break;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        navigation.type = CAWebPageClient::Navigation::Form;
        break;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        navigation.type = CAWebPageClient::Navigation::History;
        break;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        navigation.type = CAWebPageClient::Navigation::Reload;
        break;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        navigation.type = CAWebPageClient::Navigation::FormAgain;
        break;
    default:
        navigation.type = CAWebPageClient::Navigation::Other;
        break;
    }
    return navigation;
}

// The address of a history item ("" for none).
std::string itemUri(WebKitBackForwardListItem* item)
{
    const char* uri = item != nullptr ? webkit_back_forward_list_item_get_uri(item) : nullptr;
    return uri != nullptr ? uri : "";
}

// Whether the engine can show an answer as a page: a type it has a view
// for, not sent to be saved as a file.
bool isShowable(WebKitResponsePolicyDecision* decision)
{
    if (!webkit_response_policy_decision_is_mime_type_supported(decision))
    {
        return false;
    }
    WebKitURIResponse* answer = webkit_response_policy_decision_get_response(decision);
    SoupMessageHeaders* headers = answer != nullptr ? webkit_uri_response_get_http_headers(answer) : nullptr;
    char* disposition = nullptr;
    if (headers == nullptr || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
    {
        return true;
    }
    const bool attachment = disposition != nullptr && g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return !attachment;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    const unsigned long serial = static_cast<CAWebKitPage*>(data)->serial();
    CAWebKitPage* page = CAWebKitPage::ready(serial);
    if (page == nullptr)
    {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    bool use = false;
    std::string inPlace;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const CAWebPageClient::Navigation navigation = navigationOf(action, *page, false);
        const std::string& url = navigation.url;
        const bool redirect = navigation.redirect;
        use = page->takeInPlaceNavigation(url, redirect) || page->client()->pageNavigation(navigation);
        page = pageOf(serial);
        if (use && page != nullptr)
        {
            page->navigationLetGo(url, redirect);
        }
    }
    else if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    {
        // Never a new window: a tapped link meant for one may load here.
        inPlace = page->newWindowNavigation(
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
    }
    else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    {
        // For the page and the frames inside it alike: a refused answer of
        // the page's own document fails its load.
        use = isShowable(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    }
    if (use)
    {
        webkit_policy_decision_use(decision);
    }
    else
    {
        webkit_policy_decision_ignore(decision);
    }
    // The client may have let the page go.
    page = pageOf(serial);
    if (page != nullptr && !inPlace.empty())
    {
        page->loadInPlace(inPlace);
    }
    return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    CAWebKitPage* page = readyPage(data);
    if (page == nullptr)
    {
        return;
    }
    switch (event)
    {
    case WEBKIT_LOAD_STARTED:
        page->started();
        page->client()->pageLoadEvent(CAWebPageClient::LoadStarted);
        break;
    case WEBKIT_LOAD_REDIRECTED:
        page->redirected();
        page->client()->pageLoadEvent(CAWebPageClient::LoadRedirected);
        break;
    case WEBKIT_LOAD_COMMITTED:
        page->committed();
        page->client()->pageLoadEvent(CAWebPageClient::LoadCommitted);
        break;
    case WEBKIT_LOAD_FINISHED:
    {
        // (After a failure: its end, also once the client asked another
        // load while told of the failure.)
        const bool ofFailure = page->isFailureFinish();
        page->finished();
        page->client()->pageLoadEvent(ofFailure ? CAWebPageClient::LoadFailureFinished
                                                : CAWebPageClient::LoadFinished);
        break;
    }
    }
}

// The engine tells no frame's resources apart from the page's, but for the
// page's main resource: the one its navigation started last asks for.
void onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*, gpointer data)
{
    const char* uri = webkit_web_resource_get_uri(resource);
    CAWebKitPage* page = readyPage(data);
    if (page == nullptr)
    {
        return;
    }
    // (A frame's document: the navigation let go there went on.)
    page->resourceStarted(uri != nullptr ? uri : "");
    if (webkit_web_view_get_main_resource(view) == resource)
    {
        page->mainResourceStarted(uri != nullptr ? uri : "");
    }
}

// The address without its fragment.
std::string documentOf(const std::string& url)
{
    return url.substr(0, url.find('#'));
}

// The page's address or whether it loads changed: it may have moved inside
// its document. (Also from inside a call that asks the engine for a load,
// which tells nothing: the engine loads then.)
void onAddressOrLoading(WebKitWebView*, GParamSpec*, gpointer data)
{

    const unsigned long serial = static_cast<CAWebKitPage*>(data)->serial();
    if (CAWebKitPage* page = CAWebKitPage::find(serial))
    {
        page->restedAt();
    }
    if (CAWebKitPage* page = CAWebKitPage::find(serial))
    {
        page->checkRest();
    }
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    const bool cancelled = error != nullptr && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    if (!cancelled)
    {
        // The engine's reason, so a failure seen once in a log can be traced.
        g_message("web page %s failed: %s (%s %d)", uri != nullptr ? uri : "", error != nullptr ? error->message : "",
                  error != nullptr ? g_quark_to_string(error->domain) : "", error != nullptr ? error->code : 0);
    }
    const unsigned long serial = static_cast<CAWebKitPage*>(data)->serial();
    if (CAWebKitPage* page = readyPage(data))
    {
        page->client()->pageLoadFailed(uri != nullptr ? uri : "",
                                       cancelled ? CAWebPageClient::FailureCancelled : CAWebPageClient::FailureOther);
    }
    // The engine tells the load finished next. (The client may have let the
    // page go.)
    if (CAWebKitPage* page = CAWebKitPage::find(serial))
    {
        page->failureTold();
    }
    return TRUE;
}

gboolean onTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data)
{
    const unsigned long serial = static_cast<CAWebKitPage*>(data)->serial();
    if (CAWebKitPage* page = readyPage(data))
    {
        page->client()->pageLoadFailed(uri != nullptr ? uri : "", CAWebPageClient::FailureCertificate);
    }
    if (CAWebKitPage* page = CAWebKitPage::find(serial))
    {
        page->failureTold();
    }
    return TRUE;
}

gboolean tellProcessEnds(gpointer serial)
{
    // Nothing may load any more.
    if (CAWebKitPage* page = CAWebKitPage::ready(GPOINTER_TO_SIZE(serial)))
    {
        page->checkRest();
    }
    return G_SOURCE_REMOVE;
}

void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    static_cast<CAWebKitPage*>(data)->processEnded();
}

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    return TRUE;
}

WebKitWebView* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    // No new windows: a tapped script's window.open may load here instead.
    CAWebKitPage* page = readyPage(data);
    if (page == nullptr)
    {
        return nullptr;
    }
    const unsigned long serial = page->serial();
    const std::string inPlace = page->newWindowNavigation(action);
    // The client may have let the page go.
    page = pageOf(serial);
    if (page != nullptr && !inPlace.empty())
    {
        page->loadInPlace(inPlace);
    }
    return nullptr;
}

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    // Nothing to show them on: alerts close, confirmations answer no,
    // prompts answer nothing.
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    {
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    }
    // The page stays: the navigation it was asked to be left for never
    // starts.
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    {
        if (CAWebKitPage* page = readyPage(data))
        {
            page->keptBack();
            page->client()->pageLoadEvent(CAWebPageClient::LoadKept);
        }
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

struct ScriptCall
{
    unsigned long serial = 0;
    CAWebPage::ScriptAnswer answer;
};

void onScriptFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    ScriptCall* call = static_cast<ScriptCall*>(data);
    GError* error = nullptr;
    WebKitJavascriptResult* js = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::string text;
    double number = 0;
    if (js != nullptr)
    {
        JSCValue* value = webkit_javascript_result_get_js_value(js);
        if (value != nullptr && !jsc_value_is_undefined(value) && !jsc_value_is_null(value))
        {
            gchar* chars = jsc_value_to_string(value);
            text = chars != nullptr ? chars : "";
            g_free(chars);
            number = jsc_value_is_number(value) ? jsc_value_to_double(value) : 0;
        }
        webkit_javascript_result_unref(js);
    }
    if (error != nullptr)
    {
        g_error_free(error);
    }
    // After the end of the page's process that failed the script, if so.
    if (CAWebKitPage::ready(call->serial) != nullptr && call->answer)
    {
        call->answer(text, number);
    }
    delete call;
}

} // namespace

CAWebKitPage* CAWebKitPage::create(CAWebPageClient* client, unsigned int width, unsigned int height)
{
    CAWebKitPage* page = new CAWebKitPage(client);
    Backend* backend = new Backend();
    backend->serial = page->m_uSerial;
    backend->exportable = wpe_view_backend_exportable_fdo_create(&kBackendClient, backend, width, height);
    if (backend->exportable == nullptr)
    {
        delete backend;
        delete page;
        return nullptr;
    }
    page->m_pBackend = backend;
    WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(viewBackendOf(backend), destroyBackend, backend);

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

    page->m_pContent = webkit_user_content_manager_new();
    page->m_pView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context",
                                                 CAWebKitEngine::context(), "settings", settings,
                                                 "user-content-manager", page->m_pContent, nullptr));
    g_object_unref(settings);
    // Opaque white under the page, as the phone's web view: a page with no
    // background of its own is white, and no frame lets anything through.
    WebKitColor white = {1.0, 1.0, 1.0, 1.0};
    webkit_web_view_set_background_color(page->m_pView, &white);
    page->m_pInput = CAWebInputMethod::create(page);
    webkit_web_view_set_input_method_context(page->m_pView, page->m_pInput);

    WebKitWebView* view = page->m_pView;
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), page);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), page);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), page);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(onResourceLoadStarted), page);
    g_signal_connect(view, "notify::uri", G_CALLBACK(onAddressOrLoading), page);
    g_signal_connect(view, "notify::is-loading", G_CALLBACK(onAddressOrLoading), page);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(onTlsErrors), page);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessTerminated), page);
    g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), page);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), page);
    g_signal_connect(view, "script-dialog", G_CALLBACK(onScriptDialog), page);
    g_signal_connect(view, "authenticate", G_CALLBACK(onAuthenticate), page);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(onFileChooser), page);
    return page;
}

CAWebKitPage::CAWebKitPage(CAWebPageClient* client)
    : m_uSerial(++s_serial)
    , m_pClient(client)
    , m_pView(nullptr)
    , m_pInput(nullptr)
    , m_pBackend(nullptr)
    , m_pContent(nullptr)
    , m_pFilter(nullptr)
    , m_uFilterRequest(0)
    , m_bPageLoading(false)
    , m_bFailureFinishDue(false)
    , m_bLoadingUriDue(false)
    , m_uAsked(0)
    , m_uProcess(1)
    , m_bProcessGone(false)
    , m_uEndsSignalled(0)
    , m_bRestWanted(false)
    , m_bTripOut(false)
    , m_uLetGo(0)
    , m_uLetGoAtTrip(0)
{
    livePages().push_back(this);
}

CAWebKitPage* CAWebKitPage::find(unsigned long serial)
{
    for (CAWebKitPage* page : livePages())
    {
        if (page->serial() == serial)
        {
            return page;
        }
    }
    return nullptr;
}

CAWebKitPage* CAWebKitPage::ready(unsigned long serial)
{
    CAWebKitPage* page = find(serial);
    while (page != nullptr && !page->m_pendingEnds.empty())
    {
        const CAWebPageClient::ProcessEnd end = page->m_pendingEnds.front();
        page->m_pendingEnds.erase(page->m_pendingEnds.begin());
        page->m_pClient->pageProcessTerminated(end);
        page = find(serial);
    }
    return page;
}

void CAWebKitPage::processEnded()
{
    m_awaitedStarts.clear();
    // The engine forgets the load it kept pending, and what the page loaded.
    forgetKeptBack();
    m_bPageLoading = false;
    m_bLoadingUriDue = false;
    ++m_uEndsSignalled;
    m_pendingEnds.push_back({m_uProcess, m_uAsked});
    m_bProcessGone = true;
    // Told once the engine has dealt with the end (from the main loop), or
    // before whatever the engine tells next, whichever comes first.
    g_idle_add(tellProcessEnds, GSIZE_TO_POINTER(m_uSerial));
}

void CAWebKitPage::committed()
{
    m_sRestingUri = uri();
    m_bLoadingUriDue = false;
}

void CAWebKitPage::navigationLetGo(const std::string& url, bool redirect)
{
    ++m_uLetGo;
    // A navigation that loads something goes on with a start of the page's
    // or a request of a frame's; a redirect goes on where its load is, and
    // an empty page or a place of the page shown loads nothing.
    const bool placeOfPage = url.find('#') != std::string::npos && documentOf(url) == documentOf(uri());
    if (!redirect && url.compare(0, 6, "about:") != 0 && !placeOfPage)
    {
        m_awaitedStarts.push_back(url);
    }
}

void CAWebKitPage::resourceStarted(const std::string& url)
{
    m_awaitedStarts.erase(std::remove(m_awaitedStarts.begin(), m_awaitedStarts.end(), url), m_awaitedStarts.end());
}

void CAWebKitPage::started()
{
    // Whatever was let go before has started, or never will.
    m_awaitedStarts.clear();
    // The engine gives the new navigation's address from now on.
    m_sKeptUri.clear();
    m_bPageLoading = true;
    m_sLoadingUri.clear();
    m_bLoadingUriDue = true;
}

bool CAWebKitPage::isFailureFinish()
{
    const bool due = m_bFailureFinishDue;
    m_bFailureFinishDue = false;
    return due;
}

void CAWebKitPage::finished()
{
    m_bPageLoading = false;
    m_bLoadingUriDue = false;
}

void CAWebKitPage::mainResourceStarted(const std::string& url)
{
    if (!m_bLoadingUriDue || url.empty())
    {
        return;
    }
    m_bLoadingUriDue = false;
    m_sLoadingUri = url;
    m_pClient->pageLoadEvent(CAWebPageClient::LoadGoing);
}

void CAWebKitPage::redirected()
{
    // (The engine's address is a waiting ask's while one waits; the main
    // resource of the load, asked for since its start, follows the redirect.)
    WebKitWebResource* resource = m_bLoadingUriDue ? nullptr : webkit_web_view_get_main_resource(m_pView);
    const char* uri = resource != nullptr ? webkit_web_resource_get_uri(resource) : nullptr;
    if (uri != nullptr && *uri != '\0')
    {
        m_sLoadingUri = uri;
    }
}

void CAWebKitPage::keptBack()
{
    // The navigation let go last never starts.
    if (!m_awaitedStarts.empty())
    {
        m_awaitedStarts.pop_back();
    }
    // The engine keeps the load asked as pending: its address is the one it
    // gives, and it says it loads, whatever the page does. (A frame's own
    // leave prompt, with nothing asked, leaves the page's address as it was.)
    const char* engineUri = webkit_web_view_get_uri(m_pView);
    const std::string asked = engineUri != nullptr ? engineUri : "";
    if (!asked.empty() && asked != m_sRestingUri)
    {
        m_sKeptUri = asked;
    }
}

void CAWebKitPage::forgetKeptBack()
{
    m_sKeptUri.clear();
}

bool CAWebKitPage::engineLoading() const
{
    return m_sKeptUri.empty() ? webkit_web_view_is_loading(m_pView) != FALSE : m_bPageLoading;
}

void CAWebKitPage::restedAt()
{
    // A step inside the document starts nothing: the engine only rests at
    // an address its page was not committed at, or last told at. An
    // address it takes while it loads (the load asked, a step under way) is
    // not where it rests.
    if (m_waitingStart || engineLoading())
    {
        return;
    }
    const std::string now = uri();
    if (now.empty() || now == m_sRestingUri)
    {
        return;
    }
    m_sRestingUri = now;
    resourceStarted(now);
    const unsigned long serial = m_uSerial;
    if (ready(serial) != nullptr)
    {
        m_pClient->pageLoadEvent(CAWebPageClient::LoadWithinPage);
    }
}

void CAWebKitPage::awaitRest(bool wanted)
{
    m_bRestWanted = wanted;
    checkRest();
}

void CAWebKitPage::checkRest()
{
    // One round trip at a time, only while nothing loads (the end of the
    // load under way calls again) and what was let go has gone on (its start
    // calls again: with process swaps, the engine may cancel a load for a
    // navigation it decided before, and start that one in another process).
    if (!m_bRestWanted || m_bTripOut || isLoading() || !m_awaitedStarts.empty())
    {
        return;
    }
    // The process answers once it has dealt with what it asked before: a
    // navigation it decided as it cancelled a load is asked about first.
    m_bTripOut = true;
    m_uLetGoAtTrip = m_uLetGo;
    const unsigned long serial = m_uSerial;
    runScript("0", [serial](const std::string&, double) {
        CAWebKitPage* page = find(serial);
        if (page == nullptr)
        {
            return;
        }
        page->m_bTripOut = false;
        if (!page->m_bRestWanted || page->isLoading() || !page->m_awaitedStarts.empty())
        {
            return;
        }
        if (page->m_uLetGo != page->m_uLetGoAtTrip)
        {
            // A navigation was let go meanwhile: it may start; ask again.
            page->checkRest();
            return;
        }
        page->m_bRestWanted = false;
        page->m_pClient->pageLoadEvent(CAWebPageClient::LoadRested);
    });
}

CAWebKitPage::~CAWebKitPage()
{
    std::vector<CAWebKitPage*>& live = livePages();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_pView != nullptr)
    {
        g_signal_handlers_disconnect_by_data(m_pView, this);
        webkit_web_view_stop_loading(m_pView);
        g_object_unref(m_pView);
    }
    if (m_pInput != nullptr)
    {
        CAWebInputMethod::detach(m_pInput);
        g_object_unref(m_pInput);
    }
    if (m_pContent != nullptr)
    {
        g_object_unref(m_pContent);
    }
}

void CAWebKitPage::setSize(unsigned int width, unsigned int height, float scale)
{
    wpe_view_backend* backend = viewBackendOf(m_pBackend);
    wpe_view_backend_dispatch_set_device_scale_factor(backend, scale);
    wpe_view_backend_dispatch_set_size(backend, width, height);
}

void CAWebKitPage::setVisible(bool visible)
{
    // Without "visible" the engine draws no frames (and runs no animation
    // frames): a hidden page costs nothing.
    wpe_view_backend* backend = viewBackendOf(m_pBackend);
    if (visible)
    {
        wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible |
                                                         wpe_view_activity_state_focused |
                                                         wpe_view_activity_state_in_window);
    }
    else
    {
        wpe_view_backend_remove_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused);
    }
}

void CAWebKitPage::whenFiltered(const std::string& url, const std::string& folder, const std::function<void()>& start)
{
    // The engine gives the newer ask's address.
    forgetKeptBack();
    // A newer navigation replaces one still waiting.
    m_waitingStart = nullptr;
    const unsigned long request = ++m_uFilterRequest;
    std::vector<std::string> folders = m_folders;
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
    {
        folders.push_back(folder);
        std::sort(folders.begin(), folders.end());
    }
    if (m_pFilter != nullptr && folders == m_folders)
    {
        runStart(start);
        return;
    }
    // The load under way ends now, as it would with the new one started.
    webkit_web_view_stop_loading(m_pView);
    m_waitingStart = start;
    m_sWaitingUrl = url;
    const unsigned long serial = m_uSerial;
    CAWebFileFilter::request(folders, [serial, request, folders](WebKitUserContentFilter* filter) {
        if (CAWebKitPage* page = pageOf(serial))
        {
            page->filterReady(request, folders, filter);
        }
    });
}

void CAWebKitPage::filterReady(unsigned long request, const std::vector<std::string>& folders,
                               WebKitUserContentFilter* filter)
{
    if (request != m_uFilterRequest)
    {
        return;
    }
    std::function<void()> start;
    start.swap(m_waitingStart);
    if (filter == nullptr)
    {
        // Never unfiltered: the page shown stays, the load fails (and the
        // engine may rest: the client may let the page go meanwhile).
        const unsigned long serial = m_uSerial;
        if (start)
        {
            m_pClient->pageLoadFailed(m_sWaitingUrl, CAWebPageClient::FailureNoFilter);
        }
        if (CAWebKitPage* page = find(serial))
        {
            page->checkRest();
        }
        return;
    }
    if (filter != m_pFilter)
    {
        // The new one in before the old one out: both hold in between.
        webkit_user_content_manager_add_filter(m_pContent, filter);
        if (m_pFilter != nullptr)
        {
            webkit_user_content_manager_remove_filter(m_pContent, m_pFilter);
        }
        m_pFilter = filter;
    }
    m_folders = folders;
    if (start)
    {
        runStart(start);
    }
}

void CAWebKitPage::runStart(const std::function<void()>& start)
{
    if (m_bProcessGone)
    {
        ++m_uProcess;
        m_bProcessGone = false;
    }
    start();
}

void CAWebKitPage::startAsked(const std::string& url, const std::string& folder, const std::function<void()>& start)
{
    ++m_uAsked;
    m_lastStart = start;
    m_sLastUrl = url;
    m_sInPlaceUrl.clear();
    whenFiltered(url, folder, start);
}

bool CAWebKitPage::retryLoad()
{
    if (!m_lastStart)
    {
        return false;
    }
    ++m_uAsked;
    m_sInPlaceUrl.clear();
    whenFiltered(m_sLastUrl, std::string(), m_lastStart);
    return true;
}

std::string CAWebKitPage::newWindowNavigation(WebKitNavigationAction* action)
{
    // Only a tap opens anything: a script on its own opens nothing.
    if (action == nullptr || !webkit_navigation_action_is_user_gesture(action))
    {
        return std::string();
    }
    CAWebPageClient::Navigation navigation = navigationOf(action, *this, true);
    // Loaded here as a navigation of its own: no redirect of one.
    navigation.redirect = false;
    const std::string url = navigation.url;
    if (url.empty() || url == "about:blank" || !m_pClient->pageNavigation(navigation))
    {
        return std::string();
    }
    return url;
}

void CAWebKitPage::loadInPlace(const std::string& url)
{
    // Asked about already: the navigation it makes is not asked again.
    m_sInPlaceUrl = url;
    WebKitWebView* view = m_pView;
    whenFiltered(url, std::string(), [view, url] { webkit_web_view_load_uri(view, url.c_str()); });
}

bool CAWebKitPage::takeInPlaceNavigation(const std::string& url, bool redirect)
{
    if (redirect || m_sInPlaceUrl.empty() || url != m_sInPlaceUrl)
    {
        return false;
    }
    m_sInPlaceUrl.clear();
    return true;
}

void CAWebKitPage::loadUri(const std::string& url)
{
    WebKitWebView* view = m_pView;
    startAsked(url, std::string(), [view, url] { webkit_web_view_load_uri(view, url.c_str()); });
}

void CAWebKitPage::loadFile(const std::string& url)
{
    // Only a file of a real folder gets its folder's files.
    const std::string folder = CAWebFileFilter::folderOf(url);
    WebKitWebView* view = m_pView;
    startAsked(url, folder.compare(0, 8, "file:///") == 0 ? folder : std::string(),
               [view, url] { webkit_web_view_load_uri(view, url.c_str()); });
}

void CAWebKitPage::loadHtml(const std::string& html, const std::string& base)
{
    WebKitWebView* view = m_pView;
    startAsked(base.empty() ? "about:blank" : base, std::string(), [view, html, base] {
        webkit_web_view_load_html(view, html.c_str(), base.empty() ? nullptr : base.c_str());
    });
}

void CAWebKitPage::stop()
{
    forgetKeptBack();
    m_waitingStart = nullptr;
    m_sInPlaceUrl.clear();
    webkit_web_view_stop_loading(m_pView);
}

void CAWebKitPage::reload()
{
    WebKitWebView* view = m_pView;
    startAsked(uri(), std::string(), [view] { webkit_web_view_reload(view); });
}

void CAWebKitPage::goBack()
{
    goTo(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(m_pView)));
}

void CAWebKitPage::goForward()
{
    goTo(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(m_pView)));
}

void CAWebKitPage::goTo(WebKitBackForwardListItem* item)
{
    if (item == nullptr)
    {
        return;
    }
    // The step is kept as the item it goes to: asked again, it goes there
    // again, not one step further.
    std::shared_ptr<WebKitBackForwardListItem> target(
        static_cast<WebKitBackForwardListItem*>(g_object_ref(item)), [](WebKitBackForwardListItem* kept) {
            g_object_unref(kept);
        });
    WebKitWebView* view = m_pView;
    startAsked(itemUri(item), std::string(),
               [view, target] { webkit_web_view_go_to_back_forward_list_item(view, target.get()); });
}

bool CAWebKitPage::canGoBack() const
{
    return webkit_web_view_can_go_back(m_pView);
}

bool CAWebKitPage::canGoForward() const
{
    return webkit_web_view_can_go_forward(m_pView);
}

std::string CAWebKitPage::backUri() const
{
    return itemUri(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(m_pView)));
}

std::string CAWebKitPage::forwardUri() const
{
    return itemUri(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(m_pView)));
}

bool CAWebKitPage::isLoading() const
{
    // The engine tells the page's own loads only, from the moment one is
    // asked for (a navigation of the page from its start). A process's end
    // not told yet may start a load again.
    return m_waitingStart || !m_pendingEnds.empty() || engineLoading();
}

std::string CAWebKitPage::uri() const
{
    const char* uri = webkit_web_view_get_uri(m_pView);
    if (uri != nullptr && !m_sKeptUri.empty() && m_sKeptUri == uri)
    {
        // A load kept back: the page is where it rests.
        return m_sRestingUri;
    }
    return uri != nullptr ? uri : "";
}

std::string CAWebKitPage::title() const
{
    const char* title = webkit_web_view_get_title(m_pView);
    return title != nullptr ? title : "";
}

double CAWebKitPage::zoom() const
{
    return webkit_web_view_get_zoom_level(m_pView);
}

void CAWebKitPage::setZoom(double zoom)
{
    webkit_web_view_set_zoom_level(m_pView, zoom);
}

void CAWebKitPage::runScript(const std::string& script, const ScriptAnswer& answer)
{
    ScriptCall* call = new ScriptCall();
    call->serial = m_uSerial;
    call->answer = answer;
    webkit_web_view_run_javascript(m_pView, script.c_str(), nullptr, onScriptFinished, call);
}

void CAWebKitPage::terminateProcess()
{
    const unsigned long told = m_uEndsSignalled;
    webkit_web_view_terminate_web_process(m_pView);
    if (m_uEndsSignalled == told)
    {
        // The engine had no process to end: the page's end is told all the
        // same, as of now.
        processEnded();
    }
}

void CAWebKitPage::touch(const TouchPoint* points, unsigned int count, int changedId, TouchType type,
                         std::uint32_t timeMillis)
{
    auto typeOf = [](TouchType t) {
        return t == TouchDown ? wpe_input_touch_event_type_down
                              : t == TouchUp ? wpe_input_touch_event_type_up : wpe_input_touch_event_type_motion;
    };
    const std::uint32_t time = timeMillis;
    std::vector<wpe_input_touch_event_raw> raw(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        raw[i].type = typeOf(points[i].type);
        raw[i].time = time;
        raw[i].id = points[i].id;
        raw[i].x = points[i].x;
        raw[i].y = points[i].y;
    }
    wpe_input_touch_event event;
    event.touchpoints = raw.data();
    event.touchpoints_length = raw.size();
    event.type = typeOf(type);
    event.id = changedId;
    event.time = time;
    event.modifiers = 0;
    wpe_view_backend_dispatch_touch_event(viewBackendOf(m_pBackend), &event);
}

void CAWebKitPage::pressKey(Key key)
{
    for (bool pressed : {true, false})
    {
        wpe_input_keyboard_event event;
        std::memset(&event, 0, sizeof(event));
        event.time = nowMillis();
        event.key_code = key == KeyBackSpace ? WPE_KEY_BackSpace : WPE_KEY_Return;
        event.pressed = pressed;
        wpe_view_backend_dispatch_keyboard_event(viewBackendOf(m_pBackend), &event);
    }
}

void CAWebKitPage::commitText(const std::string& text)
{
    CAWebInputMethod::commit(m_pInput, text);
}

void CAWebKitPage::setPreedit(const std::string& text)
{
    CAWebInputMethod::setPreedit(m_pInput, text);
}

void CAWebKitPage::dropFocus()
{
    CAWebInputMethod::dropFocus(m_pInput);
}

bool CAWebKitPage::hasFocus() const
{
    return CAWebInputMethod::hasFocus(m_pInput);
}

void CAWebKitPage::webInputFocusChanged(bool focused)
{
    m_pClient->pageFocusChanged(focused);
}

} // namespace CAKit

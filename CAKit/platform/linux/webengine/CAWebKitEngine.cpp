#include "CAKit/platform/linux/webengine/CAWebKitEngine.h"

#include <cstdlib>
#include <algorithm>

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include "CAKit/platform/linux/webengine/CAWebKitPage.h"

namespace CAKit {

namespace {

// Dispatches one pump may run: a page that floods the loop cannot hold the
// frame up for long.
const int kMaxDispatchesPerPump = 200;

WebKitWebContext* s_context = nullptr;
bool s_failed = false;

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    // Nothing is ever saved from a page.
    webkit_download_cancel(download);
}

gboolean dispatchDeadline(GSource*, GSourceFunc, gpointer)
{
    return G_SOURCE_REMOVE;
}

// A source that is ready at its ready time and does nothing.
GSourceFuncs kDeadlineFuncs = {nullptr, nullptr, dispatchDeadline, nullptr, nullptr, nullptr};

bool startEngine()
{
    return CAWebKitEngine::start();
}

CAWebPage* createPage(CAWebPageClient* client, unsigned int width, unsigned int height)
{
    return CAWebKitEngine::start() ? CAWebKitPage::create(client, width, height) : nullptr;
}

void pumpEngine()
{
    CAWebKitEngine::pump();
}

void waitForEngine(double seconds)
{
    CAWebKitEngine::waitForWork(seconds);
}

bool trust(const char* pemPath, const char* host)
{
    return CAWebKitEngine::trustCertificate(pemPath, host);
}

const CAWebEngineModule kModule = {startEngine, createPage, pumpEngine, waitForEngine, trust};

} // namespace

bool CAWebKitEngine::start()
{
    if (s_context != nullptr)
    {
        return true;
    }
    if (s_failed)
    {
        return false;
    }
    // The helper processes need no accessibility bus.
    ::setenv("NO_AT_BRIDGE", "1", 0);
    if (!wpe_loader_init("libWPEBackend-fdo-1.0.so.1") || !wpe_fdo_initialize_shm())
    {
        s_failed = true;
        return false;
    }
    // Ephemeral: no disk cache, cookies and storage in memory only. Kept for
    // the process's life: its helper processes go with it.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    s_context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // No memory cache and no back-forward page cache either: every load goes
    // to the server.
    webkit_web_context_set_cache_model(s_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(s_context, FALSE);
    g_signal_connect(s_context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
    return true;
}

WebKitWebContext* CAWebKitEngine::context()
{
    return s_context;
}

void CAWebKitEngine::pump()
{
    GMainContext* context = g_main_context_default();
    for (int i = 0; i < kMaxDispatchesPerPump && g_main_context_iteration(context, FALSE); ++i)
    {
    }
}

void CAWebKitEngine::waitForWork(double seconds)
{
    GMainContext* context = g_main_context_default();
    // A deadline bounds the wait (to the microsecond, where a timer counts
    // milliseconds): the iteration returns at the first event.
    GSource* deadline = g_source_new(&kDeadlineFuncs, sizeof(GSource));
    g_source_set_ready_time(deadline, g_get_monotonic_time() + static_cast<gint64>(std::max(0.0, seconds) * 1e6));
    g_source_attach(deadline, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(deadline);
    g_source_unref(deadline);
    pump();
}

bool CAWebKitEngine::trustCertificate(const char* pemPath, const char* host)
{
    if (s_context == nullptr || pemPath == nullptr || host == nullptr)
    {
        return false;
    }
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(pemPath, &error);
    if (certificate == nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    webkit_web_context_allow_tls_certificate_for_host(s_context, certificate, host);
    g_object_unref(certificate);
    return true;
}

} // namespace CAKit

extern "C" __attribute__((visibility("default"))) const CAKit::CAWebEngineModule* zj_web_engine_module()
{
    return &CAKit::kModule;
}

#include "CAKit/platform/linux/CAWebEngine.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include "CAKit/basics/CALog.h"

namespace CAKit {

namespace {

// Dispatches one frame may run: a page that floods the loop cannot hold the
// frame up for long.
const int kMaxDispatchesPerPump = 200;

CAWebEngine* s_engine = nullptr;
bool s_failed = false;

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    // Nothing is ever saved from a page.
    webkit_download_cancel(download);
}

gboolean onWaitTimeout(gpointer)
{
    return G_SOURCE_REMOVE;
}

} // namespace

CAWebEngine* CAWebEngine::getInstance()
{
    if (s_engine == nullptr && !s_failed)
    {
        CAWebEngine* engine = new CAWebEngine();
        if (engine->start())
        {
            // Kept for the process's life: its helper processes go with it.
            s_engine = engine;
        }
        else
        {
            s_failed = true;
            engine->release();
        }
    }
    return s_engine;
}

CAWebEngine* CAWebEngine::peekInstance()
{
    return s_engine;
}

CAWebEngine::CAWebEngine()
    : m_pContext(nullptr)
{
}

CAWebEngine::~CAWebEngine()
{
    if (m_pContext != nullptr)
    {
        g_signal_handlers_disconnect_by_data(m_pContext, this);
        g_object_unref(m_pContext);
    }
}

bool CAWebEngine::start()
{
    // The helper processes need no accessibility bus.
    ::setenv("NO_AT_BRIDGE", "1", 0);
    if (!wpe_loader_init("libWPEBackend-fdo-1.0.so.1") || !wpe_fdo_initialize_shm())
    {
        logMessage("web pages: the WPE backend could not start");
        return false;
    }
    // Ephemeral: no disk cache, cookies and storage in memory only.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    m_pContext = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // No memory cache and no back-forward page cache either: every load goes
    // to the server.
    webkit_web_context_set_cache_model(m_pContext, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(m_pContext, FALSE);
    g_signal_connect(m_pContext, "download-started", G_CALLBACK(onDownloadStarted), this);
    return true;
}

void CAWebEngine::pump()
{
    GMainContext* context = g_main_context_default();
    for (int i = 0; i < kMaxDispatchesPerPump && g_main_context_iteration(context, FALSE); ++i)
    {
    }
}

bool CAWebEngine::pumpUntil(const std::function<bool()>& done, double seconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    while (!done())
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            return false;
        }
        const double left = std::chrono::duration<double>(deadline - now).count();
        waitForWork(std::min(0.01, left));
    }
    return true;
}

void CAWebEngine::waitForWork(double seconds)
{
    GMainContext* context = g_main_context_default();
    // A timer bounds the wait: the iteration returns at the first event.
    const guint ms = static_cast<guint>(std::max(1.0, seconds * 1000.0));
    GSource* timer = g_timeout_source_new(ms);
    g_source_set_callback(timer, onWaitTimeout, nullptr, nullptr);
    g_source_attach(timer, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    pump();
}

bool CAWebEngine::trustCertificate(const std::string& pemPath, const std::string& host)
{
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(pemPath.c_str(), &error);
    if (certificate == nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    webkit_web_context_allow_tls_certificate_for_host(m_pContext, certificate, host.c_str());
    g_object_unref(certificate);
    return true;
}

std::vector<int> CAWebEngine::helperProcessIds()
{
    std::vector<int> ids;
    const int self = static_cast<int>(::getpid());
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
    {
        return ids;
    }
    while (dirent* entry = ::readdir(proc))
    {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
        {
            continue;
        }
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
        {
            continue;
        }
        // pid (comm) state ppid ...: the name may hold spaces and brackets.
        const std::string::size_type open = line.find('(');
        const std::string::size_type close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
        {
            continue;
        }
        const std::string name = line.substr(open + 1, close - open - 1);
        int ppid = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2)
        {
            continue;
        }
        if (ppid == self && name.compare(0, 3, "WPE") == 0 && state != 'Z')
        {
            ids.push_back(static_cast<int>(pid));
        }
    }
    ::closedir(proc);
    return ids;
}

} // namespace CAKit

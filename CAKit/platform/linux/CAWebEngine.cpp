/*
 * Loads the page engine's module with dlopen on first use, takes the function table from its
 * zj_web_engine_module entry, starts it, and wraps it in the process's single CAWebEngine. Every
 * instance method except pumpUntil forwards to that table. pumpUntil builds a wait on top of
 * waitForWork. helperProcessIds scans /proc for live child processes whose name starts with WPE.
 */
#include "CAKit/platform/linux/CAWebEngine.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CAKit/basics/CALog.h"
#include "CAKit/platform/linux/CAWebPage.h"

#ifndef ZJ_WEB_ENGINE_MODULE_PATH
#define ZJ_WEB_ENGINE_MODULE_PATH "libcakit_webengine.so"
#endif

namespace CAKit {

namespace {

// The started engine; it is never deleted.
CAWebEngine* s_engine = nullptr;
// Once this is true, getInstance returns null without trying to load the module again.
bool s_failed = false;

bool fileExists(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

// The module's file: ZJ_WEB_ENGINE_MODULE, else the one built with the
// program, else the one beside the program.
std::string modulePath()
{
    const char* named = std::getenv("ZJ_WEB_ENGINE_MODULE");
    // A variable set to an empty string counts as unset.
    if (named != nullptr && named[0] != '\0')
    {
        return named;
    }
    if (fileExists(ZJ_WEB_ENGINE_MODULE_PATH))
    {
        return ZJ_WEB_ENGINE_MODULE_PATH;
    }
    char self[4096];
    // readlink writes no terminator, so the path is built from the returned length, at most 4095
    // bytes.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length > 0)
    {
        std::string beside(self, static_cast<std::size_t>(length));
        // This keeps the directory up to and including its last '/'. Without a '/', rfind gives
        // npos, npos + 1 wraps to 0, and only the bare file name is left.
        beside = beside.substr(0, beside.rfind('/') + 1) + "libcakit_webengine.so";
        if (fileExists(beside))
        {
            return beside;
        }
    }
    // Falls back to the build's name, so dlopen's own lookup and its error message decide.
    return ZJ_WEB_ENGINE_MODULE_PATH;
}

} // namespace

CAWebEngine* CAWebEngine::getInstance()
{
    // The result is cached both ways: a started engine is returned as it is, and after a failed
    // start every call returns null.
    if (s_engine != nullptr || s_failed)
    {
        return s_engine;
    }
    // Set before the attempt, so that every early return below leaves the failure recorded; it is
    // cleared only once the module has started.
    s_failed = true;
    const std::string path = modulePath();
    // Kept for the process's life, as the engine is.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* error = ::dlerror();
        logMessage("web pages: the engine module %s could not be loaded: %s", path.c_str(), error != nullptr ? error : "");
        return nullptr;
    }
    typedef const CAWebEngineModule* (*Entry)();
    Entry entry = reinterpret_cast<Entry>(::dlsym(handle, "zj_web_engine_module"));
    const CAWebEngineModule* module = entry != nullptr ? entry() : nullptr;
    // A missing entry symbol, a null table and a start that returns false all end in the same
    // failure.
    if (module == nullptr || !module->start())
    {
        logMessage("web pages: the page engine could not start");
        return nullptr;
    }
    s_failed = false;
    s_engine = new CAWebEngine(module);
    return s_engine;
}

CAWebEngine* CAWebEngine::peekInstance()
{
    return s_engine;
}

CAWebEngine::CAWebEngine(const CAWebEngineModule* module)
    : m_pModule(module)
{
}

CAWebPage* CAWebEngine::createPage(CAWebPageClient* client, unsigned int width, unsigned int height)
{
    return m_pModule->createPage(client, width, height);
}

void CAWebEngine::pump()
{
    m_pModule->pump();
}

void CAWebEngine::waitForWork(double seconds)
{
    m_pModule->waitForWork(seconds);
}

bool CAWebEngine::pumpUntil(const std::function<bool()>& done, double seconds)
{
    // With zero or negative seconds the deadline has already passed, so the result is just done()
    // as first checked.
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
        // Waits in slices of at most 10 ms, so done() is checked again at least that often even
        // with no engine work. For example, 0.025 s left gives 0.01, and 0.004 s left gives 0.004.
        waitForWork(std::min(0.01, left));
    }
    return true;
}

bool CAWebEngine::trustCertificate(const std::string& pemPath, const std::string& host)
{
    return m_pModule->trustCertificate(pemPath.c_str(), host.c_str());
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
        // Skips entries whose names are not entirely digits, such as "self".
        if (end == entry->d_name || *end != '\0')
        {
            continue;
        }
        // A process may end between readdir and this open; getline then fails and the entry is
        // skipped.
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
        {
            continue;
        }
        // pid (comm) state ppid ...: the name may hold spaces and brackets.
        const std::string::size_type open = line.find('(');
        // Uses rfind so that a ')' inside the name cannot end it early.
        const std::string::size_type close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
        {
            continue;
        }
        const std::string name = line.substr(open + 1, close - open - 1);
        int ppid = 0;
        char state = 0;
        // Reads the fields after the name: "1234 (WPEWebProcess) S 1000 ..." gives state 'S' and
        // ppid 1000.
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2)
        {
            continue;
        }
        // Counts only direct children of this process whose names start with WPE, leaving out
        // zombies ('Z'), which have already ended.
        if (ppid == self && name.compare(0, 3, "WPE") == 0 && state != 'Z')
        {
            ids.push_back(static_cast<int>(pid));
        }
    }
    ::closedir(proc);
    return ids;
}

} // namespace CAKit

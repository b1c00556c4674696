#ifndef CAKIT_PLATFORM_LINUX_CAWEBENGINE_H
#define CAKIT_PLATFORM_LINUX_CAWEBENGINE_H

#include <functional>
#include <string>
#include <vector>

namespace CAKit {

class CAWebPage;
class CAWebPageClient;
struct CAWebEngineModule;

// The page engine of this host (WPE WebKit), one per process.
//
// It lives in a module of its own (libcakit_webengine.so, beside the
// program's build; ZJ_WEB_ENGINE_MODULE names another), loaded with the
// engine's libraries when the first web page is made: the app starts
// without them. The engine's helper processes (WPEWebProcess,
// WPENetworkProcess) start with it and end with the app, also when the app
// dies (they leave when their connection to the app closes).
//
// Its one web context keeps nothing on disk: no HTTP cache, cookies and
// site data in memory only, no back-forward page cache. Certificate errors
// fail a load. Downloads are cancelled as they start.
//
// The engine's work (page messages, frames, script answers) is done on this
// thread's GLib main context: the frame loop runs what is ready once a frame
// (pump, never waiting); only a caller that needs an answer now waits on it
// (pumpUntil, with a time limit).
//
// Main thread only.
class CAWebEngine
{
public:
    // The engine, started on the first call; null when it cannot start (no
    // module, no WPE backend), which pages report as failed loads.
    static CAWebEngine* getInstance();
    // The engine when it has started; never starts it.
    static CAWebEngine* peekInstance();

    // A new page of width x height points for client; null on failure.
    CAWebPage* createPage(CAWebPageClient* client, unsigned int width, unsigned int height);
    // Runs what is ready on the engine's main context, without waiting and
    // for at most a bounded number of dispatches.
    void pump();
    // Waits until the engine has work or seconds have passed, then runs
    // what is ready.
    void waitForWork(double seconds);
    // Runs the engine, waiting for its events, until done() holds or seconds
    // have passed; false on the time limit.
    bool pumpUntil(const std::function<bool()>& done, double seconds);
    // Pages from host may present the certificate of the PEM file (a shop's
    // own certificate, a test server's); false when the file holds none.
    bool trustCertificate(const std::string& pemPath, const std::string& host);

    // The engine's helper processes now running (children of this process).
    static std::vector<int> helperProcessIds();

private:
    explicit CAWebEngine(const CAWebEngineModule* module);

    const CAWebEngineModule* m_pModule;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBENGINE_H

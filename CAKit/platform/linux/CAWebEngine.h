#ifndef CAKIT_PLATFORM_LINUX_CAWEBENGINE_H
#define CAKIT_PLATFORM_LINUX_CAWEBENGINE_H

#include <functional>
#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace CAKit {

// The page engine of this host (WPE WebKit), one per process: the web
// context every web page shares, and the engine's main loop.
//
// It starts with the first web page (getInstance), not with the app: the
// engine's helper processes (WPEWebProcess, WPENetworkProcess) are started
// by it as they are needed and end with the app, also when the app dies
// (they leave when their connection to the app closes).
//
// The context keeps nothing on disk: no HTTP cache, cookies and site data
// in memory only, no back-forward page cache. Certificate errors fail a
// load. Downloads are cancelled as they start.
//
// The engine's work (page messages, frames, script answers) is done on this
// thread's GLib main context: the frame loop runs what is ready once a frame
// (pump, never waiting); only a caller that needs an answer now waits on it
// (pumpUntil, with a time limit).
//
// Main thread only.
class CAWebEngine : public CAObject
{
public:
    // The engine, started on the first call; null when it cannot start (no
    // WPE backend), which the caller reports as a failed load.
    static CAWebEngine* getInstance();
    // The engine when it has started; never starts it.
    static CAWebEngine* peekInstance();

    WebKitWebContext* getContext() const { return m_pContext; }

    // Runs what is ready on the engine's main context, without waiting and
    // for at most a bounded number of dispatches.
    void pump();
    // Runs the main context, waiting for its events, until done() holds or
    // seconds have passed; false on the time limit.
    bool pumpUntil(const std::function<bool()>& done, double seconds);
    // Waits until the engine has work or seconds have passed, then runs
    // what is ready.
    void waitForWork(double seconds);

    // Pages from host may present the certificate of the PEM file (a shop's
    // own certificate authority, a test server's certificate); false when
    // the file holds none.
    bool trustCertificate(const std::string& pemPath, const std::string& host);

    // The engine's helper processes now running (children of this process).
    static std::vector<int> helperProcessIds();

private:
    CAWebEngine();
    virtual ~CAWebEngine();
    bool start();

    WebKitWebContext* m_pContext;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBENGINE_H

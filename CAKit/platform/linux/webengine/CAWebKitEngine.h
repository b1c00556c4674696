#ifndef CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBKITENGINE_H
#define CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBKITENGINE_H

#include "CAKit/platform/linux/CAWebPage.h"

typedef struct _WebKitWebContext WebKitWebContext;

// The engine module's C entry: its table of entry points.
extern "C" __attribute__((visibility("default"))) const CAKit::CAWebEngineModule* zj_web_engine_module();

namespace CAKit {

// WPE WebKit inside the engine module: the one web context of the process
// (ephemeral: no disk cache, cookies in memory; no memory or page cache;
// certificate errors fail; downloads cancelled) and its main loop.
class CAWebKitEngine
{
public:
    // Starts the engine once; false when the WPE backend cannot start.
    static bool start();
    // The context (null before start).
    static WebKitWebContext* context();
    static void pump();
    static void waitForWork(double seconds);
    static bool trustCertificate(const char* pemPath, const char* host);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBKITENGINE_H

// zj_demoshop: the demo shop as a program, for running the app by hand.
//
//   zj_demoshop [--port=N] [--quiet] [--fixtures]
//
// Listens on 127.0.0.1 only (port N, or one the system picks), prints the
// base URL to give the app as ZJ_SERVER_BASE as its first line on standard
// output, logs one line per request on standard error unless --quiet, and
// serves until it gets SIGINT, SIGTERM or SIGHUP. It answers from the demo
// catalogue (DemoCatalogue), with labelled pictures; --fixtures serves the
// tests' canned replies and plain pictures instead, as the screen tests see
// the shop. Fixtures come from ZJ_TEST_FIXTURES, else from the source tree
// it was built from.

#include "tests/support/DemoShop.h"
#include "tests/support/DemoPicture.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <pthread.h>

namespace {

void usage(std::FILE* out)
{
    std::fprintf(out, "usage: zj_demoshop [--port=N] [--quiet] [--fixtures]\n"
                      "  --port=N     listen on 127.0.0.1:N (default: a free port)\n"
                      "  --quiet      no request log on standard error\n"
                      "  --fixtures   the tests' canned replies instead of the demo catalogue\n");
}

// A port number 1..65535, or -1.
int parsePort(const char* text)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 65535)
    {
        return -1;
    }
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    bool quiet = false;
    DemoShop::Replies replies = DemoShop::Replies::Catalogue;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const char* value = nullptr;
        if (arg.compare(0, 7, "--port=") == 0)
        {
            value = argv[i] + 7;
        }
        else if (arg == "--port" && i + 1 < argc)
        {
            value = argv[++i];
        }
        else if (arg == "--quiet")
        {
            quiet = true;
            continue;
        }
        else if (arg == "--fixtures")
        {
            replies = DemoShop::Replies::Fixtures;
            continue;
        }
        else if (arg == "--help" || arg == "-h")
        {
            usage(stdout);
            return 0;
        }
        else
        {
            std::fprintf(stderr, "zj_demoshop: unknown option %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
        port = parsePort(value);
        if (port < 0)
        {
            std::fprintf(stderr, "zj_demoshop: bad port \"%s\" (1 to 65535)\n", value);
            return 2;
        }
    }

    // The signals are taken by sigwait below; blocked before the server's
    // threads start, so that they inherit the mask and none of them gets one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try
    {
        DemoShop shop(replies, port);
        if (replies == DemoShop::Replies::Catalogue && !DemoPicture::hasFont())
        {
            std::fprintf(stderr, "zj_demoshop: no font at %s (run scripts/setup and configure the build): "
                                 "pictures come without their names\n",
                         DemoPicture::fontPath().c_str());
        }
        shop.setServedHook([&shop, quiet](const TestServer::Request& request, int status) {
            // The program never reads the request log; keep it from growing.
            shop.clearRequests();
            if (!quiet)
            {
                std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.target.c_str(), status);
            }
        });
        std::printf("%s\n", shop.baseUrl().c_str());
        std::fflush(stdout);

        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!quiet)
        {
            std::fprintf(stderr, "zj_demoshop: stopping (%s)\n", strsignal(signal));
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "zj_demoshop: %s\n", e.what());
        return 1;
    }
    return 0;
}

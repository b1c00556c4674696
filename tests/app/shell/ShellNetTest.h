#ifndef ZJ_TESTS_APP_SHELL_SHELLNETTEST_H
#define ZJ_TESTS_APP_SHELL_SHELLNETTEST_H

// The fixture of the shell's network and picture tests: the headless
// application on the virtual clock, a loopback server, and a writable folder
// of its own for each test. pump() ticks frames, waiting in real time only
// while transfers are out (not parked on a held reply) and nothing is ready
// to be delivered.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestServer.h"

namespace shelltest {

// One data reply as a target saw it.
struct Seen
{
    int status = -1;
    bool hasBody = false;
    std::string body;
    bool knowsRequest = false;           // the manager told which request
    CommonHttpRequestInfo request;
    // How the manager said the transfer ended.
    CAKit::CAHttpResponse::Ending ending = CAKit::CAHttpResponse::EndedLost;
};

// A reply target on top of a framework class: records every reply, can run
// a hook from inside the callback, and reports its own end.
template <class Base>
class Recording : public Base
{
public:
    ~Recording() override
    {
        if (destroyed)
        {
            *destroyed = true;
        }
    }

    void onReply(int* status, const char* body)
    {
        Seen s;
        s.status = *status;
        s.hasBody = body != nullptr;
        s.body = body ? body : "";
        if (const CommonHttpRequestInfo* info = CommonHttpManager::getInstance()->getAnsweredRequest())
        {
            s.knowsRequest = true;
            s.request = *info;
        }
        s.ending = CommonHttpManager::getInstance()->getAnsweredEnding();
        seen.push_back(s);
        if (hook)
        {
            hook(s);
        }
    }

    std::vector<Seen> seen;
    std::function<void(const Seen&)> hook;
    bool* destroyed = nullptr;
};

typedef Recording<CAKit::CAViewController> ScreenTarget;
typedef Recording<CAKit::CAView> ViewTarget;

class ShellNetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Ticks until pred holds; false after maxTicks or 15 s of real waiting.
    bool pump(const std::function<bool()>& pred, int maxTicks = 1200);
    // n frames, waiting on transfers as pump does.
    void pumpTicks(int n);
    // Lets every held reply go, and those of requests that come meanwhile,
    // and waits (real time) until the server has stopped holding them, so
    // no frame passes while they are on their way.
    void release();
    // Lets held replies go, one frame at a time, until pred holds.
    bool releaseUntil(const std::function<bool()>& pred, int maxRounds = 600);
    // Transfers sent and not yet delivered, on the manager's four clients.
    static long outstanding();
    static std::size_t readyToDeliver();

    std::string url(const std::string& path) const { return server.url(path); }
    // The writable folder of this test (ends with "/").
    const std::string& writable() const { return m_writable; }

    // PNG file bytes of a w x h picture of one colour.
    static std::string pngBytes(int width, int height, const CAKit::CAColorRGBA8& color);
    static std::string readFile(const std::string& path);
    static void writeBytes(const std::string& path, const std::string& bytes);
    static bool fileExists(const std::string& path);

    CAKit::TestKit::HeadlessApp app;
    TestServer server;

private:
    std::string m_writable;
    std::string m_oldWritable;
    bool m_hadOldWritable = false;
};

} // namespace shelltest

#endif

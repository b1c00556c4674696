// zjmall, the program, started again and again as a user starts it on a bare
// X session (no XDG_RUNTIME_DIR or Wayland, no driver chosen), under an X
// server of the test's own: every start shows its window on the server and
// ends with status 0 when the session asks it to (SIGTERM). With no display
// to show a window on it ends at once with status 1 and says why.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CACapturedFrame.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitXvfb.h"
#include "tests/support/TestServer.h"

extern char** environ;

using namespace CAKit;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Environment variables for the program: a value to set, or null to unset.
using EnvChanges = std::map<std::string, const char*>;

// zjmall run with args, its standard output and error written to a file;
// killed (by its pid) if it still runs when the object goes.
class ZjmallProcess
{
public:
    ZjmallProcess(const std::vector<std::string>& args, const EnvChanges& changes, const std::string& logPath)
        : m_logPath(logPath)
    {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            const std::size_t eq = entry.find('=');
            if (eq != std::string::npos)
            {
                vars[entry.substr(0, eq)] = entry.substr(eq + 1);
            }
        }
        for (const auto& change : changes)
        {
            if (change.second != nullptr)
            {
                vars[change.first] = change.second;
            }
            else
            {
                vars.erase(change.first);
            }
        }
        std::vector<std::string> entries;
        for (const auto& var : vars)
        {
            entries.push_back(var.first + "=" + var.second);
        }
        std::vector<char*> envp;
        for (std::string& entry : entries)
        {
            envp.push_back(&entry[0]);
        }
        envp.push_back(nullptr);
        std::string program = ZJ_ZJMALL_PROGRAM;
        std::vector<std::string> argStrings = args;
        std::vector<char*> argv{&program[0]};
        for (std::string& arg : argStrings)
        {
            argv.push_back(&arg[0]);
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ZjmallProcess()
    {
        if (!hasEnded())
        {
            ::kill(m_pid, SIGKILL);
            waitForEnd(60s);
        }
    }
    ZjmallProcess(const ZjmallProcess&) = delete;
    ZjmallProcess& operator=(const ZjmallProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool hasEnded()
    {
        if (m_pid <= 0 || m_bEnded)
        {
            return true;
        }
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_bEnded = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return m_bEnded;
    }
    // As a session's end asks it (SDL turns it into a quit event).
    void terminate()
    {
        if (!hasEnded())
        {
            ::kill(m_pid, SIGTERM);
        }
    }
    // Its exit status (128 + the signal that ended it), waiting up to limit;
    // past it the program is killed.
    int waitForEnd(Clock::duration limit)
    {
        const Clock::time_point deadline = Clock::now() + limit;
        while (!hasEnded())
        {
            if (Clock::now() > deadline)
            {
                ::kill(m_pid, SIGKILL);
                int status = 0;
                ::waitpid(m_pid, &status, 0);
                m_bEnded = true;
                m_status = 128 + SIGKILL;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        return m_status;
    }
    std::string output() const
    {
        std::ifstream in(m_logPath);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_logPath;
    pid_t m_pid = -1;
    bool m_bEnded = false;
    int m_status = -1;
};

// The screen is looked at one pixel in four across and down: cheap enough
// to poll while the program starts.
constexpr int kEvery = 4;

// Pixels of the (sampled) screen that the black root does not show.
int litPixels(const CACapturedFrame& screen)
{
    int lit = 0;
    for (std::size_t i = 0; i + 3 < screen.pixels.size(); i += 4)
    {
        if (screen.pixels[i] != 0 || screen.pixels[i + 1] != 0 || screen.pixels[i + 2] != 0)
        {
            ++lit;
        }
    }
    return lit;
}

// Polls the server's screen until pred holds for its lit pixels, stop says
// to give up, or the limit passes.
template <class Pred, class Stop>
bool waitForScreen(const TestKit::XvfbServer& xvfb, Pred pred, Stop stop, Clock::duration limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    CACapturedFrame screen;
    while (Clock::now() < deadline)
    {
        if (xvfb.readScreen(screen, kEvery) && pred(litPixels(screen)))
        {
            return true;
        }
        if (stop())
        {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// What the server's client log says of a process's connections so far:
// whether it closed every one it had at some point (the server, whose only
// client it is, then resets, and a connection opened during the reset
// fails), and how many it holds now.
struct ServerUse
{
    bool leftIt = false;
    int open = 0;
};

ServerUse serverUse(const std::vector<TestKit::XvfbServer::ClientEvent>& events, pid_t pid)
{
    ServerUse use;
    for (const TestKit::XvfbServer::ClientEvent& event : events)
    {
        if (event.pid != pid)
        {
            continue;
        }
        use.open += event.connected ? 1 : -1;
        use.leftIt = use.leftIt || use.open == 0;
    }
    return use;
}

class ZjmallStarts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zj-starts-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_folder = pattern + "/";
        m_changes = {
            // As on a bare X session: SDL's Wayland attempt fails.
            {"XDG_RUNTIME_DIR", nullptr},
            {"WAYLAND_DISPLAY", nullptr},
            {"SDL_VIDEODRIVER", nullptr},
            {"EGL_PLATFORM", nullptr},
            {"ZJ_WRITABLE_DIR", m_folder.c_str()},
            {"ZJ_SERVER_BASE", m_serverBase.c_str()},
        };
        // A leak check at each exit would cost more than the start itself;
        // a window run's leaks are checked in-process (ZjmallWindow).
        const char* asan = std::getenv("ASAN_OPTIONS");
        m_asan = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
        m_changes["ASAN_OPTIONS"] = m_asan.c_str();
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string log() const { return m_folder + "zjmall.log"; }

    TestServer m_server;
    const std::string m_serverBase = m_server.url("/");
    std::string m_folder;
    std::string m_asan;
    EnvChanges m_changes;
};

} // namespace

// Ten starts, in two runs of five on an X server each (suites of their own,
// which go side by side). A start that lets go of the server before its
// window shows (its video ended and started again, say) fails here every
// time, whether or not its next connection happened to land in the
// server's reset: the server logs its clients.
class ZjmallWindowStarts : public ZjmallStarts, public ::testing::WithParamInterface<int>
{
};

TEST_P(ZjmallWindowStarts, EachShowsItsWindowAndEndsWhenAsked)
{
    TestKit::XvfbServer xvfb;
    // Room for the window at scale 1 only (320 x 568 pixels).
    xvfb.setScreenSize(400, 640);
    xvfb.setScreenReadable(true);
    xvfb.setClientLog(true);
    std::string reason;
    if (!xvfb.start(&reason))
    {
        ZJ_SKIP_MISSING_TOOL("zjmall's starts not tested: no X server could be started (" << reason << ")");
    }
    m_changes["DISPLAY"] = xvfb.display().c_str();
    // Most of the window is drawn (the home tab's white and pictures).
    const int windowShown = (320 / kEvery) * (568 / kEvery) / 2;
    for (int i = 1; i <= 5; ++i)
    {
        const int start = GetParam() * 5 + i;
        bool shown = false;
        ServerUse use;
        int status = -1;
        std::string said;
        {
            // No scale given: the display's size is asked for first. The tick
            // limit (ten seconds at least: the window paces its frames) ends
            // a run that shows nothing.
            ZjmallProcess run({"--ticks=600"}, m_changes, log());
            ASSERT_TRUE(run.started());
            shown = waitForScreen(
                xvfb, [&](int lit) { return lit >= windowShown; }, [&] { return run.hasEnded(); }, 120s);
            use = serverUse(xvfb.clientEvents(), run.pid());
            run.terminate();
            status = run.waitForEnd(120s);
            said = run.output();
        }
        ASSERT_FALSE(use.leftIt) << "start " << start
                                 << " closed every connection to the X server before its window showed; it said:\n"
                                 << said;
        ASSERT_TRUE(shown) << "start " << start << " showed no window; it said:\n" << said;
        EXPECT_GT(use.open, 0) << "start " << start << " showed its window with no connection to the server logged";
        ASSERT_EQ(status, 0) << "start " << start << "; it said:\n" << said;
        EXPECT_NE(said.find("(window on x11)"), std::string::npos) << said;
        // The window is gone from the screen before the next start.
        ASSERT_TRUE(waitForScreen(
            xvfb, [](int lit) { return lit == 0; }, [] { return false; }, 60s))
            << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(FirstFiveStarts, ZjmallWindowStarts, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(NextFiveStarts, ZjmallWindowStarts, ::testing::Values(1));

TEST_F(ZjmallStarts, WithNoDisplayEndsAtOnceWithStatusOneAndSaysWhy)
{
    struct Case
    {
        const char* chosen; // SDL_VIDEODRIVER
        const char* said;
    };
    const Case cases[] = {
        // SDL's own choice would end on its "offscreen" driver.
        {nullptr, "no display to open a window on (DISPLAY is not set): SDL offers only its \"offscreen\" "
                  "video driver"},
        // The user's choice, which cannot start.
        {"x11", "SDL video start-up failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen != nullptr ? c.chosen : "(not set)");
        EnvChanges changes = m_changes;
        changes["DISPLAY"] = nullptr;
        changes["SDL_VIDEODRIVER"] = c.chosen;
        ZjmallProcess run({"--ticks=600"}, changes, log());
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.waitForEnd(120s), 1);
        const std::string said = run.output();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("zjmall: no surface to draw into"), std::string::npos) << said;
    }
}

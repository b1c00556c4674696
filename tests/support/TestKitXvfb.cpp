#include "tests/support/TestKitXvfb.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace CAKit {
namespace TestKit {

bool XvfbServer::start(std::string* reason)
{
    const std::string binary = findXvfb();
    if (binary.empty())
    {
        *reason = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        *reason = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to descriptor 3 once ready.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {binary.c_str(), "-displayfd", "3", "-screen", "0", "1024x768x24",
                          "-nolisten", "tcp", nullptr};
    const int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, const_cast<char* const*>(argv),
                               environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0)
    {
        ::close(fds[0]);
        m_pid = -1;
        *reason = "Xvfb could not be run";
        return false;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
        {
            continue;
        }
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
        if (n <= 0)
        {
            break; // the server ended
        }
        number.append(buffer, static_cast<std::size_t>(n));
        if (number.find('\n') != std::string::npos)
        {
            break;
        }
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
    {
        number.pop_back();
    }
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    {
        stop();
        *reason = "Xvfb did not start";
        return false;
    }
    m_display = ":" + number;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    // The tests' surfaceless default must not steer the window's EGL.
    ::unsetenv("EGL_PLATFORM");
    return true;
}

void XvfbServer::stop()
{
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

std::string XvfbServer::findXvfb()
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size())
    {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty())
        {
            const std::string candidate = dir + "/Xvfb";
            if (::access(candidate.c_str(), X_OK) == 0)
            {
                return candidate;
            }
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return std::string();
}

void keepXLibrariesLoaded()
{
    static const char* const kLibraries[] = {"libX11.so.6", "libX11-xcb.so.1", "libxcb.so.1", "libXext.so.6",
                                             "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2", "libXss.so.1",
                                             "libXfixes.so.3", "libxkbcommon.so.0", "libdbus-1.so.3", "libEGL_mesa.so.0",
                                             "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* name : kLibraries)
    {
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}

void pushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        e.motion.which = 0;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    }
    else
    {
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushText(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void pushEditing(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

} // namespace TestKit
} // namespace CAKit

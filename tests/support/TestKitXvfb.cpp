/*
 * Runs a private Xvfb as a child process and reads what it shows. start spawns the server, waits
 * up to 15 seconds for the display number it writes to a pipe, then points DISPLAY at it; stop
 * terminates and reaps it and deletes the folders start made. readScreen maps the server's XWD
 * screen file and converts it to RGBA, and clientEvents parses the audit trail the server writes
 * to its standard error. Free helpers keep the X libraries loaded and push synthetic SDL events.
 */
#include "tests/support/TestKitXvfb.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "tests/support/TestKit.h"

extern char** environ;

namespace CAKit {
namespace TestKit {

// Every failure writes *reason, so reason must not be null; on success m_pid, m_display and
// DISPLAY are all set.
bool XvfbServer::start(std::string* reason)
{
    const std::string binary = findXvfb();
    if (binary.empty())
    {
        *reason = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except through the dup2 to descriptor 3,
    // whose copy loses the flag; closing the parent's write end after spawning makes a dead server
    // read as end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        *reason = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to descriptor 3 once ready.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // Standard input and output go to /dev/null; standard error is chosen below by whether the
    // client log is on.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A folder of the server's own into *folder, or the start given up.
    const auto makeFolder = [&](const char* pattern, const char* what, std::string* folder) {
        std::string made = tempPath(pattern);
        // mkdtemp rewrites the XXXXXX in place; on failure the lambda also frees the spawn actions
        // and both pipe ends, so the caller only has to return false.
        if (::mkdtemp(&made[0]) == nullptr)
        {
            posix_spawn_file_actions_destroy(&actions);
            ::close(fds[0]);
            ::close(fds[1]);
            *reason = std::string("no folder for the ") + what;
            return false;
        }
        *folder = made;
        return true;
    };
    std::vector<const char*> logArgs;
    if (m_bClientLog)
    {
        if (!makeFolder("xvfb-log-XXXXXX", "client log", &m_logFolder))
        {
            return false;
        }
        // Level 4 logs every connection and disconnection, each on a line of
        // its own on the server's standard error.
        logArgs = {"-audit", "4"};
        // The child opens and truncates the log at spawn, so each start begins an empty trail for
        // clientEvents.
        posix_spawn_file_actions_addopen(&actions, 2, (m_logFolder + "/clients.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // For example 1024 by 768 gives "1024x768x24": screen 0 at 24-bit depth.
    const std::string screen = std::to_string(m_width) + "x" + std::to_string(m_height) + "x24";
    // -displayfd 3 lets the server pick a free display and report it on the pipe; -nolisten tcp
    // leaves only local connections.
    std::vector<const char*> argv = {binary.c_str(), "-displayfd", "3", "-screen", "0", screen.c_str(),
                                     "-nolisten", "tcp"};
    if (m_bReadable)
    {
        if (!makeFolder("xvfb-XXXXXX", "screen", &m_screenFolder))
        {
            return false;
        }
        // The screen lives in the file Xvfb_screen0 there, in XWD format.
        argv.push_back("-fbdir");
        argv.push_back(m_screenFolder.c_str());
    }
    // The audit arguments go last, after any -fbdir pair; they are string literals, so their
    // pointers stay valid.
    argv.insert(argv.end(), logArgs.begin(), logArgs.end());
    argv.push_back(nullptr);
    // posix_spawn returns an error number instead of setting errno; on failure no child exists, so
    // m_pid goes back to -1 and stop() will not signal it.
    const int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()),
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
    // Polls in 100 ms slices until a newline arrives, the pipe reaches end of file, or 15 seconds
    // pass; a quiet poll only loops to recheck the deadline.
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
        // The number may arrive split over several reads, so pieces accumulate until the newline.
        number.append(buffer, static_cast<std::size_t>(n));
        if (number.find('\n') != std::string::npos)
        {
            break;
        }
    }
    ::close(fds[0]);
    // Strips the line ending, so "99\n" becomes "99" and the display becomes ":99".
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
    {
        number.pop_back();
    }
    // Anything but digits, including nothing at all after a timeout, counts as failure; stop()
    // then kills and reaps the child and removes any folders already made.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    {
        stop();
        *reason = "Xvfb did not start";
        return false;
    }
    // setenv overwrites any existing DISPLAY, so X clients opened later in this process reach this
    // server.
    m_display = ":" + number;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    // The tests' surfaceless default must not steer the window's EGL.
    ::unsetenv("EGL_PLATFORM");
    return true;
}

void XvfbServer::stop()
{
    // SIGTERM, then a blocking waitpid, reaps the server before its folders go; a non-positive pid
    // is skipped, so stop does nothing harmful before start or when called twice.
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    // Each folder name is cleared after removal, so the next start makes fresh ones; removal
    // errors are ignored.
    for (std::string* folder : {&m_screenFolder, &m_logFolder})
    {
        if (!folder->empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
            folder->clear();
        }
    }
}

// Takes effect only at the next start, which builds the -screen argument from these.
void XvfbServer::setScreenSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

bool XvfbServer::readScreen(CACapturedFrame& frame, int every) const
{
    // Works only while the server runs and was started readable.
    if (m_pid <= 0 || m_screenFolder.empty())
    {
        return false;
    }
    // Mapped, not read: the server keeps the file up to date in place.
    const int fd = ::open((m_screenFolder + "/Xvfb_screen0").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat info;
    void* mapped = MAP_FAILED;
    // Files under 100 bytes are not mapped, which keeps the 25-field, 100-byte header read inside
    // the file.
    if (::fstat(fd, &info) == 0 && info.st_size >= 100)
    {
        mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    }
    ::close(fd);
    // The mapping outlives the closed descriptor until the munmap below.
    if (mapped == MAP_FAILED)
    {
        return false;
    }
    const bool ok = readXwd(static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(info.st_size),
                              every, frame);
    ::munmap(mapped, static_cast<std::size_t>(info.st_size));
    return ok;
}

bool XvfbServer::readXwd(const std::uint8_t* bytes, std::size_t size, int every, CACapturedFrame& frame)
{
    // The XWD header: 25 big-endian 32-bit fields, then the colour table.
    auto field = [bytes](std::size_t i) {
        const std::uint8_t* p = bytes + 4 * i;
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    };
    // By header index: 4 and 5 give the size, 7 the byte order, 11 bits per pixel, 12 the line
    // stride, and 14 to 16 the red, green and blue masks.
    const std::uint32_t width = field(4);
    const std::uint32_t height = field(5);
    const bool mostFirst = field(7) != 0;
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    // Pixel data starts after the header, whose size is field 0, and field 19 colour entries of 12
    // bytes each: a 100-byte header with 2 colours puts data at byte 124.
    const std::uint64_t start = field(0) + std::uint64_t{field(19)} * 12;
    // Rejects anything but 32-bit pixels, sizes of 0 or above 16384, a stride shorter than a row,
    // data running past size, or every below 1; the 64-bit sum keeps this bounds check from
    // overflowing.
    if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        bytesPerLine < width * 4 || start + std::uint64_t{bytesPerLine} * height > size || every < 1)
    {
        return false;
    }
    const std::uint32_t step = static_cast<std::uint32_t>(every);
    // Rounding up keeps the last partial step: width 1024 with every 3 gives 342 columns, sampled
    // at x = 0, 3, ..., 1023.
    frame.width = static_cast<int>((width + step - 1) / step);
    frame.height = static_cast<int>((height + step - 1) / step);
    frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height * 4, 0);
    std::uint8_t* out = frame.pixels.data();
    for (std::uint32_t y = 0; y < height; y += step)
    {
        const std::uint8_t* line = bytes + start + std::uint64_t{bytesPerLine} * y;
        for (std::uint32_t x = 0; x < width; x += step, out += 4)
        {
            const std::uint8_t* b = line + 4 * x;
            // The header's byte order decides whether the first byte is the most or the least
            // significant of the value.
            const std::uint32_t value = mostFirst ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                                     std::uint32_t{b[2]} << 8 | b[3])
                                                  : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                                                     std::uint32_t{b[1]} << 8 | b[0]);
            for (int c = 0; c < 3; ++c)
            {
                const std::uint32_t mask = masks[c];
                // Each channel is the masked value shifted down by the mask's lowest set bit: red
                // mask 0x00ff0000 has ctz 16, so red is (value >> 16) & 0xff. A zero mask gives 0
                // and keeps __builtin_ctz off its undefined zero input.
                out[c] = mask == 0 ? 0 : static_cast<std::uint8_t>((value & mask) >> __builtin_ctz(mask));
            }
            out[3] = 255;
        }
    }
    return true;
}

std::vector<XvfbServer::ClientEvent> XvfbServer::clientEvents() const
{
    if (m_logFolder.empty())
    {
        return {};
    }
    // The whole file is read on every call, so events always come from the start of the trail.
    std::ifstream in(m_logFolder + "/clients.log");
    std::ostringstream text;
    text << in.rdbuf();
    return readClientLog(text.str());
}

std::vector<XvfbServer::ClientEvent> XvfbServer::readClientLog(const std::string& text)
{
    // "AUDIT: <date>: <server pid>: client 3 connected from local host ( uid=0 gid=0 pid=42 )" and
    // "AUDIT: <date>: <server pid>: client 3 disconnected". A client's number
    // is taken again once it has left; its process is the one it connected
    // from.
    std::vector<ClientEvent> events;
    std::map<long, pid_t> processes;
    // A line the server is still writing waits for the next read.
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t at = line.find(": client ");
        if (line.rfind("AUDIT: ", 0) != 0 || at == std::string::npos)
        {
            continue;
        }
        char* end = nullptr;
        // The number follows the 9 characters of ": client "; end stops just after it, so rest
        // starts at " connected" or " disconnected".
        const long client = std::strtol(line.c_str() + at + 9, &end, 10);
        const std::string rest = end;
        if (rest.rfind(" connected", 0) == 0)
        {
            const std::size_t pidAt = rest.find("pid=");
            // A connection line without pid= records pid -1.
            const pid_t pid = pidAt != std::string::npos ? static_cast<pid_t>(std::atol(rest.c_str() + pidAt + 4)) : -1;
            // A reused number overwrites the old entry, so a later disconnect reports the newest
            // process.
            processes[client] = pid;
            events.push_back({pid, true});
        }
        else if (rest.rfind(" disconnected", 0) == 0)
        {
            const auto known = processes.find(client);
            // A disconnect for a number never seen connected still yields an event, with pid -1.
            events.push_back({known != processes.end() ? known->second : -1, false});
            if (known != processes.end())
            {
                processes.erase(known);
            }
        }
    }
    return events;
}

std::string XvfbServer::findXvfb()
{
    const char* path = std::getenv("PATH");
    // With PATH unset the search falls back to /usr/bin and /bin.
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= bound and the npos break let a last entry without a trailing colon be tried; empty
    // entries, as in "a::b", are skipped instead of being taken as the current directory.
    while (start <= dirs.size())
    {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty())
        {
            const std::string candidate = dir + "/Xvfb";
            // Only executability is checked, and the first match in PATH order wins.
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
        // RTLD_NODELETE keeps each library mapped even after a later dlclose; a name that fails to
        // load is ignored.
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}

void pushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // Motion carries the left-button state mask, while down and up events name the left button;
    // the window id stays zero.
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
    // strncpy stops one byte short of the buffer and the zeroed event supplies the terminator, so
    // longer text is cut off instead of overrunning.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void pushEditing(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    // Same truncation as pushText, into the editing buffer.
    std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key, bool repeat)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // The scancode is derived from the keycode so handlers reading either field see a matching
    // pair.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

void pushWindowEvent(SDL_WindowEventID what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Only the event kind is set; the window id and data fields stay zero.
    e.window.event = what;
    SDL_PushEvent(&e);
}

} // namespace TestKit
} // namespace CAKit

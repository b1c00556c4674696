/*
 * Supplies the Linux answers for file existence, path joining and the writable folder on top of
 * the shared resolver. The constructor fixes the bundle folder once, from an environment variable
 * or from the executable's location, and uses the working directory if the executable's path
 * cannot be read. Absolute paths are checked with stat as given. Relative paths go through
 * bundleResource, which refuses any ".." component before joining them under the bundle folder.
 * getWritablePath recomputes its folder on each call, creates it privately and removes group and
 * world write bits.
 */
#include "CAKit/support/CCFileUtilsLinux.h"

#include "CAKit/support/CAFileHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace CAKit {

namespace {

std::string withTrailingSlash(const std::string& path)
{
    if (!path.empty() && path.back() != '/') {
        return path + "/";
    }
    return path;
}

std::string currentDirectory()
{
    // One byte to spare beyond PATH_MAX; if getcwd fails, "/" is used instead.
    std::vector<char> buffer(PATH_MAX + 1);
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
        return buffer.data();
    }
    return "/";
}

std::string executableDirectory()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminating NUL, so the returned length bounds the string; the last byte
    // of the buffer is kept in reserve.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return currentDirectory();
    }
    std::string path(buffer.data(), static_cast<size_t>(length));
    std::string::size_type slash = path.rfind('/');
    // Drops the file name and keeps the folder without its trailing slash.
    return slash == std::string::npos ? currentDirectory() : path.substr(0, slash);
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    // A relative path is anchored at the working directory at call time; for example, "res" in
    // "/home/u" gives "/home/u/res".
    return withTrailingSlash(currentDirectory()) + path;
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    // A HOME that is not absolute is ignored; the password entry is tried next, then the working
    // directory.
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return currentDirectory();
}

// True when a "/"-separated path has a ".." component.
bool climbsUp(const std::string& path)
{
    std::string::size_type start = 0;
    // Each "/"-separated segment is compared in turn, empty ones included; "a/../b" matches at its
    // second segment, while "a..b" never matches.
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Removes group and world write bits from our own folder.
void tightenFolder(const std::string& path)
{
    struct stat info;
    // Only directories owned by this user that have a group or world write bit are changed.
    // Masking with 07777 keeps the other permission and special bits, so 0775 becomes 0755.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::chmod(path.c_str(), info.st_mode & 07777 & ~static_cast<mode_t>(S_IWGRP | S_IWOTH));
    }
}

} // namespace

CCFileUtilsLinux::CCFileUtilsLinux()
{
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    if (bundle != nullptr && bundle[0] != '\0') {
        // A relative ZJ_BUNDLE_DIR is made absolute against the working directory as it is at
        // construction.
        m_bundlePath = withTrailingSlash(absolute(bundle));
    } else {
        m_bundlePath = withTrailingSlash(executableDirectory()) + "resources/";
    }
}

CCFileUtilsLinux::~CCFileUtilsLinux() = default;

std::string CCFileUtilsLinux::getWritablePath()
{
    std::string root;
    const char* configured = std::getenv("ZJ_WRITABLE_DIR");
    if (configured != nullptr && configured[0] != '\0') {
        root = withTrailingSlash(absolute(configured));
    } else {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        std::string base = (dataHome != nullptr && dataHome[0] == '/') ? std::string(dataHome)
                                                                       : homeDirectory() + "/.local/share";
        root = withTrailingSlash(base) + "CAKit/";
    }
    // Failures show only when files are written there.
    std::string folder = root.size() > 1 ? root.substr(0, root.size() - 1) : root;
    CAFileHelpers::makePrivateFolders(folder);
    tightenFolder(folder);
    return root;
}

bool CCFileUtilsLinux::isFileExist(const std::string& filePath)
{
    if (filePath.empty()) {
        return false;
    }
    if (filePath[0] == '/') {
        return exists(filePath);
    }
    // A relative path is split at its last "/" into a directory part and a name for the bundle;
    // for example, "ui/a.png" becomes "ui/" and "a.png".
    std::string::size_type slash = filePath.rfind('/');
    if (slash == std::string::npos) {
        return !bundleResource("", filePath).empty();
    }
    return !bundleResource(filePath.substr(0, slash + 1), filePath.substr(slash + 1)).empty();
}

bool CCFileUtilsLinux::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string CCFileUtilsLinux::existingPathInDirectory(const std::string& directory, const std::string& fileName)
{
    if (fileName.empty()) {
        return std::string();
    }
    // An absolute directory is joined to the name as given, with no slash added.
    if (!directory.empty() && directory[0] == '/') {
        std::string path = directory + fileName;
        return exists(path) ? path : std::string();
    }
    return bundleResource(directory, fileName);
}

std::string CCFileUtilsLinux::bundleResource(const std::string& directory, const std::string& fileName) const
{
    // Both parts are checked, so the joined path never contains a ".." segment.
    if (fileName.empty() || climbsUp(directory) || climbsUp(fileName)) {
        return std::string();
    }
    std::string path = m_bundlePath + withTrailingSlash(directory) + fileName;
    return exists(path) ? path : std::string();
}

} // namespace CAKit

#include "app/common/ZJFileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "CAKit/support/CCFileUtils.h"

namespace
{

bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

std::string withClosingSlash(const std::string& folderPath)
{
    if (!folderPath.empty() && folderPath.back() == '/')
    {
        return folderPath;
    }
    return folderPath + "/";
}

} // namespace

void writeFile(std::string path, std::string text)
{
    if (path.empty() || text.empty())
    {
        return;
    }
    std::string temporary = path + ".tmpXXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
    {
        return;
    }
    bool good = writeAll(fd, text);
    good = (::fsync(fd) == 0) && good;
    good = (::close(fd) == 0) && good;
    if (!good || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
    }
}

std::string readFile(std::string path)
{
    if (path.empty())
    {
        return std::string();
    }
    // Plain reads rather than a stream: a stream throws when it meets a
    // folder, and only regular files hold text for us anyway. Not blocking,
    // so a pipe at the path cannot hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        return std::string();
    }
    std::string text;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        char buffer[16384];
        for (;;)
        {
            const ssize_t got = ::read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            if (got < 0)
            {
                text.clear();
                break;
            }
            if (got == 0)
            {
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

void listFiles(std::vector<std::string>& files, std::vector<std::string>& folders,
               const std::string& folderPath)
{
    if (folderPath.empty())
    {
        return;
    }
    const std::string folder = withClosingSlash(folderPath);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
    {
        return;
    }
    while (struct dirent* entry = readdir(listing))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
        {
            continue;
        }
        const std::string fullPath = folder + name;
        bool isFolder = false;
        if (entry->d_type == DT_UNKNOWN)
        {
            // Some file systems do not report the type; ask without following
            // a link, so a link to a folder stays a file entry.
            struct stat info;
            if (lstat(fullPath.c_str(), &info) != 0)
            {
                continue;
            }
            isFolder = S_ISDIR(info.st_mode);
        }
        else
        {
            isFolder = entry->d_type == DT_DIR;
        }
        if (isFolder)
        {
            if (name[0] != '.')
            {
                folders.push_back(fullPath);
                listFiles(files, folders, fullPath);
            }
        }
        else
        {
            files.push_back(fullPath);
        }
    }
    closedir(listing);
}

namespace
{

// Every file under the folder, as listFiles finds them.
std::vector<std::string> filesUnder(const std::string& folderPath)
{
    std::vector<std::string> files;
    std::vector<std::string> folders;
    listFiles(files, folders, folderPath);
    return files;
}

} // namespace

int64_t getDirectorySize(const std::string& folderPath)
{
    int64_t total = 0;
    for (const std::string& path : filesUnder(folderPath))
    {
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        {
            total += static_cast<int64_t>(info.st_size);
        }
    }
    return total;
}

void clearDirectory(const std::string& folderPath)
{
    for (const std::string& path : filesUnder(folderPath))
    {
        // unlink removes a link itself, never what it points at, and never
        // a folder that may have taken the name since it was listed.
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        {
            ::unlink(path.c_str());
        }
    }
}

std::string getDataCachePath()
{
    return withClosingSlash(CAKit::CCFileUtils::getInstance()->getWritablePath()) + "datacache/";
}

bool ensureDataCacheDirectory()
{
    // Without the closing "/": lstat of "name/" would resolve a link at name
    // and report (and let us chmod) whatever folder it points at.
    std::string path = getDataCachePath();
    path.pop_back();
    if (::mkdir(path.c_str(), 0700) == 0)
    {
        // mkdir honours the umask, which can only take rights away; set the
        // mode outright all the same.
        ::chmod(path.c_str(), 0700);
        return true;
    }
    if (errno != EEXIST)
    {
        return false;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        // Made earlier, perhaps by start-up with wider rights: it holds the
        // member's token, so close it to everyone else.
        if ((info.st_mode & 07777) != 0700 && info.st_uid == ::geteuid())
        {
            ::chmod(path.c_str(), 0700);
        }
        return true;
    }
    // A link to a folder is accepted as the user set it up.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

#include "app/common/ZJFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtils.h"

namespace
{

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
    CAKit::CAFileHelpers::writeFileAtomically(path, text.data(), text.size(), 0600);
}

std::string readFile(std::string path)
{
    // Only regular files hold text for us; a pipe at the path cannot hang
    // the caller.
    std::string text;
    CAKit::CAFileHelpers::readRegularFile(path, &text);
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

namespace
{

// The regular files' sizes under an open folder, asked relative to it (no
// path is looked up again per file); the folder is closed here. Folders
// whose names begin with "." are skipped, and links are never followed,
// as listFiles does.
int64_t sizeUnder(int folderFd)
{
    DIR* listing = fdopendir(folderFd);
    if (listing == nullptr)
    {
        ::close(folderFd);
        return 0;
    }
    int64_t total = 0;
    while (struct dirent* entry = readdir(listing))
    {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
        {
            continue;
        }
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_REG && entry->d_type != DT_DIR)
        {
            continue;
        }
        struct stat info;
        if (fstatat(dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            continue;
        }
        if (S_ISREG(info.st_mode))
        {
            total += static_cast<int64_t>(info.st_size);
        }
        else if (S_ISDIR(info.st_mode) && name[0] != '.')
        {
            const int inner = openat(dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
            {
                total += sizeUnder(inner);
            }
        }
    }
    closedir(listing);
    return total;
}

} // namespace

int64_t getDirectorySize(const std::string& folderPath)
{
    if (folderPath.empty())
    {
        return 0;
    }
    const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0 ? sizeUnder(folder) : 0;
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
    // A folder made earlier, perhaps by start-up with wider rights, is closed
    // to everyone else too: it holds the member's token. A link to a folder
    // is used as the user set it up.
    return CAKit::CAFileHelpers::makePrivateFolder(getDataCachePath(), true);
}

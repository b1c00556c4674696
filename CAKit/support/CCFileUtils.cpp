/*
 * Keeps one shared file-utilities object that turns resource names into full paths and reads whole
 * files or zip members into new[] buffers. resolvePath first checks the full-path cache under
 * m_mutex. It then copies the search state out and tries each search path with each resolution
 * directory, through lookupFilename, composePath and the virtual existingPathInDirectory. It
 * stores the first hit only if no purge happened in the meantime. setSearchPaths,
 * setResolutionDirectories and setFilenameLookup clear the cache and bump m_cacheGeneration. Zip
 * reads open the archive through a hook and check each member's sizes before allocating.
 */
#include "CAKit/support/CCFileUtils.h"

#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtilsLinux.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include <unistd.h>

#include <unzip.h>

namespace CAKit {

namespace {

// Set only by getInstance and cleared only by destroyInstance, both under s_instanceMutex.
CCFileUtils* s_instance = nullptr;
std::mutex s_instanceMutex;
std::atomic<bool> s_notifyFileLoadFailed{false};

std::string withTrailingSlash(const std::string& path)
{
    // An empty path stays empty instead of becoming "/", which would make it absolute.
    if (!path.empty() && path.back() != '/') {
        return path + "/";
    }
    return path;
}

bool isReadingMode(const char* mode)
{
    // A null mode counts as reading; "r" and "rb" pass, while "r+", "w" and "a" are refused.
    if (mode == nullptr) {
        return true;
    }
    return mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
}

// minizip opens archives through this, so a directory or FIFO given as an
// archive is refused before any read.
voidpf ZCALLBACK openZipForReading(voidpf /*opaque*/, const void* filename, int mode)
{
    // Only plain read opens are served; a write or update request from minizip gets null, so the
    // open fails.
    if (filename == nullptr ||
        (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        return nullptr;
    }
    const int fd = CAFileHelpers::openRegularFile(static_cast<const char*>(filename));
    if (fd < 0) {
        return nullptr;
    }
    // On success the FILE owns fd; when fdopen fails, the descriptor is closed here so it does not
    // leak.
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

// Whether a member's directory entry is worth reading: not encrypted, stored
// or deflated, and with an uncompressed size that its compressed data can
// really hold (deflate expands at most about 1032 to 1), so that a lying
// entry never makes a large allocation.
bool plausibleMember(const unz_file_info64& info)
{
    // Bit 0 of the general-purpose flag marks an encrypted member, which is never read.
    if ((info.flag & 1u) != 0 || info.uncompressed_size > CCFileUtils::kMaxReadSize) {
        return false;
    }
    if (info.compression_method == 0) {
        // A stored member is copied as it is, so its two sizes must match exactly.
        return info.uncompressed_size == info.compressed_size;
    }
    if (info.compression_method == Z_DEFLATED) {
        // For example, 1000 compressed bytes allow at most 1,100,064 uncompressed ones; a larger
        // claim is refused before any allocation.
        return info.uncompressed_size <= info.compressed_size * 1100 + 64;
    }
    return false;
}

} // namespace

// ---- singleton ----

CCFileUtils* CCFileUtils::getInstance()
{
    // init runs before s_instance is set, still under the lock, so no other thread sees an
    // uninitialised object.
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (s_instance == nullptr) {
        CCFileUtils* utils = new CCFileUtilsLinux();
        utils->init();
        s_instance = utils;
    }
    return s_instance;
}

void CCFileUtils::destroyInstance()
{
    // The pointer is taken and cleared under the lock but deleted outside it, so the destructor
    // never runs while s_instanceMutex is held.
    CCFileUtils* utils = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        utils = s_instance;
        s_instance = nullptr;
    }
    delete utils;
}

bool CCFileUtils::createDirectory(const char* path)
{
    return path != nullptr && CAFileHelpers::makePrivateFolder(path);
}

// ---- object ----

CCFileUtils::CCFileUtils() = default;

CCFileUtils::~CCFileUtils() = default;

long CCFileUtils::getClassTypeInfo()
{
    static const long id = classTypeId("N8CAKit11CCFileUtilsE");
    return id;
}

bool CCFileUtils::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A fresh object searches the default root with the empty resolution directory, so a bare name
    // is tried at least once.
    m_searchPaths.push_back(m_defaultRoot);
    m_resolutionDirectories.push_back("");
    return true;
}

void CCFileUtils::purgeCachedPaths()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // Bumping the generation keeps a resolvePath that is already probing from caching a result
    // computed before this purge.
    ++m_cacheGeneration;
}

// ---- reading ----

unsigned char* CCFileUtils::getFileData(const char* fileName, const char* mode, unsigned long* size)
{
    unsigned long ignored = 0;
    // outSize refers to the caller's size or to a local, so later code needs no null checks, and
    // it reads 0 after every early return.
    unsigned long& outSize = size ? *size : ignored;
    outSize = 0;
    // The mode is checked before resolving, so a write mode never reaches the file system.
    if (fileName == nullptr || !isReadingMode(mode)) {
        return nullptr;
    }

    // Every name that resolves comes back absolute; a relative one was found
    // nowhere, and opening it would read from the working directory instead.
    std::string path = resolvePath(fileName);
    if (!isAbsolutePath(path)) {
        return nullptr;
    }
    return CAFileHelpers::readRegularFile(path, &outSize, kMaxReadSize);
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* zipFilePath, const char* fileName,
                                               unsigned long* size)
{
    unsigned long ignored = 0;
    unsigned long& outSize = size ? *size : ignored;
    outSize = 0;
    if (zipFilePath == nullptr || fileName == nullptr || zipFilePath[0] == '\0') {
        return nullptr;
    }

    zlib_filefunc64_def functions;
    // The default stdio callbacks are filled in first and only the open is replaced, so reads,
    // seeks and close stay stdio's.
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openZipForReading;

    unzFile zip = unzOpen2_64(zipFilePath, &functions);
    if (zip == nullptr) {
        return nullptr;
    }
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    bool ok = false;
    unz_file_info64 info;
    char memberName[260];
    // The 1 asks for a case-sensitive name match; because of short-circuiting, the member is
    // opened only after its entry passes plausibleMember.
    if (unzLocateFile(zip, fileName, 1) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, memberName, sizeof(memberName), nullptr, 0, nullptr, 0) == UNZ_OK &&
        plausibleMember(info) &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        length = static_cast<unsigned long>(info.uncompressed_size);
        // An empty member still gets a one-byte buffer, so success returns non-null with size 0.
        // nothrow turns a failed allocation into an ordinary failure.
        buffer = new (std::nothrow) unsigned char[length == 0 ? 1 : length];
        bool complete = buffer != nullptr;
        unsigned long done = 0;
        while (complete && done < length) {
            // Reads go in chunks of at most 1 MiB because unzReadCurrentFile takes an unsigned
            // count; for example, a 2.5 MiB member takes three reads.
            unsigned long chunk = std::min<unsigned long>(length - done, 1ul << 20);
            int got = unzReadCurrentFile(zip, buffer + done, static_cast<unsigned>(chunk));
            // Zero means the data ended early and a negative value is an error; either way the
            // buffer is incomplete.
            if (got <= 0) {
                complete = false;
                break;
            }
            done += static_cast<unsigned long>(got);
        }
        // Closing checks the CRC, but only once the whole member was read.
        int closed = unzCloseCurrentFile(zip);
        // Success needs every byte read and a clean close; on any failure the buffer is freed
        // below, even if some bytes arrived.
        ok = complete && done == length && closed == UNZ_OK;
    }
    unzClose(zip);
    if (!ok) {
        delete[] buffer;
        return nullptr;
    }
    outSize = length;
    return buffer;
}

std::string CCFileUtils::getFileString(const char* fileName)
{
    unsigned long size = 0;
    unsigned char* data = getFileData(fileName, "rb", &size);
    std::string text;
    if (data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), size);
        delete[] data;
    }
    // The NUL is appended even when reading failed, so a missing file gives length 1 and a 5-byte
    // file gives length 6.
    text.push_back('\0');
    return text;
}

// ---- resolving ----

std::string CCFileUtils::resolvePath(const std::string& fileName)
{
    // Absolute names skip the cache, the lookup table and the search paths.
    if (isAbsolutePath(fileName)) {
        return fileName;
    }
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutionDirectories;
    unsigned long generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto cached = m_fullPathCache.find(fileName);
        if (cached != m_fullPathCache.end()) {
            return cached->second;
        }
        // The lists are copied and the lock is released before probing, so the mutex is never held
        // across file-system calls. The generation snapshot records which cache state this search
        // belongs to.
        searchPaths = m_searchPaths;
        resolutionDirectories = m_resolutionDirectories;
        generation = m_cacheGeneration;
    }

    // The lookup table is applied before composing, but the cache stays keyed by the original
    // name.
    const std::string newName = lookupFilename(fileName);
    // Search paths form the outer loop, so every resolution directory of an earlier path is tried
    // before a later path. For example, paths [A, B] with directories [hd/, ""] try A+hd, then A,
    // then B+hd, then B.
    for (const std::string& searchPath : searchPaths) {
        for (const std::string& resolutionDirectory : resolutionDirectories) {
            std::string fullPath = composePath(newName, resolutionDirectory, searchPath);
            if (!fullPath.empty()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // If a purge happened since the snapshot, the generation differs, so the path is
                // returned but not cached.
                if (generation == m_cacheGeneration) {
                    m_fullPathCache[fileName] = fullPath;
                }
                return fullPath;
            }
        }
    }
    // A name found nowhere comes back unchanged and uncached, so a later call probes again;
    // getFileData refuses it because it stays relative.
    return fileName;
}

std::string CCFileUtils::resolvePathRelativeTo(const char* fileName, const char* relativeFile)
{
    std::string relative = relativeFile ? relativeFile : "";
    std::string::size_type slash = relative.rfind('/');
    // The directory keeps its trailing slash, so "b.png" relative to "ui/a.plist" gives
    // "ui/b.png". Without a slash in relativeFile, the looked-up name is returned alone; search
    // paths are never consulted.
    std::string directory = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    return directory + lookupFilename(fileName ? fileName : "");
}

std::string CCFileUtils::lookupFilename(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = m_filenameLookup.find(fileName);
    // A mapping to an empty string is ignored, and the name maps to itself.
    if (entry != m_filenameLookup.end() && !entry->second.empty()) {
        return entry->second;
    }
    return fileName;
}

std::string CCFileUtils::composePath(const std::string& fileName, const std::string& resolutionDirectory,
                                     const std::string& searchPath)
{
    std::string fileDirectory;
    std::string baseName = fileName;
    // Any directory part of the name goes between the search path and the resolution directory.
    // For example, "ui/icon.png" with "hd/" under "/r/" probes "/r/ui/hd/" for "icon.png".
    std::string::size_type slash = fileName.rfind('/');
    if (slash != std::string::npos) {
        fileDirectory = fileName.substr(0, slash + 1);
        baseName = fileName.substr(slash + 1);
    }
    return existingPathInDirectory(searchPath + fileDirectory + resolutionDirectory, baseName);
}

std::string CCFileUtils::existingPathInDirectory(const std::string& directory, const std::string& fileName)
{
    std::string path = withTrailingSlash(directory) + fileName;
    return isFileExist(path) ? path : std::string();
}

void CCFileUtils::setFilenameLookup(const std::map<std::string, std::string>& lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cached paths were computed with the old lookup table, so they are dropped.
    m_fullPathCache.clear();
    ++m_cacheGeneration;
    m_filenameLookup = lookup;
}

// ---- search paths and resolution directories ----

std::string CCFileUtils::storedSearchPath(const std::string& path)
{
    // A relative path is placed below m_defaultRoot; for example, "fonts" becomes m_defaultRoot +
    // "fonts/".
    std::string stored = isAbsolutePath(path) ? path : m_defaultRoot + path;
    return withTrailingSlash(stored);
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    std::vector<std::string> stored;
    for (const std::string& path : searchPaths) {
        stored.push_back(storedSearchPath(path));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The default root always stays searchable and is appended last when the caller left it out;
    // for example, ["data"] becomes [root + "data/", root].
    if (std::find(stored.begin(), stored.end(), m_defaultRoot) == stored.end()) {
        stored.push_back(m_defaultRoot);
    }
    m_fullPathCache.clear();
    ++m_cacheGeneration;
    m_searchPaths = std::move(stored);
}

void CCFileUtils::addSearchPath(const char* path)
{
    std::string stored = storedSearchPath(path ? path : "");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.push_back(stored);
}

void CCFileUtils::removeSearchPath(const char* path)
{
    std::string stored = storedSearchPath(path ? path : "");
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_searchPaths.begin(), m_searchPaths.end(), stored);
    if (found != m_searchPaths.end()) {
        m_searchPaths.erase(found);
    }
}

const std::vector<std::string>& CCFileUtils::getSearchPaths()
{
    return m_searchPaths;
}

void CCFileUtils::setResolutionDirectories(const std::vector<std::string>& directories)
{
    std::vector<std::string> stored;
    bool hasEmpty = false;
    for (const std::string& directory : directories) {
        // An empty entry stands for the search path itself, and withTrailingSlash leaves it empty.
        hasEmpty = hasEmpty || directory.empty();
        stored.push_back(withTrailingSlash(directory));
    }
    // Without an explicit empty entry, one is appended so that files directly in a search path are
    // still found; for example, ["hd"] becomes ["hd/", ""].
    if (!hasEmpty) {
        stored.push_back("");
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullPathCache.clear();
    ++m_cacheGeneration;
    m_resolutionDirectories = std::move(stored);
}

void CCFileUtils::addResolutionDirectory(const char* directory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resolutionDirectories.push_back(directory ? directory : "");
}

const std::vector<std::string>& CCFileUtils::getResolutionDirectories()
{
    return m_resolutionDirectories;
}

// ---- the rest ----

bool CCFileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

void CCFileUtils::setNotifyFileLoadFailed(bool notify)
{
    s_notifyFileLoadFailed = notify;
}

bool CCFileUtils::isNotifyFileLoadFailed()
{
    return s_notifyFileLoadFailed;
}

} // namespace CAKit

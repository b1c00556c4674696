#ifndef CAKIT_SUPPORT_CCFILEUTILS_H
#define CAKIT_SUPPORT_CCFILEUTILS_H

#include "CAKit/support/TypeInfo.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace CAKit {

// The framework's gateway to files: resolves resource names through the
// search paths and resolution directories (remembering the answers), reads
// whole files or zip members, and names the writable directory.
//
// The singleton is shared by the main thread and the image loader thread;
// the search state and the full-path cache sit behind one mutex, which is
// never held while the file system is probed.
//
// Buffers returned by getFileData and getFileDataFromZip are made with
// new[]; the caller frees them with delete[].
class CCFileUtils : public TypeInfo {
public:
    // The singleton, made (as the host's concrete class) and initialised on
    // first use.
    static CCFileUtils* getInstance();
    // Deletes the singleton; the next getInstance makes a new one.
    static void destroyInstance();
    // Makes one directory (mode 0700 set outright, the process umask
    // untouched; CAFileHelpers::makePrivateFolder). True when the directory
    // exists afterwards; false for a null or empty path, an existing
    // non-directory or a failed mkdir.
    static bool createDirectory(const char* path);

    // Largest file or zip member read into memory (1 GiB).
    static const unsigned long kMaxReadSize = 1ul << 30;

    long getClassTypeInfo() override;
    virtual ~CCFileUtils();

    virtual void purgeCachedPaths();
    // Reads the whole regular file that the name resolves to. Only reading
    // modes ("r", "rb") are accepted. A relative name that resolves nowhere is
    // not read (never from the working directory). Null (and size 0) on any
    // failure.
    virtual unsigned char* getFileData(const char* fileName, const char* mode, unsigned long* size);
    // Reads one member (stored or deflated, not encrypted) of the zip archive
    // at zipFilePath, which is not resolved. Null (and size 0) when the
    // archive or member cannot be read in full with a good CRC, or when its
    // recorded size is beyond kMaxReadSize or beyond what its data can hold.
    virtual unsigned char* getFileDataFromZip(const char* zipFilePath, const char* fileName, unsigned long* size);
    // The file's bytes followed by one NUL: length = file size + 1.
    virtual std::string getFileString(const char* fileName);
    virtual std::string resolvePath(const std::string& fileName);
    virtual std::string resolvePathRelativeTo(const char* fileName, const char* relativeFile);
    virtual void setResolutionDirectories(const std::vector<std::string>& directories);
    virtual void addResolutionDirectory(const char* directory);
    virtual const std::vector<std::string>& getResolutionDirectories();
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& filePath) = 0;
    virtual bool isAbsolutePath(const std::string& path);
    virtual void setNotifyFileLoadFailed(bool notify);
    virtual bool isNotifyFileLoadFailed();
    virtual bool init();
    virtual std::string lookupFilename(const std::string& fileName);
    virtual std::string composePath(const std::string& fileName, const std::string& resolutionDirectory,
                                    const std::string& searchPath);
    virtual void setFilenameLookup(const std::map<std::string, std::string>& lookup);
    virtual std::string existingPathInDirectory(const std::string& directory, const std::string& fileName);

protected:
    CCFileUtils();

    // A search path as stored: default root in front of relative ones, and a
    // trailing "/" on non-empty ones.
    std::string storedSearchPath(const std::string& path);

    std::vector<std::string> m_resolutionDirectories;
    std::vector<std::string> m_searchPaths;
    std::string m_defaultRoot;
    std::map<std::string, std::string> m_fullPathCache;
    std::map<std::string, std::string> m_filenameLookup;
    // Bumped by every purge of the cache, so that a lookup that raced with
    // a purge does not put its stale answer back.
    unsigned long m_cacheGeneration = 0;
    // Guards the six fields above.
    std::mutex m_mutex;
};

} // namespace CAKit

#endif

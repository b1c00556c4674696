/*
 * Wraps POSIX calls for three jobs. Reading opens without blocking, checks through fstat that the
 * opened descriptor is a regular file, then reads exactly its size. Writing fills a mkostemp file
 * beside the target, syncs it and renames it over the target. Folder making creates 0700 folders,
 * walking an absolute path prefix by prefix.
 */
#include "CAKit/support/CAFileHelpers.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace CAKit {

namespace {

// Reads exactly length bytes; false on an error or an early end of file.
bool readExactly(int fd, unsigned char* buffer, unsigned long length)
{
    // Loops because read may return fewer bytes than asked; EINTR retries, and 0 (end of file) or
    // an error gives false.
    unsigned long done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, buffer + done, length - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<unsigned long>(got);
    }
    return true;
}

// The path without trailing slashes (the root stays "/"): lstat of
// "name/" would resolve a link at name and report the folder it points at.
std::string withoutTrailingSlash(const std::string& path)
{
    // Example: "/a/b//" becomes "/a/b", and "///" becomes "/".
    std::string::size_type end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    return path.substr(0, end);
}

} // namespace

int CAFileHelpers::openRegularFile(const std::string& path, unsigned long* size)
{
    // Zeroed up front so every failure path reports size 0.
    if (size != nullptr) {
        *size = 0;
    }
    if (path.empty()) {
        return -1;
    }
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat info;
    // fstat checks the descriptor itself, so the file tested is the one opened even if the path
    // changes meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return -1;
    }
    // If F_GETFL fails, the descriptor stays non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (size != nullptr) {
        *size = static_cast<unsigned long>(info.st_size);
    }
    return fd;
}

unsigned char* CAFileHelpers::readRegularFile(const std::string& path, unsigned long* length,
                                              unsigned long maxLength)
{
    // The reference lets the code below set the length whether or not the caller passed a pointer.
    unsigned long ignored = 0;
    unsigned long& outLength = length != nullptr ? *length : ignored;
    outLength = 0;
    unsigned long size = 0;
    const int fd = openRegularFile(path, &size);
    if (fd < 0) {
        return nullptr;
    }
    unsigned char* buffer = nullptr;
    // A file larger than maxLength leaves buffer null, so the call returns null with length 0.
    if (size <= maxLength) {
        // One byte for an empty file keeps the result non-null, which is what signals success.
        buffer = new (std::nothrow) unsigned char[size == 0 ? 1 : size];
    }
    // Exactly size bytes are read; bytes added after fstat are not read.
    if (buffer != nullptr && !readExactly(fd, buffer, size)) {
        // A read error, or the file shrank under us: no partial data.
        delete[] buffer;
        buffer = nullptr;
    }
    ::close(fd);
    if (buffer != nullptr) {
        outLength = size;
    }
    return buffer;
}

bool CAFileHelpers::readRegularFile(const std::string& path, std::string* contents, unsigned long maxLength)
{
    unsigned long length = 0;
    unsigned char* bytes = readRegularFile(path, &length, maxLength);
    // The text is cleared first, so it is empty on every failure.
    if (contents != nullptr) {
        contents->clear();
        if (bytes != nullptr) {
            contents->assign(reinterpret_cast<const char*>(bytes), length);
        }
    }
    delete[] bytes;
    return bytes != nullptr;
}

bool CAFileHelpers::writeFileAtomically(const std::string& path, const StreamWriter& writer, unsigned int mode)
{
    if (path.empty() || !writer) {
        return false;
    }
    // mkostemp fills in the six X characters; keeping the temporary file in the target's folder
    // keeps the rename within one file system.
    std::string temporary = path + ".tmpXXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    FILE* stream = nullptr;
    // fchmod is not subject to the umask; the mask keeps only the permission, set-id and sticky
    // bits.
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0) {
        stream = ::fdopen(fd, "wb");
    }
    // Until fdopen succeeds the stream does not own the descriptor, so it is closed by hand.
    if (stream == nullptr) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    bool ok = writer(stream);
    // Flush and stream errors are checked even when the writer failed, and fsync runs before the
    // rename so the data is on disk before the name points at it.
    ok = std::fflush(stream) == 0 && std::ferror(stream) == 0 && ok;
    ok = ok && ::fsync(fileno(stream)) == 0;
    // fclose runs whatever happened before it, and it also closes the descriptor.
    ok = std::fclose(stream) == 0 && ok;
    // rename replaces path in one step; if it fails, the temporary file is removed below.
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

bool CAFileHelpers::writeFileAtomically(const std::string& path, const void* data, std::size_t length,
                                        unsigned int mode)
{
    // A null pointer with length 0 is accepted, and the writer then skips fwrite.
    if (data == nullptr && length > 0) {
        return false;
    }
    return writeFileAtomically(
        path,
        [data, length](FILE* stream) { return length == 0 || std::fwrite(data, 1, length, stream) == length; },
        mode);
}

bool CAFileHelpers::makePrivateFolder(const std::string& path, bool closeExisting)
{
    if (path.empty()) {
        return false;
    }
    const std::string folder = withoutTrailingSlash(path);
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // mkdir honours the umask, which can only take rights away; set the
        // mode outright all the same.
        ::chmod(folder.c_str(), 0700);
        return true;
    }
    // Any other error, such as a missing parent, fails.
    if (errno != EEXIST) {
        return false;
    }
    // Made earlier, perhaps by someone else in between: only a folder will do.
    struct stat info;
    // lstat does not follow a link, so chmod only ever touches a real folder, only when this user
    // owns it and its rights are not already 0700.
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        if (closeExisting && (info.st_mode & 07777) != 0700 && info.st_uid == ::geteuid()) {
            ::chmod(folder.c_str(), 0700);
        }
        return true;
    }
    // A link to a folder is accepted as the user set it up.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CAFileHelpers::makePrivateFolders(const std::string& path)
{
    // Relative paths are refused, since the walk below starts from the root.
    if (path.empty() || path[0] != '/') {
        return false;
    }
    const std::string folder = withoutTrailingSlash(path);
    struct stat info;
    // Example: "/a/b/c" checks "/a" and then "/a/b", making each one that stat cannot find, and
    // finally makes "/a/b/c" itself.
    for (std::string::size_type slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::stat(prefix.c_str(), &info) != 0 && !makePrivateFolder(prefix)) {
            return false;
        }
    }
    return makePrivateFolder(folder);
}

} // namespace CAKit

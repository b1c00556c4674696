#ifndef CAKIT_SUPPORT_CAFILEHELPERS_H
#define CAKIT_SUPPORT_CAFILEHELPERS_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace CAKit {

// The file-system steps that the framework and the app share: reading a
// regular file without ever blocking on a pipe or a device, replacing a file
// through a temporary file and a rename, and making folders only this user
// can enter. Paths are used as given (never resolved through the search
// paths); any thread.
class CAFileHelpers {
public:
    // Largest file read into memory by default (1 GiB).
    static const unsigned long kMaxReadLength = 1ul << 30;

    // Opens path for reading when it names a regular file (a link to one
    // included). O_NONBLOCK keeps a FIFO or a device from stalling the open;
    // it is cleared once the file is known to be regular. Returns the
    // descriptor (close-on-exec; the caller closes it) and, when size is not
    // null, the file's size; -1 for anything else.
    static int openRegularFile(const std::string& path, unsigned long* size = nullptr);

    // Reads the whole regular file into a new[] buffer that the caller
    // frees with delete[] (an empty file gives a one-byte buffer and length
    // 0). Null, and length 0, when the path names no regular file, the file
    // is longer than maxLength or it cannot be read in full (a file that
    // shrinks while it is read included).
    static unsigned char* readRegularFile(const std::string& path, unsigned long* length,
                                          unsigned long maxLength = kMaxReadLength);
    // The same into text; false, and the text empty, on any failure.
    static bool readRegularFile(const std::string& path, std::string* contents,
                                unsigned long maxLength = kMaxReadLength);

    // Writes a file's content into the stream it is given; false when it
    // could not.
    typedef std::function<bool(FILE* stream)> StreamWriter;

    // Replaces the file at path: a temporary file beside it (path +
    // ".tmpXXXXXX", given mode outright, whatever the umask) receives the
    // content, is flushed to the disk and then renamed over path, so a
    // reader sees the old content or the new one, never a part. False, with
    // the file at path as it was and no temporary file left, when any step
    // fails (the writer's included). The folder must exist.
    static bool writeFileAtomically(const std::string& path, const StreamWriter& writer, unsigned int mode = 0600);
    // The same with the bytes given (length 0 writes an empty file).
    static bool writeFileAtomically(const std::string& path, const void* data, std::size_t length,
                                    unsigned int mode = 0600);

    // Makes the folder at path with mode 0700, set outright whatever the
    // umask, when nothing is there; its parent must exist. A trailing "/" is
    // ignored. True when a folder is there afterwards: one made now, one
    // that was there, or a link to a folder (used as it is; the rights of
    // its target are never changed). With closeExisting, a real folder of
    // this user's that was there with other rights is set to 0700 as well.
    // False for an empty path, something that is not a folder, or a failed
    // mkdir.
    static bool makePrivateFolder(const std::string& path, bool closeExisting = false);
    // makePrivateFolder for every missing folder along an absolute path,
    // the last one included; folders that are there keep their rights.
    static bool makePrivateFolders(const std::string& path);
};

} // namespace CAKit

#endif

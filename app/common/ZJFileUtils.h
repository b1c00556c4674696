#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole-file and folder-tree helpers. None of them reports a failure: a path
// that cannot be written, read, listed or deleted is left as it was.

// Replaces the file at path with the text: the bytes go to a temporary file
// beside it (mode 0600), which then takes the file's place, so a reader sees
// either the old or the new content, never a part. Nothing happens when the
// path or the text is empty, or when the folder is missing.
void writeFile(std::string path, std::string text);

// The whole file, bytes unchanged; empty when it is missing or unreadable.
std::string readFile(std::string path);

// Appends every entry under the folder to the two lists, depth first, each as
// folder + "/" + name (one slash however the folder is written). Entries
// that are not real folders (files, symbolic links, sockets, ...) go to the
// file list; symbolic links are never followed. "." and "..", and folders
// whose names begin with ".", are skipped with their content.
void listFiles(std::vector<std::string>& files, std::vector<std::string>& folders,
               const std::string& folderPath);

// The sum of the sizes of the regular files under the folder, in bytes.
// Symbolic links add nothing: the bytes they point at are not held here.
int64_t getDirectorySize(const std::string& folderPath);

// Deletes every file (and symbolic link, never its target) under the folder;
// the folders themselves stay.
void clearDirectory(const std::string& folderPath);

// The app's private data folder: the writable path + "datacache/".
std::string getDataCachePath();

// Makes sure the data folder exists as a folder that only this user can
// enter (mode 0700); true when it is there afterwards. A link to a folder
// is used as it is: the rights of the folder it points at are not changed.
bool ensureDataCacheDirectory();

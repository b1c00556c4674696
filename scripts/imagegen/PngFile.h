#ifndef ZJ_IMAGEGEN_PNGFILE_H
#define ZJ_IMAGEGEN_PNGFILE_H

#include <string>
#include <vector>

namespace imagegen {

// Encodes straight RGBA rows (top first) as an 8-bit RGBA PNG. The output
// depends on the pixels only (no time stamp), so a rerun gives the same
// bytes. Empty on failure.
std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgba);

// Puts bytes at path: nothing when the file already holds exactly these
// bytes; otherwise written beside it under a name of this process and
// renamed into place, so a reader (or a second build tree running at the
// same time) never sees half a file. Parent folders are made. False, with
// error set, when anything fails.
bool writeFileIfChanged(const std::string& path, const std::vector<unsigned char>& bytes, bool* changed,
                        std::string* error);

} // namespace imagegen

#endif // ZJ_IMAGEGEN_PNGFILE_H

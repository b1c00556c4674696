#ifndef ZJ_IMAGEGEN_JPEGFILE_H
#define ZJ_IMAGEGEN_JPEGFILE_H

#include <vector>

namespace imagegen {

// Encodes straight RGBA rows (top first) as a baseline JPEG at the given
// quality. JPEG has no alpha: every pixel is laid over white first, so an
// image meant for a JPEG file paints its own background. The output depends
// on the pixels only. Empty on failure.
std::vector<unsigned char> encodeJpeg(int width, int height, const std::vector<unsigned char>& rgba, int quality);

} // namespace imagegen

#endif // ZJ_IMAGEGEN_JPEGFILE_H

#pragma once

#include <string>
#include <vector>

// Makes QR pictures. encodeImg writes the text's QR code (error correction
// level M, the text's UTF-8 bytes in byte mode) as an 8-bit grey PNG, black
// modules on white with a white quiet zone of four modules all round, each
// module a block of whole pixels (nearest module, no smoothing), so the
// file decodes on its own at any size of a pixel a module or more. The
// picture is square, of side size: the symbol and its quiet zone scaled by
// size / (modules across). The file is written beside its place and renamed
// over it. Then the bridge records the path and hands the picture to its
// bar-code delegate on the next frame (ZJAppToolManager::encodeQRImage).
//
// A text that cannot be encoded (empty, or too long for a QR code), a size
// below 1 or above kMaxSide, or a failed write leaves no picture at path
// (an older one there is removed), so the delivery finds none and delivers
// nothing. Main thread.
class ZJEncodeBarCodeImage
{
public:
    static constexpr int kQuietZoneModules = 4;
    // Largest side accepted, in pixels.
    static constexpr int kMaxSide = 4096;

    void encodeImg(const char* path, const char* text, int size);

    // The grey pixels of the picture (rows top first, side x side bytes,
    // 0 black, 255 white); false when there is none to make.
    static bool renderPixels(const std::string& text, int size, std::vector<unsigned char>* pixels,
                             unsigned int* side);
    // Encodes side x side grey pixels as PNG bytes.
    static bool encodePNG(const std::vector<unsigned char>& pixels, unsigned int side,
                          std::vector<unsigned char>* png);
};

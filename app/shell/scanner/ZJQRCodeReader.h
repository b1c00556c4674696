#pragma once

#include <string>
#include <vector>

#include "app/shell/scanner/ZJCameraFrame.h"

namespace zbar {
struct zbar_image_scanner_s;
}

// A rectangle of frame pixels: the part of a camera frame that is read.
struct ZJPixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Reads QR codes, and nothing else, out of a part of a grey camera frame
// with zbar. Codes are read in binary mode: the bytes a code holds come out
// as they are, never guessed into another character set.
//
// The part is copied into a buffer the reader keeps, so reading the same
// size again allocates nothing. One reader belongs to one thread.
class ZJQRCodeReader
{
public:
    ZJQRCodeReader();
    ~ZJQRCodeReader();
    ZJQRCodeReader(const ZJQRCodeReader&) = delete;
    ZJQRCodeReader& operator=(const ZJQRCodeReader&) = delete;

    // The contents of every QR code found inside area (cut to the frame),
    // in the order zbar reports them; an empty text for a code that holds
    // no data. Empty when nothing is found, the area misses the frame or the
    // frame is empty.
    std::vector<std::string> read(const ZJCameraFrame& frame, const ZJPixelRect& area);

    // The same on grey bytes with rows stride bytes apart.
    std::vector<std::string> read(const unsigned char* pixels, int width, int height, int stride,
                                  const ZJPixelRect& area);

    // The area cut to a width x height frame (empty when they do not meet).
    static ZJPixelRect clip(const ZJPixelRect& area, int width, int height);

private:
    zbar::zbar_image_scanner_s* m_pScanner;
    std::vector<unsigned char> m_buffer;
};

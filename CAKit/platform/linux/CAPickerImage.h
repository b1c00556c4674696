#ifndef CAKIT_PLATFORM_LINUX_CAPICKERIMAGE_H
#define CAKIT_PLATFORM_LINUX_CAPICKERIMAGE_H

#include <cstddef>
#include <string>
#include <vector>

namespace CAKit {

// A picture as the picker hands it over: 8-bit RGB pixels as they are
// stored (rows top first, tightly packed) and the orientation code that
// says how to show them, as a phone camera records it. The size seen on
// screen (getWidth, getHeight) is the stored size, swapped for the four
// left and right orientations.
//
// A value type; any thread.
class CAPickerImage
{
public:
    // The platform's orientation codes.
    enum Orientation
    {
        OrientationUp = 0,
        OrientationDown = 1,
        OrientationLeft = 2,
        OrientationRight = 3,
        OrientationUpMirrored = 4,
        OrientationDownMirrored = 5,
        OrientationLeftMirrored = 6,
        OrientationRightMirrored = 7,
    };

    // Largest picture file read, in bytes.
    static const unsigned long kMaxFileLength = 256ul << 20;

    static bool isValidOrientation(int code) { return code >= 0 && code <= 7; }
    // Left, right and their mirrored forms show the stored rows as columns.
    static bool swapsSides(Orientation orientation);

    // An empty picture (no pixels).
    CAPickerImage();
    // Stored width x height pixels, all black.
    CAPickerImage(unsigned int pixelsWide, unsigned int pixelsHigh, Orientation orientation = OrientationUp);

    // Reads and decodes a picture file (JPEG, PNG, GIF, TIFF or WebP, told
    // by its first bytes). False, with the picture left empty and the
    // reason in why, when the file cannot be read or decoded.
    bool loadFile(const std::string& path, Orientation orientation, std::string* why = nullptr);
    // The same from encoded bytes.
    bool loadData(const unsigned char* data, std::size_t length, Orientation orientation);

    bool isEmpty() const { return m_pixels.empty(); }
    Orientation getOrientation() const { return m_eOrientation; }
    void setOrientation(Orientation orientation) { m_eOrientation = orientation; }
    // The stored size.
    unsigned int getPixelsWide() const { return m_uPixelsWide; }
    unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    // The size seen on screen.
    unsigned int getWidth() const;
    unsigned int getHeight() const;

    // RGB bytes, 3 a pixel.
    const std::vector<unsigned char>& getPixels() const { return m_pixels; }
    std::vector<unsigned char>& getPixels() { return m_pixels; }
    // The stored pixel at (x, y), y from the top; no bounds check.
    const unsigned char* pixelAt(unsigned int x, unsigned int y) const
    {
        return &m_pixels[(static_cast<std::size_t>(y) * m_uPixelsWide + x) * 3];
    }
    unsigned char* pixelAt(unsigned int x, unsigned int y)
    {
        return &m_pixels[(static_cast<std::size_t>(y) * m_uPixelsWide + x) * 3];
    }

    // The stored pixels as JPEG bytes; quality 0 to 1 (1 is the best).
    // False, and out empty, for an empty picture or a failed encode.
    bool encodeJPEG(float quality, std::vector<unsigned char>* out) const;

private:
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    Orientation m_eOrientation;
    std::vector<unsigned char> m_pixels;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPICKERIMAGE_H

/*
 * Holds a picked picture as packed 8-bit RGB plus an orientation code, loads it from a file or
 * from encoded bytes, and writes it out as JPEG. Loading goes through CAImage's decoder, and toRGB
 * then flattens whichever pixel layout came back into three bytes a pixel, putting straight alpha
 * over black. Encoding hands the rows to libjpeg through an error manager that longjmps back
 * instead of taking the library's default exit. Every load first resets the object, so a failed
 * load leaves it empty.
 */
#include "CAKit/platform/linux/CAPickerImage.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CAFileHelpers.h"

namespace CAKit {

namespace {

// Straight colour over black: what a picture with transparent parts looks
// like once it is stored without alpha.
inline unsigned char overBlack(unsigned char colour, unsigned char alpha)
{
    // This rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    return static_cast<unsigned char>((colour * alpha + 127) / 255);
}

// Turns a decoded picture into RGB rows; false for a layout no decoder of
// ours produces.
bool toRGB(CAImage* image, std::vector<unsigned char>* out)
{
    // The product is taken in size_t, so width times height cannot wrap in unsigned int.
    const std::size_t count = static_cast<std::size_t>(image->getPixelsWide()) * image->getPixelsHigh();
    const unsigned char* in = image->getData();
    if (in == nullptr || count == 0)
    {
        return false;
    }
    const bool premultiplied = image->hasPremultipliedAlpha();
    out->resize(count * 3);
    unsigned char* rgb = out->data();
    switch (image->getPixelFormat())
    {
    case CAImagePixelFormat_RGB888:
        std::memcpy(rgb, in, count * 3);
        return true;
    case CAImagePixelFormat_RGBA8888:
        for (std::size_t i = 0; i < count; ++i, in += 4, rgb += 3)
        {
            for (int c = 0; c < 3; ++c)
            {
                // Premultiplied colour already equals the colour over black, so it is copied as
                // is; only straight colour is scaled by its alpha.
                rgb[c] = premultiplied ? in[c] : overBlack(in[c], in[3]);
            }
        }
        return true;
    case CAImagePixelFormat_I8:
        for (std::size_t i = 0; i < count; ++i, ++in, rgb += 3)
        {
            // The grey level is spread to all three channels.
            rgb[0] = rgb[1] = rgb[2] = in[0];
        }
        return true;
    case CAImagePixelFormat_AI88:
        for (std::size_t i = 0; i < count; ++i, in += 2, rgb += 3)
        {
            rgb[0] = rgb[1] = rgb[2] = premultiplied ? in[0] : overBlack(in[0], in[1]);
        }
        return true;
    default:
        // out is cleared, so a false result never leaves a resized buffer of zeros behind.
        out->clear();
        return false;
    }
}

// base must be the first member so the library's err pointer can be cast back to the whole struct
// in the error exit.
struct JpegEncodeError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegEncodeErrorExit(j_common_ptr cinfo)
{
    // Jumps back to encodeJpeg's setjmp instead of leaving through the library's default exit.
    std::longjmp(reinterpret_cast<JpegEncodeError*>(cinfo->err)->jump, 1);
}

// Drops the library's message text.
void jpegEncodeQuiet(j_common_ptr) {}

// Only plain data on the stack, so the error exit's jump skips no
// destructor. The buffer (malloc'ed by the library) goes to the caller.
bool encodeJpeg(const unsigned char* pixels, unsigned int width, unsigned int height, int quality,
                unsigned char** buffer, unsigned long* length)
{
    jpeg_compress_struct cinfo;
    JpegEncodeError err;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegEncodeErrorExit;
    err.base.output_message = jpegEncodeQuiet;
    // Control comes back here with a nonzero value after an error exit. The struct is torn down,
    // and anything already stored in *buffer stays with the caller, who frees it.
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, length);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<unsigned char*>(pixels + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool CAPickerImage::swapsSides(Orientation orientation)
{
    switch (orientation)
    {
    case OrientationLeft:
    case OrientationRight:
    case OrientationLeftMirrored:
    case OrientationRightMirrored:
        return true;
    default:
        return false;
    }
}

CAPickerImage::CAPickerImage()
    : m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_eOrientation(OrientationUp)
{
}

CAPickerImage::CAPickerImage(unsigned int pixelsWide, unsigned int pixelsHigh, Orientation orientation)
    : m_uPixelsWide(pixelsWide)
    , m_uPixelsHigh(pixelsHigh)
    , m_eOrientation(orientation)
    , m_pixels(static_cast<std::size_t>(pixelsWide) * pixelsHigh * 3, 0)
{
    // A zero side gives no pixels, and both sides are then zeroed so the size agrees with isEmpty.
    if (m_pixels.empty())
    {
        m_uPixelsWide = 0;
        m_uPixelsHigh = 0;
    }
}

unsigned int CAPickerImage::getWidth() const
{
    // Left and right orientations show stored rows as columns, so the width on screen is the
    // stored height.
    return swapsSides(m_eOrientation) ? m_uPixelsHigh : m_uPixelsWide;
}

unsigned int CAPickerImage::getHeight() const
{
    return swapsSides(m_eOrientation) ? m_uPixelsWide : m_uPixelsHigh;
}

bool CAPickerImage::loadFile(const std::string& path, Orientation orientation, std::string* why)
{
    *this = CAPickerImage();
    unsigned long length = 0;
    // A null result means nothing readable came back; otherwise the array is freed with delete[]
    // once it has been decoded.
    unsigned char* data = CAFileHelpers::readRegularFile(path, &length, kMaxFileLength);
    if (data == nullptr)
    {
        if (why != nullptr)
        {
            *why = "no readable picture file";
        }
        return false;
    }
    const bool ok = loadData(data, length, orientation);
    delete[] data;
    if (!ok && why != nullptr)
    {
        *why = "not a picture that decodes";
    }
    return ok;
}

bool CAPickerImage::loadData(const unsigned char* data, std::size_t length, Orientation orientation)
{
    *this = CAPickerImage();
    // An out-of-range orientation code is refused here, so a loaded picture never carries a code
    // outside 0 to 7.
    if (data == nullptr || length == 0 || !isValidOrientation(orientation))
    {
        return false;
    }
    // Decoding only: no texture is made, so any thread will do.
    CAImage* image = new CAImage();
    std::vector<unsigned char> rgb;
    // toRGB runs only after a successful decode. The sizes are read before release, because
    // release may free the image.
    const bool ok = image->decodeImageData(data, length) && toRGB(image, &rgb);
    const unsigned int wide = image->getPixelsWide();
    const unsigned int high = image->getPixelsHigh();
    // Released on every path, before the result is checked.
    image->release();
    if (!ok)
    {
        return false;
    }
    m_uPixelsWide = wide;
    m_uPixelsHigh = high;
    m_eOrientation = orientation;
    // Swapped in, so the decoded buffer moves into the object without a copy.
    m_pixels.swap(rgb);
    return true;
}

bool CAPickerImage::encodeJPEG(float quality, std::vector<unsigned char>* out) const
{
    out->clear();
    if (isEmpty())
    {
        return false;
    }
    // 0..1 onto the library's 1..100 ("not a number" counts as the best).
    float q = quality;
    // The negated test is true for NaN, which fails every comparison, and for negative values, so
    // both encode at the best level.
    if (!(q >= 0.0f))
    {
        q = 1.0f;
    }
    // Example: 0.85 gives 85, 0.004 rounds to 0 and is lifted to 1, and anything above 1 is capped
    // at 100.
    int level = static_cast<int>(std::lround(std::fmin(q, 1.0f) * 100.0f));
    if (level < 1)
    {
        level = 1;
    }
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const bool ok = encodeJpeg(m_pixels.data(), m_uPixelsWide, m_uPixelsHigh, level, &buffer, &length);
    if (ok && buffer != nullptr && length > 0)
    {
        out->assign(buffer, buffer + length);
    }
    // The library's buffer comes from malloc, so it is released with free, also when encoding
    // failed.
    std::free(buffer);
    // Success is judged by the bytes produced, so an encode that wrote nothing also returns false.
    return !out->empty();
}

} // namespace CAKit

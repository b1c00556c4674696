/*
 * Encodes RGBA pixels to JPEG in memory through libjpeg. The pixels are first flattened over white
 * into plain RGB. Errors raised inside libjpeg are routed by longjmp back to encodeJpeg, which
 * frees the library's output buffer and returns an empty vector.
 */
#include "scripts/imagegen/JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace imagegen {

namespace {

// base must stay the first member, because jumpOnError casts libjpeg's jpeg_error_mgr pointer back
// to an ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jumpOnError(j_common_ptr info)
{
    // libjpeg's error_exit must not return, so it jumps to the setjmp in encodeJpeg with the value
    // 1.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Stands in for output_message so that libjpeg prints nothing.
void stayQuiet(j_common_ptr)
{
}

// jpeg_mem_dest fills buffer and size. The buffer is released with std::free, not by Output's
// destructor.
struct Output {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

} // namespace

std::vector<unsigned char> encodeJpeg(int width, int height, const std::vector<unsigned char>& rgba, int quality)
{
    std::vector<unsigned char> out;
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    {
        return out;
    }
    // Flattened over white before libjpeg sees it, so a failure path has
    // nothing of ours to free but the output buffer.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3)
    {
        const unsigned alpha = rgba[i + 3];
        for (int c = 0; c < 3; ++c)
        {
            // This is c·a + 255·(255 − a), rounded to the nearest value. Alpha 0 gives white and
            // alpha 255 gives c exactly; c = 0 at alpha 128 gives (32385 + 127) / 255 = 127.
            rgb[j + c] = static_cast<unsigned char>((rgba[i + c] * alpha + 255u * (255u - alpha) + 127u) / 255u);
        }
    }

    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOnError;
    errors.base.output_message = stayQuiet;
    // libjpeg's buffer is held outside this frame: locals changed after
    // setjmp are not to be read after the jump.
    const std::unique_ptr<Output> output(new Output());
    // setjmp returns 0 on the way in; it returns nonzero only after jumpOnError, and that path
    // cleans up and returns empty.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_compress(&info);
        std::free(output->buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &output->buffer, &output->size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // Writes one RGB row per call, starting at next_scanline · width · 3.
        JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(output->buffer, output->buffer + output->size);
    std::free(output->buffer);
    output->buffer = nullptr;
    return out;
}

} // namespace imagegen

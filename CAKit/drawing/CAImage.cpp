/*
 * Decodes JPEG, PNG, GIF, TIFF and WebP bytes from memory into CPU pixel buffers, turns them into
 * GL 2D textures, and writes RGB or RGBA pixels back out as JPEG or PNG files. decodeImageData
 * picks a decoder from the leading bytes. Each decoder fills a DecodedPixels, and commitDecode
 * either moves that into the image or frees it. uploadTexture creates the texture later and only
 * while a GL context is current, so initWithImageFileThreadSafe can decode without any GL call.
 * Every decoder sizes its buffer through checkedPixelBytes. The libjpeg and libpng errors come
 * back through setjmp/longjmp; the other libraries report them through return codes.
 */
#include "CAKit/drawing/CAImage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CARenderImage.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/math/kmMatrixStack.h"
#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtils.h"

namespace CAKit {

namespace {

// Upload and size facts for one pixel format: bitsPerPixel sets buffer sizes and the unpack
// alignment, and format and type go straight to glTexImage2D.
struct FormatInfo {
    unsigned int bitsPerPixel;
    GLenum format;
    GLenum type;
    bool hasAlpha;
};

// Looked up by the integer value of CAImagePixelFormat, so the row order is the enum order.
const FormatInfo kFormats[] = {
    {32, GL_RGBA, GL_UNSIGNED_BYTE, true},
    {24, GL_RGB, GL_UNSIGNED_BYTE, false},
    {16, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false},
    {8, GL_ALPHA, GL_UNSIGNED_BYTE, false},
    {8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false},
    {16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, true},
    {16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, true},
    {16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, true},
};

// Values outside 0 to 7 fall back to row 0 (32-bit RGBA) rather than reading past the table.
const FormatInfo& infoFor(CAImagePixelFormat format)
{
    int index = static_cast<int>(format);
    if (index < 0 || index > 7)
    {
        index = 0;
    }
    return kFormats[index];
}

// Holds the single reference that getWhiteImage creates; purgeWhiteImage drops it.
CAImage* s_pWhiteImage = nullptr;
// 0 means not read yet; getMaxTextureSize then reports 8192.
std::atomic<int> s_maxTextureSize{0};

// Reads GL_MAX_TEXTURE_SIZE once a context is current (main thread).
void readMaxTextureSize()
{
    // Only the first positive value is kept; later calls return at once.
    if (s_maxTextureSize.load(std::memory_order_relaxed) > 0)
    {
        return;
    }
    GLint value = 0;
    // A result of 0 is not stored, so a later call queries again.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    if (value > 0)
    {
        s_maxTextureSize.store(value, std::memory_order_relaxed);
    }
}

// Byte count of a width x height picture of bpp bytes a pixel, refused (0)
// when a side is 0 or above the texture limit, or the picture is too large.
std::size_t checkedPixelBytes(std::size_t width, std::size_t height, std::size_t bytesPerPixel)
{
    // Example: with a limit of 4096, 4097 x 10 gives 0, and 100 x 50 at 3 bytes a pixel gives
    // 15000.
    const std::size_t maxSide = static_cast<std::size_t>(CAImage::getMaxTextureSize());
    if (width == 0 || height == 0 || width > maxSide || height > maxSide)
    {
        return 0;
    }
    // Dividing instead of multiplying keeps this pixel-count test from overflowing itself.
    if (width > CAImage::kMaxDecodedPixels / height)
    {
        return 0;
    }
    return width * height * bytesPerPixel; // at most 64 Mpx x 4: no overflow
}

// ----------------------------------------------------------------------------
// JPEG

struct JpegErrorManager {
    // base comes first so the jpeg_error_mgr pointer the library passes to the callbacks can be
    // cast back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    // Set by jpegEmitMessage and read by decodeJpeg once every row has been read.
    bool truncated;
};

// Replaces the default exit, so a fatal library error jumps back to the setjmp in the decoder.
void jpegErrorExit(j_common_ptr cinfo)
{
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Negative levels are warnings; every other message is ignored.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // A stream that ends early decodes as grey rows; treat it as a failure.
    if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF)
    {
        err->truncated = true;
    }
}

// Drops library text instead of printing it.
void jpegOutputMessage(j_common_ptr) {}

// Runs the decode with only plain data on the stack, so that the jump from
// the error exit skips no destructor. The buffer is owned by out.
bool decodeJpeg(const unsigned char* data, unsigned long length, CAImage::DecodedPixels* out)
{
    // Zeroed before any library call, so the cleanup in the setjmp branch finds a defined struct
    // wherever the jump comes from.
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    err.base.emit_message = jpegEmitMessage;
    err.base.output_message = jpegOutputMessage;
    err.truncated = false;
    // Reached again with a non-zero value from jpegErrorExit. out->data may already hold the pixel
    // buffer by then; commitDecode frees it when this returns false.
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), length);
    // With require_image set to TRUE, other header results still count as failure here.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Grayscale stays one channel (I8); every other colour space is converted to RGB by the
    // library.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
    {
        out->format = CAImagePixelFormat_I8;
        cinfo.out_color_space = JCS_GRAYSCALE;
    }
    else
    {
        out->format = CAImagePixelFormat_RGB888;
        cinfo.out_color_space = JCS_RGB;
    }
    // 1 or 3 bytes a pixel, matching the format chosen above; the output component count must
    // match it below.
    const std::size_t components = out->format == CAImagePixelFormat_I8 ? 1 : 3;
    // Refuse before the library allocates anything for the picture.
    if (checkedPixelBytes(cinfo.image_width, cinfo.image_height, components) == 0)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The sizes are checked again after start because the output dimensions and component count
    // are only final once decompression has started.
    jpeg_start_decompress(&cinfo);
    const std::size_t rowBytes = static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components;
    const std::size_t bytes = checkedPixelBytes(cinfo.output_width, cinfo.output_height,
                                                static_cast<std::size_t>(cinfo.output_components));
    if (bytes == 0 || static_cast<std::size_t>(cinfo.output_components) != components)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // nothrow new returns null instead of throwing, which keeps a C++ exception from crossing the
    // setjmp region.
    out->data = new (std::nothrow) unsigned char[bytes];
    if (out->data == nullptr)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out->length = bytes;
    out->width = cinfo.output_width;
    out->height = cinfo.output_height;
    // Each scanline is written straight into its place in out->data. A short read ends the loop
    // and counts as incomplete below.
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = out->data + rowBytes * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
        {
            break;
        }
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height && !err.truncated;
    if (complete)
    {
        jpeg_finish_decompress(&cinfo);
    }
    // Destroy runs on every path out once the decompressor has been created.
    jpeg_destroy_decompress(&cinfo);
    if (!complete || err.truncated)
    {
        return false;
    }
    out->premultiplied = false;
    out->hasAlpha = false;
    return true;
}

// ----------------------------------------------------------------------------
// PNG

struct PngSource {
    // Serves libpng from memory; offset only grows by lengths already checked against the
    // remaining bytes.
    const unsigned char* data;
    std::size_t length;
    std::size_t offset;
};

// A request past the end calls png_error, which jumps back to the setjmp in the decoder. The
// subtraction cannot wrap because offset never exceeds length.
void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source == nullptr || length > source->length - source->offset)
    {
        png_error(png, "pngReaderCallback failed");
        return;
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// Jumps straight back to the caller's setjmp; libpng's message text is discarded.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Declared before the setjmp so that the error branch can free rows. It starts null, so delete[]
// there does nothing if the jump comes before rows is allocated.
struct PngDecodeState {
    png_structp png;
    png_infop info;
    png_bytep* rows;
};

bool decodePng(const unsigned char* data, unsigned long length, CAImage::DecodedPixels* out)
{
    // Eight signature bytes are required before any libpng object is made.
    if (length < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0)
    {
        return false;
    }
    PngSource source = {data, length, 0};
    PngDecodeState state = {nullptr, nullptr, nullptr};
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (state.png == nullptr)
    {
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
    {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        return false;
    }
    // Any png_error after this point lands here, including one from pngRead. out->data may already
    // be set; commitDecode frees it.
    if (setjmp(png_jmpbuf(state.png)))
    {
        delete[] state.rows;
        png_destroy_read_struct(&state.png, &state.info, nullptr);
        return false;
    }
    const png_uint_32 maxSide = static_cast<png_uint_32>(CAImage::getMaxTextureSize());
    // libpng refuses pictures wider or taller than the texture limit. The two chunk settings bound
    // how many ancillary chunks are kept and how much one chunk may allocate (8u << 20, 8 MiB).
    // All three apply before any pixel data is read.
    png_set_user_limits(state.png, maxSide, maxSide);
    png_set_chunk_cache_max(state.png, 1000);
    png_set_chunk_malloc_max(state.png, 8u << 20);
    png_set_read_fn(state.png, &source, pngRead);
    png_read_info(state.png, state.info);

    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    const int bitDepth = png_get_bit_depth(state.png, state.info);
    const int colorType = png_get_color_type(state.png, state.info);
    // Checked at 4 bytes a pixel, the widest output the transforms below can produce.
    if (checkedPixelBytes(width, height, 4) == 0)
    {
        png_destroy_read_struct(&state.png, &state.info, nullptr);
        return false;
    }
    // Palette, gray below 8 bits, tRNS transparency, 16-bit samples and packed samples are
    // expanded or reduced, so the result has 8 bits a channel in one of the four colour types
    // handled by the switch below.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_palette_to_rgb(state.png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(state.png);
    }
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS))
    {
        png_set_tRNS_to_alpha(state.png);
    }
    if (bitDepth == 16)
    {
        png_set_strip_16(state.png);
    }
    if (bitDepth < 8)
    {
        png_set_packing(state.png);
    }
    // Lets png_read_image return a de-interlaced picture in one call.
    png_set_interlace_handling(state.png);
    // Refreshes info so that the colour type and row bytes read next describe the transformed
    // output.
    png_read_update_info(state.png, state.info);

    switch (png_get_color_type(state.png, state.info))
    {
    case PNG_COLOR_TYPE_GRAY:
        out->format = CAImagePixelFormat_I8;
        break;
    case PNG_COLOR_TYPE_RGB:
        out->format = CAImagePixelFormat_RGB888;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        out->format = CAImagePixelFormat_AI88;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        out->format = CAImagePixelFormat_RGBA8888;
        break;
    default:
        png_destroy_read_struct(&state.png, &state.info, nullptr);
        return false;
    }
    const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
    const std::size_t bpp = infoFor(out->format).bitsPerPixel / 8;
    // The buffer is sized from rowBytes. This test makes sure that rowBytes equals width times the
    // chosen format's bytes a pixel before any pixel is written.
    if (rowBytes != static_cast<std::size_t>(width) * bpp)
    {
        png_destroy_read_struct(&state.png, &state.info, nullptr);
        return false;
    }
    const std::size_t bytes = rowBytes * height;
    out->data = new (std::nothrow) unsigned char[bytes];
    // One pointer per row into out->data, the form png_read_image takes.
    state.rows = new (std::nothrow) png_bytep[height];
    if (out->data == nullptr || state.rows == nullptr)
    {
        delete[] state.rows;
        png_destroy_read_struct(&state.png, &state.info, nullptr);
        return false;
    }
    out->length = bytes;
    for (png_uint_32 y = 0; y < height; ++y)
    {
        state.rows[y] = out->data + rowBytes * y;
    }
    png_read_image(state.png, state.rows);
    png_read_end(state.png, nullptr);
    delete[] state.rows;
    state.rows = nullptr;
    png_destroy_read_struct(&state.png, &state.info, nullptr);

    out->width = width;
    out->height = height;
    // Premultiplies with a shift instead of a division: each colour becomes c * (a + 1) >> 8. When
    // a = 255, c stays the same (c * 256 >> 8). When a = 0, every c becomes 0. When a = 128, 200
    // becomes 200 * 129 >> 8 = 100.
    if (bpp == 4)
    {
        unsigned char* p = out->data;
        for (std::size_t i = 0; i < bytes; i += 4)
        {
            const unsigned int a = p[i + 3];
            p[i] = static_cast<unsigned char>((p[i] * (a + 1)) >> 8);
            p[i + 1] = static_cast<unsigned char>((p[i + 1] * (a + 1)) >> 8);
            p[i + 2] = static_cast<unsigned char>((p[i + 2] * (a + 1)) >> 8);
        }
        out->premultiplied = true;
        out->hasAlpha = true;
    }
    else
    {
        out->premultiplied = false;
        out->hasAlpha = false;
    }
    return true;
}

// ----------------------------------------------------------------------------
// GIF

struct GifSource {
    // Cursor over the in-memory GIF bytes, read through gifRead.
    const unsigned char* data;
    std::size_t length;
    std::size_t offset;
};

// Near the end of the buffer it returns fewer bytes than asked, and 0 past the end, so giflib sees
// a short count when the data runs out.
int gifRead(GifFileType* gif, GifByteType* out, int length)
{
    GifSource* source = static_cast<GifSource*>(gif->UserData);
    if (source == nullptr || length <= 0)
    {
        return 0;
    }
    const std::size_t remaining = source->length - source->offset;
    const std::size_t count = std::min(static_cast<std::size_t>(length), remaining);
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
    return static_cast<int>(count);
}

// Skips the rest of an extension's sub-blocks.
bool gifSkipExtension(GifFileType* gif, GifByteType* block)
{
    // block starts as the extension's first sub-block; DGifGetExtensionNext sets it to null after
    // the last one.
    while (block != nullptr)
    {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
        {
            return false;
        }
    }
    return true;
}

// Reads and throws away the compressed data of a frame after the first, so the record walk can
// reach the next record.
bool gifSkipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
    {
        return false;
    }
    while (block != nullptr)
    {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
        {
            return false;
        }
    }
    return true;
}

// Decodes the first frame onto the logical screen (transparent black), line
// by line so that a frame larger than the screen costs one line of memory;
// then walks the remaining records to count the frames.
bool decodeGifFrames(GifFileType* gif, CAImage::DecodedPixels* out)
{
    // A side of zero or less becomes 0, which checkedPixelBytes refuses.
    const std::size_t screenW = gif->SWidth > 0 ? static_cast<std::size_t>(gif->SWidth) : 0;
    const std::size_t screenH = gif->SHeight > 0 ? static_cast<std::size_t>(gif->SHeight) : 0;
    const std::size_t bytes = checkedPixelBytes(screenW, screenH, 4);
    if (bytes == 0)
    {
        return false;
    }
    std::vector<unsigned char> pixels;
    std::vector<GifByteType> line;
    // transparent, disposeFrame and haveControl are set only by a graphics control block that
    // comes before the first frame.
    int transparent = -1;
    bool disposeFrame = false;
    bool haveControl = false;
    int imageCount = 0;
    // Stays false when there is no complete colour map; the frame is then read line by line, but
    // nothing is drawn.
    bool drawFirst = false;

    for (;;)
    {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
        {
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE)
        {
            break;
        }
        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            {
                return false;
            }
            // A graphics control block's first sub-block holds 4 bytes after its length byte:
            // flags at [1] and the transparent index at [4]. Flag bit 0 turns transparency on.
            // Bits 2 to 4 hold the disposal method, and 0x08 set with 0x10 clear selects method 2
            // or 3.
            if (imageCount == 0 && code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4)
            {
                haveControl = true;
                const int flags = block[1];
                transparent = (flags & 0x01) ? block[4] : -1;
                disposeFrame = (flags & 0x08) != 0 && (flags & 0x10) == 0;
            }
            if (!gifSkipExtension(gif, block))
            {
                return false;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
        {
            continue; // UNDEFINED or SCREEN_DESC: nothing to read
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR)
        {
            return false;
        }
        ++imageCount;
        // Frames after the first are counted but their data is skipped.
        if (imageCount > 1)
        {
            if (!gifSkipImageData(gif))
            {
                return false;
            }
            continue;
        }

        const GifImageDesc& desc = gif->Image;
        // Falls back to the global colour map when the frame has none.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // A map must hold a full table for its depth. For example, BitsPerPixel 4 requires
        // ColorCount 16.
        drawFirst = map != nullptr && map->BitsPerPixel >= 1 && map->BitsPerPixel <= 8 &&
                    map->ColorCount == (1 << map->BitsPerPixel) && map->Colors != nullptr;
        if (desc.Width <= 0 || desc.Height <= 0)
        {
            return false;
        }
        const std::size_t frameW = static_cast<std::size_t>(desc.Width);
        const std::size_t frameH = static_cast<std::size_t>(desc.Height);
        // A frame may overhang the screen, but not without bound.
        if (frameW > CAImage::kMaxDecodedPixels / frameH)
        {
            return false;
        }
        try
        {
            // The screen buffer starts as all zero, that is transparent black. One line buffer of
            // frame width is reused for every row.
            pixels.assign(bytes, 0);
            line.assign(frameW, 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // Rows arrive in storage order; interlaced frames in four passes.
        static const int kOffsets[4] = {0, 4, 2, 1};
        static const int kSteps[4] = {8, 8, 4, 2};
        // Example: a 10-row interlaced frame delivers rows 0 and 8, then 4, then 2 and 6, then 1,
        // 3, 5, 7 and 9.
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass)
        {
            const std::size_t first = desc.Interlace ? static_cast<std::size_t>(kOffsets[pass]) : 0;
            const std::size_t step = desc.Interlace ? static_cast<std::size_t>(kSteps[pass]) : 1;
            for (std::size_t row = first; row < frameH; row += step)
            {
                // Every line is read even when it will not be drawn, so the decoder stays at the
                // right place in the data.
                if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                {
                    return false;
                }
                // A frame placed at a negative offset is read but not drawn.
                if (!drawFirst || desc.Left < 0 || desc.Top < 0)
                {
                    continue;
                }
                const std::size_t y = static_cast<std::size_t>(desc.Top) + row;
                if (y >= screenH)
                {
                    continue;
                }
                for (std::size_t col = 0; col < frameW; ++col)
                {
                    const std::size_t x = static_cast<std::size_t>(desc.Left) + col;
                    // Columns past the right edge of the screen are cut off; rows past the bottom
                    // were skipped above.
                    if (x >= screenW)
                    {
                        break;
                    }
                    const int index = line[col];
                    // Transparent indexes and indexes outside the table leave the pixel at
                    // transparent black.
                    if (index == transparent || index >= map->ColorCount)
                    {
                        continue;
                    }
                    unsigned char* p = &pixels[(y * screenW + x) * 4];
                    p[0] = map->Colors[index].Red;
                    p[1] = map->Colors[index].Green;
                    p[2] = map->Colors[index].Blue;
                    p[3] = 255;
                }
            }
        }
    }
    if (imageCount == 0)
    {
        return false;
    }
    // When there is more than one frame and the first frame's control block asks for disposal
    // method 2 or 3, the result is cleared to transparent black.
    if (imageCount > 1 && haveControl && disposeFrame)
    {
        std::fill(pixels.begin(), pixels.end(), 0);
    }
    // Copied into a new[] buffer because commitDecode and the image free the data with delete[].
    out->data = new (std::nothrow) unsigned char[bytes];
    if (out->data == nullptr)
    {
        return false;
    }
    std::memcpy(out->data, pixels.data(), bytes);
    out->length = bytes;
    out->width = static_cast<unsigned int>(screenW);
    out->height = static_cast<unsigned int>(screenH);
    out->format = CAImagePixelFormat_RGBA8888;
    out->premultiplied = false;
    out->hasAlpha = false;
    return true;
}

bool decodeGif(const unsigned char* data, unsigned long length, CAImage::DecodedPixels* out)
{
    GifSource source = {data, length, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, gifRead, &error);
    if (gif == nullptr)
    {
        return false;
    }
    // The GIF handle is closed whether or not decoding succeeded.
    const bool ok = decodeGifFrames(gif, out);
    DGifCloseFile(gif, &error);
    return ok;
}

// ----------------------------------------------------------------------------
// TIFF

struct TiffSource {
    // Cursor over the in-memory TIFF bytes, shared by the read, seek and size callbacks.
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

// Returns 0 at or past the end of the data, and a short count near it.
tmsize_t tiffRead(thandle_t handle, void* out, tmsize_t size)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    if (size <= 0 || source->offset >= source->length)
    {
        return 0;
    }
    const toff_t remaining = source->length - source->offset;
    const toff_t count = std::min(static_cast<toff_t>(size), remaining);
    std::memcpy(out, source->data + source->offset, static_cast<std::size_t>(count));
    source->offset += count;
    return static_cast<tmsize_t>(count);
}

// The stream is opened read-only; any write reports 0 bytes.
tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

// Example: on a 500-byte source at offset 450, SEEK_CUR by 100 gives a target of 550, which is
// past the length. The call returns (toff_t)-1 and the position does not move.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    // toff_t is unsigned; relative moves arrive as two's complement.
    const long long distance = static_cast<long long>(offset);
    long long target;
    switch (whence)
    {
    case SEEK_SET:
        if (offset > source->length)
        {
            return static_cast<toff_t>(-1);
        }
        target = static_cast<long long>(offset);
        break;
    case SEEK_CUR:
        target = static_cast<long long>(source->offset) + distance;
        break;
    case SEEK_END:
        target = static_cast<long long>(source->length) + distance;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    if (target < 0 || static_cast<toff_t>(target) > source->length)
    {
        return static_cast<toff_t>(-1);
    }
    source->offset = static_cast<toff_t>(target);
    return source->offset;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->length;
}

// Mapping is refused, so libtiff reads through tiffRead; the "m" in the open mode also asks it not
// to map.
int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: nothing reaches the global handlers
}

bool decodeTiff(const unsigned char* data, unsigned long length, CAImage::DecodedPixels* out)
{
    TiffSource source = {data, length, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
    {
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    // Caps any single allocation libtiff makes at four bytes times kMaxDecodedPixels, the size of
    // the largest raster this code accepts.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(CAImage::kMaxDecodedPixels * 4));
    TIFF* tif = TIFFClientOpenExt("file.tif", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                  tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (tif == nullptr)
    {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // A missing tag leaves width or height at 0, which checkedPixelBytes refuses.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const std::size_t bytes = checkedPixelBytes(width, height, 4);
    bool ok = false;
    if (bytes != 0)
    {
        uint32_t* raster = new (std::nothrow) uint32_t[bytes / 4](); // no stale heap bytes in a damaged strip
        if (raster != nullptr)
        {
            // ORIENTATION_TOPLEFT puts the first row at the top. The final 0 lets the read go on
            // past a damaged strip, and that is why the raster starts zero-filled.
            if (TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0) == 1)
            {
                // Each raster word is A<<24 | B<<16 | G<<8 | R: bytes R, G, B, A in memory order.
                out->data = new (std::nothrow) unsigned char[bytes];
                if (out->data != nullptr)
                {
                    for (std::size_t i = 0; i < bytes / 4; ++i)
                    {
                        const uint32_t v = raster[i];
                        out->data[i * 4] = static_cast<unsigned char>(TIFFGetR(v));
                        out->data[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(v));
                        out->data[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(v));
                        out->data[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(v));
                    }
                    out->length = bytes;
                    out->width = width;
                    out->height = height;
                    out->format = CAImagePixelFormat_RGBA8888;
                    out->hasAlpha = true;
                    out->premultiplied = true;
                    ok = true;
                }
            }
            delete[] raster;
        }
    }
    // Closed on every path after a successful open.
    TIFFClose(tif);
    return ok;
}

// ----------------------------------------------------------------------------
// WebP

bool decodeWebp(const unsigned char* data, unsigned long length, CAImage::DecodedPixels* out)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
    {
        return false;
    }
    // Reads only the header, to learn the size before any buffer is allocated.
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK)
    {
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    const std::size_t bytes =
        (width > 0 && height > 0) ? checkedPixelBytes(static_cast<std::size_t>(width), static_cast<std::size_t>(height), 4)
                                  : 0;
    if (bytes == 0)
    {
        return false;
    }
    unsigned char* buffer = new (std::nothrow) unsigned char[bytes];
    if (buffer == nullptr)
    {
        return false;
    }
    // The decoder writes RGBA into this buffer at width * 4 bytes a row. The size field lets it
    // check that the buffer is large enough.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = buffer;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = bytes;
    const VP8StatusCode status = WebPDecode(data, length, &config);
    WebPFreeDecBuffer(&config.output); // external memory: frees nothing of ours
    if (status != VP8_STATUS_OK)
    {
        delete[] buffer; // the one and only free of the buffer
        return false;
    }
    out->data = buffer;
    out->length = bytes;
    out->width = static_cast<unsigned int>(width);
    out->height = static_cast<unsigned int>(height);
    out->format = CAImagePixelFormat_RGBA8888;
    out->hasAlpha = true;
    out->premultiplied = false;
    return true;
}

// ----------------------------------------------------------------------------
// Saving

struct JpegWriteError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegWriteErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegWriteError*>(cinfo->err)->jump, 1);
}

// row is caller-owned scratch of width * 3 bytes. It is used only for RGBA input, whose alpha is
// dropped; RGB rows go to the library as they are. The caller owns the scratch memory, so no
// object with a destructor lives on this frame across the setjmp.
bool writeJpeg(FILE* file, const unsigned char* data, unsigned int width, unsigned int height, bool alpha,
               unsigned char* row)
{
    jpeg_compress_struct cinfo;
    JpegWriteError err;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegWriteErrorExit;
    err.base.output_message = jpegOutputMessage;
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 90; TRUE keeps the quantization tables within baseline limits.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const unsigned char* src = data + stride * cinfo.next_scanline;
        JSAMPROW out;
        if (alpha)
        {
            for (unsigned int x = 0; x < width; ++x)
            {
                row[x * 3] = src[x * 4];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4 + 2];
            }
            out = row;
        }
        else
        {
            out = const_cast<unsigned char*>(src);
        }
        jpeg_write_scanlines(&cinfo, &out, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// rows holds one pointer per output row. rgb holds the packed RGB copy and is used only when alpha
// and toRGB are both set. Both are owned by the caller.
bool writePng(FILE* file, const unsigned char* data, unsigned int width, unsigned int height, bool alpha,
              bool toRGB, png_bytep* rows, unsigned char* rgb)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // toRGB drops the alpha channel of RGBA input; RGB input is written as RGB either way.
    const bool writeAlpha = alpha && !toRGB;
    png_set_IHDR(png, info, width, height, 8, writeAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    for (unsigned int y = 0; y < height; ++y)
    {
        const unsigned char* src = data + stride * y;
        if (alpha && toRGB)
        {
            unsigned char* dst = rgb + static_cast<std::size_t>(width) * 3 * y;
            for (unsigned int x = 0; x < width; ++x)
            {
                dst[x * 3] = src[x * 4];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
            rows[y] = dst;
        }
        else
        {
            // libpng's row type is not const, but the rows are only read while writing.
            rows[y] = const_cast<unsigned char*>(src);
        }
    }
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

unsigned int CAImage::bitsPerPixelForFormat(CAImagePixelFormat format)
{
    return infoFor(format).bitsPerPixel;
}

bool CAImage::formatHasAlpha(CAImagePixelFormat format)
{
    return infoFor(format).hasAlpha;
}

// Reports 8192 until a context has given its own limit.
int CAImage::getMaxTextureSize()
{
    const int value = s_maxTextureSize.load(std::memory_order_relaxed);
    return value > 0 ? value : 8192;
}

// Tests the magic bytes in a fixed order: PNG, JPEG, GIF, TIFF (both byte orders), WebP. Example:
// at least 5 bytes that start with FF D8 count as JPEG whatever follows.
CAImageType CAImage::detectImageType(const unsigned char* data, unsigned long length)
{
    if (data == nullptr)
    {
        return CAImageType_UNKNOWN;
    }
    static const unsigned char kPng[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (length > 8 && std::memcmp(data, kPng, 8) == 0)
    {
        return CAImageType_PNG;
    }
    if (length >= 5 && data[0] == 0xFF && data[1] == 0xD8)
    {
        return CAImageType_JPEG;
    }
    if (length >= 7 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0 ||
                        std::memcmp(data, "GIFVER", 6) == 0))
    {
        return CAImageType_GIF;
    }
    if (length > 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0))
    {
        return CAImageType_TIFF;
    }
    // A RIFF container whose form type at offset 8 is WEBP.
    if (length > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
    {
        return CAImageType_WEBP;
    }
    return CAImageType_UNKNOWN;
}

CAImage::CAImage()
    : m_ePixelFormat(CAImagePixelFormat_RGBA8888)
    , m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_uName(0)
    , m_fMaxS(0.0f)
    , m_fMaxT(0.0f)
    , m_pShaderProgram(nullptr)
    , m_bWhiteImage(false)
    , m_pData(nullptr)
    , m_uDataLength(0)
    , m_bTextureUploaded(false)
    , m_bHasPremultipliedAlpha(false)
    , m_bHasAlpha(false)
{
}

// The texture is deleted through the state cache, so no texture unit keeps the dead name cached.
CAImage::~CAImage()
{
    CC_SAFE_RELEASE(m_pShaderProgram);
    if (m_uName != 0)
    {
        glStateDeleteTexture(m_uName);
        m_uName = 0;
    }
    delete[] m_pData;
    // Images dying on the loader thread never touch the white image's slot.
    if (m_bWhiteImage && s_pWhiteImage == this)
    {
        s_pWhiteImage = nullptr;
    }
}

// An empty path returns null without asking the image cache.
CAImage* CAImage::create(const std::string& path)
{
    if (path.empty())
    {
        return nullptr;
    }
    return CAImageCache::getInstance()->addImage(path);
}

// Returns an autoreleased image, or null after releasing the one that failed to decode.
CAImage* CAImage::createWithData(const unsigned char* data, unsigned long length)
{
    CAImage* image = new CAImage();
    if (image->initWithImageData(data, length))
    {
        image->autorelease();
        return image;
    }
    image->release();
    return nullptr;
}

// The image is registered with the cache under key only when decoding succeeded.
CAImage* CAImage::createWithDataAndKey(const unsigned char* data, unsigned long length, const std::string& key)
{
    CAImage* image = createWithData(data, length);
    if (image != nullptr)
    {
        CAImageCache::getInstance()->setImageForKey(image, key);
    }
    return image;
}

// Created on first use as a 2 x 2 A8 image of value 255. The reference from new is the one
// purgeWhiteImage releases.
CAImage* CAImage::getWhiteImage()
{
    if (s_pWhiteImage == nullptr)
    {
        const unsigned char pixels[4] = {255, 255, 255, 255};
        CAImage* image = new CAImage();
        image->initWithRawData(pixels, CAImagePixelFormat_A8, 2, 2);
        image->m_bWhiteImage = true;
        s_pWhiteImage = image;
    }
    return s_pWhiteImage;
}

// The slot is cleared and the flag dropped before release, so the destructor leaves the slot
// alone.
void CAImage::purgeWhiteImage()
{
    CAImage* image = s_pWhiteImage;
    s_pWhiteImage = nullptr;
    if (image != nullptr)
    {
        image->m_bWhiteImage = false;
        image->release();
    }
}

// The font size and dimensions are truncated to int for the font cache.
CAImage* CAImage::createWithString(const std::string& text, const CAColorRGBA8& color, const std::string& fontName,
                                   const DExtent& dimensions, CATextAlignment hAlignment,
                                   CAVerticalTextAlignment vAlignment, bool wordWrap, int lineSpacing, float fontSize,
                                   bool bold, bool italics, bool underline)
{
    return CAFTFontCache::getInstance()->createImageWithString(
        text.c_str(), color, fontName.c_str(), static_cast<int>(fontSize), static_cast<int>(dimensions.width),
        static_cast<int>(dimensions.height), hAlignment, vAlignment, wordWrap, lineSpacing, bold, italics, underline,
        nullptr);
}

int CAImage::getFontHeight(const std::string& fontName, int size)
{
    return CAFTFontCache::getInstance()->getFontHeight(fontName, size);
}

int CAImage::getStringWidth(const std::string& fontName, int size, const std::string& text)
{
    return CAFTFontCache::getInstance()->getStringWidth(fontName, size, text);
}

int CAImage::getStringHeight(const std::string& fontName, int size, const std::string& text, int width,
                             int lineSpacing, bool wordWrap)
{
    return CAFTFontCache::getInstance()->getStringHeight(fontName, size, text, width, lineSpacing, wordWrap);
}

CAImage* CAImage::createWithRawData(const unsigned char* pixels, CAImagePixelFormat format,
                                    unsigned int width, unsigned int height)
{
    CAImage* image = new CAImage();
    if (image->initWithRawData(pixels, format, width, height))
    {
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
}

// The path is resolved first. The file bytes are freed after decoding, because the image keeps
// only its decoded pixels.
bool CAImage::initWithImageFile(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    CCFileUtils* files = CCFileUtils::getInstance();
    const std::string full = files->resolvePath(path);
    unsigned long size = 0;
    unsigned char* bytes = files->getFileData(full.c_str(), "rb", &size);
    if (bytes == nullptr)
    {
        return false;
    }
    const bool ok = initWithImageData(bytes, size);
    delete[] bytes;
    return ok;
}

// Decodes without reading the texture limit or uploading, so no GL call is made, and uses the path
// as given without resolving it. The texture is made later by uploadTexture while a context is
// current.
bool CAImage::initWithImageFileThreadSafe(const std::string& path)
{
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::getInstance()->getFileData(path.c_str(), "rb", &size);
    if (bytes == nullptr)
    {
        return false;
    }
    const bool ok = size > 0 && decodeImageData(bytes, size);
    delete[] bytes;
    return ok;
}

// Reads the texture limit first, so the decoders' size check uses the real limit when a context is
// current. true means decoded; the upload may still wait for a context.
bool CAImage::initWithImageData(const unsigned char* data, unsigned long length)
{
    readMaxTextureSize();
    if (!decodeImageData(data, length))
    {
        return false;
    }
    uploadTexture();
    return true;
}

// Returns false at once for null or empty data, and for any type detectImageType does not know.
bool CAImage::decodeImageData(const unsigned char* data, unsigned long length)
{
    if (data == nullptr || length == 0)
    {
        return false;
    }
    switch (detectImageType(data, length))
    {
    case CAImageType_JPEG:
        return initWithJpgData(data, length);
    case CAImageType_PNG:
        return initWithPngData(data, length);
    case CAImageType_GIF:
        return initWithGifData(data, length);
    case CAImageType_TIFF:
        return initWithTiffData(data, length);
    case CAImageType_WEBP:
        return initWithWebpData(data, length);
    default:
        return false;
    }
}

// The one place that either takes ownership of the decoded buffer or frees it. It matters because
// a failing decoder can leave a partial buffer in decoded.data.
bool CAImage::commitDecode(bool ok, DecodedPixels& decoded)
{
    if (!ok || decoded.data == nullptr)
    {
        delete[] decoded.data;
        decoded.data = nullptr;
        return false;
    }
    setDecodedData(decoded);
    return true;
}

bool CAImage::initWithJpgData(const unsigned char* data, unsigned long length)
{
    DecodedPixels decoded;
    const bool ok = data != nullptr && length > 0 && decodeJpeg(data, length, &decoded);
    return commitDecode(ok, decoded);
}

// No length test here; decodePng itself refuses fewer than 8 bytes.
bool CAImage::initWithPngData(const unsigned char* data, unsigned long length)
{
    DecodedPixels decoded;
    const bool ok = data != nullptr && decodePng(data, length, &decoded);
    return commitDecode(ok, decoded);
}

bool CAImage::initWithGifData(const unsigned char* data, unsigned long length)
{
    DecodedPixels decoded;
    const bool ok = data != nullptr && length > 0 && decodeGif(data, length, &decoded);
    return commitDecode(ok, decoded);
}

bool CAImage::initWithTiffData(const unsigned char* data, unsigned long length)
{
    DecodedPixels decoded;
    const bool ok = data != nullptr && length > 0 && decodeTiff(data, length, &decoded);
    return commitDecode(ok, decoded);
}

bool CAImage::initWithWebpData(const unsigned char* data, unsigned long length)
{
    DecodedPixels decoded;
    const bool ok = data != nullptr && length > 0 && decodeWebp(data, length, &decoded);
    return commitDecode(ok, decoded);
}

// Takes the buffer and empties decoded, so it is freed only once. maxS and maxT are 1.0 because
// the texture has exactly the picture's size.
void CAImage::setDecodedData(DecodedPixels& decoded)
{
    delete[] m_pData;
    m_pData = decoded.data;
    m_uDataLength = static_cast<unsigned long>(decoded.length);
    decoded.data = nullptr;
    decoded.length = 0;
    m_ePixelFormat = decoded.format;
    m_uPixelsWide = decoded.width;
    m_uPixelsHigh = decoded.height;
    m_bHasPremultipliedAlpha = decoded.premultiplied;
    m_bHasAlpha = decoded.hasAlpha;
    m_tContentSize = DExtent(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    // The texture follows on the main thread; the program is set there too.
    m_bTextureUploaded = false;
}

// Copies the pixels. The test against SIZE_MAX / bpp / height keeps width * height * bpp from
// overflowing. Alpha formats are taken as premultiplied, and the texture is made at once when a
// context is current.
bool CAImage::initWithRawData(const unsigned char* pixels, CAImagePixelFormat format,
                              unsigned int width, unsigned int height)
{
    const std::size_t bpp = bitsPerPixelForFormat(format) / 8;
    if (pixels == nullptr || width == 0 || height == 0 ||
        static_cast<std::size_t>(width) > static_cast<std::size_t>(-1) / bpp / height)
    {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(width) * height * bpp;
    unsigned char* data = new (std::nothrow) unsigned char[length];
    if (data == nullptr)
    {
        return false;
    }
    std::memcpy(data, pixels, length);
    delete[] m_pData;
    m_pData = data;
    m_uDataLength = length;
    m_ePixelFormat = format;
    m_uPixelsWide = width;
    m_uPixelsHigh = height;
    m_tContentSize = DExtent(static_cast<float>(width), static_cast<float>(height));
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_bHasAlpha = formatHasAlpha(format);
    m_bHasPremultipliedAlpha = m_bHasAlpha;
    m_bTextureUploaded = false;
    uploadTexture();
    return true;
}

// m_bTextureUploaded is set before any GL work, so this runs at most once per decode or raw init.
// Those are the only places that clear the flag again.
void CAImage::uploadTexture()
{
    if (m_bTextureUploaded)
    {
        return;
    }
    // Without a current context there is nowhere to put the texture: the
    // pixels wait for a call with one (views upload their image when they
    // draw).
    if (!CAGLExtensions::hasCurrentContext())
    {
        return;
    }
    m_bTextureUploaded = true;
    readMaxTextureSize();

    const FormatInfo& info = infoFor(m_ePixelFormat);
    const unsigned long rowBytes = static_cast<unsigned long>(m_uPixelsWide) * info.bitsPerPixel / 8;
    GLint alignment = 1;
    // Picks the largest of 8, 4, 2 and 1 that divides the row length, because GL expects each
    // source row to start on that boundary. Example: RGB888 at width 10 has 30 bytes a row and
    // gets 2; RGBA8888 at width 10 has 40 and gets 8.
    if (rowBytes % 8 == 0)
    {
        alignment = 8;
    }
    else if (rowBytes % 4 == 0)
    {
        alignment = 4;
    }
    else if (rowBytes % 2 == 0)
    {
        alignment = 2;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // Any earlier texture is deleted through the state cache before the new one is made.
    if (m_uName != 0)
    {
        glStateDeleteTexture(m_uName);
        m_uName = 0;
    }
    // createTextureName binds the new texture on unit 0, which glTexImage2D below then fills.
    m_uName = createTextureName();
    // The internal format equals the format, as OpenGL ES requires.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.format), static_cast<GLsizei>(m_uPixelsWide),
                 static_cast<GLsizei>(m_uPixelsHigh), 0, info.format, info.type, m_pData);

    setShaderProgram(CAShaderCache::getInstance()->programForKey(kCCShader_PositionTexture));
}

// Frees the CPU copy only once a texture exists. Otherwise it returns false and keeps the pixels
// for a later upload.
bool CAImage::releaseData()
{
    if (!m_bTextureUploaded || m_uName == 0)
    {
        return false;
    }
    delete[] m_pData;
    m_pData = nullptr;
    m_uDataLength = 0;
    return true;
}

// No mipmaps are made, so GL_LINEAR as the minifying filter keeps the texture complete.
GLuint CAImage::createTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glStateBindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// Retains before releasing, so setting the current program again never drops it to zero
// references.
void CAImage::setShaderProgram(CAGLProgram* program)
{
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

// Needs the CPU pixels, so after releaseData this returns null.
CAObject* CAImage::copy()
{
    if (m_pData == nullptr)
    {
        return nullptr;
    }
    CAImage* image = new CAImage();
    // Its own bytes and its own texture: neither image can delete the
    // other's texture name.
    if (!image->initWithRawData(m_pData, m_ePixelFormat, m_uPixelsWide, m_uPixelsHigh))
    {
        delete image;
        return nullptr;
    }
    image->m_fMaxS = m_fMaxS;
    image->m_fMaxT = m_fMaxT;
    image->m_tContentSize = m_tContentSize;
    image->m_bWhiteImage = false;
    image->m_bHasAlpha = m_bHasAlpha;
    image->m_bHasPremultipliedAlpha = m_bHasPremultipliedAlpha;
    if (m_pShaderProgram != nullptr)
    {
        image->setShaderProgram(m_pShaderProgram);
    }
    image->autorelease();
    return image;
}

// Below the diagonal threshold the copy keeps full size. Above it, only RGB888 and RGBA8888 are
// accepted, and they are halved on each side by a 2 x 2 box average. Example: channel values 10,
// 20, 30 and 41 give 101 >> 2 = 25.
CAImage* CAImage::createReducedCopy()
{
    if (m_pData == nullptr || m_uPixelsWide == 0 || m_uPixelsHigh == 0)
    {
        return nullptr;
    }
    const double w = m_tContentSize.width;
    const double h = m_tContentSize.height;
    if (std::sqrt(w * w + h * h) < 2895.0)
    {
        return createWithRawData(m_pData, m_ePixelFormat, m_uPixelsWide, m_uPixelsHigh);
    }
    std::size_t channels;
    if (m_ePixelFormat == CAImagePixelFormat_RGB888)
    {
        channels = 3;
    }
    else if (m_ePixelFormat == CAImagePixelFormat_RGBA8888)
    {
        channels = 4;
    }
    else
    {
        return nullptr;
    }
    const std::size_t srcW = m_uPixelsWide;
    const std::size_t srcH = m_uPixelsHigh;
    // An odd size drops the last row or column: 5 pixels wide becomes 2, averaging columns 0-1 and
    // 2-3.
    const std::size_t dstW = srcW < 2 ? 1 : srcW / 2;
    const std::size_t dstH = srcH < 2 ? 1 : srcH / 2;
    std::vector<unsigned char> out;
    try
    {
        out.resize(dstW * dstH * channels);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    for (std::size_t y = 0; y < dstH; ++y)
    {
        // A side of one pixel averages its only row or column with itself.
        const std::size_t y0 = std::min(2 * y, srcH - 1);
        const std::size_t y1 = std::min(2 * y + 1, srcH - 1);
        for (std::size_t x = 0; x < dstW; ++x)
        {
            const std::size_t x0 = std::min(2 * x, srcW - 1);
            const std::size_t x1 = std::min(2 * x + 1, srcW - 1);
            for (std::size_t c = 0; c < channels; ++c)
            {
                const unsigned int sum = m_pData[(y0 * srcW + x0) * channels + c] +
                                         m_pData[(y0 * srcW + x1) * channels + c] +
                                         m_pData[(y1 * srcW + x0) * channels + c] +
                                         m_pData[(y1 * srcW + x1) * channels + c];
                out[(y * dstW + x) * channels + c] = static_cast<unsigned char>(sum >> 2);
            }
        }
    }
    return createWithRawData(out.data(), m_ePixelFormat, static_cast<unsigned int>(dstW),
                             static_cast<unsigned int>(dstH));
}

// Draws the texture as one quad that fills an offscreen target of the requested size, so GL's
// linear filter does the scaling. A texture not yet made is uploaded first.
CAImage* CAImage::createScaledImage(const DExtent& size)
{
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (!m_bTextureUploaded && m_pData != nullptr)
    {
        uploadTexture(); // made before any GL context: no texture yet
    }
    if (width <= 0 || height <= 0 || m_uName == 0 || m_pShaderProgram == nullptr)
    {
        return nullptr;
    }
    CARenderImage* render = CARenderImage::create(static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    if (render == nullptr)
    {
        return nullptr;
    }
    render->begin();
    // Start from transparent black and copy the texels as they are.
    GLfloat oldClear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClear);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(oldClear[0], oldClear[1], oldClear[2], oldClear[3]);
    // Blending is off, so texel alpha is written as it is instead of being mixed with the cleared
    // target.
    glStateBlendFunc(GL_ONE, GL_ZERO);
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position | kCAVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    glStateBindTexture2D(m_uName);
    const GLfloat w = static_cast<GLfloat>(width);
    const GLfloat h = static_cast<GLfloat>(height);
    const GLfloat vertices[8] = {0, 0, w, 0, 0, h, w, h};
    const GLfloat coords[8] = {0, 0, m_fMaxS, 0, 0, m_fMaxT, m_fMaxS, m_fMaxT};
    // Unbinds any array buffer, so the attribute pointers below are read as client memory
    // addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCAVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCAVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    render->end();
    return render->getOutputImage();
}

// The format, the path length and the pixel data are checked first. A path whose lowercase form
// contains .jpg or .jpeg is saved as JPEG; every other path is saved as PNG.
bool CAImage::saveToFile(const std::string& path, bool toRGB)
{
    if ((m_ePixelFormat != CAImagePixelFormat_RGBA8888 && m_ePixelFormat != CAImagePixelFormat_RGB888) ||
        path.size() <= 4 || m_pData == nullptr)
    {
        return false;
    }
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(".jpg") != std::string::npos || lower.find(".jpeg") != std::string::npos)
    {
        return saveToJPEG(path);
    }
    return saveToPNG(path, toRGB);
}

// Writes through writeFileAtomically with the given file mode. The scratch row holds one RGB line
// for RGBA input.
bool CAImage::saveToJPEG(const std::string& path, unsigned int mode)
{
    if ((m_ePixelFormat != CAImagePixelFormat_RGBA8888 && m_ePixelFormat != CAImagePixelFormat_RGB888) ||
        m_pData == nullptr || path.empty())
    {
        return false;
    }
    const bool alpha = m_ePixelFormat == CAImagePixelFormat_RGBA8888;
    std::vector<unsigned char> row(static_cast<std::size_t>(m_uPixelsWide) * 3);
    return CAFileHelpers::writeFileAtomically(
        path, [&](FILE* file) { return writeJpeg(file, m_pData, m_uPixelsWide, m_uPixelsHigh, alpha, row.data()); },
        mode);
}

bool CAImage::saveToPNG(const std::string& path, bool toRGB)
{
    if ((m_ePixelFormat != CAImagePixelFormat_RGBA8888 && m_ePixelFormat != CAImagePixelFormat_RGB888) ||
        m_pData == nullptr)
    {
        return false;
    }
    return writePNGFile(path, m_pData, m_uPixelsWide, m_uPixelsHigh, m_ePixelFormat == CAImagePixelFormat_RGBA8888,
                        toRGB);
}

// The row pointers and the RGB copy are allocated before the file is opened, so a bad_alloc
// returns false without touching the path. The file is written with mode 0644.
bool CAImage::writePNGFile(const std::string& path, const unsigned char* pixels, unsigned int width,
                           unsigned int height, bool alpha, bool toRGB)
{
    if (path.empty() || pixels == nullptr || width == 0 || height == 0)
    {
        return false;
    }
    std::vector<png_bytep> rows;
    std::vector<unsigned char> rgb;
    try
    {
        rows.resize(height);
        if (alpha && toRGB)
        {
            rgb.resize(static_cast<std::size_t>(width) * 3 * height);
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return CAFileHelpers::writeFileAtomically(
        path, [&](FILE* file) { return writePng(file, pixels, width, height, alpha, toRGB, rows.data(), rgb.data()); },
        0644);
}

} // namespace CAKit

/*
 * Builds small image files in memory for the decode and save tests. PNG, JPEG and WebP are encoded
 * through their libraries straight into byte vectors. TIFF goes through libtiff to a scratch file
 * that is read back and deleted, and GIF is assembled byte by byte from uncompressed 3-bit LZW
 * codes. Two forgers patch the declared size of an existing PNG or JPEG; the PNG one recomputes
 * the header CRC so that only the size is wrong. The PNG and TIFF builders return an empty vector
 * when libpng reports an error or the TIFF file cannot be opened.
 */
#include "tests/CAKit/drawing/test_image_fixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include "tests/support/TestKit.h"

namespace ImageFixtures {

namespace {

// libpng write callback: appends each block to the Bytes passed as the io pointer to
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, because the output is already in memory.
void pngFlush(png_structp) {}

} // namespace

Bytes png(unsigned w, unsigned h, int colorType, int bitDepth, const Bytes& rows, const Bytes& palette,
          const Bytes& trns, bool interlace)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to here. The write structs are destroyed and an empty
    // vector is returned, so a caller sees failure as an empty file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, w, h, bitDepth, colorType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colors;
    // Palette bytes are grouped into RGB triples and a trailing partial triple is dropped; 7 bytes
    // give 2 colours.
    for (size_t i = 0; i + 2 < palette.size(); i += 3)
    {
        colors.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
    }
    if (!colors.empty())
    {
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    }
    if (!trns.empty())
    {
        // For a palette image, tRNS holds one alpha per palette entry. For the other colour types
        // it holds a single sample value: trns[0] serves as grey and red, and any later bytes as
        // green and blue.
        if (colorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
        }
        else
        {
            png_color_16 value = {};
            value.gray = trns[0];
            value.red = trns[0];
            value.green = trns.size() > 1 ? trns[1] : 0;
            value.blue = trns.size() > 2 ? trns[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &value);
        }
    }
    png_write_info(png, info);
    // The row stride is derived from the buffer size, so rows must be packed to exactly h equal
    // rows. The 4x1 1-bit grey case has one byte per row; the 1x1 16-bit RGB case has six.
    const size_t rowBytes = rows.size() / h;
    std::vector<png_bytep> pointers(h);
    for (unsigned y = 0; y < h; ++y)
    {
        pointers[y] = const_cast<png_bytep>(rows.data() + rowBytes * y);
    }
    // png_write_image takes every row pointer at once, which lets libpng produce the Adam7 passes
    // itself when interlacing was requested.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes jpeg(unsigned w, unsigned h, int components, const Bytes& pixels, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output buffer and fills in size as compression ends. The result
    // is copied out and the buffer freed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < h)
    {
        // The row pointer for each scanline advances by w*components bytes.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(cinfo.next_scanline) * w * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes tiff(unsigned w, unsigned h, int channels, const Bytes& pixels)
{
    // The counter gives each call its own scratch file name.
    static int serial = 0;
    const std::string path = scratch("fixture" + std::to_string(++serial) + ".tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr)
    {
        return Bytes();
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // A fourth channel is declared as unassociated alpha.
    if (channels == 4)
    {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // One strip holds the whole image.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    for (unsigned y = 0; y < h; ++y)
    {
        TIFFWriteScanline(tif, const_cast<unsigned char*>(pixels.data() + static_cast<size_t>(y) * w * channels), y, 0);
    }
    TIFFClose(tif);
    // The file is read back whole and then removed, so no fixture file stays behind.
    Bytes out = readFile(path);
    ::unlink(path.c_str());
    return out;
}

Bytes webp(unsigned w, unsigned h, const Bytes& rgba)
{
    uint8_t* output = nullptr;
    // Lossless encoding with a stride of w*4. The encoder's buffer is copied into the vector and
    // released with WebPFree.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(w), static_cast<int>(h),
                                               static_cast<int>(w * 4), &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

namespace {

// Packs codes least significant bit first, as the GIF LZW stream expects, opening a new byte every
// eight bits. For example, put(4,3) then put(1,3) set bits 2 and 3 of the first byte, giving 0x0C.
struct BitWriter {
    Bytes bytes;
    unsigned bitCount = 0;
    void put(unsigned code, unsigned bits)
    {
        for (unsigned i = 0; i < bits; ++i)
        {
            if (bitCount % 8 == 0)
            {
                bytes.push_back(0);
            }
            if (code & (1u << i))
            {
                bytes.back() |= static_cast<unsigned char>(1u << (bitCount % 8));
            }
            ++bitCount;
        }
    }
};

// Appends v as a little-endian 16-bit value.
void put16(Bytes& out, int v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Size field of a colour table of n entries (n a power of two, 2..256).
int tableBits(size_t entries)
{
    // For 2 entries the loop stops at bits = 1 and returns 0. For 256 it reaches 8 and returns 7,
    // so the table holds 2^(field+1) entries.
    int bits = 1;
    while ((1u << bits) < entries)
    {
        ++bits;
    }
    return bits - 1;
}

} // namespace

Bytes gif(int screenW, int screenH, const Bytes& globalMap, const std::vector<GifFrame>& frames)
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, screenW);
    put16(out, screenH);
    const size_t globalEntries = globalMap.size() / 3;
    // The top bit marks a global table and the low three bits carry its size field; the byte is 0
    // when there is no table.
    out.push_back(globalEntries ? static_cast<unsigned char>(0x80 | tableBits(globalEntries)) : 0);
    out.push_back(0); // background
    out.push_back(0); // aspect
    out.insert(out.end(), globalMap.begin(), globalMap.end());
    for (const GifFrame& f : frames)
    {
        if (f.control)
        {
            // Graphic control extension with the given flags, a zero delay and the transparent
            // index.
            out.insert(out.end(), {0x21, 0xF9, 0x04, static_cast<unsigned char>(f.controlFlags), 0, 0,
                                   static_cast<unsigned char>(f.transparentIndex), 0});
        }
        // Image descriptor: position and size of the frame, followed by its own table flags.
        out.push_back(0x2C);
        put16(out, f.left);
        put16(out, f.top);
        put16(out, f.width);
        put16(out, f.height);
        const size_t localEntries = f.localMap.size() / 3;
        out.push_back(localEntries ? static_cast<unsigned char>(0x80 | tableBits(localEntries)) : 0);
        out.insert(out.end(), f.localMap.begin(), f.localMap.end());
        out.push_back(2); // LZW minimum code size: clear 4, end 5, 3-bit codes
        BitWriter bits;
        for (size_t i = 0; i < f.indices.size(); ++i)
        {
            if (i % 2 == 0)
            {
                bits.put(4, 3); // a clear every two codes keeps the width at 3 bits
            }
            // Indices are masked to two bits, so an index of 3 is written as is, but 5 would be
            // written as 1.
            bits.put(f.indices[i] & 3u, 3);
        }
        // End code, written after the last index.
        bits.put(5, 3);
        // The data goes out in sub-blocks of at most 255 bytes, each preceded by its length, and a
        // zero-length block ends the frame. For example, 300 bytes become a block of 255 and a
        // block of 45.
        for (size_t i = 0; i < bits.bytes.size(); i += 255)
        {
            const size_t n = std::min<size_t>(255, bits.bytes.size() - i);
            out.push_back(static_cast<unsigned char>(n));
            out.insert(out.end(), bits.bytes.begin() + static_cast<long>(i), bits.bytes.begin() + static_cast<long>(i + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

Bytes forgePngSize(Bytes png, std::uint32_t w, std::uint32_t h)
{
    // Signature (8), length (4), "IHDR" (4), then width and height.
    auto put32 = [&](size_t at, std::uint32_t v) {
        png[at] = static_cast<unsigned char>(v >> 24);
        png[at + 1] = static_cast<unsigned char>(v >> 16);
        png[at + 2] = static_cast<unsigned char>(v >> 8);
        png[at + 3] = static_cast<unsigned char>(v);
    };
    put32(16, w);
    put32(20, h);
    // The CRC covers the chunk type plus the 13 bytes of IHDR data, 17 bytes starting at offset
    // 12. It is stored big-endian right after them, at offset 29.
    const uLong crc = crc32(0, png.data() + 12, 17);
    put32(29, static_cast<std::uint32_t>(crc));
    return png;
}

Bytes forgeJpegSize(Bytes jpeg, unsigned w, unsigned h)
{
    // Finds the first SOF0 or SOF2 marker. Height and width sit at marker+5 and marker+7,
    // big-endian, after the two-byte length and the precision byte. The bound keeps the write at
    // i+8 inside the buffer; with no marker found, the bytes come back unchanged.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
        {
            jpeg[i + 5] = static_cast<unsigned char>(h >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(h);
            jpeg[i + 7] = static_cast<unsigned char>(w >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(w);
            break;
        }
    }
    return jpeg;
}

std::string scratch(const std::string& name)
{
    return CAKit::TestKit::tempPath(name);
}

bool writeFile(const std::string& path, const Bytes& bytes)
{
    // Truncates any existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state after the write: false when the file cannot be created or the write fails.
    return static_cast<bool>(out);
}

Bytes readFile(const std::string& path)
{
    // A missing file gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace ImageFixtures

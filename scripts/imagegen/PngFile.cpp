/*
 * Turns RGBA pixels into PNG bytes in memory with libpng, using a write callback that appends to a
 * vector. It also stores bytes on disk only when they differ from the file already there. A write
 * goes to a temporary file named after the process and is then renamed over the target, with
 * missing parent folders made first. Failures come back as false with a message.
 */
#include "scripts/imagegen/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace imagegen {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the vector that encodePng gave to png_set_write_fn.
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
void flushNothing(png_structp)
{
}

bool makeFolders(const std::string& folder, std::string* error)
{
    std::string partial;
    std::size_t start = 0;
    // Makes each prefix up to a slash in turn: "a/b/c" makes "a", "a/b" and then "a/b/c". EEXIST
    // counts as success, and the empty prefix before a leading slash is skipped.
    while (start <= folder.size())
    {
        const std::size_t slash = folder.find('/', start);
        partial = folder.substr(0, slash == std::string::npos ? folder.size() : slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        {
            *error = "cannot make folder " + partial + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace

std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgba)
{
    std::vector<unsigned char> out;
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
    {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    // libpng longjmps here on any error; the branch also handles a failed info struct. Partly
    // written bytes are dropped, so failure always gives empty.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    // Level 9 is zlib's strongest compression; it changes only the size, not the pixels.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
    {
        // Row y starts at y · width · 4 bytes, four bytes per pixel.
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * width * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writeFileIfChanged(const std::string& path, const std::vector<unsigned char>& bytes, bool* changed,
                        std::string* error)
{
    *changed = false;
    {
        // A missing or unreadable file falls through to a fresh write.
        std::ifstream in(path, std::ios::binary);
        if (in)
        {
            const std::vector<unsigned char> existing((std::istreambuf_iterator<char>(in)),
                                                      std::istreambuf_iterator<char>());
            if (existing == bytes)
            {
                return true;
            }
        }
    }
    // A path without a slash is written in the current folder and makes no folders.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeFolders(path.substr(0, slash), error))
    {
        return false;
    }
    // The process id keeps two builds running at the same time from sharing a temporary name.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        *error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, because buffered bytes may only fail to reach the disk when the
    // file is closed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        *error = "cannot write " + temporary;
        std::remove(temporary.c_str());
        return false;
    }
    // The temporary file is removed if rename fails, so no stray copy is left.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        *error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    *changed = true;
    return true;
}

} // namespace imagegen

#include "app/shell/scanner/ZJEncodeBarCodeImage.h"

#include <cmath>
#include <csetjmp>
#include <new>

#include <unistd.h>

#include <png.h>
#include <qrencode.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/support/CAFileHelpers.h"
#include "app/shell/platform/ZJAppToolManager.h"

namespace {

void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    try
    {
        out->insert(out->end(), data, data + length);
    }
    catch (...)
    {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp)
{
}

} // namespace

bool ZJEncodeBarCodeImage::renderPixels(const std::string& text, int size, std::vector<unsigned char>* pixels,
                                        unsigned int* side)
{
    if (text.empty() || size < 1 || size > kMaxSide)
    {
        return false;
    }
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    if (code == nullptr)
    {
        return false;
    }
    const int modules = code->width;
    const int extent = modules + 2 * kQuietZoneModules;
    const double scale = static_cast<double>(size) / extent;
    // extent x scale is size up to rounding: take the whole number it was
    // meant to be (85 x (350 / 85) is 349.99999999999994).
    const double exact = extent * scale;
    const unsigned int count = static_cast<unsigned int>(std::floor(exact + 1e-9 * (exact > 1.0 ? exact : 1.0)));
    bool ok = count > 0;
    if (ok)
    {
        // Each pixel takes the module under its centre.
        std::vector<int> moduleAt(count);
        for (unsigned int i = 0; i < count; ++i)
        {
            int m = static_cast<int>(std::floor((i + 0.5) / scale)) - kQuietZoneModules;
            moduleAt[i] = m < modules ? m : -1;
        }
        pixels->assign(static_cast<std::size_t>(count) * count, 255);
        for (unsigned int y = 0; y < count; ++y)
        {
            const int my = moduleAt[y];
            if (my < 0)
            {
                continue;
            }
            unsigned char* row = pixels->data() + static_cast<std::size_t>(y) * count;
            const unsigned char* codeRow = code->data + static_cast<std::size_t>(my) * modules;
            for (unsigned int x = 0; x < count; ++x)
            {
                const int mx = moduleAt[x];
                if (mx >= 0 && (codeRow[mx] & 1) != 0)
                {
                    row[x] = 0;
                }
            }
        }
        *side = count;
    }
    QRcode_free(code);
    return ok;
}

bool ZJEncodeBarCodeImage::encodePNG(const std::vector<unsigned char>& pixels, unsigned int side,
                                     std::vector<unsigned char>* png)
{
    if (side == 0 || pixels.size() != static_cast<std::size_t>(side) * side)
    {
        return false;
    }
    png->clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr)
    {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(writer)))
    {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, png, appendPngBytes, flushNothing);
    png_set_IHDR(writer, info, side, side, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (unsigned int y = 0; y < side; ++y)
    {
        png_write_row(writer, pixels.data() + static_cast<std::size_t>(y) * side);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

void ZJEncodeBarCodeImage::encodeImg(const char* path, const char* text, int size)
{
    if (path == nullptr || path[0] == '\0')
    {
        return;
    }
    const std::string file(path);
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> png;
    unsigned int side = 0;
    bool written = false;
    try
    {
        written = renderPixels(text != nullptr ? text : "", size, &pixels, &side) && encodePNG(pixels, side, &png);
    }
    catch (const std::bad_alloc&)
    {
        written = false;
    }
    CAKit::logMessage("encodeImg Path:%s", path);
    if (written)
    {
        written = CAKit::CAFileHelpers::writeFileAtomically(file, png.data(), png.size());
    }
    if (!written)
    {
        // No picture of this text: an older one must not be taken for it.
        ::unlink(path);
    }

    ZJAppToolManager* manager = ZJAppToolManager::getInstance();
    manager->setEncodeImagePath(file);
    CAKit::CAScheduler::scheduleForever(schedule_selector(ZJAppToolManager::onEncodeImageReady), manager, 0.0f);
}

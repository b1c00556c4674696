#include "app/shell/scanner/ZJQRCodeReader.h"

#include <algorithm>
#include <cstring>

#include <zbar.h>

using namespace zbar;

ZJQRCodeReader::ZJQRCodeReader()
    : m_pScanner(zbar_image_scanner_create())
{
    if (m_pScanner)
    {
        zbar_image_scanner_set_config(m_pScanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        zbar_image_scanner_set_config(m_pScanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
        zbar_image_scanner_set_config(m_pScanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    }
}

ZJQRCodeReader::~ZJQRCodeReader()
{
    if (m_pScanner)
    {
        zbar_image_scanner_destroy(m_pScanner);
    }
}

ZJPixelRect ZJQRCodeReader::clip(const ZJPixelRect& area, int width, int height)
{
    ZJPixelRect out;
    if (area.isEmpty() || width <= 0 || height <= 0)
    {
        return out;
    }
    // In 64 bits: an area far outside the frame must not wrap around.
    const long long left = std::max<long long>(area.x, 0);
    const long long top = std::max<long long>(area.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(area.x) + area.width, width);
    const long long bottom = std::min<long long>(static_cast<long long>(area.y) + area.height, height);
    if (right <= left || bottom <= top)
    {
        return out;
    }
    out.x = static_cast<int>(left);
    out.y = static_cast<int>(top);
    out.width = static_cast<int>(right - left);
    out.height = static_cast<int>(bottom - top);
    return out;
}

std::vector<std::string> ZJQRCodeReader::read(const ZJCameraFrame& frame, const ZJPixelRect& area)
{
    if (frame.isEmpty())
    {
        return std::vector<std::string>();
    }
    return read(frame.pixels.data(), frame.width, frame.height, frame.width, area);
}

std::vector<std::string> ZJQRCodeReader::read(const unsigned char* pixels, int width, int height, int stride,
                                              const ZJPixelRect& area)
{
    std::vector<std::string> codes;
    if (m_pScanner == nullptr || pixels == nullptr || stride < width)
    {
        return codes;
    }
    const ZJPixelRect part = clip(area, width, height);
    if (part.isEmpty())
    {
        return codes;
    }

    // zbar reads a whole image: the part becomes one of its own.
    const std::size_t rowBytes = static_cast<std::size_t>(part.width);
    m_buffer.resize(rowBytes * static_cast<std::size_t>(part.height));
    const unsigned char* source = pixels + static_cast<std::size_t>(part.y) * static_cast<std::size_t>(stride) +
                                  static_cast<std::size_t>(part.x);
    for (int y = 0; y < part.height; ++y)
    {
        std::memcpy(m_buffer.data() + rowBytes * static_cast<std::size_t>(y), source, rowBytes);
        source += stride;
    }

    zbar_image_t* image = zbar_image_create();
    if (image == nullptr)
    {
        return codes;
    }
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(part.width), static_cast<unsigned>(part.height));
    zbar_image_set_data(image, m_buffer.data(), m_buffer.size(), nullptr);
    if (zbar_scan_image(m_pScanner, image) > 0)
    {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol != nullptr;
             symbol = zbar_symbol_next(symbol))
        {
            if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE)
            {
                continue;
            }
            const char* data = zbar_symbol_get_data(symbol);
            const unsigned int length = zbar_symbol_get_data_length(symbol);
            codes.push_back(data != nullptr ? std::string(data, length) : std::string());
        }
    }
    zbar_image_destroy(image);
    return codes;
}

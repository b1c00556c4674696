// libFuzzer target: the PNG decoder of CAImage on arbitrary bytes.
// Inputs that do not start with the PNG signature get it put in front, so
// that the fuzzer spends its time inside the decoder. Decoding makes no GL
// call; the image is destroyed without ever having a texture.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CAKit/drawing/CAImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> bytes;
    if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    {
        bytes.assign(kSignature, kSignature + sizeof(kSignature));
    }
    bytes.insert(bytes.end(), data, data + size);

    CAKit::CAImage* image = new CAKit::CAImage();
    if (image->initWithPngData(bytes.data(), bytes.size()))
    {
        // A decoded picture is whole: touch every byte the image claims.
        volatile unsigned char sum = 0;
        const unsigned char* pixels = image->getData();
        for (unsigned long i = 0; i < image->getDataLength(); ++i)
        {
            sum = static_cast<unsigned char>(sum + pixels[i]);
        }
        (void)sum;
    }
    image->release();
    return 0;
}

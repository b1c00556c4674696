// libFuzzer target: the TIFF decoder of CAImage on arbitrary bytes.
// Inputs that do not start with the TIFF signature get it put in front, so
// that the fuzzer spends its time inside the decoder. Decoding makes no GL
// call; the image is destroyed without ever having a texture.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CAKit/drawing/CAImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {'I', 'I', '*', 0};
    std::vector<unsigned char> bytes;
    if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    {
        bytes.assign(kSignature, kSignature + sizeof(kSignature));
    }
    bytes.insert(bytes.end(), data, data + size);

    CAKit::CAImage* image = new CAKit::CAImage();
    if (image->initWithTiffData(bytes.data(), bytes.size()))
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

// The body shared by the image decoder fuzzers (fuzz/fuzz_image_<type>.cpp):
// one decoder of CAImage on arbitrary bytes. Inputs that do not start with
// the decoder's signature get it put in front, so that the fuzzer spends its
// time inside the decoder. Decoding makes no GL call; the image is destroyed
// without ever having a texture.

#ifndef ZJ_FUZZ_FUZZ_IMAGE_TARGET_H
#define ZJ_FUZZ_FUZZ_IMAGE_TARGET_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CAKit/drawing/CAImage.h"

namespace FuzzImage {

typedef bool (CAKit::CAImage::*Decoder)(const unsigned char*, unsigned long);

template <std::size_t N>
int decode(const std::uint8_t* data, std::size_t size, const unsigned char (&signature)[N], Decoder decoder)
{
    std::vector<unsigned char> bytes;
    if (size < N || std::memcmp(data, signature, N) != 0)
    {
        bytes.assign(signature, signature + N);
    }
    bytes.insert(bytes.end(), data, data + size);

    CAKit::CAImage* image = new CAKit::CAImage();
    if ((image->*decoder)(bytes.data(), bytes.size()))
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

} // namespace FuzzImage

#endif

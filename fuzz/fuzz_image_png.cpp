// libFuzzer target: the PNG decoder of CAImage on arbitrary bytes.

#include "fuzz/fuzz_image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return FuzzImage::decode(data, size, kSignature, &CAKit::CAImage::initWithPngData);
}

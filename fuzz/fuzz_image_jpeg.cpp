// libFuzzer target: the JPEG decoder of CAImage on arbitrary bytes.

#include "fuzz/fuzz_image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {0xFF, 0xD8};
    return FuzzImage::decode(data, size, kSignature, &CAKit::CAImage::initWithJpgData);
}

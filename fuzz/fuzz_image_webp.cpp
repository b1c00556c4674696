// libFuzzer target: the WebP decoder of CAImage on arbitrary bytes.

#include "fuzz/fuzz_image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {'R', 'I', 'F', 'F'}; // then a size and "WEBP"
    return FuzzImage::decode(data, size, kSignature, &CAKit::CAImage::initWithWebpData);
}

// libFuzzer target: the TIFF decoder of CAImage on arbitrary bytes.

#include "fuzz/fuzz_image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {'I', 'I', '*', 0};
    return FuzzImage::decode(data, size, kSignature, &CAKit::CAImage::initWithTiffData);
}

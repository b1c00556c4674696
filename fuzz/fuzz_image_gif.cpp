// libFuzzer target: the GIF decoder of CAImage on arbitrary bytes.

#include "fuzz/fuzz_image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const unsigned char kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};
    return FuzzImage::decode(data, size, kSignature, &CAKit::CAImage::initWithGifData);
}

/*
 * Checks the MD5 wrapper against known digests: short reference strings, runs of 'a' whose lengths
 * sit on either side of the padding limits, an embedded zero byte, and upper-case hex output.
 */
#include <gtest/gtest.h>

#include <string>

#include "CAKit/support/MD5.h"

using CAKit::MD5;

TEST(MD5, Rfc1321TestSuite)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MD5(c.text).toHexString(), c.digest) << '"' << c.text << '"';
    }
}

TEST(MD5, PaddingBoundaries)
{
    // 55 bytes leave room for the pad byte and the length in one block; 56
    // and 64 need a second block.
    struct Case {
        std::size_t length;
        const char* digest;
    };
    const Case cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
        {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    // Padding adds one byte plus an eight-byte length, so 119 + 9 = 128 still fits two 64-byte
    // blocks, while 120 + 9 = 129 needs a third; 1000 bytes spans many blocks.
    for (const Case& c : cases) {
        EXPECT_EQ(MD5(std::string(c.length, 'a')).toHexString(), c.digest) << c.length << " bytes";
    }
}

TEST(MD5, ZeroBytesAndUppercase)
{
    // Built with an explicit length of 3, so the zero byte and the b are hashed instead of the
    // text ending at the zero.
    EXPECT_EQ(MD5(std::string("a\0b", 3)).toHexString(), "70350f6027bce3713f6b76473084309b");
    EXPECT_EQ(MD5("").toUpperHexString(), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5("abc").toUpperHexString(), "900150983CD24FB0D6963F7D28E17F72");
}

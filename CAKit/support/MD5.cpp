/*
 * Computes an MD5 digest in one pass when constructed. init loads the initial chaining values.
 * update feeds bytes through a 64-byte buffer and runs transform on each full block. finalize
 * appends the padding and the bit length and writes the digest. m_count holds the running length
 * in bits; shifted right by 3 and masked to six bits, it also tells how many bytes wait in
 * m_buffer, so update and finalize both depend on it being current. The hex accessors read
 * m_digest only after finalize has set m_finalized.
 */
#include "CAKit/support/MD5.h"

#include <cctype>
#include <cstring>

namespace CAKit {

namespace {

// Per-step additive constants: the integer part of 2^32 * |sin(i)|,
// i = 1..64 in radians.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left-rotation amounts, four per round.
constexpr unsigned kShift[4][4] = {
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
};

// n comes only from kShift (4 to 23), so neither shift reaches 32 bits.
inline std::uint32_t rotateLeft(std::uint32_t x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

// Message words are read, and digest words written, little-endian whatever the host's byte order.
inline std::uint32_t loadLittleEndian(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
         | (std::uint32_t(p[3]) << 24);
}

inline void storeLittleEndian(std::uint32_t value, std::uint8_t* p)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

} // namespace

MD5::MD5(const std::string& text)
{
    init();
    update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    finalize();
}

void MD5::init()
{
    m_finalized = false;
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_count[0] = 0;
    m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    std::memset(m_digest, 0, sizeof(m_digest));
}

// Example: after 100 bytes the count is 800 bits, so index is 100 & 63 = 36 and room is 28. Adding
// 10 bytes just appends them. Adding 30 fills the buffer, runs one transform and leaves 2 bytes at
// the buffer's start.
void MD5::update(const std::uint8_t* input, std::size_t length)
{
    // Bytes already waiting in the buffer.
    std::size_t index = (m_count[0] >> 3) & 0x3F;

    // The bit count is kept modulo 2^64 in two 32-bit words.
    const std::uint64_t bits = (std::uint64_t(m_count[1]) << 32 | m_count[0])
                             + (std::uint64_t(length) << 3);
    m_count[0] = std::uint32_t(bits);
    m_count[1] = std::uint32_t(bits >> 32);

    std::size_t consumed = 0;
    const std::size_t room = 64 - index;
    if (length >= room) {
        std::memcpy(m_buffer + index, input, room);
        transform(m_buffer);
        consumed = room;
        // Whole blocks after the first are hashed straight from input, without copying into the
        // buffer.
        for (; consumed + 64 <= length; consumed += 64) {
            transform(input + consumed);
        }
        index = 0;
    }
    if (length > consumed) {
        std::memcpy(m_buffer + index, input + consumed, length - consumed);
    }
}

void MD5::finalize()
{
    std::uint8_t lengthBytes[8];
    // The length is captured before padding because the two update calls below advance m_count.
    storeLittleEndian(m_count[0], lengthBytes);
    storeLittleEndian(m_count[1], lengthBytes + 4);

    // A single 1 bit, then zeros up to 56 bytes modulo 64, then the length.
    static const std::uint8_t kPadding[64] = {0x80};
    const std::size_t index = (m_count[0] >> 3) & 0x3F;
    // Example: index 60 gives 60 bytes of padding, so 60 + 60 + 8 = 128 bytes end on a block
    // boundary. padLength is always 1 to 64, so it fits in kPadding.
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    update(kPadding, padLength);
    update(lengthBytes, 8);

    for (int i = 0; i < 4; ++i) {
        storeLittleEndian(m_state[i], m_digest + 4 * i);
    }

    // The buffer and the count are wiped. m_digest keeps the result, and m_state is left as it is.
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_count[0] = 0;
    m_count[1] = 0;
    m_finalized = true;
}

void MD5::transform(const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = loadLittleEndian(block + 4 * i);
    }

    std::uint32_t a = m_state[0];
    std::uint32_t b = m_state[1];
    std::uint32_t c = m_state[2];
    std::uint32_t d = m_state[3];

    // One loop covers all four rounds: round picks the function, the message word k and the row of
    // shifts. Example: step 16 reads x[1], step 32 reads x[5] and step 48 reads x[0].
    for (unsigned step = 0; step < 64; ++step) {
        const unsigned round = step / 16;
        std::uint32_t f;
        unsigned k;
        switch (round) {
        case 0: // F(X,Y,Z) = XY v not(X) Z
            f = (b & c) | (~b & d);
            k = step;
            break;
        case 1: // G(X,Y,Z) = XZ v Y not(Z)
            f = (b & d) | (c & ~d);
            k = (5 * step + 1) % 16;
            break;
        case 2: // H(X,Y,Z) = X xor Y xor Z
            f = b ^ c ^ d;
            k = (3 * step + 5) % 16;
            break;
        default: // I(X,Y,Z) = Y xor (X v not(Z))
            f = c ^ (b | ~d);
            k = (7 * step) % 16;
            break;
        }
        const std::uint32_t sum = a + f + kSine[step] + x[k];
        const std::uint32_t next = b + rotateLeft(sum, kShift[round][step % 4]);
        // The words move one place each step, so each new value always lands in b.
        a = d;
        d = c;
        c = b;
        b = next;
    }

    // The block's result is added, modulo 2^32, to the chaining state carried to the next block.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::string MD5::toHexString() const
{
    // The constructor always finalizes, so through the public interface this yields 32 digits.
    if (!m_finalized) {
        return std::string();
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (std::uint8_t byte : m_digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::string MD5::toUpperHexString() const
{
    std::string hex = toHexString();
    // Only the digits a to f change; 0 to 9 pass through toupper unchanged.
    for (char& ch : hex) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return hex;
}

} // namespace CAKit

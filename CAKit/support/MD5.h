#ifndef CAKIT_SUPPORT_MD5_H
#define CAKIT_SUPPORT_MD5_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace CAKit {

// MD5 digest (RFC 1321) of a byte string, computed when constructed.
class MD5 {
public:
    // Hashes every byte of text, zero bytes included.
    explicit MD5(const std::string& text);

    // 32 lowercase hex digits; empty when the digest is not complete.
    std::string toHexString() const;
    // The same digits in uppercase.
    std::string toUpperHexString() const;

private:
    void init();
    void update(const std::uint8_t* input, std::size_t length);
    void finalize();
    void transform(const std::uint8_t block[64]);

    bool m_finalized;
    std::uint8_t m_buffer[64];
    std::uint32_t m_count[2]; // bits so far, low word first
    std::uint32_t m_state[4]; // A, B, C, D
    std::uint8_t m_digest[16];
};

} // namespace CAKit

#endif // CAKIT_SUPPORT_MD5_H

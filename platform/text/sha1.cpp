/*
 * Computes SHA-1 by padding a copy of the message to whole 64-byte blocks and folding them in
 * order into five 32-bit words, which are finally written out as 20 bytes. Nothing is kept between
 * calls.
 */
#include "platform/text/sha1.h"

#include <cstdint>
#include <string>

namespace platform::text {

namespace {

// `n` must lie between 1 and 31: a shift by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

} // namespace

std::array<unsigned char, 20> sha1(std::string_view bytes) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    // The message, a 1 bit, zeros to 56 bytes in the last block, then its
    // length in bits, big-endian.
    std::string m(bytes);
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    m += char(0x80);
    // "abc" has 4 bytes by now and gets 52 zeros, filling one block with the length; a 56-byte
    // message has 57 and runs on to a second block.
    while (m.size() % 64 != 56)
        m += char(0);
    for (int i = 7; i >= 0; --i)
        m += char((bits >> (i * 8)) & 0xff);

    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            // Read as unsigned, since a signed char from 0x80 up would spread its sign over the
            // higher bytes.
            const auto* p = reinterpret_cast<const unsigned char*>(m.data() + block + 4 * i);
            w[i] = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                   std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
        }
        for (int i = 16; i < 80; ++i)
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        // Each block starts from the sums left by the one before; unsigned overflow supplies the
        // required modulo 2^32.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<unsigned char, 20> digest{};
    // Highest byte first: byte 5 is `h[1] >> 16`, cut to its low 8 bits by the cast.
    for (int i = 0; i < 20; ++i)
        digest[std::size_t(i)] = (unsigned char)(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

} // namespace platform::text

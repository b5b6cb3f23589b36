/*
 * Converts text between Windows-1250 and UTF-8 and tells which of the two some bytes are. One
 * decoder serves both the UTF-8 check and the conversion to Windows-1250, so they accept the same
 * input. One table serves both directions: indexed by byte one way, searched by code point the
 * other.
 */
#include "data/kodowanie.h"

#include "platform/text/utf8.h"

#include <array>
#include <cstdint>

namespace {

// The characters of bytes 0x80 to 0xFF.
constexpr std::array<std::uint16_t, 128> gorna_polowa = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// The code point of the UTF-8 character at `i`, moving `i` past it;
// nothing when the bytes there are not one.
std::optional<std::uint32_t> nastepny_znak(std::string_view s, std::size_t& i) {
    // Callers keep `i` below the size, so the first byte can be read unchecked. Bytes go through
    // uint8_t because a plain char may be negative.
    auto bajt = [&](std::size_t k) { return std::uint8_t(s[k]); };
    std::uint8_t pierwszy = bajt(i);
    if (pierwszy < 0x80) {
        ++i;
        return pierwszy;
    }
    std::size_t dlugosc;
    std::uint32_t kod, najmniejszy;
    // The lead byte gives the length, the top bits of the code and the smallest code that needs
    // this length.
    if ((pierwszy & 0xE0) == 0xC0) {
        dlugosc = 2, kod = pierwszy & 0x1F, najmniejszy = 0x80;
    } else if ((pierwszy & 0xF0) == 0xE0) {
        dlugosc = 3, kod = pierwszy & 0x0F, najmniejszy = 0x800;
    } else if ((pierwszy & 0xF8) == 0xF0) {
        dlugosc = 4, kod = pierwszy & 0x07, najmniejszy = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() - i < dlugosc)
        return std::nullopt;
    for (std::size_t k = 1; k < dlugosc; ++k) {
        if ((bajt(i + k) & 0xC0) != 0x80)
            return std::nullopt;
        // Each following byte adds six bits: C5 82 starts with 5, then (5 << 6) | 2 = 0x142, the
        // letter ł.
        kod = (kod << 6) | (bajt(i + k) & 0x3F);
    }
    // The lower bound rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (kod < najmniejszy || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF))
        return std::nullopt;
    // Moved only on success; on failure `i` still points at the bad character's first byte.
    i += dlugosc;
    return kod;
}

} // namespace

bool poprawny_utf8(std::string_view bajty) {
    for (std::size_t i = 0; i < bajty.size();)
        if (!nastepny_znak(bajty, i))
            return false;
    return true;
}

std::string z_windows_1250(std::string_view bajty) {
    std::string out;
    // A starting size only: byte 0x80 becomes U+20AC, which takes three bytes.
    out.reserve(bajty.size() * 2);
    for (char c : bajty) {
        auto b = std::uint8_t(c);
        platform::text::appendUtf8(out, b < 0x80 ? b : gorna_polowa[b - 0x80]);
    }
    return out;
}

std::optional<std::string> na_windows_1250(std::string_view tekst) {
    std::string out;
    out.reserve(tekst.size());
    for (std::size_t i = 0; i < tekst.size();) {
        std::optional<std::uint32_t> kod = nastepny_znak(tekst, i);
        if (!kod)
            return std::nullopt;
        if (*kod < 0x80) {
            out += char(*kod);
            continue;
        }
        // The position found is the byte less 0x80: 0x0142 stands at 0x33, so ł becomes 0xB3.
        std::size_t b = 0;
        while (b < gorna_polowa.size() && gorna_polowa[b] != *kod)
            ++b;
        if (b == gorna_polowa.size())
            return std::nullopt;
        out += char(0x80 + b);
    }
    return out;
}

std::string jako_utf8(std::string_view bajty) {
    // The whole text is judged at once, so one malformed sequence has all of it read as
    // Windows-1250. Plain ASCII comes out the same either way.
    return poprawny_utf8(bajty) ? std::string(bajty) : z_windows_1250(bajty);
}

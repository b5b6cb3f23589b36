/*
 * Packs code points into UTF-8 and unpacks them, one character per call with no state kept between
 * calls; the validity check simply runs the decoder to the end.
 */
#include "platform/text/utf8.h"

namespace platform::text {

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC goes out as E2 82 AC: its top 4 bits, then two groups of 6.
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

std::optional<std::uint32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t k) { return std::uint8_t(text[k]); };
    // Read before any length check, so `at` must lie inside the text.
    std::uint8_t first = byte(at);
    if (first < 0x80) {
        ++at;
        return first;
    }
    std::size_t length;
    std::uint32_t code, least;
    if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1F, least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07, least = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 and above cannot start a character.
        return std::nullopt;
    }
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    // C0 80 decodes to 0, below the least 0x80 for two bytes, so it is refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    // Moved only on success; after a failure `at` still marks the offending character's first
    // byte.
    at += length;
    return code;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();)
        if (!nextCodePoint(bytes, at))
            return false;
    return true;
}

} // namespace platform::text

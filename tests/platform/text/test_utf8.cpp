/*
 * Checks that appendUtf8 encodes a code point as UTF-8, with values on both sides of each change
 * in length, such as 0x7F and 0x80, or 0xFFFF and 0x10000.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace std::string_literals;

namespace {

TEST(Utf8, EachCodePointTakesAsManyBytesAsItNeeds) {
    struct Case {
        std::uint32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0x00, "\0"s},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x142, "ł"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "€"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so overwriting instead of appending would show.
        std::string out = "x";
        platform::text::appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << c.codePoint;
    }
}

} // namespace

/*
 * Checks the conversions between UTF-8 and Windows-1250 from three sides: raw bytes made showable
 * as UTF-8, UTF-8 text turned into Windows-1250 or refused, and single bytes sent there and back.
 * Input is paired with the exact bytes expected, and the same sample sentence serves both
 * directions.
 */
#include "platform/text/utf8.h"
#include "platform/text/windows_1250.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;
using namespace platform::text;

namespace {

struct Case {
    const char* name;
    // A std::string and not a char pointer, so that the NUL case keeps its three bytes instead of
    // ending after the first.
    std::string bytes;
    std::string shown;
};

// "Zażółć gęślą jaźń" as a Windows tool saves it.
const std::string zazolc_1250 = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

const Case shown[] = {
    {"empty", "", ""},
    {"ASCII", "db.uczelnia.pl", "db.uczelnia.pl"},
    {"UTF-8 stays", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
    {"UTF-8 beyond the BMP stays", "ok \xF0\x9F\x98\x80", "ok \xF0\x9F\x98\x80"},
    {"Windows-1250", zazolc_1250, "Zażółć gęślą jaźń"},
    {"every Polish letter in Windows-1250",
     "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF",
     "ĄĆĘŁŃÓŚŹŻąćęłńóśźż"},
    {"punctuation of Windows-1250", "\x84tak\x94 \x96 5\x80\x85", "„tak” – 5€…"},
    {"a byte the code page leaves free", "a\x81", "a\xC2\x81"},
    {"UTF-8 cut short", "\xC5", "Ĺ"},
    {"overlong form is not UTF-8", "\xC0\xAF", "ŔŻ"},
    {"surrogate is not UTF-8", "\xED\xA0\x80", "í\xC2\xA0€"},
    {"beyond U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", "ô\xC2\x90€€"},
    {"NUL is kept", "a\0b"s, "a\0b"s},
    // Two Windows-1250 letters can happen to form one UTF-8 character: on
    // its own such a text reads as UTF-8 (the settings file is judged whole).
    {"Windows-1250 that is also UTF-8", "\xD3\xB9", "\xD3\xB9"},
};

TEST(Windows1250, TextIsShownAsUtf8WhateverItsCodePage) {
    for (const Case& c : shown) {
        // The whole text decides how it is read: a lone 0xC5 promises a second byte that is
        // missing, so it becomes "Ĺ", while 0xD3 0xB9 is a complete two-byte sequence and stays as
        // it is.
        std::string out = utf8OrWindows1250(c.bytes);
        EXPECT_EQ(out, c.shown) << c.name;
        EXPECT_TRUE(isValidUtf8(out)) << c.name;
    }
}

TEST(Windows1250, TextToWindows1250OrNothing) {
    struct Conversion {
        std::string text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", ""},
        {"tajne", "tajne"},
        {"Zażółć gęślą jaźń", zazolc_1250},
        {"„tak” – 5€", "\x84tak\x94 \x96 5\x80"},
        {"ä ß", "\xE4 \xDF"},
        {"ñ", std::nullopt}, // Spanish, not in the code page
        {"zażółć 中", std::nullopt},
        {"\xF0\x9F\x98\x80", std::nullopt},
        {"\xC5", std::nullopt}, // not UTF-8 at all
    };
    // An empty text must give an empty string, which differs from nullopt, the answer for text
    // that cannot be converted.
    for (const Conversion& c : cases)
        EXPECT_EQ(toWindows1250(c.text), c.bytes) << c.text;
}

TEST(Windows1250, EveryByteMakesTheRoundTrip) {
    // An int counter, since an unsigned char would wrap after 255 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        std::string byte(1, char(b));
        std::string text = fromWindows1250(byte);
        EXPECT_TRUE(isValidUtf8(text)) << b;
        EXPECT_EQ(toWindows1250(text), byte) << b;
    }
}

} // namespace

/*
 * Checks an INI reader in two layers: profileValue finds one value in text already in memory, and
 * readProfileFile brings the bytes of a file in unchanged. Most parsing rules sit in a table of
 * small inputs run through one loop; separate tests cover the optional code page, the cut at 2047
 * characters, huge or random input, and files on disk. Throughout, std::nullopt means nothing was
 * found and an empty string means something was found but is empty, so the two must not be merged.
 */
#include "platform/text/profile_file.h"
#include "tests/support/settings_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::text::profileValue;
using platform::text::readProfileFile;

namespace {

struct Case {
    const char* name;
    // A std::string and not a C string, because some rows hold NUL bytes. Those rows need the s
    // suffix: a plain literal would be cut at its first NUL on conversion.
    std::string content;
    const char* section;
    const char* key;
    // std::nullopt when the section or key is not found; "" when the key is there with nothing
    // after the equals sign.
    std::optional<std::string> expected;
};

// Expected values are UTF-8 whatever the input encoding. In the little-endian row the bytes 42 01
// form 0x0142, which is ł; 3D D8 00 DE form the surrogate pair D83D DE00, which is U+1F600. A lone
// D83D becomes U+FFFD and the x after it survives. With duplicates the first match wins, and the
// search ends with the first section of that name: a key found only in the second copy counts as
// missing.
const Case cases[] = {
    {"plain", "[polaczenie]\nhost=db.uczelnia.pl\n", "polaczenie", "host", "db.uczelnia.pl"},
    {"other key of the section", "[polaczenie]\nhost=a\nuzytkownik=ects\nhaslo=tajne\n",
     "polaczenie", "haslo", "tajne"},
    {"no such section", "[inna]\nhost=a\n", "polaczenie", "host", std::nullopt},
    {"no such key", "[polaczenie]\nuzytkownik=a\n", "polaczenie", "host", std::nullopt},
    {"key of another section", "[inna]\nhost=x\n[polaczenie]\nport=1\n", "polaczenie", "host",
     std::nullopt},
    {"key before any section", "host=x\n[polaczenie]\n", "polaczenie", "host", std::nullopt},
    {"names in capitals", "[POLACZENIE]\nHOST=serwer\n", "polaczenie", "host", "serwer"},
    {"names in mixed case asked in capitals", "[Polaczenie]\nHost=serwer\n", "POLACZENIE", "HOST",
     "serwer"},
    {"spaces and tabs around the value", "[polaczenie]\nhost =  \t10.0.0.5 \t \n", "polaczenie",
     "host", "10.0.0.5"},
    {"spaces inside the value kept", "[polaczenie]\nhaslo= ala ma kota \n", "polaczenie", "haslo",
     "ala ma kota"},
    {"indented lines", "  [polaczenie]\n\t host=a\n", "polaczenie", "host", "a"},
    {"spaces inside the brackets", "[ polaczenie ]\nhost=a\n", "polaczenie", "host", "a"},
    {"empty value", "[polaczenie]\nhost=\n", "polaczenie", "host", ""},
    {"only spaces as value", "[polaczenie]\nhost=   \n", "polaczenie", "host", ""},
    {"equals sign in the value", "[polaczenie]\nhaslo=a=b==\n", "polaczenie", "haslo", "a=b=="},
    {"quoted value keeps its spaces", "[polaczenie]\nhaslo=\" a b \"\n", "polaczenie", "haslo",
     " a b "},
    {"single quotes", "[polaczenie]\nhaslo=' x'\n", "polaczenie", "haslo", " x"},
    {"unmatched quote kept", "[polaczenie]\nhaslo=\"abc\n", "polaczenie", "haslo", "\"abc"},
    {"CRLF line ends", "[polaczenie]\r\nhost=a\r\nhaslo=b\r\n", "polaczenie", "haslo", "b"},
    {"CR line ends", "[polaczenie]\rhost=a\rhaslo=b\r", "polaczenie", "haslo", "b"},
    {"byte-order mark", "\xEF\xBB\xBF[polaczenie]\nhost=a\n", "polaczenie", "host", "a"},
    {"only one byte-order mark is dropped", "\xEF\xBB\xBF\xEF\xBB\xBF[polaczenie]\nhost=a\n",
     "polaczenie", "host", std::nullopt},
    {"UTF-16 with byte-order mark",
     "\xFF\xFE[\0p\0o\0l\0a\0c\0z\0e\0n\0i\0e\0]\0\r\0\n\0h\0o\0s\0t\0=\0\x42\x01"s, "polaczenie",
     "host", "ł"},
    {"big-endian UTF-16", "\xFE\xFF\0[\0a\0]\0\n\0k\0=\x01\x42\0!"s, "a", "k", "ł!"},
    {"UTF-16 beyond the BMP", "\xFF\xFE[\0a\0]\0\n\0k\0=\0\x3D\xD8\x00\xDE"s, "a", "k",
     "\xF0\x9F\x98\x80"},
    {"UTF-16 lone surrogate", "\xFF\xFE[\0a\0]\0\n\0k\0=\0\x3D\xD8x\0"s, "a", "k", "\xEF\xBF\xBDx"},
    {"comment lines", "; ustawienia\n[polaczenie]\n;host=stary\nhost=nowy\n", "polaczenie", "host",
     "nowy"},
    {"no newline at the end", "[polaczenie]\nhost=a", "polaczenie", "host", "a"},
    {"key given twice", "[polaczenie]\nhost=pierwszy\nhost=drugi\n", "polaczenie", "host",
     "pierwszy"},
    {"section given twice", "[polaczenie]\nhost=a\n[polaczenie]\nhost=b\nhaslo=c\n", "polaczenie",
     "host", "a"},
    {"key only in the second copy of a section", "[polaczenie]\nhost=a\n[polaczenie]\nhaslo=c\n",
     "polaczenie", "haslo", std::nullopt},
    {"line without an equals sign", "[polaczenie]\nhost\n", "polaczenie", "host", std::nullopt},
    {"Polish letters", "[polaczenie]\nuzytkownik=Łukasz Żółć\n", "polaczenie", "uzytkownik",
     "Łukasz Żółć"},
    {"value ends at a NUL byte", "[polaczenie]\nhost=ab\0cd\n"s, "polaczenie", "host", "ab"},
    {"empty file", "", "polaczenie", "host", std::nullopt},
    {"header without closing bracket", "[polaczenie\nhost=a\n", "polaczenie", "host", "a"},
};

TEST(ProfileFile, ReadsAsTheWindowsReaderDoes) {
    // All rows run even after one fails, so the row's name in the message is what tells them
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(profileValue(c.content, c.section, c.key), c.expected) << c.name;
}

// Stands for a code page: every byte above ASCII becomes 'ł', so what went
// through it shows.
std::string everyHighByteIsL(std::string_view bytes) {
    std::string out;
    // The cast matters where char is signed: 0xB3 would be negative there, compare below 0x80 and
    // pass as ASCII.
    for (char c : bytes)
        out += (static_cast<unsigned char>(c) < 0x80) ? std::string(1, c) : "ł";
    return out;
}

// Each content is read twice, first without a code page, when high bytes come back untouched, then
// with one. In the UTF-16 row both reads give ó; had its two UTF-8 bytes gone through the
// function, the result would be łł.
TEST(ProfileFile, EightBitFilesAreReadThroughTheCodePageGiven) {
    struct EightBit {
        const char* name;
        std::string content;
        std::optional<std::string> bytes, decoded;
    } cases[] = {
        {"eight-bit file", "[a]\nk=\xB3\xF3\n", "\xB3\xF3", "łł"},
        // The mark is gone before the code page sees the text.
        {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF[a]\nk=\xB3\n", "\xB3", "ł"},
        {"names go through it too", "[\xB3]\nk=v\n", std::nullopt, std::nullopt},
        // UTF-16 needs no code page.
        {"UTF-16", "\xFF\xFE[\0a\0]\0\n\0k\0=\0\xF3\0"s, "ó", "ó"},
    };
    for (const EightBit& c : cases) {
        EXPECT_EQ(profileValue(c.content, "a", "k"), c.bytes) << c.name;
        EXPECT_EQ(profileValue(c.content, "a", "k", everyHighByteIsL), c.decoded) << c.name;
    }
    // The row with the section [\xB3] only shows that "a" does not match it. Here the header byte
    // becomes ł before the comparison, so the UTF-8 name finds it.
    EXPECT_EQ(profileValue("[\xB3]\nk=v\n", "ł", "k", everyHighByteIsL), "v");
}

TEST(ProfileFile, CutsValuesAt2047Characters) {
    // Pins the number itself, since the cases below are written for 2047 and would not follow a
    // changed constant.
    EXPECT_EQ(platform::text::longestProfileValue, 2047u);
    struct {
        std::string value;
        std::string expected;
    } cuts[] = {
        {std::string(2047, 'x'), std::string(2047, 'x')},
        {std::string(2048, 'x'), std::string(2047, 'x')},
        {std::string(100000, 'x'), std::string(2047, 'x')},
    };
    for (const auto& c : cuts)
        EXPECT_EQ(profileValue("[polaczenie]\nhaslo=" + c.value + "\n", "polaczenie", "haslo"),
                  c.expected)
            << c.value.size();
    // Counted in characters, and never inside one.
    std::string polish;
    for (int i = 0; i < 3000; ++i)
        polish += "ł";
    // Each ł takes two bytes, so 2047 characters are 4094 bytes. A cut at 2047 bytes would keep
    // 1023 letters and half of the next.
    EXPECT_EQ(profileValue("[polaczenie]\nhaslo=" + polish + "\n", "polaczenie", "haslo"),
              polish.substr(0, 2047 * 2));
}

TEST(ProfileFile, SurvivesLongLinesAndBinaryJunk) {
    // The wanted section lies between two lines of 1,048,576 characters, the second made of
    // opening brackets that are never closed.
    EXPECT_EQ(profileValue(std::string(1 << 20, 'z') + "\n[polaczenie]\nhost=a\n" +
                               std::string(1 << 20, '[') + "\n",
                           "polaczenie", "host"),
              "a");

    // The fixed seed gives the same junk on every run, so a failing round can be repeated.
    std::mt19937 random(2026);
    for (int round = 0; round < 50; ++round) {
        std::string junk(4096, '\0');
        for (char& c : junk)
            c = char(random());
        // A UTF-8 character takes at most four bytes, hence 2047 * 4 as the bound. Finding nothing
        // is fine too and counts as size 0.
        EXPECT_LE(profileValue(junk, "polaczenie", "host").value_or("").size(), 2047u * 4);
        // The added newline ends the last junk line, so the header starts a line of its own.
        EXPECT_EQ(profileValue(junk + "\n[polaczenie]\nhost=po_smieciach\n", "polaczenie", "host"),
                  "po_smieciach")
            << "round " << round;
    }
}

class ProfileFileOnDisk : public ::testing::Test {
protected:
    // Must stay the first member: dir_ and path_ are initialised from it in order of declaration.
    test_support::SettingsFolder folder_{test_support::SettingsFolder::Empty{}};
    const fs::path dir_ = folder_.path();
    const std::string path_ = (dir_ / "dorv.ini").string();
};

TEST_F(ProfileFileOnDisk, ReadsTheWholeFileByteForByte) {
    // Holds what a text-mode read may change: CR LF pairs, and 0x1A, which Windows takes as the
    // end of a text file.
    const std::string content = "\xFF\xFE[\0a\0]\0\r\0\n\0\x1A\r\n"s;
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the read below.
    std::ofstream(path_, std::ios::binary) << content;
    EXPECT_EQ(readProfileFile(path_), content);
    // Leaves the file in place with no bytes, which must read as "" and not as a missing file.
    std::ofstream(path_, std::ios::binary | std::ios::trunc);
    EXPECT_EQ(readProfileFile(path_), "");
}

TEST_F(ProfileFileOnDisk, NothingWithoutAFileOrFromOneTooLarge) {
    EXPECT_EQ(readProfileFile((dir_ / "nie_ma.ini").string()), std::nullopt);
    EXPECT_EQ(readProfileFile(dir_.string()), std::nullopt);
    EXPECT_EQ(readProfileFile(""), std::nullopt);
    // A sparse file: it takes no room on the disk.
    std::ofstream(path_, std::ios::binary) << "[a]\nk=v\n";
    // One byte over 64 MiB. The file still starts with a valid section, so its size is the reason
    // for getting nothing.
    fs::resize_file(path_, 64 * 1024 * 1024 + 1);
    EXPECT_FALSE(readProfileFile(path_).has_value());
}

} // namespace

/*
 * Checks what czytaj_ini and czytaj_ini_tekst return for a key of a settings file: its value, or
 * "Brak" when the file, the section or the key is missing. The two agree on plain ASCII but part
 * on Windows-1250, where the first gives the bytes of the file and the second UTF-8. Each test
 * writes its content to a file in its own folder and then reads it through the fixture or
 * directly.
 */
#include "data/biblioteka_1.h"
#include "tests/support/settings_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class CzytajIni : public ::testing::Test {
protected:
    void write(const std::string& content) {
        // Binary mode keeps line ends and odd bytes just as given. The stream is a temporary,
        // closed at the end of this statement, so the content is on disk before it is read.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    }
    std::string read(const std::string& section, const std::string& key) {
        return czytaj_ini(path_, section, key);
    }

    // Must stay first: the two paths below are built from it, and members are initialised in the
    // order of declaration.
    test_support::SettingsFolder folder_{test_support::SettingsFolder::Empty{}};
    const fs::path dir_ = folder_.path();
    const std::string path_ = (dir_ / "dorv.ini").string();
};

// How the file is read is platform/text's (tests/platform/text); what is
// tested here is what czytaj_ini makes of it.
TEST_F(CzytajIni, GivesTheValueOrBrak) {
    // The second case shows the reading rules: the case of section and key is ignored, spaces
    // around them are dropped, and quotes are removed while the spaces within them stay.
    struct Case {
        const char* name;
        std::string content;
        const char* key;
        std::string expected;
    } cases[] = {
        {"plain", "[polaczenie]\nhost=db.uczelnia.pl\n", "host", "db.uczelnia.pl"},
        {"read as the profile reader reads it", "[POLACZENIE]\r\n  HOST = \" a \" \r\n", "host",
         " a "},
        {"no such section", "[inna]\nhost=a\n", "host", "Brak"},
        {"no such key", "[polaczenie]\nuzytkownik=a\n", "host", "Brak"},
        {"empty value stays empty", "[polaczenie]\nhost=\n", "host", ""},
        {"empty file", "", "host", "Brak"},
    };
    for (const Case& c : cases) {
        write(c.content);
        EXPECT_EQ(read("polaczenie", c.key), c.expected) << c.name;
        // These contents are all ASCII, so both functions must give the same.
        EXPECT_EQ(czytaj_ini_tekst(path_, "polaczenie", c.key), c.expected) << c.name;
    }
}

TEST_F(CzytajIni, TextsOfAWindows1250FileReadAsUtf8AndThePasswordAsItsBytes) {
    // The literal is broken before "d" because a hex escape takes in every hex digit that follows:
    // \xF3d would be read as one number.
    const std::string windows_1250 =
        "[polaczenie]\r\nhost=\xA3\xF3"
        "d\x9F\r\nuzytkownik=\xD3\xB9\r\n"
        "haslo=za\xBF\xF3\xB3\xE6\r\nemail_administratora=dzia\xB3@uczelnia.pl\r\n";
    // `text` is expected from czytaj_ini_tekst and `bytes` from czytaj_ini. The bytes D3 B9 give
    // "Óą" in the Windows-1250 file, whose other values are not valid UTF-8, but stay as they are
    // in a file that is valid throughout. UTF-16 is the exception to raw bytes: both functions
    // give UTF-8. Its literal needs the `s` suffix, as a plain C string would end at the first
    // zero byte.
    struct Text {
        const char* name;
        std::string content;
        const char* key;
        std::string text, bytes;
    } cases[] = {
        {"host", windows_1250, "host", "Łódź",
         "\xA3\xF3"
         "d\x9F"},
        // On its own this value would pass for UTF-8: the whole file decides.
        {"user name", windows_1250, "uzytkownik", "Óą", "\xD3\xB9"},
        {"password", windows_1250, "haslo", "zażółć", "za\xBF\xF3\xB3\xE6"},
        {"e-mail", windows_1250, "email_administratora", "dział@uczelnia.pl",
         "dzia\xB3@uczelnia.pl"},
        {"missing key", windows_1250, "port", "Brak", "Brak"},
        {"UTF-8 file", "\xEF\xBB\xBF[polaczenie]\nhost=Łódź\n", "host", "Łódź", "Łódź"},
        {"UTF-8 file with a value that is also Windows-1250", "[polaczenie]\nhost=\xD3\xB9\n",
         "host", "\xD3\xB9", "\xD3\xB9"},
        {"Windows-1250 after a UTF-8 byte-order mark",
         "\xEF\xBB\xBF[polaczenie]\nhost=\xA3\xF3"
         "d\x9F\n",
         "host", "Łódź",
         "\xA3\xF3"
         "d\x9F"},
        {"UTF-16", "\xFF\xFE[\0p\0o\0l\0a\0c\0z\0e\0n\0i\0e\0]\0\n\0h\0o\0s\0t\0=\0\x42\x01"s,
         "host", "ł", "ł"},
    };
    for (const Text& c : cases) {
        write(c.content);
        EXPECT_EQ(czytaj_ini_tekst(path_, "polaczenie", c.key), c.text) << c.name;
        EXPECT_EQ(read("polaczenie", c.key), c.bytes) << c.name;
    }
    EXPECT_EQ(czytaj_ini_tekst((dir_ / "nie_ma.ini").string(), "polaczenie", "host"), "Brak");
}

TEST_F(CzytajIni, MissingFileOrFolderGivesBrak) {
    EXPECT_EQ(czytaj_ini((dir_ / "nie_ma.ini").string(), "polaczenie", "host"), "Brak");
    // A folder in place of a file is answered like a missing file, not with an exception.
    EXPECT_EQ(czytaj_ini(dir_.string(), "polaczenie", "host"), "Brak");
    EXPECT_EQ(czytaj_ini("", "polaczenie", "host"), "Brak");
}

TEST_F(CzytajIni, OpensTheFileAtEveryCall) {
    write("[polaczenie]\nhost=pierwszy\n");
    EXPECT_EQ(read("polaczenie", "host"), "pierwszy");
    write("[polaczenie]\nhost=drugi\n");
    EXPECT_EQ(read("polaczenie", "host"), "drugi");
    // Even the last value read is not kept once the file is gone.
    fs::remove(path_);
    EXPECT_EQ(read("polaczenie", "host"), "Brak");
}

} // namespace

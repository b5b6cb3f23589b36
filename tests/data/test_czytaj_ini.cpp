#include "data/biblioteka_1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class CzytajIni : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("czytaj_ini_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        path_ = (dir_ / "dorv.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& content) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    }
    std::string read(const std::string& section, const std::string& key) {
        return czytaj_ini(path_, section, key);
    }

    fs::path dir_;
    std::string path_;
};

struct Case {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    std::string expected;
};

const Case cases[] = {
    {"plain", "[polaczenie]\nhost=db.uczelnia.pl\n", "polaczenie", "host", "db.uczelnia.pl"},
    {"other key of the section", "[polaczenie]\nhost=a\nuzytkownik=ects\nhaslo=tajne\n",
     "polaczenie", "haslo", "tajne"},
    {"no such section", "[inna]\nhost=a\n", "polaczenie", "host", "Brak"},
    {"no such key", "[polaczenie]\nuzytkownik=a\n", "polaczenie", "host", "Brak"},
    {"key of another section", "[inna]\nhost=x\n[polaczenie]\nport=1\n", "polaczenie", "host",
     "Brak"},
    {"key before any section", "host=x\n[polaczenie]\n", "polaczenie", "host", "Brak"},
    {"names in capitals", "[POLACZENIE]\nHOST=serwer\n", "polaczenie", "host", "serwer"},
    {"names in mixed case asked in capitals", "[Polaczenie]\nHost=serwer\n", "POLACZENIE",
     "HOST", "serwer"},
    {"spaces and tabs around the value", "[polaczenie]\nhost =  \t10.0.0.5 \t \n", "polaczenie",
     "host", "10.0.0.5"},
    {"spaces inside the value kept", "[polaczenie]\nhaslo= ala ma kota \n", "polaczenie",
     "haslo", "ala ma kota"},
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
    {"UTF-16 with byte-order mark",
     "\xFF\xFE[\0p\0o\0l\0a\0c\0z\0e\0n\0i\0e\0]\0\r\0\n\0h\0o\0s\0t\0=\0\x42\x01"s,
     "polaczenie", "host", "ł"},
    {"comment lines", "; ustawienia\n[polaczenie]\n;host=stary\nhost=nowy\n", "polaczenie",
     "host", "nowy"},
    {"no newline at the end", "[polaczenie]\nhost=a", "polaczenie", "host", "a"},
    {"key given twice", "[polaczenie]\nhost=pierwszy\nhost=drugi\n", "polaczenie", "host",
     "pierwszy"},
    {"section given twice", "[polaczenie]\nhost=a\n[polaczenie]\nhost=b\nhaslo=c\n",
     "polaczenie", "host", "a"},
    {"key only in the second copy of a section", "[polaczenie]\nhost=a\n[polaczenie]\nhaslo=c\n",
     "polaczenie", "haslo", "Brak"},
    {"line without an equals sign", "[polaczenie]\nhost\n", "polaczenie", "host", "Brak"},
    {"Polish letters", "[polaczenie]\nuzytkownik=Łukasz Żółć\n", "polaczenie", "uzytkownik",
     "Łukasz Żółć"},
    {"value ends at a NUL byte", "[polaczenie]\nhost=ab\0cd\n"s, "polaczenie", "host", "ab"},
    {"empty file", "", "polaczenie", "host", "Brak"},
    {"header without closing bracket", "[polaczenie\nhost=a\n", "polaczenie", "host", "a"},
};

TEST_F(CzytajIni, ReadsAsTheProfileReaderDoes) {
    for (const Case& c : cases) {
        write(c.content);
        EXPECT_EQ(read(c.section, c.key), c.expected) << c.name;
    }
}

TEST_F(CzytajIni, TextsOfAWindows1250FileReadAsUtf8AndThePasswordAsItsBytes) {
    const std::string windows_1250 =
        "[polaczenie]\r\nhost=\xA3\xF3" "d\x9F\r\nuzytkownik=\xD3\xB9\r\n"
        "haslo=za\xBF\xF3\xB3\xE6\r\nemail_administratora=dzia\xB3@uczelnia.pl\r\n";
    struct Text {
        const char* name;
        std::string content;
        const char* key;
        std::string text, bytes;
    } cases[] = {
        {"host", windows_1250, "host", "Łódź", "\xA3\xF3" "d\x9F"},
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
         "\xEF\xBB\xBF[polaczenie]\nhost=\xA3\xF3" "d\x9F\n", "host", "Łódź",
         "\xA3\xF3" "d\x9F"},
        {"UTF-16",
         "\xFF\xFE[\0p\0o\0l\0a\0c\0z\0e\0n\0i\0e\0]\0\n\0h\0o\0s\0t\0=\0\x42\x01"s, "host",
         "ł", "ł"},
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
    EXPECT_EQ(czytaj_ini(dir_.string(), "polaczenie", "host"), "Brak");
    EXPECT_EQ(czytaj_ini("", "polaczenie", "host"), "Brak");
}

TEST_F(CzytajIni, OpensTheFileAtEveryCall) {
    write("[polaczenie]\nhost=pierwszy\n");
    EXPECT_EQ(read("polaczenie", "host"), "pierwszy");
    write("[polaczenie]\nhost=drugi\n");
    EXPECT_EQ(read("polaczenie", "host"), "drugi");
    fs::remove(path_);
    EXPECT_EQ(read("polaczenie", "host"), "Brak");
}

TEST_F(CzytajIni, CutsValuesAt2047Characters) {
    struct { std::string value; std::string expected; } cuts[] = {
        {std::string(2047, 'x'), std::string(2047, 'x')},
        {std::string(2048, 'x'), std::string(2047, 'x')},
        {std::string(100000, 'x'), std::string(2047, 'x')},
    };
    for (const auto& c : cuts) {
        write("[polaczenie]\nhaslo=" + c.value + "\n");
        EXPECT_EQ(read("polaczenie", "haslo"), c.expected) << c.value.size();
    }
    // Counted in characters, and never inside one.
    std::string polish;
    for (int i = 0; i < 3000; ++i)
        polish += "ł";
    write("[polaczenie]\nhaslo=" + polish + "\n");
    EXPECT_EQ(read("polaczenie", "haslo"), polish.substr(0, 2047 * 2));
}

TEST_F(CzytajIni, SurvivesLongLinesAndBinaryJunk) {
    write(std::string(1 << 20, 'z') + "\n[polaczenie]\nhost=a\n" + std::string(1 << 20, '[') +
          "\n");
    EXPECT_EQ(read("polaczenie", "host"), "a");

    std::mt19937 random(2026);
    for (int round = 0; round < 50; ++round) {
        std::string junk(4096, '\0');
        for (char& c : junk)
            c = char(random());
        write(junk);
        std::string value = read("polaczenie", "host");
        EXPECT_LE(value.size(), 2047u * 4);
        write(junk + "\n[polaczenie]\nhost=po_smieciach\n");
        EXPECT_EQ(read("polaczenie", "host"), "po_smieciach") << "round " << round;
    }
}

} // namespace

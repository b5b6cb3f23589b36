/*
 * Pins down two string functions with tables of UTF-8 literals: the text of an error box and the
 * title made from a program path. Both suites share one input and expected pair type, and each
 * test decodes both sides to QString before comparing them.
 */
#include "platform/ui/error_box_format.h"

#include <gtest/gtest.h>

#include <QString>

using platform::ui::applicationTitle;
using platform::ui::errorBoxText;

namespace {

struct Case {
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ErrorBoxText : public ::testing::TestWithParam<Case> {};

TEST_P(ErrorBoxText, AddsFullStopAfterCharactersAboveIt) {
    EXPECT_EQ(errorBoxText(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// The cases put the boundary at 46, the code of '.': a last character of 47 gets a stop, while 45
// and the newline (10) do not. Empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxText,
                         ::testing::Values(Case{"abc", "abc."}, Case{"abc.", "abc."},
                                           Case{"abc!", "abc!"},          // '!' is 33
                                           Case{"x-", "x-"},              // '-' is 45
                                           Case{"x/", "x/."},             // '/' is 47
                                           Case{"Tabela 1", "Tabela 1."}, // '1' is 49
                                           Case{"Koniec )", "Koniec )"},  // ')' is 41
                                           Case{"Błąd ą", "Błąd ą."},     // two bytes in UTF-8
                                           Case{"Błąd", "Błąd."},
                                           Case{"Uwaga 😀", "Uwaga 😀."}, // outside the BMP
                                           Case{"a\n", "a\n"}, Case{"", ""}));

class ApplicationTitle : public ::testing::TestWithParam<Case> {};

TEST_P(ApplicationTitle, IsFileNameWithoutExtensionInLowerCaseAfterFirstLetter) {
    EXPECT_EQ(applicationTitle(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// "/x.y/AB.CD.EXE" loses its directory, then ".EXE", and "AB.CD" becomes "Ab.cd"; the dot in the
// directory plays no part. A name that is nothing but an extension leaves an empty title.
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationTitle,
                         ::testing::Values(Case{"/opt/x/DORV_WWW", "Dorv_www"},
                                           Case{"C:/Program Files/Dorv/DORV_WWW.exe", "Dorv_www"},
                                           Case{"/a/b/Prog.exe", "Prog"},
                                           Case{"/a/b/prog", "prog"}, // the first stays as it is
                                           Case{"a.b.c", "a.b"}, // only the last extension goes
                                           Case{"/x.y/AB.CD.EXE", "Ab.cd"},
                                           Case{"/usr/bin/ŁÓDŹ", "Łódź"}, Case{"/opt/X", "X"},
                                           Case{"/opt/.exe", ""}, Case{"", ""}));

} // namespace

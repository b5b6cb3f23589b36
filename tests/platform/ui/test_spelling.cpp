/*
 * Checks spelling from the bottom up: which parts of a text count as words, how a dictionary
 * judges and suggests, and how a line edit underlines what the dictionary does not know. Tests
 * that need the system's hunspell files skip themselves where these are absent, and added words go
 * to a temporary folder. The last test joins the layers: it types into a real box, compares the
 * underlined ranges, given as start and length, and counts coloured pixels in a picture of the
 * box.
 */
#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_line_edit.h"
#include "platform/ui/spelling_words.h"

#include "tests/support/application_environment.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

using platform::ui::LineEditSpelling;
using platform::ui::SpellingDictionary;

namespace {

QStringList checked(const QString& text) {
    QStringList words;
    for (const platform::ui::WordSpan& w : platform::ui::wordsToCheck(text))
        words << text.mid(w.start, w.length);
    return words;
}

struct WordsCase {
    const char* text;
    QStringList words;
};

// A code with digits or an address is dropped whole, not cut into its letters: INF-101 does not
// leave INF. A hyphen or apostrophe between letters stays in the word, while quotes, brackets and
// an ellipsis around it do not.
TEST(SpellingWords, CodesNumbersAndAddressesAreNotWordsToCheck) {
    const WordsCase cases[] = {
        {"Kod INF-101, semestr 3, 6,5 pkt", {"Kod", "semestr", "pkt"}},
        {"Przedmiot s2_lab i MAT2 oraz ECTS", {"Przedmiot", "i", "oraz"}},
        {"Pisz na jan.nowak@uczelnia.edu.pl albo zajrzyj", {"Pisz", "na", "albo", "zajrzyj"}},
        {"Strona https://www.uczelnia.edu.pl/ects, www.ects.pl i uczelnia.edu.pl.",
         {"Strona", "i"}},
        {"(e-learning) \"don't\" - biało-czerwony…", {"e-learning", "don't", "biało-czerwony"}},
        {"Zażółć gęślą jaźń. W 2024/25 roku", {"Zażółć", "gęślą", "jaźń", "W", "roku"}},
        {"Pisz: dziekanat@wydzial albo http://localhost/ects", {"Pisz", "albo"}},
        {"", {}},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(checked(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(SpellingWords, TheWordAtAPlaceIncludesItsEnd) {
    const QString text = "ala ma INF-101 kota";
    // The word "ma" takes places 4 and 5, so 6 is the space after it. The code runs from 7 to 13,
    // and length 0 means there is no word to check.
    EXPECT_EQ(platform::ui::wordToCheckAt(text, 5).start, 4);
    EXPECT_EQ(platform::ui::wordToCheckAt(text, 6).length, 2) << "just after the word";
    EXPECT_EQ(platform::ui::wordToCheckAt(text, 9).length, 0) << "a code";
}

class SpellingDictionaryTest : public ::testing::Test {
protected:
    // Each call builds a new dictionary on the same personal file, so a second one plays a later
    // run of the program.
    std::unique_ptr<SpellingDictionary> open(const char* name) {
        auto d = std::make_unique<SpellingDictionary>(name, SpellingDictionary::systemFolders(),
                                                      personal());
        return d;
    }
    // The folder "own" is not made here, so storing the first word has to create it.
    QString personal() const { return QDir(config.path()).filePath("own/words.txt"); }
    QTemporaryDir config;
};

// GTEST_SKIP returns from the function it stands in, so this is a macro: a helper function would
// only end itself and let the test go on.
#define SKIP_WITHOUT(dictionary)                                                                   \
    if (!dictionary->available())                                                                  \
    GTEST_SKIP() << "no hunspell dictionary " << dictionary->name().toStdString()                  \
                 << " in the system's folders (scripts/setup.sh installs it)"

// pl_PL's words travel in ISO-8859-2, en_US's in UTF-8.
TEST_F(SpellingDictionaryTest, JudgesAndSuggestsInTheDictionarysOwnEncoding) {
    auto pl = open("pl_PL");
    SKIP_WITHOUT(pl);
    EXPECT_TRUE(pl->knows(QString::fromUtf8("źdźbło")));
    EXPECT_TRUE(pl->knows(QString::fromUtf8("Wrocław")));
    EXPECT_FALSE(pl->knows("jenzyk"));
    EXPECT_FALSE(pl->knows(QString::fromUtf8("przedmiotж"))) << "a letter outside its encoding";
    EXPECT_TRUE(pl->suggestions("jenzyk").contains(QString::fromUtf8("język")));
    auto en = open("en_US");
    SKIP_WITHOUT(en);
    EXPECT_TRUE(en->knows("relational"));
    EXPECT_FALSE(en->knows("databeses"));
    EXPECT_TRUE(en->suggestions("langauge").contains("language"));
}

TEST_F(SpellingDictionaryTest, AddedWordsAreKeptForLaterRunsAndIgnoredOnesForThisOne) {
    auto pl = open("pl_PL");
    SKIP_WITHOUT(pl);
    int changes = 0;
    QObject::connect(pl.get(), &SpellingDictionary::wordsChanged, [&] { ++changes; });
    // Both words must be unknown at first, or the checks after adding and ignoring would prove
    // nothing.
    ASSERT_FALSE(pl->knows("Dorv"));
    ASSERT_FALSE(pl->knows("pszedmiot"));
    pl->addToPersonal("Dorv");
    pl->addToPersonal(QString::fromUtf8("Żółtkiewiczówna"));
    pl->ignore("pszedmiot");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(pl->knows("Dorv"));
    EXPECT_TRUE(pl->knows("pszedmiot"));
    // Read while pl still exists, so the words must be written as they are added, not when the
    // dictionary is destroyed. The file is UTF-8 although this dictionary's own encoding is not,
    // with one word to a line.
    QFile file(personal());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8("Dorv\nŻółtkiewiczówna\n"));

    auto later = open("pl_PL");
    EXPECT_TRUE(later->knows("Dorv"));
    EXPECT_TRUE(later->knows(QString::fromUtf8("Żółtkiewiczówna")));
    EXPECT_FALSE(later->knows("pszedmiot")) << "ignored for the run only";
}

TEST_F(SpellingDictionaryTest, WithoutTheFilesEveryWordIsKnown) {
    QTemporaryDir empty;
    SpellingDictionary none("pl_PL", {empty.path()}, personal());
    EXPECT_FALSE(none.available());
    EXPECT_TRUE(none.knows("pszedmiot"));
    EXPECT_TRUE(none.suggestions("pszedmiot").isEmpty());
    none.addToPersonal("Dorv");
    EXPECT_TRUE(QFile::exists(personal())) << "kept for when the dictionary comes";
}

// Reddish pixels in the box's lower half: the underline's.
int underlinePixels(QLineEdit& box) {
    const QImage image = box.grab().toImage();
    int n = 0;
    for (int y = image.height() / 2; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. A red such as 200, 60, 60 counts, while black, white and
            // greys each fail one of the limits.
            n += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    return n;
}

// A line edit has no highlighter: what it underlines is what it paints.
TEST_F(SpellingDictionaryTest, ALineBoxUnderlinesWhatIsTypedAndForgetsWhatIsIgnored) {
    auto pl = std::shared_ptr<SpellingDictionary>(open("pl_PL"));
    SKIP_WITHOUT(pl);
    QLineEdit box;
    box.resize(300, 24);
    box.show();
    LineEditSpelling::set(box, pl);
    test_support::typeKeys(&box, "Bazy danych INF-101");
    LineEditSpelling* spelling = LineEditSpelling::of(box);
    ASSERT_TRUE(spelling);
    EXPECT_TRUE(spelling->underlined().isEmpty());
    EXPECT_EQ(underlinePixels(box), 0);
    box.setCursorPosition(4);
    test_support::typeKeys(&box, "x");
    EXPECT_EQ(spelling->underlined(), (QList<QPair<int, int>>{{0, 5}})) << "Bazyx";
    EXPECT_GT(underlinePixels(box), 5);
    // The text is now 20 characters long, so the added space, i and space take places 20 to 22,
    // and the nine letters of pszedmiot start at 23.
    box.setCursorPosition(box.text().size());
    test_support::typeKeys(&box, " i pszedmiot");
    EXPECT_EQ(spelling->underlined(), (QList<QPair<int, int>>{{0, 5}, {23, 9}}));
    const int two = underlinePixels(box);
    // Told to the dictionary, not to the box, which has to follow by itself.
    pl->ignore("Bazyx");
    EXPECT_EQ(spelling->underlined(), (QList<QPair<int, int>>{{23, 9}}));
    EXPECT_LT(underlinePixels(box), two);
    LineEditSpelling::set(box, nullptr);
    EXPECT_EQ(underlinePixels(box), 0) << "no dictionary, no underline";
}

} // namespace

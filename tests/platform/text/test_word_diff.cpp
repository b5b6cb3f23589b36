#include "platform/text/word_diff.h"

#include <gtest/gtest.h>

#include <string>

using platform::text::DiffPart;
using platform::text::wordDiff;

namespace {

// [-removed-] and {+added+} around what differs.
std::string marked(const std::string& before, const std::string& after) {
    std::string out;
    for (const DiffPart& p : wordDiff(before, after))
        out += p.kind == DiffPart::Kind::Same      ? p.text
               : p.kind == DiffPart::Kind::Removed ? "[-" + p.text + "-]"
                                                   : "{+" + p.text + "+}";
    return out;
}

TEST(WordDiff, MarksWholeWordsRemovedAndAdded) {
    struct Case {
        const char* before;
        const char* after;
        const char* marked;
    } cases[] = {
        {"", "", ""},
        {"", "nowy tekst", "{+nowy tekst+}"},
        {"stary tekst", "", "[-stary tekst-]"},
        {"Algebra liniowa", "Algebra liniowa", "Algebra liniowa"},
        // A letter changed marks its word, not the letter.
        {"Algebra liniowa I", "Algebra liniowe I", "Algebra [-liniowa-]{+liniowe+} I"},
        {"a b c d", "a c d e", "a [-b -]c d{+ e+}"},
        {"Zażółć gęślą jaźń", "Zażółć jaźń", "Zażółć [-gęślą -]jaźń"},
        // Lines are kept as they were; a word at a line's end is still that word.
        {"cele:\nwiedza\numiejętności", "cele:\nwiedza\npostawy\numiejętności",
         "cele:\nwiedza\n{+postawy\n+}umiejętności"},
        {"  wcięty", "  wcięty tekst", "  wcięty{+ tekst+}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marked(c.before, c.after), c.marked) << c.before << " -> " << c.after;
}

// Both sides come back exactly: the former text from what was kept and
// removed, the new one from what was kept and added.
TEST(WordDiff, GivesBothTextsBack) {
    const std::string before = "Wykład  z ćwiczeniami,\n egzamin pisemny i ustny. ",
                      after = "Wykład z ćwiczeniami i laboratorium,\n\negzamin ustny.";
    std::string a, b;
    for (const DiffPart& p : wordDiff(before, after)) {
        if (p.kind != DiffPart::Kind::Added)
            a += p.text;
        if (p.kind != DiffPart::Kind::Removed)
            b += p.text;
    }
    EXPECT_EQ(a, before);
    EXPECT_EQ(b, after);
}

} // namespace

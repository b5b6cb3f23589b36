/*
 * Checks, without a server, how a number goes from the user's typing to the database and back to
 * the screen. readTypedNumber measures the text against a Column and gives either a problem or the
 * text to store, numberRefusal words such a problem in Polish, and shownNumber puts a stored
 * number into the user's form. The stored form is expected as text, so digits the user typed, such
 * as the last zero of 6,50, must survive.
 */
#include "platform/db/number_text.h"

#include <gtest/gtest.h>

using namespace platform::db;
using Problem = TypedNumber::Problem;

namespace {

// The range of a fixed number follows from digits and scale: 5 and 1 leave four digits before the
// comma, so 9999,9 is the largest. Here low only tells the sign: 0 for unsigned, -1 where negative
// numbers are allowed.
Column decimal(int digits, int scale, bool isUnsigned = false) {
    Column c;
    c.number = NumberKind::Fixed;
    c.digits = digits;
    c.scale = scale;
    c.low = isUnsigned ? 0 : -1;
    return c;
}

// Both ends belong to the range: with a high of 2147483647 that number is taken and the next one
// refused.
Column whole(long long low, long long high) {
    Column c;
    c.number = NumberKind::Whole;
    c.low = low;
    c.high = high;
    return c;
}

// With a problem, stored is expected to be empty, so a refused text leaves nothing to send.
struct Case {
    const char* typed;
    Problem problem;
    const char* stored;
};

// Goes on after a mismatch, and names the column kind and the typing in the message, since the
// cases of a table share one line.
void expectRead(const Column& column, const std::vector<Case>& cases, const char* kind) {
    for (const Case& c : cases) {
        TypedNumber n = readTypedNumber(c.typed, column);
        EXPECT_EQ(int(n.problem), int(c.problem)) << kind << " '" << c.typed << "'";
        EXPECT_EQ(n.stored, c.stored) << kind << " '" << c.typed << "'";
    }
}

// A zero past the scale does no harm, so 6,50 passes where 6,55 has too many decimals. 12345 has
// only five digits, but all stand before the comma, where the column keeps four, so it is out of
// range.
TEST(NumberText, ADecimalTakesACommaOrAPointAndNoMoreDigitsThanItsColumnKeeps) {
    // DECIMAL(5,1), as the points for a whole course.
    expectRead(decimal(5, 1),
               {{"6,5", Problem::None, "6.5"},
                {"6.5", Problem::None, "6.5"},
                {" 6,5 ", Problem::None, "6.5"},
                {"-2,5", Problem::None, "-2.5"},
                {"+3", Problem::None, "3"},
                {",5", Problem::None, ".5"},
                {"9999,9", Problem::None, "9999.9"},
                {"6,50", Problem::None, "6.50"},
                {"0012", Problem::None, "0012"},
                {"trzy", Problem::NotNumber, ""},
                {"6,5,1", Problem::NotNumber, ""},
                {"6,", Problem::NotNumber, ""},
                {"6 5", Problem::NotNumber, ""},
                {"-", Problem::NotNumber, ""},
                {"1e3", Problem::NotNumber, ""},
                {"12345", Problem::OutOfRange, ""},
                {"10000,0", Problem::OutOfRange, ""},
                {"6,55", Problem::TooManyDecimals, ""}},
               "DECIMAL(5,1)");
    // The sign alone is no reason to refuse: -0 is still zero and passes, while -2,5 lies below
    // the range.
    expectRead(decimal(5, 1, true),
               {{"-2,5", Problem::OutOfRange, ""}, {"-0", Problem::None, "-0"}},
               "DECIMAL(5,1) UNSIGNED");
}

// Decimals that are all zero are cut off, so 5,0 is stored as 5. The twenty nines do not fit a
// long long either, and must be reported as out of range, not wrap round to some number inside it.
TEST(NumberText, AWholeNumberTakesNoDecimalsAndStaysInItsRange) {
    const Column column = whole(-2147483648LL, 2147483647LL);
    expectRead(column,
               {{"12", Problem::None, "12"},
                {"-7", Problem::None, "-7"},
                {"5,0", Problem::None, "5"},
                {"2147483647", Problem::None, "2147483647"},
                {"trzy", Problem::NotWhole, ""},
                {"6,5", Problem::NotWhole, ""},
                {"2147483648", Problem::OutOfRange, ""},
                {"99999999999999999999", Problem::OutOfRange, ""}},
               "INT");
    // The limits come from the column: 128 is a small number, but one above this column's 127.
    expectRead(whole(-128, 127), {{"128", Problem::OutOfRange, ""}}, "TINYINT");
}

// The wording follows the problem passed in, not a new reading of the text: the loop passes a
// plain 1 as having too many decimals and still gets that message.
TEST(NumberText, ARefusalNamesTheFieldAndQuotesTheTyping) {
    const Column points = decimal(5, 1);
    EXPECT_EQ(numberRefusal("Punkty za przedmiot", "trzy", points, Problem::NotNumber),
              "„Punkty za przedmiot”: „trzy” nie jest liczbą.");
    // The limits are built from the column and written with a comma like the typing: four nines,
    // the comma and one nine for digits 5 and scale 1.
    EXPECT_EQ(numberRefusal("Punkty za przedmiot", "12345", points, Problem::OutOfRange),
              "„Punkty za przedmiot”: liczba „12345” jest poza zakresem pola (od -9999,9 do "
              "9999,9).");
    // One digit takes the singular form. Of the counts in the loop, 2 and 22 share a form, while
    // 12, though it also ends in 2, goes with 5.
    EXPECT_EQ(numberRefusal("Punkty za przedmiot", "6,55", points, Problem::TooManyDecimals),
              "„Punkty za przedmiot”: liczba „6,55” ma za dużo cyfr po przecinku (pole mieści "
              "najwyżej 1 cyfrę).");
    // The count's Polish forms.
    for (auto [scale, word] :
         {std::pair{2, "2 cyfry"}, {5, "5 cyfr"}, {12, "12 cyfr"}, {22, "22 cyfry"}})
        EXPECT_NE(numberRefusal("P", "1", decimal(30, scale), Problem::TooManyDecimals).find(word),
                  std::string::npos)
            << scale;
    EXPECT_EQ(numberRefusal("Semestr studiów", "6,5", whole(-5, 5), Problem::NotWhole),
              "„Semestr studiów”: „6,5” nie jest liczbą całkowitą.");
    EXPECT_EQ(numberRefusal("Semestr studiów", "9", whole(-5, 5), Problem::OutOfRange),
              "„Semestr studiów”: liczba „9” jest poza zakresem pola (od -5 do 5).");
}

// Only a text that is a number as a whole gets the comma. Dates, words and 7. with no digit after
// its point come back unchanged.
TEST(NumberText, AStoredNumberShowsWithADecimalComma) {
    const std::pair<const char*, const char*> cases[] = {{"6.5", "6,5"},
                                                         {"-0.5", "-0,5"},
                                                         {"12", "12"},
                                                         {"", ""},
                                                         {"1.2.3", "1.2.3"},
                                                         {"abc.5", "abc.5"},
                                                         {"2024.05.01", "2024.05.01"},
                                                         {"7.", "7."}};
    for (auto [stored, shown] : cases)
        EXPECT_EQ(shownNumber(stored), shown) << stored;
}

} // namespace

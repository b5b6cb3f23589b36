/*
 * Checks a typed number against its column and gives the text to store, words the refusal, and
 * formats stored numbers for display. readTypedNumber works on the digits as text, so a decimal is
 * never rounded through floating point. The Problem it returns selects the message in
 * numberRefusal, which needs the same column to name the limits.
 */
#include "platform/db/number_text.h"

#include <charconv>
#include <cstdint>

namespace platform::db {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "cyfrę", "cyfry", "cyfr": the accusative after a count.
std::string digitsWord(int n) {
    if (n == 1)
        return "cyfrę";
    // The last digit decides, except for 12 to 14: 22 gives "cyfry", while 12 and 25 give "cyfr".
    int tens = n % 100, ones = n % 10;
    if (ones >= 2 && ones <= 4 && !(tens >= 12 && tens <= 14))
        return "cyfry";
    return "cyfr";
}

// The largest value of a DECIMAL column, with a decimal comma.
std::string fixedLimit(const Column& column) {
    // With digits 5 and scale 2 this gives "999,99"; with digits 2 and scale 2 the whole part is
    // still one character, giving "0,99".
    std::string limit(std::size_t(std::max(column.digits - column.scale, 1)),
                      column.digits > column.scale ? '9' : '0');
    if (column.scale > 0)
        limit.append(",").append(std::size_t(column.scale), '9');
    return limit;
}

} // namespace

TypedNumber readTypedNumber(std::string_view typed, const Column& column) {
    using Problem = TypedNumber::Problem;
    const std::string_view text = trimmed(typed);
    std::size_t at = 0;
    std::string sign;
    // A plus is consumed but not stored: "+5" becomes "5".
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        sign = text[at++] == '-' ? "-" : "";
    const std::size_t wholeStart = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    std::string_view whole = text.substr(wholeStart, at - wholeStart);
    std::string_view fraction;
    bool point = false;
    if (at < text.size() && (text[at] == ',' || text[at] == '.')) {
        point = true;
        const std::size_t fractionStart = ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        fraction = text.substr(fractionStart, at - fractionStart);
    }
    // The scan must have reached the end of the text, so "12a" fails. One side of the separator
    // may be missing only in front: ",5" passes, "5," and a lone "-" do not.
    const bool number =
        at == text.size() && (!whole.empty() || !fraction.empty()) && !(point && fraction.empty());
    if (!number)
        return {column.number == NumberKind::Whole ? Problem::NotWhole : Problem::NotNumber, {}};

    std::string stored = sign + std::string(whole);
    if (point)
        stored.append(".").append(fraction);
    // Zeros that change nothing are no digits the column must keep.
    std::string_view significant =
        whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // "6,50" leaves "5". For no decimals or only zeros, find_last_not_of gives npos, and npos + 1
    // wraps to 0, which leaves nothing.
    std::string_view decimals = fraction.substr(0, fraction.find_last_not_of('0') + 1);

    switch (column.number) {
    case NumberKind::Whole: {
        if (!decimals.empty())
            return {Problem::NotWhole, {}};
        long long value = 0;
        // from_chars needs at least one digit, so "0" stands in when the whole part is empty or
        // all zeros, as in ",0" or "000".
        std::string digits = sign + (significant.empty() ? "0" : std::string(significant));
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Digits that overflow long long set an error here and count as out of range, like a value
        // beyond the column's limits.
        if (error != std::errc() || end != digits.data() + digits.size() || value < column.low ||
            value > column.high)
            return {Problem::OutOfRange, {}};
        // "5,0" is the whole number 5: what goes is its digits alone.
        return {Problem::None, sign + std::string(whole.empty() ? "0" : whole)};
    }
    case NumberKind::Fixed:
        // Extra decimals are refused rather than rounded. At scale 2 "1,500" passes, since its
        // last zeros do not count, and is stored as "1.500".
        if (int(decimals.size()) > column.scale)
            return {Problem::TooManyDecimals, {}};
        // Digits 5 and scale 2 leave three places before the point: "0123,4" fits, "1234" does
        // not. A low limit of 0 bars negative numbers, yet "-0,00" passes because it has no
        // significant digit.
        if (int(significant.size()) > column.digits - column.scale ||
            (column.low == 0 && sign == "-" && !(significant.empty() && decimals.empty())))
            return {Problem::OutOfRange, {}};
        return {Problem::None, stored};
    // These kinds are checked for the form of a number only, not for range or decimals.
    case NumberKind::Approximate:
    case NumberKind::None:
        break;
    }
    return {Problem::None, stored};
}

std::string numberRefusal(const std::string& label, std::string_view typed, const Column& column,
                          TypedNumber::Problem problem) {
    using Problem = TypedNumber::Problem;
    const std::string named = "„" + label + "”: ";
    const std::string value = "„" + std::string(typed) + "”";
    switch (problem) {
    case Problem::None:
        return "";
    case Problem::NotNumber:
        return named + value + " nie jest liczbą.";
    case Problem::NotWhole:
        return named + value + " nie jest liczbą całkowitą.";
    case Problem::OutOfRange:
        // A Fixed column's limits are built from its digits and scale: 5 and 2 read "od -999,99 do
        // 999,99", or "od 0" when the low limit is 0.
        if (column.number == NumberKind::Fixed)
            return named + "liczba " + value + " jest poza zakresem pola (od " +
                   (column.low == 0 ? "0" : "-" + fixedLimit(column)) + " do " +
                   fixedLimit(column) + ").";
        return named + "liczba " + value + " jest poza zakresem pola (od " +
               std::to_string(column.low) + " do " + std::to_string(column.high) + ").";
    case Problem::TooManyDecimals:
        return named + "liczba " + value + " ma za dużo cyfr po przecinku (pole mieści " +
               (column.scale == 0
                    ? "tylko liczby całkowite"
                    : "najwyżej " + std::to_string(column.scale) + " " + digitsWord(column.scale)) +
               ").";
    }
    return "";
}

std::string shownNumber(std::string_view stored) {
    std::size_t at = 0;
    if (at < stored.size() && stored[at] == '-')
        ++at;
    const std::size_t start = at;
    while (at < stored.size() && isDigit(stored[at]))
        ++at;
    // Only digits, a point and at least one more digit qualify, so "12", "12." and ".5" come back
    // unchanged.
    if (at == start || at + 1 >= stored.size() || stored[at] != '.')
        return std::string(stored);
    // Anything but digits after the point means this is no plain decimal: "-6.50" becomes "-6,50",
    // but "1.2.3" and "1.5e3" stay.
    for (std::size_t i = at + 1; i < stored.size(); ++i)
        if (!isDigit(stored[i]))
            return std::string(stored);
    std::string shown(stored);
    shown[at] = ',';
    return shown;
}

} // namespace platform::db

/*
 * Builds SQL text for other code to run, and rewrites named parameters as placeholders. The insert
 * text takes its table and column names through the identifier quoting here. Parameter parsing
 * walks its text once, left to right, and asks the quote and comment scanners how many characters
 * to copy untouched. Nothing is kept between calls.
 */
#include "platform/db/sql_text.h"

namespace platform::db {

std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "`";
    for (char c : name) {
        if (c == '`')
            quoted += '`';
        quoted += c;
    }
    quoted += '`';
    return quoted;
}

std::optional<std::string> wholeNumberLiteral(std::string_view text) {
    // The sign is set aside so that the checks see digits alone: "-" leaves none and is refused,
    // and "-0" is refused because its digits are "0" but the text is longer.
    std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
    // At most 19 digits: a value a 64-bit column can hold, no leading zero.
    if (digits.empty() || digits.size() > 19 || (digits.front() == '0' && digits.size() > 1) ||
        (digits == "0" && digits.size() != text.size()))
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return "'" + std::string(text) + "'";
}

std::string insertStatement(std::string_view table, const std::vector<std::string>& columns) {
    std::string names, marks;
    for (const std::string& c : columns) {
        names += (names.empty() ? "" : ", ") + quoteIdentifier(c);
        // One mark per column, in column order: the values must be bound in that same order.
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quoteIdentifier(table) + " (" + names + ") VALUES (" + marks + ")";
}

namespace {

bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool namePart(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }

// Length of the quoted run that starts at `i` with `quote`, backslash
// escapes and doubled quotes included.
std::size_t quotedLength(std::string_view sql, std::size_t i) {
    char quote = sql[i];
    std::size_t j = i + 1;
    while (j < sql.size()) {
        // Between backquotes a backslash is an ordinary character. The jump may pass the end of
        // the text, which ends the loop.
        if (sql[j] == '\\' && quote != '`') {
            j += 2;
            continue;
        }
        if (sql[j] == quote) {
            // A doubled quote stays inside the run: 'it''s' is one run of 7 characters.
            if (j + 1 < sql.size() && sql[j + 1] == quote) {
                j += 2;
                continue;
            }
            return j + 1 - i;
        }
        ++j;
    }
    return sql.size() - i;
}

std::size_t commentLength(std::string_view sql, std::size_t i) {
    std::string_view rest = sql.substr(i);
    // Two dashes need a blank or the end of the text after them, so "5--3" stays an expression.
    bool lineComment = rest.starts_with('#') ||
                       (rest.starts_with("--") &&
                        (rest.size() == 2 || rest[2] == ' ' || rest[2] == '\t' || rest[2] == '\n'));
    if (lineComment) {
        std::size_t end = rest.find('\n');
        return end == std::string_view::npos ? rest.size() : end;
    }
    if (rest.starts_with("/*")) {
        std::size_t end = rest.find("*/", 2);
        return end == std::string_view::npos ? rest.size() : end + 2;
    }
    return 0;
}

} // namespace

ParameterisedSql parseParameters(std::string_view sql) {
    ParameterisedSql out;
    out.text.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t skip = 0;
        if (c == '\'' || c == '"' || c == '`')
            skip = quotedLength(sql, i);
        else
            skip = commentLength(sql, i);
        if (skip > 0) {
            out.text.append(sql.substr(i, skip));
            i += skip;
            continue;
        }
        // A colon right after a name character, a digit or another colon starts no parameter, as
        // in 12:30.
        bool afterName = i > 0 && (namePart(sql[i - 1]) || sql[i - 1] == ':');
        if (c == ':' && !afterName && i + 1 < sql.size() && nameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && namePart(sql[end]))
                ++end;
            // A repeated name is listed each time: "a = :x OR b = :x" gives two marks and the
            // names x, x.
            out.names.emplace_back(sql.substr(i + 1, end - i - 1));
            out.text += '?';
            i = end;
            continue;
        }
        out.text += c;
        ++i;
    }
    return out;
}

} // namespace platform::db

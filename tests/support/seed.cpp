/*
 * Turns rows written as C++ values into the text of an INSERT statement. A Value becomes SQL text
 * as soon as it is constructed, quoted and escaped if it came from a string, so insert merely
 * checks the row lengths and joins what it is given. A Table called with rows alone splits its
 * space-separated column names and passes them to insert.
 */
#include "tests/support/seed.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace test_support {

std::string escapedForSql(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\x1a':
            out += "\\Z";
            break;
        case '\\':
        case '\'':
        case '"':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

namespace seed {

Value::Value(double number) {
    char digits[32];
    // to_chars writes no terminating zero, so the text ends at the pointer it returns. It ignores
    // the locale and gives the shortest digits that read back as the same double: 0.1 becomes 0.1.
    text_.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

Value::Value(const std::string& text) : text_("'" + escapedForSql(text) + "'") {}

Value sql(std::string expression) { return Value(Value::Written{}, std::move(expression)); }

std::string insert(std::string_view table, const Columns& columns, const Rows& rows) {
    std::string sql = "INSERT INTO " + std::string(table) + " (";
    for (std::size_t c = 0; c < columns.size(); ++c)
        sql += (c ? ", `" : "`") + std::string(columns[c]) + "`";
    sql += ") VALUES ";
    std::size_t n = 0;
    for (const Row& row : rows) {
        if (row.size() != columns.size())
            throw std::invalid_argument("a row of " + std::string(table) + " gives " +
                                        std::to_string(row.size()) + " values for " +
                                        std::to_string(columns.size()) + " columns");
        sql += n++ ? ", (" : "(";
        for (std::size_t v = 0; v < row.size(); ++v)
            sql += (v ? ", " : "") + row[v].text();
        sql += ")";
    }
    return sql + ";";
}

std::string Table::operator()(const Rows& rows) const {
    Columns given;
    for (std::size_t at = 0; at < columns.size();) {
        // After the last name find gives npos, which min turns into the length. For "id_j nazwa"
        // the ends are 4 and 10, then at is 11 and the loop stops.
        const std::size_t end = std::min(columns.find(' ', at), columns.size());
        given.push_back(columns.substr(at, end - at));
        at = end + 1;
    }
    if (given.empty())
        throw std::invalid_argument("a test's rows of " + std::string(name) +
                                    " name their columns");
    return insert(name, given, rows);
}

} // namespace seed

} // namespace test_support

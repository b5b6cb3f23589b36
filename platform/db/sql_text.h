#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

// A name the program supplies, quoted with backquotes (inner ones doubled).
std::string quoteIdentifier(std::string_view name);

// A whole number as the server writes one ("-12"), as a literal of the
// program's own text ('-12'), which the server compares as it would the
// same text bound as a value; nothing for any other text. For numbers the
// server gave, never for what a user typed.
std::optional<std::string> wholeNumberLiteral(std::string_view text);

// "INSERT INTO `table` (`a`, `b`) VALUES (?, ?)" for the given columns.
std::string insertStatement(std::string_view table, const std::vector<std::string>& columns);

// SQL text with its `:name` parameters turned into `?` placeholders, and
// the names in the order they occur. Quoted strings, quoted identifiers and
// comments are left alone.
struct ParameterisedSql {
    std::string text;
    std::vector<std::string> names;
};
ParameterisedSql parseParameters(std::string_view sql);

} // namespace platform::db

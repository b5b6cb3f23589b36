/*
 * Reads and writes a column of the current row by passing the field's index to the owning dataset,
 * so a Field keeps no value itself. Integers are parsed from the cell's text at each read and
 * written back as text.
 */
#include "platform/db/field.h"

#include "platform/db/data_set.h"
#include "platform/db/database_error.h"

#include <charconv>

namespace platform::db {

int parseInteger(std::string_view text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts '-' but not '+', so a leading plus is stepped over: "+7" gives 7.
    if (begin != end && *begin == '+')
        ++begin;
    auto [stop, error] = std::from_chars(begin, end, value);
    // Parsing stops at the first character that is no digit, so "12a" yields 12 with `stop` short
    // of the end and is refused.
    if (text.empty() || error != std::errc() || stop != end)
        throw DatabaseError("„" + std::string(text) + "” nie jest liczbą całkowitą");
    return value;
}

std::optional<long long> wholeNumber(std::string_view text) {
    long long value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool Field::isNull() const { return owner_->currentCell(index_).null; }

std::string Field::asText() const { return std::string(owner_->currentCell(index_).text); }

Value Field::oldValue() const {
    RowStore::Cell cell = owner_->storedCurrentCell(index_);
    return cell.null ? Value() : Value(std::string(cell.text));
}

int Field::asInteger() const {
    RowStore::Cell cell = owner_->currentCell(index_);
    return cell.null ? 0 : parseInteger(cell.text);
}

void Field::setText(std::string_view text) {
    // Text, long and binary columns can hold an empty value distinct from NULL, so there the empty
    // text is written as it is.
    bool textual = kind() == FieldKind::Text || column_.longOrBinary;
    if (text.empty() && !textual)
        owner_->writeField(index_, std::nullopt);
    else
        owner_->writeField(index_, std::string(text));
}

void Field::setInteger(int value) { owner_->writeField(index_, std::to_string(value)); }

void Field::clear() { owner_->writeField(index_, std::nullopt); }

} // namespace platform::db

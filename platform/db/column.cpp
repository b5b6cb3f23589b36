#include "platform/db/column.h"

#include <algorithm>
#include <string_view>

namespace platform::db {

namespace {

bool digitsOnly(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "-12.50": what a number column takes as it is, the point optional.
bool plainNumber(std::string_view text, int& decimals) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    std::size_t point = text.find('.');
    decimals = point == std::string_view::npos ? 0 : int(text.size() - point - 1);
    return digitsOnly(text.substr(0, point)) &&
           (point == std::string_view::npos || digitsOnly(text.substr(point + 1)));
}

} // namespace

bool storedAsSent(const Column& column, const Value& value) {
    if (!value)
        return true;
    int decimals = 0;
    switch (column.number) {
    case NumberKind::Whole:
        return plainNumber(*value, decimals) && decimals == 0;
    case NumberKind::Fixed:
        // More decimals than the column keeps are rounded with a note.
        return plainNumber(*value, decimals) && decimals <= column.scale;
    case NumberKind::Approximate:
        return plainNumber(*value, decimals);
    case NumberKind::None:
        break;
    }
    // A text past the column's end by spaces alone is cut with a note.
    return value->size() <= column.fittingBytes;
}

bool hasPrimaryKey(const std::vector<Column>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const Column& c) { return c.primaryKey; });
}

std::vector<std::size_t> rowIdentity(const std::vector<Column>& columns) {
    bool keyed = hasPrimaryKey(columns);
    std::vector<std::size_t> identity;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (keyed ? columns[i].primaryKey : !columns[i].longOrBinary)
            identity.push_back(i);
    return identity;
}

std::size_t soleKey(const std::vector<Column>& columns) {
    std::vector<std::size_t> identity = rowIdentity(columns);
    // The primary key test matters: a keyless table with a single short column also has an
    // identity of one, yet no key.
    return identity.size() == 1 && columns[identity[0]].primaryKey ? identity[0] : columns.size();
}

} // namespace platform::db

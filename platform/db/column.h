#pragma once

#include "platform/db/value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform::db {

// Kinds of field as the helpers tell them apart, by the range they hold.
// Every text column arrives as UTF-8 and is read as Text.
enum class FieldKind { Text, Int16, Int32, Other };

// What a number column holds, so that a value typed for it can be checked
// before it is sent.
enum class NumberKind { None, Whole, Fixed, Approximate };

struct Column {
    std::string name;
    FieldKind kind = FieldKind::Other;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool numeric = false;
    bool approximate = false;  // FLOAT, DOUBLE: the text read gives no value back exactly
    bool longOrBinary = false; // long texts and binary data: never used to find a row
    bool binary = false;       // no character set: bytes (and dates, numbers) as they are
    NumberKind number = NumberKind::None;
    // Whole: the range. Fixed: low is 0 when no value below 0 is taken.
    long long low = 0, high = 0;
    int digits = 0, scale = 0; // Fixed: digits in all, and after the point
    // Text of a character set: a value of this many UTF-8 bytes or fewer
    // always fits whole (0 for any other column).
    std::size_t fittingBytes = 0;
};

bool hasPrimaryKey(const std::vector<Column>& columns);

// Whether the server, in strict mode, stores `value` in the column exactly
// as it is sent or refuses it: never cut or rounded with a mere note. False
// where that cannot be told from the column and the text.
bool storedAsSent(const Column& column, const Value& value);

// The columns that find one row for a change: the primary key, or in a table
// without one every column but long texts and binary data.
std::vector<std::size_t> rowIdentity(const std::vector<Column>& columns);

// The one column of a single-column primary key, or columns.size() when the
// key has several columns or there is none.
std::size_t soleKey(const std::vector<Column>& columns);

} // namespace platform::db

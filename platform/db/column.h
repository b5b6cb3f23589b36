#pragma once

#include <string>

namespace platform::db {

// Kinds of field as the helpers tell them apart, by the range they hold.
enum class FieldKind { Text, WideText, Int16, Int32, Other };

struct Column {
    std::string name;
    FieldKind kind = FieldKind::Other;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool longOrBinary = false; // long texts and binary data: never used to find a row
};

} // namespace platform::db

#pragma once

#include "platform/db/column.h"
#include "platform/db/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::db {

class DataSet;

// One column of a dataset's current row. A dataset keeps its Field objects
// for its whole life, so a pointer to one never dangles, even across a close
// and reopen; after a reopen it may stand for another column. Its value is
// read from what the dataset holds, never fetched: NULL for a column the
// row is held without.
class Field {
public:
    Field(DataSet& owner, int index) : owner_(&owner), index_(index) {}

    DataSet& dataSet() const { return *owner_; }
    const std::string& name() const { return column_.name; }
    FieldKind kind() const { return column_.kind; }
    bool isPrimaryKey() const { return column_.primaryKey; }
    bool isAutoIncrement() const { return column_.autoIncrement; }
    const Column& column() const { return column_; }
    // Position among the dataset's fields, from 0.
    int index() const { return index_; }

    bool isNull() const;
    // NULL reads as the empty text.
    std::string asText() const;
    // The current row's value as it was read, whatever an edit wrote since;
    // none for a row being inserted.
    Value oldValue() const;
    // NULL reads as 0; a text that is not a whole 32-bit number is an error.
    int asInteger() const;

    // Writing needs the dataset in edit or insert state. The empty text
    // writes NULL into a column that is not text.
    void setText(std::string_view text);
    void setInteger(int value);
    void clear();

private:
    friend class DataSet;
    DataSet* owner_;
    int index_;
    Column column_;
};

// The whole number a text holds, or an error naming the text.
int parseInteger(std::string_view text);
// The whole number a text holds exactly as the server writes one (no sign
// but '-', nothing around it), or nothing.
std::optional<long long> wholeNumber(std::string_view text);

} // namespace platform::db

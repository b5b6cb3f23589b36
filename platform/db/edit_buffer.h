#pragma once

#include "platform/db/row_store.h"
#include "platform/db/value.h"

#include <cstddef>
#include <vector>

namespace platform::db {

// A dataset's pending edit or insert: the values its row is to be stored
// with, which columns were given one (an insert names those, an update
// changes those), whether the user changed any, and whether a post of it
// was refused because another user changed the row meanwhile.
class EditBuffer {
public:
    // Begins afresh from `values`: the row as read for an edit, or NULLs
    // for a new row.
    void begin(RowValues values);
    void clear();

    const RowValues& values() const { return values_; }
    RowStore::Cell cell(std::size_t column) const;
    const std::vector<bool>& assigned() const { return assigned_; }
    bool anyAssigned() const;
    bool modified() const { return modified_; }

    // The user's value.
    void write(std::size_t column, Value value);
    // A value the row is given, not the user's: stored with it, yet the row
    // counts as untouched.
    void preset(std::size_t column, Value value);
    // The row as the server holds it now becomes the one the edit began
    // from: what the edit assigned stays, the rest takes the stored values,
    // and the row is no longer stale. Returns the columns whose value
    // changed.
    std::vector<std::size_t> rebase(const RowValues& stored);

    // On dropping a stale edit its row is read afresh, so that what the
    // other user stored shows.
    void markStale() { stale_ = true; }
    bool stale() const { return stale_; }

private:
    RowValues values_;
    std::vector<bool> assigned_;
    bool modified_ = false;
    bool stale_ = false;
};

} // namespace platform::db

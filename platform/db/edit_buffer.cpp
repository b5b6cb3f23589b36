/*
 * Holds one row's values beside a flag per column that tells which of them the edit assigned.
 * begin sizes both vectors, so it must come before cell, write or preset, which index them without
 * a bounds check.
 */
#include "platform/db/edit_buffer.h"

#include <algorithm>
#include <utility>

namespace platform::db {

void EditBuffer::begin(RowValues values) {
    values_ = std::move(values);
    assigned_.assign(values_.size(), false);
    modified_ = false;
    stale_ = false;
}

void EditBuffer::clear() {
    values_.clear();
    assigned_.clear();
    modified_ = false;
    stale_ = false;
}

RowStore::Cell EditBuffer::cell(std::size_t column) const {
    const Value& value = values_[column];
    if (!value)
        return {};
    return {*value, false};
}

bool EditBuffer::anyAssigned() const {
    return std::find(assigned_.begin(), assigned_.end(), true) != assigned_.end();
}

void EditBuffer::write(std::size_t column, Value value) {
    preset(column, std::move(value));
    modified_ = true;
}

void EditBuffer::preset(std::size_t column, Value value) {
    values_[column] = std::move(value);
    assigned_[column] = true;
}

// `stored` needs at least as many columns as the buffer. With values {1, a, x}, only a assigned,
// and stored {1, b, y}, a stays, x becomes y and {2} is returned.
std::vector<std::size_t> EditBuffer::rebase(const RowValues& stored) {
    std::vector<std::size_t> changed;
    for (std::size_t c = 0; c < values_.size(); ++c)
        if (!assigned_[c] && values_[c] != stored[c]) {
            values_[c] = stored[c];
            changed.push_back(c);
        }
    stale_ = false;
    return changed;
}

} // namespace platform::db

#pragma once

#include "platform/db/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::db {

// The rows a dataset holds, each packed into one block of a shared arena:
// the end offsets of its values (high bit: NULL), then their bytes. Reading
// a cell copies nothing. A row may be held partly, as a few of its columns
// (its key among them; every other cell NULL), packed alone, until the
// dataset that owns it fetches the rest.
class RowStore {
public:
    struct Cell {
        std::string_view text;
        bool null = true;
    };

    void reset(std::size_t columns);
    std::size_t size() const { return rows_.size(); }
    std::size_t columns() const { return columns_; }

    Cell cell(std::size_t row, std::size_t column) const;
    RowValues values(std::size_t row) const;

    void reserve(std::size_t rows) { rows_.reserve(rows); }
    // values[i] == nullptr stands for NULL.
    void append(const char* const* values, const unsigned long* lengths);
    // The columns partial rows hold, in the order appendPartial gives them;
    // the same for every partial row of the store.
    void setPartialColumns(std::vector<std::size_t> columns);
    // A partial row: the values of the partial columns, in their order.
    void appendPartial(const char* const* values, const unsigned long* lengths);
    // A partial row of the key alone.
    void appendKey(std::size_t keyColumn, std::string_view key);
    // Makes the held rows, each whole over the columns `held` (in that
    // order), partial rows of `columns` columns, copying nothing.
    void widen(std::size_t columns, std::vector<std::size_t> held);
    void insert(std::size_t at, const RowValues& values);
    // A replaced row is whole.
    void replace(std::size_t row, const RowValues& values);
    void erase(std::size_t row);
    bool partial(std::size_t row) const { return !partial_.empty() && partial_[row]; }
    // A partial row whose rest the server no longer has (deleted by another
    // user): it keeps what was held of it, and stays partial.
    void markGone(std::size_t row);
    bool gone(std::size_t row) const { return !gone_.empty() && gone_[row]; }
    // Whether the row holds the column's value (a partial row may not).
    bool holds(std::size_t row, std::size_t column) const {
        return !partial(row) || partialIndex_[column] >= 0;
    }

private:
    const char* pack(const RowValues& values);
    const char* packValues(std::size_t count, const char* const* values,
                           const unsigned long* lengths);
    void pushRow(const char* row, bool partial);
    char* allocate(std::size_t bytes);

    std::size_t columns_ = 0;
    std::vector<const char*> rows_;
    std::vector<bool> partial_; // empty while every row is whole
    std::vector<bool> gone_;    // empty while no row is gone
    // Per column: its place in a partial row, or -1.
    std::vector<int> partialIndex_;
    std::size_t partialCount_ = 0;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunkFree_ = 0;
    char* chunkNext_ = nullptr;
};

} // namespace platform::db

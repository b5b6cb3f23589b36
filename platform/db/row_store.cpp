/*
 * Holds rows as packed blocks cut from large chunks, with one pointer per row. packValues writes
 * each block and packedCell reads it back; a block is not changed once written, so replacing a row
 * packs a new one and swaps the pointer. The flag vectors are either empty or as long as the rows,
 * which the methods that add, insert or erase rows keep up. Chunks live until reset or the end of
 * the store, and so do the views that cell returns.
 */
#include "platform/db/row_store.h"

#include "platform/db/database_error.h"

#include <algorithm>
#include <cstring>

namespace platform::db {

namespace {

constexpr std::uint32_t nullBit = 0x80000000u;
constexpr std::size_t chunkBytes = 1 << 20;
constexpr std::size_t alignment = alignof(std::uint32_t);

std::uint32_t endAt(const char* row, std::size_t column) {
    std::uint32_t end;
    std::memcpy(&end, row + column * sizeof end, sizeof end);
    return end;
}

} // namespace

void RowStore::reset(std::size_t columns) {
    columns_ = columns;
    rows_.clear();
    rows_.shrink_to_fit();
    partial_.clear();
    partial_.shrink_to_fit();
    gone_.clear();
    gone_.shrink_to_fit();
    partialIndex_.assign(columns, -1);
    partialCount_ = 0;
    chunks_.clear();
    chunkFree_ = 0;
    chunkNext_ = nullptr;
}

// Sizes are rounded up so that the next row's offsets begin aligned: 13 bytes take 16.
char* RowStore::allocate(std::size_t bytes) {
    bytes = (bytes + alignment - 1) / alignment * alignment;
    if (bytes > chunkFree_) {
        // Large rows get a block of their own; the current chunk stays open.
        if (bytes > chunkBytes / 4) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
            return chunks_.back().get();
        }
        // The rest of the former chunk is left unused; it is under a quarter of a chunk, since a
        // row of at most that size did not fit.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkBytes));
        chunkNext_ = chunks_.back().get();
        chunkFree_ = chunkBytes;
    }
    char* block = chunkNext_;
    chunkNext_ += bytes;
    chunkFree_ -= bytes;
    return block;
}

namespace {

RowStore::Cell packedCell(const char* r, std::size_t count, std::size_t column) {
    std::uint32_t end = endAt(r, column);
    if (end & nullBit)
        return {};
    // For "ab", NULL, "c" the stored ends are 2, 2 with the high bit, and 3. The bit is masked off
    // the neighbour's end, so "c" still begins at 2.
    std::uint32_t begin = column == 0 ? 0 : (endAt(r, column - 1) & ~nullBit);
    const char* data = r + count * sizeof(std::uint32_t);
    return {std::string_view(data + begin, end - begin), false};
}

} // namespace

RowStore::Cell RowStore::cell(std::size_t row, std::size_t column) const {
    const char* r = rows_[row];
    if (partial(row)) {
        // A column the partial row lacks reads as NULL here; holds() tells it from a real NULL.
        int at = partialIndex_[column];
        return at < 0 ? Cell{} : packedCell(r, partialCount_, std::size_t(at));
    }
    return packedCell(r, columns_, column);
}

RowValues RowStore::values(std::size_t row) const {
    RowValues out(columns_);
    for (std::size_t c = 0; c < columns_; ++c) {
        Cell v = cell(row, c);
        if (!v.null)
            out[c] = std::string(v.text);
    }
    return out;
}

const char* RowStore::packValues(std::size_t count, const char* const* values,
                                 const unsigned long* lengths) {
    std::size_t bytes = count * sizeof(std::uint32_t);
    for (std::size_t c = 0; c < count; ++c)
        bytes += values[c] ? lengths[c] : 0;
    // Ends must fit in 31 bits, because the top one marks NULL.
    if (bytes - count * sizeof(std::uint32_t) >= nullBit)
        throw DatabaseError("Row too large");
    char* row = allocate(bytes);
    char* data = row + count * sizeof(std::uint32_t);
    std::uint32_t end = 0;
    for (std::size_t c = 0; c < count; ++c) {
        // A NULL repeats the end before it. An empty text has the same end without the bit, which
        // keeps the two apart.
        std::uint32_t stored = end | nullBit;
        if (values[c]) {
            std::memcpy(data + end, values[c], lengths[c]);
            end += std::uint32_t(lengths[c]);
            stored = end;
        }
        std::memcpy(row + c * sizeof stored, &stored, sizeof stored);
    }
    return row;
}

void RowStore::pushRow(const char* row, bool partial) {
    // The flags are kept only once a row is partial.
    if (partial || !partial_.empty()) {
        // Rows added before the first partial one get their flags here, as whole.
        partial_.resize(rows_.size(), false);
        partial_.push_back(partial);
    }
    rows_.push_back(row);
    if (!gone_.empty())
        gone_.push_back(false);
}

void RowStore::append(const char* const* values, const unsigned long* lengths) {
    pushRow(packValues(columns_, values, lengths), false);
}

// For columns 2 and 0 of four the index becomes 1, -1, 0, -1. Partial rows already held are read
// through this index, so changing it under them would give wrong cells.
void RowStore::setPartialColumns(std::vector<std::size_t> columns) {
    partialIndex_.assign(columns_, -1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        partialIndex_.at(columns[i]) = int(i);
    partialCount_ = columns.size();
}

void RowStore::appendPartial(const char* const* values, const unsigned long* lengths) {
    pushRow(packValues(partialCount_, values, lengths), true);
}

void RowStore::appendKey(std::size_t keyColumn, std::string_view key) {
    if (partialCount_ != 1 || partialIndex_[keyColumn] != 0)
        setPartialColumns({keyColumn});
    const char* value = key.data();
    unsigned long length = key.size();
    appendPartial(&value, &length);
}

void RowStore::widen(std::size_t columns, std::vector<std::size_t> held) {
    if (held.size() != columns_ || !partial_.empty())
        throw DatabaseError("Only whole rows of the held columns can be widened");
    // The new width comes first, since setPartialColumns sizes the index by it. The blocks can
    // stay as they are: their count of offsets equals the new partialCount_, which the check above
    // ensures.
    columns_ = columns;
    setPartialColumns(std::move(held));
    partial_.assign(rows_.size(), true);
}

const char* RowStore::pack(const RowValues& values) {
    std::vector<const char*> pointers(columns_);
    std::vector<unsigned long> lengths(columns_);
    for (std::size_t c = 0; c < columns_; ++c) {
        if (values[c]) {
            pointers[c] = values[c]->data();
            lengths[c] = values[c]->size();
        }
    }
    return packValues(columns_, pointers.data(), lengths.data());
}

void RowStore::insert(std::size_t at, const RowValues& values) {
    // Packing comes first: if it throws, neither the rows nor the flags have moved.
    const char* row = pack(values);
    rows_.insert(rows_.begin() + std::ptrdiff_t(at), row);
    if (!partial_.empty())
        partial_.insert(partial_.begin() + std::ptrdiff_t(at), false);
    if (!gone_.empty())
        gone_.insert(gone_.begin() + std::ptrdiff_t(at), false);
}

// The old block stays in the arena until the store is reset; edits and
// fetched rows are few next to the rows held.
void RowStore::replace(std::size_t row, const RowValues& values) {
    rows_[row] = pack(values);
    if (!partial_.empty())
        partial_[row] = false;
    if (!gone_.empty())
        gone_[row] = false;
}

void RowStore::markGone(std::size_t row) {
    if (!partial(row))
        throw DatabaseError("Only a partial row can be gone");
    gone_.resize(rows_.size(), false);
    gone_[row] = true;
}

void RowStore::erase(std::size_t row) {
    rows_.erase(rows_.begin() + std::ptrdiff_t(row));
    if (!partial_.empty())
        partial_.erase(partial_.begin() + std::ptrdiff_t(row));
    if (!gone_.empty())
        gone_.erase(gone_.begin() + std::ptrdiff_t(row));
}

} // namespace platform::db

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::db {

// Which of a dataset's held rows it presents, and how the three numbers of
// a row meet: its place among the held rows (the store), among the
// presented rows (those passing the filter and the limit, in store order),
// and among the displayed rows (the presented ones with a pending insert
// spliced in, as a grid shows them). Also finds a held row by its integer
// key without walking the rows.
class RowView {
public:
    // Every one of the held rows is presented.
    void presentAll(std::size_t storeRows);
    // Only the held rows for which `passes` holds.
    void presentSome(std::size_t storeRows, const std::function<bool(std::size_t)>& passes);

    std::size_t storeRows() const { return storeRows_; }
    int count() const { return int(selective_ ? rows_.size() : storeRows_); }
    std::size_t storeRow(int presented) const;
    // -1 when the held row is not presented.
    int presentedRow(std::size_t storeRow) const;

    // A new held row, whose key is `key`, goes before presented row
    // `presented` (after the last one when `presented` is count()) and is
    // presented there; returns its place in the store, where the caller
    // puts it.
    std::size_t insert(int presented, std::optional<long long> key);
    // Takes presented row `presented` out of the store; returns the place in
    // the store it had.
    std::size_t erase(int presented);

    // A row being inserted, shown at presented place `presented` until it
    // is posted or dropped.
    void beginInsert(int presented) { pending_ = presented; }
    void endInsert() { pending_.reset(); }
    std::optional<int> pendingInsert() const { return pending_; }
    int displayCount() const { return count() + (pending_ ? 1 : 0); }
    // The presented row shown at display row `row`; -1 for the pending insert.
    int presentedOfDisplay(int row) const;

    // The held row holding `key` (the first of rows sharing it), or -1.
    // `keyOf` reads a held row's key; the index it builds holds until the
    // rows are presented anew or keysChanged(), and follows inserts and
    // erases (a large table's index costs more to build than to follow).
    long long storeRowOfKey(
        long long key, const std::function<std::optional<long long>(std::size_t)>& keyOf) const;
    void keysChanged() { keyRows_.clear(); }

private:
    std::size_t storeRows_ = 0;
    bool selective_ = false;
    std::vector<std::size_t> rows_; // store rows presented, while selective
    std::optional<int> pending_;
    // (key, store row) in key order, built at the first search. Rows are
    // mostly held in key order already, so building it seldom sorts.
    mutable std::vector<std::pair<long long, std::size_t>> keyRows_;
};

} // namespace platform::db

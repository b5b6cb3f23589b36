/*
 * Translates row numbers between the store, the presented rows and the displayed rows, holding
 * numbers and keys but no row data. While nothing is filtered, store and presented numbers are
 * equal; otherwise the ascending rows_ maps one to the other. insert() and erase() renumber rows_
 * and the key index, so the caller must make the same change in the store at the returned place.
 */
#include "platform/db/row_view.h"

#include <algorithm>

namespace platform::db {

void RowView::presentAll(std::size_t storeRows) {
    storeRows_ = storeRows;
    selective_ = false;
    rows_.clear();
    keyRows_.clear();
}

void RowView::presentSome(std::size_t storeRows, const std::function<bool(std::size_t)>& passes) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < storeRows; ++r)
        if (passes(r))
            rows.push_back(r);
    // Only once every row was asked, so that a failing test changes nothing.
    storeRows_ = storeRows;
    selective_ = true;
    rows_ = std::move(rows);
    keyRows_.clear();
}

std::size_t RowView::storeRow(int presented) const {
    return selective_ ? rows_[std::size_t(presented)] : std::size_t(presented);
}

int RowView::presentedRow(std::size_t storeRow) const {
    if (!selective_)
        return storeRow < storeRows_ ? int(storeRow) : -1;
    auto it = std::lower_bound(rows_.begin(), rows_.end(), storeRow);
    return it == rows_.end() || *it != storeRow ? -1 : int(it - rows_.begin());
}

std::size_t RowView::insert(int presented, std::optional<long long> key) {
    // Past the last presented row, the new row goes to the store's end, behind any rows filtered
    // out.
    std::size_t at = presented < count() ? storeRow(presented) : storeRows_;
    ++storeRows_;
    // An index not yet built stays empty: a lone entry would pass for a finished index, and the
    // next search would miss the other rows.
    if (!keyRows_.empty()) {
        for (auto& [k, r] : keyRows_)
            if (r >= at)
                ++r;
        if (key) {
            const std::pair entry(*key, at);
            keyRows_.insert(std::lower_bound(keyRows_.begin(), keyRows_.end(), entry), entry);
        }
    }
    // With rows_ {2, 5}, inserting at presented 1 gives at = 5: the old 5 becomes 6, and the list
    // {2, 5, 6} stays ascending.
    if (selective_) {
        for (std::size_t& r : rows_)
            if (r >= at)
                ++r;
        rows_.insert(rows_.begin() + presented, at);
    }
    return at;
}

std::size_t RowView::erase(int presented) {
    std::size_t at = storeRow(presented);
    --storeRows_;
    if (!keyRows_.empty()) {
        std::erase_if(keyRows_, [at](const auto& entry) { return entry.second == at; });
        for (auto& [k, r] : keyRows_)
            if (r > at)
                --r;
    }
    if (selective_) {
        rows_.erase(rows_.begin() + presented);
        for (std::size_t& r : rows_)
            if (r > at)
                --r;
    }
    return at;
}

int RowView::presentedOfDisplay(int row) const {
    if (!pending_ || row < *pending_)
        return row;
    // With the insert pending at 2, display row 2 gives -1 and display row 3 gives 2.
    return row == *pending_ ? -1 : row - 1;
}

long long RowView::storeRowOfKey(
    long long key, const std::function<std::optional<long long>(std::size_t)>& keyOf) const {
    if (keyRows_.empty() && storeRows_ > 0) {
        keyRows_.reserve(storeRows_);
        for (std::size_t r = 0; r < storeRows_; ++r)
            if (std::optional<long long> k = keyOf(r))
                keyRows_.emplace_back(*k, r);
        if (!std::is_sorted(keyRows_.begin(), keyRows_.end()))
            std::sort(keyRows_.begin(), keyRows_.end());
    }
    // Place 0 sorts no later than any entry of the same key, so a shared key finds its lowest
    // store row.
    auto it = std::lower_bound(keyRows_.begin(), keyRows_.end(), std::pair(key, std::size_t(0)));
    return it == keyRows_.end() || it->first != key ? -1 : (long long)(it->second);
}

} // namespace platform::db

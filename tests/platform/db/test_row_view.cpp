/*
 * Checks the numberings RowView keeps: store rows, which count every held row, presented rows,
 * which count those that pass a test, and display rows, which also count a pending insert. RowView
 * does not hold the rows themselves, so each test keeps its own vector and applies every insert
 * and erase to it at the store row concerned. Keys are read back through a callback, so vector and
 * view must be in step before a lookup. The first test compares the view with a plain
 * recomputation after each random step; the others use small fixed cases.
 */
#include "platform/db/row_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

using platform::db::RowView;

namespace {

// The held rows as a test sees them: whether each passes, and its key.
struct Held {
    bool passes;
    // Empty for a row without a key.
    std::optional<long long> key;
};

// The presented store rows, worked out the long way.
std::vector<std::size_t> presentedOf(const std::vector<Held>& held, bool selective) {
    // With passes true, false, true the result is {0, 2} when selective and {0, 1, 2} when not.
    std::vector<std::size_t> out;
    for (std::size_t r = 0; r < held.size(); ++r)
        if (!selective || held[r].passes)
            out.push_back(r);
    return out;
}

// Compares both directions of the mapping. It returns void because the ASSERT macros need that,
// and a failed ASSERT leaves only this helper, not the test calling it.
void expectNumberings(const RowView& view, const std::vector<Held>& held, bool selective) {
    const std::vector<std::size_t> presented = presentedOf(held, selective);
    ASSERT_EQ(view.storeRows(), held.size());
    ASSERT_EQ(view.count(), int(presented.size()));
    for (int p = 0; p < view.count(); ++p)
        ASSERT_EQ(view.storeRow(p), presented[std::size_t(p)]) << "presented row " << p;
    // Runs one past the last held row on purpose: a store row that does not exist must give -1,
    // like one that is not presented.
    for (std::size_t r = 0; r <= held.size(); ++r) {
        auto it = std::find(presented.begin(), presented.end(), r);
        int expected = it == presented.end() ? -1 : int(it - presented.begin());
        ASSERT_EQ(view.presentedRow(r), expected) << "store row " << r;
    }
}

} // namespace

TEST(RowViewTest, NumberingsStayInStepThroughInsertsErasesAndNewPresentations) {
    // The seed is fixed, so a failing step number can be reproduced by running the test again.
    std::mt19937 random(20261214);
    std::vector<Held> held;
    for (int i = 0; i < 12; ++i)
        held.push_back({random() % 2 == 0, i});
    RowView view;
    bool selective = true;
    auto present = [&] {
        if (selective)
            view.presentSome(held.size(), [&](std::size_t r) { return held[r].passes; });
        else
            view.presentAll(held.size());
    };
    present();
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        switch (random() % 5) {
        case 0:
        case 1: { // a posted insert: it is presented where it was typed
            // Ranges from 0 to count() inclusive; the upper end appends after the last presented
            // row.
            int at = int(random() % std::size_t(view.count() + 1));
            std::vector<std::size_t> presented = presentedOf(held, selective);
            // A new row takes the store place of the presented row it is put before. With store
            // rows 0 and 2 of four presented, inserting at 1 gives store row 2, and inserting at
            // 2, the end, gives 4, after the hidden row 3.
            std::size_t expected =
                at < int(presented.size()) ? presented[std::size_t(at)] : held.size();
            // Now and then a key another row has, or none.
            std::optional<long long> key = 1000 + step;
            // Unaltered keys start at 1000 and grow with the step, so they never meet the first
            // keys 0 to 11. Duplicates come only from this copy.
            if (step % 7 == 0 && !held.empty())
                key = held[random() % held.size()].key;
            else if (step % 11 == 0)
                key.reset();
            std::size_t store = view.insert(at, key);
            ASSERT_EQ(store, expected);
            // Marked as passing whatever the current test would say, because the view presents an
            // inserted row until the next new presentation.
            held.insert(held.begin() + std::ptrdiff_t(store), Held{true, key});
            break;
        }
        case 2:
        case 3:
            if (view.count() > 0) {
                int at = int(random() % std::size_t(view.count()));
                // Worked out before the erase, while held still has the row.
                std::size_t expected = presentedOf(held, selective)[std::size_t(at)];
                std::size_t store = view.erase(at);
                ASSERT_EQ(store, expected);
                held.erase(held.begin() + std::ptrdiff_t(store));
            }
            break;
        default:
            selective = random() % 2 == 0;
            // The passes flags are redrawn only here, right before present(). Changing them at
            // another time would put the model out of step, since the view asks for them only when
            // presenting.
            for (Held& h : held)
                h.passes = random() % 3 != 0;
            present();
        }
        expectNumberings(view, held, selective);
        long long probe = held.empty() ? 0 : *held[random() % held.size()].key;
        long long expected = -1;
        // Stops at the first match, so among rows sharing a key the lowest store row is expected,
        // presented or not.
        for (std::size_t r = 0; r < held.size() && expected < 0; ++r)
            if (held[r].key == probe)
                expected = (long long)r;
        ASSERT_EQ(view.storeRowOfKey(probe, [&](std::size_t r) { return held[r].key; }), expected);
    }
}

TEST(RowViewTest, APendingInsertIsSplicedIntoTheDisplayedRows) {
    RowView view;
    view.presentSome(6, [](std::size_t r) { return r % 2 == 1; }); // store rows 1, 3, 5
    EXPECT_EQ(view.displayCount(), 3);
    EXPECT_EQ(view.presentedOfDisplay(2), 2);
    struct Case {
        // From 0, before the first row, to 3, after the last.
        int pendingAt;
        std::vector<int> presentedOfDisplay; // display row -> presented row, -1 the new one
    };
    const Case cases[] = {
        {0, {-1, 0, 1, 2}},
        {1, {0, -1, 1, 2}},
        {3, {0, 1, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pendingAt);
        view.beginInsert(c.pendingAt);
        ASSERT_EQ(view.pendingInsert(), c.pendingAt);
        ASSERT_EQ(view.displayCount(), 4);
        // Rows before the pending one keep their number and rows after it are one lower. With the
        // insert at 1, display row 2 is presented row 1.
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(view.presentedOfDisplay(d), c.presentedOfDisplay[std::size_t(d)]) << d;
        view.endInsert();
        EXPECT_EQ(view.displayCount(), 3);
        // Without a pending insert both numbers are equal. In the last case this asks for row 3,
        // one past the three that exist, and still gets 3.
        EXPECT_EQ(view.presentedOfDisplay(c.pendingAt), c.pendingAt);
    }
}

TEST(RowViewTest, FindsRowsByKeyInAnyOrderAndForgetsKeysWhenTheyChange) {
    // Key 10 stands at rows 1 and 4, and row 2 has none. Looking up 0 shows that a missing key is
    // not taken for zero.
    std::vector<std::optional<long long>> keys{40, 10, std::nullopt, 30, 10, 20};
    auto keyOf = [&](std::size_t r) { return keys[r]; };
    RowView view;
    view.presentAll(keys.size());
    struct Case {
        long long key;
        long long row;
    };
    // Of rows sharing a key the first wins; a row without a key is never found.
    for (Case c : {Case{40, 0}, Case{10, 1}, Case{30, 3}, Case{20, 5}, Case{0, -1}, Case{25, -1},
                   Case{-10, -1}})
        EXPECT_EQ(view.storeRowOfKey(c.key, keyOf), c.row) << c.key;

    keys[3] = 35;
    // The lookups above have already built the index, so a key changed in place stays unknown
    // until keysChanged() is called.
    EXPECT_EQ(view.storeRowOfKey(35, keyOf), -1) << "the index is kept until told";
    view.keysChanged();
    EXPECT_EQ(view.storeRowOfKey(35, keyOf), 3);

    // The vector changes before the view is told, so keyOf already gives the new numbering. Key 35
    // goes from row 3 to 4 here and back to 3 when row 1, holding 40, is erased.
    keys.insert(keys.begin(), 5);
    EXPECT_EQ(view.insert(0, 5), 0u);
    EXPECT_EQ(view.storeRowOfKey(35, keyOf), 4) << "an insert moves the rows after it";
    EXPECT_EQ(view.storeRowOfKey(5, keyOf), 0) << "and is found by its own key";
    keys.erase(keys.begin() + 1);
    EXPECT_EQ(view.erase(1), 1u);
    EXPECT_EQ(view.storeRowOfKey(35, keyOf), 3);
    EXPECT_EQ(view.storeRowOfKey(40, keyOf), -1);
}

TEST(RowViewTest, AFailingTestLeavesThePresentedRowsAsTheyWere) {
    RowView view;
    view.presentSome(4, [](std::size_t r) { return r != 2; });
    EXPECT_THROW(view.presentSome(9,
                                  [](std::size_t r) -> bool {
                                      // Fails after rows 0 to 4 have been tested, so a view that
                                      // updated itself while testing would be left half changed.
                                      if (r == 5)
                                          throw std::runtime_error("unreadable row");
                                      return true;
                                  }),
                 std::runtime_error);
    // Still the first presentation: four store rows, not nine, with 0, 1 and 3 presented and row 2
    // left out.
    EXPECT_EQ(view.storeRows(), 4u);
    EXPECT_EQ(view.count(), 3);
    EXPECT_EQ(view.storeRow(2), 3u);
    EXPECT_EQ(view.presentedRow(2), -1);
}

#include "platform/db/row_store.h"
#include "platform/db/database_error.h"

#include <gtest/gtest.h>

#include <string>

using platform::db::DatabaseError;
using platform::db::RowStore;
using platform::db::RowValues;
using platform::db::Value;

namespace {

// What a row holds, NULL written as "-".
std::string shown(const RowStore& store, std::size_t row) {
    std::string out;
    for (std::size_t c = 0; c < store.columns(); ++c) {
        RowStore::Cell cell = store.cell(row, c);
        out += (c ? "|" : "") + (cell.null ? std::string("-") : "'" + std::string(cell.text) + "'");
    }
    return out;
}

RowValues row(Value a, Value b, Value c) { return {std::move(a), std::move(b), std::move(c)}; }

TEST(RowStoreTest, HoldsValuesNullsAndEmptyTextsApart) {
    RowStore store;
    store.reset(3);
    const char* values[] = {"7", nullptr, ""};
    const unsigned long lengths[] = {1, 0, 0};
    store.append(values, lengths);
    store.insert(0, row("1", std::string("a\0b", 3), std::nullopt));
    store.insert(2, row(std::nullopt, std::nullopt, std::nullopt));
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(shown(store, 0), std::string("'1'|'a\0b'|-", 11));
    EXPECT_EQ(shown(store, 1), "'7'|-|''");
    EXPECT_EQ(shown(store, 2), "-|-|-");
    EXPECT_EQ(store.values(1), row("7", std::nullopt, ""));

    store.replace(1, row("8", "x", std::nullopt));
    store.erase(0);
    EXPECT_EQ(shown(store, 0), "'8'|'x'|-");
    EXPECT_EQ(shown(store, 1), "-|-|-");
}

// A row held by its key alone shows the key and NULL elsewhere, until it is
// replaced whole; rows around it keep what they hold through inserts and
// deletes.
TEST(RowStoreTest, APartialRowHoldsItsKeyUntilReplacedWhole) {
    RowStore store;
    store.reset(3);
    store.insert(0, row("a", "b", "c"));
    store.appendKey(1, "42");
    store.appendKey(1, "");
    EXPECT_FALSE(store.partial(0));
    ASSERT_TRUE(store.partial(1));
    EXPECT_EQ(shown(store, 1), "-|'42'|-");
    EXPECT_EQ(shown(store, 2), "-|''|-") << "an empty key is a key, not NULL";

    store.insert(1, row("n", "43", "m"));
    EXPECT_FALSE(store.partial(1));
    EXPECT_TRUE(store.partial(2));
    EXPECT_EQ(shown(store, 2), "-|'42'|-");
    store.replace(2, row("x", "42", "y"));
    EXPECT_FALSE(store.partial(2));
    EXPECT_EQ(shown(store, 2), "'x'|'42'|'y'");
    store.erase(0);
    EXPECT_EQ(shown(store, 0), "'n'|'43'|'m'");
    EXPECT_EQ(shown(store, 1), "'x'|'42'|'y'");
    EXPECT_TRUE(store.partial(2));
}

// Rows read as a few of their columns are made partial rows of the whole
// width without a copy: they show what they hold, NULL elsewhere, until
// replaced whole; rows added later are whole.
TEST(RowStoreTest, WidenedRowsHoldTheirColumnsInTheirPlaces) {
    RowStore store;
    store.reset(2);
    store.insert(0, {std::string("7"), std::nullopt});
    store.insert(1, {std::string("8"), std::string("")});
    store.widen(4, {3, 1});
    ASSERT_EQ(store.columns(), 4u);
    EXPECT_TRUE(store.partial(0));
    EXPECT_EQ(shown(store, 0), "-|-|-|'7'");
    EXPECT_EQ(shown(store, 1), "-|''|-|'8'");
    EXPECT_TRUE(store.holds(1, 1));
    EXPECT_FALSE(store.holds(1, 0));
    EXPECT_FALSE(store.holds(1, 2));

    store.replace(0, {std::string("a"), std::nullopt, std::string("c"), std::string("7")});
    EXPECT_FALSE(store.partial(0));
    EXPECT_TRUE(store.holds(0, 2));
    EXPECT_EQ(shown(store, 0), "'a'|-|'c'|'7'");
    store.insert(2, {std::string("x"), std::string("y"), std::string("z"), std::string("9")});
    EXPECT_FALSE(store.partial(2));
    EXPECT_EQ(shown(store, 2), "'x'|'y'|'z'|'9'");
    EXPECT_EQ(shown(store, 1), "-|''|-|'8'");
    EXPECT_THROW(store.widen(6, {0, 1}), DatabaseError) << "partial rows are not widened again";
}

// Rows past a quarter of the arena's chunk get blocks of their own; small
// rows stored before and after them stay whole and in place.
TEST(RowStoreTest, LargeRowsBetweenSmallOnesKeepEveryByte) {
    RowStore store;
    store.reset(3);
    std::string large(300 * 1024, 'L'), larger(3 * 1024 * 1024, 'M');
    large.back() = 'E';
    larger.front() = 'S';
    store.insert(0, row("small", "1", std::nullopt));
    store.insert(1, row(large, "2", std::nullopt));
    for (int i = 0; i < 2000; ++i)
        store.insert(store.size(),
                     row(std::string(400, char('a' + i % 26)), std::to_string(i), ""));
    store.insert(store.size(), row("x", larger, "y"));
    store.appendKey(1, "k");

    EXPECT_EQ(shown(store, 0), "'small'|'1'|-");
    EXPECT_EQ(store.cell(1, 0).text, large);
    EXPECT_EQ(store.cell(2 + 1999, 0).text, std::string(400, char('a' + 1999 % 26)));
    EXPECT_EQ(store.cell(2 + 1999, 1).text, "1999");
    EXPECT_EQ(store.cell(store.size() - 2, 1).text, larger);
    EXPECT_EQ(store.cell(store.size() - 2, 2).text, "y");
    EXPECT_EQ(shown(store, store.size() - 1), "-|'k'|-");

    store.reset(2);
    EXPECT_EQ(store.size(), 0u);
    store.insert(0, row("after", "reset", std::nullopt));
    EXPECT_EQ(store.cell(0, 1).text, "reset");
}

} // namespace

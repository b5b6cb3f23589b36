/*
 * Pins the SQL text helpers and the in-memory row store, with no server involved. The text tests
 * fix how names are quoted, how an insert is built and how :name parameters become question marks.
 * The store test takes one RowStore through loading, inserting, replacing and erasing, so each
 * expected row number depends on the steps before it.
 */
#include "platform/db/row_store.h"
#include "platform/db/sql_text.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

TEST(SqlText, QuotesIdentifiers) {
    EXPECT_EQ(quoteIdentifier("course"), "`course`");
    // A backtick inside a name is doubled, so it cannot end the quoted name early.
    EXPECT_EQ(quoteIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(quoteIdentifier(""), "``");
}

TEST(SqlText, InsertStatementNamesItsColumns) {
    EXPECT_EQ(insertStatement("course", {"name", "term"}),
              "INSERT INTO `course` (`name`, `term`) VALUES (?, ?)");
    EXPECT_EQ(insertStatement("t`x", {}), "INSERT INTO `t``x` () VALUES ()");
}

TEST(SqlText, FindsParametersOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* text;
        // One entry for each question mark, in order and with repeats: two uses of :sem give
        // {"sem", "sem"}, so names and markers pair by position.
        std::vector<std::string> names;
    } cases[] = {
        {"select * from t where a = :a and b=:b_2",
         "select * from t where a = ? and b=?",
         {"a", "b_2"}},
        {"where x = :sem or y = :sem", "where x = ? or y = ?", {"sem", "sem"}},
        {"select ':nie', \":nie\", `:nie` from t", "select ':nie', \":nie\", `:nie` from t", {}},
        {"select 'it''s :nie', 'a\\':nie' from t", "select 'it''s :nie', 'a\\':nie' from t", {}},
        {"select 1 -- :nie\n, :tak", "select 1 -- :nie\n, ?", {"tak"}},
        {"select 1 # :nie\n/* :nie */ :tak", "select 1 # :nie\n/* :nie */ ?", {"tak"}},
        {"select '10:30', a::b, :1 from t", "select '10:30', a::b, :1 from t", {}},
        {"unterminated ':nie", "unterminated ':nie", {}},
    };
    for (const Case& c : cases) {
        ParameterisedSql p = parseParameters(c.sql);
        EXPECT_EQ(p.text, c.text) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

TEST(RowStore, KeepsNullsEmptiesAndBytes) {
    RowStore store;
    store.reset(3);
    const char* a[] = {"1", "", nullptr};
    // The empty text and the null both have length 0; only the null pointer tells them apart.
    unsigned long la[] = {1, 0, 0};
    store.append(a, la);
    std::string big(100000, 'x');
    // A zero byte inside the value: code that treated it as a C string would keep 5 characters of
    // 100000.
    big[5] = '\0';
    // Inserting at 0 pushes the loaded row to 1; the next insert, at 2, equals the size and so
    // appends.
    store.insert(0, {std::string("Zażółć"), std::nullopt, big});
    store.insert(2, {std::nullopt, std::nullopt, std::nullopt});
    ASSERT_EQ(store.size(), 3u);

    EXPECT_EQ(store.cell(0, 0).text, "Zażółć");
    EXPECT_TRUE(store.cell(0, 1).null);
    EXPECT_EQ(store.cell(0, 2).text, big);
    EXPECT_EQ(store.cell(1, 0).text, "1");
    EXPECT_FALSE(store.cell(1, 1).null);
    EXPECT_EQ(store.cell(1, 1).text, "");
    EXPECT_TRUE(store.cell(1, 2).null);
    EXPECT_TRUE(store.cell(2, 0).null);

    store.replace(1, {std::string("2"), std::string("b"), std::string("c")});
    store.erase(0);
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store.values(0), (RowValues{"2", "b", "c"}));
    EXPECT_EQ(store.values(1), (RowValues{std::nullopt, std::nullopt, std::nullopt}));
}

} // namespace

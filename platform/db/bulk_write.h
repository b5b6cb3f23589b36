#pragma once

#include "platform/db/value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace platform::db {

class Connection;

// What a server offers for writing many rows with one statement, as its
// greeting tells: finding out sends nothing.
struct BulkSupport {
    // INSERT ... RETURNING (MariaDB from 10.5): the keys of many new rows
    // from one statement.
    bool returning = false;

    // As the server of the connection's link offers (connects when closed).
    static BulkSupport of(Connection& connection);
};

// Inserts many rows into one table, values bound, in the caller's
// transaction: many rows a statement (as many as a statement's parameters
// allow), each statement prepared and run in one exchange where the
// server takes both at once (MariaDB from 10.2). Only the keys of new rows
// on a server without RETURNING cost a statement a row. A statement that
// leaves a warning fails with it, as every write does; the caller's
// transaction is then to be rolled back.
class BulkInsert {
public:
    // Every row gives a value for each of `columns`, in order; `key` names
    // the column whose server-assigned value insertTakingKeys gives back.
    BulkInsert(Connection& connection, std::string table, std::vector<std::string> columns,
               std::string key = {});
    // As above, on a server taken to offer `support` whatever it tells.
    BulkInsert(Connection& connection, std::string table, std::vector<std::string> columns,
               std::string key, BulkSupport support);
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;
    ~BulkInsert();

    // The value of `column` written as `expression` (SQL the program holds),
    // whose `?` marks, `values` of them, take that many of the row's values
    // in their place; "?" and one value otherwise.
    void setValueExpression(const std::string& column, std::string expression, std::size_t values);

    void insert(const std::vector<RowValues>& rows);
    // The key each row got, in the rows' order: the value stored, also one a
    // trigger chose.
    std::vector<std::string> insertTakingKeys(const std::vector<RowValues>& rows);

private:
    // The rows from `from`, `count` of them, in one statement; with
    // `returning`, it gives back their keys.
    std::vector<std::string> insertTogether(const std::vector<RowValues>& rows, std::size_t from,
                                            std::size_t count, bool returning);
    // As many as one statement's parameters allow.
    std::size_t rowsAtMost() const;
    // The statement for `count` rows.
    std::string text(std::size_t count) const;
    // The statement for one row, prepared on the link in use.
    st_mysql_stmt* single();
    void guarded(const std::function<void()>& work);

    Connection& connection_;
    std::string table_, key_;
    std::vector<std::string> columns_;
    // By column, what takes its value; the values a row gives.
    std::vector<std::string> marks_;
    std::size_t values_ = 0;
    bool supportGiven_ = false;
    BulkSupport support_;
    // The link that `single_` was prepared on.
    st_mysql* handle_ = nullptr;
    unsigned long session_ = 0;
    st_mysql_stmt* single_ = nullptr;
};

} // namespace platform::db

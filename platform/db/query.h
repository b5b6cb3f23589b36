#pragma once

#include "platform/db/data_set.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::db {

// Every column of the rows of one table that meet all the conditions (SQL
// text, `:name` parameters allowed), in the order given (what follows
// ORDER BY; empty: the server's order).
struct TableRead {
    std::string table;
    std::vector<std::string> conditions;
    std::string order = {};

    // "SELECT <columns> FROM `table` WHERE c1 AND c2 ORDER BY order".
    std::string sql(const std::string& columns = "*") const;
};

// A read-only result of SQL text. Parameters are written `:name` in the text
// and go to the server as bound values of a prepared statement.
class Query : public DataSet {
public:
    const std::string& sql() const { return sql_; }
    // Closes the query: a new text is a new result.
    void setSql(std::string sql);
    // The same for the text of a table read, which the query can narrow.
    void setTableRead(TableRead read);

    void setParameter(const std::string& name, Value value);
    void setParameterInteger(const std::string& name, int value);
    void clearParameters() { parameters_.clear(); }
    const std::map<std::string, Value>& parameters() const { return parameters_; }

    // Reads `firstColumns` (the table's key among them) of every row of the
    // table read, in its order, and the rest of a row from the table, by
    // its key, when first needed. The dataset's columns stay the table's.
    // Opening such a query given as SQL text is an error: it cannot be
    // narrowed.
    void setFetchOnDemand(std::vector<std::string> firstColumns);

protected:
    void readRows(std::vector<Column>& columns, RowStore& rows) override;
    void completeRows(RowStore& rows, const std::vector<std::size_t>& which) override;
    void tableColumnsChanged() override { tableColumns_.clear(); }
    // The first columns are what a listed row shows: the rest of the
    // current row is fetched when it is moved onto, not when it is read.
    bool wholeCurrentRowOnRead() const override { return false; }

private:
    std::string sql_;
    std::optional<TableRead> read_;
    std::map<std::string, Value> parameters_;
    std::vector<std::string> firstColumns_;
    // The table's columns, read again when a fetch finds them changed.
    std::vector<Column> tableColumns_;
};

} // namespace platform::db

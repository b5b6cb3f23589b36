/*
 * Runs an SQL text with named parameters and hands the columns and rows to the dataset. readRows
 * puts the values in the order the parsed text names them, then either reads the result whole or,
 * for a table set by setFetchOnDemand, reads a few columns and widens the rows to partial ones.
 * completeRows later fetches the rest of those. The table's column list is kept between reads
 * until the table is set anew or its columns change.
 */
#include "platform/db/query.h"

#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>

namespace platform::db {

namespace {

// The match is byte for byte, with the space after the table name, so other spacing or letter case
// means a whole read.
bool readsEveryColumnOf(const std::string& text, const std::string& table) {
    const std::string start = "SELECT * FROM " + quoteIdentifier(table) + " ";
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

void Query::setSql(std::string sql) {
    close();
    sql_ = std::move(sql);
}

void Query::setParameter(const std::string& name, Value value) {
    parameters_[name] = std::move(value);
}

void Query::setParameterInteger(const std::string& name, int value) {
    parameters_[name] = std::to_string(value);
}

void Query::setFetchOnDemand(std::string table, std::vector<std::string> firstColumns) {
    close();
    table_ = std::move(table);
    firstColumns_ = std::move(firstColumns);
    tableColumns_.clear();
}

void Query::readRows(std::vector<Column>& columns, RowStore& rows) {
    ParameterisedSql parsed = parseParameters(sql_);
    RowValues values;
    for (const std::string& name : parsed.names) {
        auto it = parameters_.find(name);
        if (it == parameters_.end())
            throw DatabaseError("Parameter '" + name + "' has no value");
        values.push_back(it->second);
    }
    const std::string& text = values.empty() ? sql_ : parsed.text;
    if (table_.empty() || !readsEveryColumnOf(text, table_)) {
        fetchAll(*connection(), text, values, columns, rows);
        return;
    }
    // LIMIT 0 brings the column descriptions without any row.
    if (tableColumns_.empty()) {
        RowStore none;
        fetchAll(*connection(), "SELECT * FROM " + quoteIdentifier(table_) + " LIMIT 0", {},
                 tableColumns_, none);
    }
    std::vector<std::size_t> held;
    std::string list;
    for (const std::string& name : firstColumns_) {
        std::size_t at = 0;
        while (at < tableColumns_.size() && tableColumns_[at].name != name)
            ++at;
        if (at == tableColumns_.size())
            throw DatabaseError("Table " + table_ + " has no column " + name);
        held.push_back(at);
        list += (list.empty() ? "" : ", ") + quoteIdentifier(name);
    }
    const std::size_t key = soleKey(tableColumns_);
    if (std::find(held.begin(), held.end(), key) == held.end())
        throw DatabaseError("The first columns of " + table_ + " must hold its key");
    std::vector<Column> narrow;
    // Only "SELECT *" is swapped for the list, so the conditions and order stay, and so do the
    // parameters and their order.
    fetchAll(*connection(), "SELECT " + list + text.substr(std::string("SELECT *").size()), values,
             narrow, rows);
    rows.widen(tableColumns_.size(), std::move(held));
    columns = tableColumns_;
}

void Query::completeRows(RowStore& rows, const std::vector<std::size_t>& which) {
    fetchWholeRows(rows, which, table_);
}

} // namespace platform::db

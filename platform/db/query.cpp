/*
 * Builds the SQL of a read, binds its parameters and fills the dataset's columns and rows. Without
 * first columns readRows sends the whole text; with them it reads just those columns, then widens
 * the rows to the table's full width, and completeRows fetches the rest of chosen rows later. The
 * narrow way needs a TableRead, because its column list has to be replaced.
 */
#include "platform/db/query.h"

#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <algorithm>

namespace platform::db {

std::string TableRead::sql(const std::string& columns) const {
    // Only the table name is quoted here; `columns` goes in as SQL text, so names in it must come
    // already quoted, as readRows does.
    std::string text = "SELECT " + columns + " FROM " + quoteIdentifier(table);
    for (std::size_t i = 0; i < conditions.size(); ++i)
        text += (i ? " AND " : " WHERE ") + conditions[i];
    if (!order.empty())
        text += " ORDER BY " + order;
    return text;
}

void Query::setSql(std::string sql) {
    close();
    sql_ = std::move(sql);
    read_.reset();
}

void Query::setTableRead(TableRead read) {
    // setSql resets read_, so the new read is stored after it, and its text is taken before the
    // move empties it.
    setSql(read.sql());
    read_ = std::move(read);
}

void Query::setParameter(const std::string& name, Value value) {
    parameters_[name] = std::move(value);
}

void Query::setParameterInteger(const std::string& name, int value) {
    parameters_[name] = std::to_string(value);
}

void Query::setFetchOnDemand(std::vector<std::string> firstColumns) {
    close();
    firstColumns_ = std::move(firstColumns);
    tableColumns_.clear();
}

void Query::readRows(std::vector<Column>& columns, RowStore& rows) {
    // The text as sent, with its parameters' values in their order.
    auto bound = [this](const std::string& sql, RowValues& values) {
        ParameterisedSql parsed = parseParameters(sql);
        for (const std::string& name : parsed.names) {
            auto it = parameters_.find(name);
            if (it == parameters_.end())
                throw DatabaseError("Parameter '" + name + "' has no value");
            values.push_back(it->second);
        }
        // A statement without parameters is sent as it was given; the rewritten text is used only
        // along with values.
        return values.empty() ? sql : parsed.text;
    };
    RowValues values;
    if (firstColumns_.empty()) {
        const std::string text = bound(sql_, values);
        fetchAll(*connection(), text, values, columns, rows);
        return;
    }
    if (!read_)
        throw DatabaseError("A query given as SQL text cannot read its first columns first");
    std::string list;
    for (const std::string& name : firstColumns_)
        list += (list.empty() ? "" : ", ") + quoteIdentifier(name);
    const std::string text = bound(read_->sql(list), values);
    const std::string& table = read_->table;
    std::vector<Column> narrow;
    bool read = false;
    if (tableColumns_.empty()) {
        // The table's columns are asked for once; a read without parameters
        // takes them in the same exchange.
        std::vector<std::string> statements{"SELECT * FROM " + quoteIdentifier(table) + " LIMIT 0"};
        // fetchGroup is given texts without values, so a read with parameters waits for the
        // fetchAll below.
        if (values.empty())
            statements.push_back(text);
        std::vector<ReadResult> results;
        try {
            fetchGroup(*connection(), statements, results);
            // Reached only if the whole group succeeded; after a failure `read` stays false and
            // the rows are fetched on their own below.
            read = values.empty();
        } catch (const DatabaseError&) {
            // Each on its own, so that a column not there is named as such.
            results.resize(1);
            fetchAll(*connection(), statements[0], {}, results[0].columns, results[0].rows);
        }
        tableColumns_ = std::move(results[0].columns);
        if (read) {
            narrow = std::move(results[1].columns);
            rows = std::move(results[1].rows);
        }
    }
    // Positions of the first columns within the table: for a table of id, name, note and first
    // columns note, id, this becomes {2, 0}.
    std::vector<std::size_t> held;
    for (const std::string& name : firstColumns_) {
        std::size_t at = 0;
        while (at < tableColumns_.size() && tableColumns_[at].name != name)
            ++at;
        if (at == tableColumns_.size())
            throw DatabaseError("Table " + table + " has no column " + name);
        held.push_back(at);
    }
    const std::size_t key = soleKey(tableColumns_);
    // Without its key a narrow row could not be found again to fetch its other columns.
    if (std::find(held.begin(), held.end(), key) == held.end())
        throw DatabaseError("The first columns of " + table + " must hold its key");
    if (!read)
        fetchAll(*connection(), text, values, narrow, rows);
    // Widening comes after the rows are in, by either path. `held` maps each column read to its
    // place in the table, so the table's columns are reported and the narrow ones dropped.
    rows.widen(tableColumns_.size(), std::move(held));
    columns = tableColumns_;
}

// Relies on read_ being set, which holds for narrow rows, as readRows makes them from a TableRead
// only.
void Query::completeRows(RowStore& rows, const std::vector<std::size_t>& which) {
    fetchWholeRows(rows, which, read_->table);
}

} // namespace platform::db

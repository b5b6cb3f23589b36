#include "platform/db/bulk_write.h"

#include "platform/db/client_error.h"
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

#include <mysql.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace platform::db {

namespace {

// A prepared statement takes at most this many parameters.
constexpr std::size_t parametersAtMost = 65535;
// MariaDB's first version with INSERT ... RETURNING.
constexpr unsigned long returningSince = 100500;
// A key's text; an integer's is far shorter.
constexpr unsigned long keyTextLength = 64;

using Statement = std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)>;

void checkRows(const std::vector<RowValues>& rows, std::size_t columns) {
    for (const RowValues& row : rows)
        if (row.size() != columns)
            throw DatabaseError("A row of " + std::to_string(row.size()) + " values for " +
                                std::to_string(columns));
}

// The values of the rows from `from`, `count` of them, one after another,
// bound to `binds` (their lengths in `lengths`).
void bindRows(const std::vector<RowValues>& rows, std::size_t from, std::size_t count,
              std::vector<MYSQL_BIND>& binds, std::vector<unsigned long>& lengths) {
    binds.clear();
    lengths.clear();
    for (std::size_t r = from; r < from + count; ++r)
        for (const Value& v : rows[r])
            lengths.push_back(v ? v->size() : 0);
    std::size_t i = 0;
    for (std::size_t r = from; r < from + count; ++r)
        for (const Value& v : rows[r]) {
            MYSQL_BIND& b = binds.emplace_back(MYSQL_BIND{});
            b.buffer_type = v ? MYSQL_TYPE_STRING : MYSQL_TYPE_NULL;
            if (v) {
                b.buffer = const_cast<char*>(v->data());
                b.buffer_length = v->size();
                b.length = &lengths[i];
            }
            ++i;
        }
}

// The one column the statement returns, a row at a time.
std::vector<std::string> returnedKeys(MYSQL_STMT* st) {
    char buffer[keyTextLength];
    unsigned long length = 0;
    my_bool null = 0;
    MYSQL_BIND b{};
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = buffer;
    b.buffer_length = keyTextLength;
    b.length = &length;
    b.is_null = &null;
    if (mysql_stmt_bind_result(st, &b) != 0)
        raiseStatementError(st);
    // Read whole: the count of warnings comes with the end of the rows.
    if (mysql_stmt_store_result(st) != 0)
        raiseStatementError(st);
    std::vector<std::string> keys;
    for (;;) {
        const int rc = mysql_stmt_fetch(st);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            raiseStatementError(st);
        if (rc == MYSQL_DATA_TRUNCATED || null)
            throw DatabaseError("The server returned no key that can be read");
        keys.emplace_back(buffer, length);
    }
    return keys;
}

} // namespace

BulkSupport BulkSupport::of(Connection& connection) {
    MYSQL* m = connection.handle();
    const char* type = nullptr;
    mariadb_get_infov(m, MARIADB_CONNECTION_SERVER_TYPE, &type);
    BulkSupport support;
    support.returning = type && std::string_view(type) == "MariaDB" &&
                        mysql_get_server_version(m) >= returningSince;
    return support;
}

BulkInsert::BulkInsert(Connection& connection, std::string table, std::vector<std::string> columns,
                       std::string key)
    : connection_(connection)
    , table_(std::move(table))
    , key_(std::move(key))
    , columns_(std::move(columns))
    , marks_(columns_.size(), "?")
    , values_(columns_.size()) {}

BulkInsert::BulkInsert(Connection& connection, std::string table, std::vector<std::string> columns,
                       std::string key, BulkSupport support)
    : BulkInsert(connection, std::move(table), std::move(columns), std::move(key)) {
    supportGiven_ = true;
    support_ = support;
}

void BulkInsert::setValueExpression(const std::string& column, std::string expression,
                                    std::size_t values) {
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    if (at == columns_.end())
        throw DatabaseError("No column " + column + " among the inserted ones of " + table_);
    std::string& mark = marks_[std::size_t(at - columns_.begin())];
    values_ = values_ - std::size_t(std::count(mark.begin(), mark.end(), '?')) + values;
    mark = std::move(expression);
}

std::string BulkInsert::text(std::size_t count) const {
    std::string names, row;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        names += (c ? ", " : "") + quoteIdentifier(columns_[c]);
        row += (c ? ", " : "") + marks_[c];
    }
    std::string text = "INSERT INTO " + quoteIdentifier(table_) + " (" + names + ") VALUES";
    for (std::size_t r = 0; r < count; ++r)
        text += (r ? ", (" : " (") + row + ")";
    return text;
}

// A statement of a link that has gone is only freed.
BulkInsert::~BulkInsert() {
    if (single_)
        mysql_stmt_close(single_);
}

void BulkInsert::guarded(const std::function<void()>& work) {
    try {
        // A link that replaced the one the statement was prepared on, maybe
        // to another server, needs it anew.
        MYSQL* m = connection_.handle();
        if (m != handle_ || connection_.sessionId() != session_) {
            if (single_)
                mysql_stmt_close(single_);
            single_ = nullptr;
            if (!supportGiven_)
                support_ = BulkSupport::of(connection_);
            handle_ = m;
            session_ = connection_.sessionId();
        }
        work();
    } catch (const DatabaseError& e) {
        // A lost link is replaced at the next use.
        connection_.noteFailure(e.serverCode());
        throw;
    }
}

MYSQL_STMT* BulkInsert::single() {
    if (single_)
        return single_;
    Statement st(mysql_stmt_init(handle_), &mysql_stmt_close);
    if (!st)
        raiseClientError(handle_);
    const std::string one = text(1);
    if (mysql_stmt_prepare(st.get(), one.data(), one.size()) != 0)
        raiseStatementError(st.get());
    single_ = st.release();
    return single_;
}

std::vector<std::string> BulkInsert::insertTogether(const std::vector<RowValues>& rows,
                                                    std::size_t from, std::size_t count,
                                                    bool returning) {
    std::string sql = text(count);
    if (returning)
        sql += " RETURNING " + quoteIdentifier(key_);
    Statement st(mysql_stmt_init(handle_), &mysql_stmt_close);
    if (!st)
        raiseClientError(handle_);
    std::vector<MYSQL_BIND> binds;
    std::vector<unsigned long> lengths;
    bindRows(rows, from, count, binds, lengths);
    // Bound before the statement is prepared, so that both go at once (to
    // a server that cannot take them so, the client library sends the
    // prepare first).
    unsigned int parameters = unsigned(binds.size());
    if (mysql_stmt_attr_set(st.get(), STMT_ATTR_PREBIND_PARAMS, &parameters) != 0 ||
        mysql_stmt_bind_param(st.get(), binds.data()) != 0 ||
        mariadb_stmt_execute_direct(st.get(), sql.data(), sql.size()) != 0)
        raiseStatementError(st.get());
    std::vector<std::string> keys;
    if (returning) {
        keys = returnedKeys(st.get());
        if (keys.size() != count)
            throw DatabaseError("The server returned " + std::to_string(keys.size()) +
                                " keys for " + std::to_string(count) + " new rows of " + table_);
    }
    failOnWarning(st.get(), handle_);
    return keys;
}

std::size_t BulkInsert::rowsAtMost() const {
    return std::max<std::size_t>(1, parametersAtMost / std::max<std::size_t>(1, values_));
}

void BulkInsert::insert(const std::vector<RowValues>& rows) {
    checkRows(rows, values_);
    const std::size_t most = rowsAtMost();
    for (std::size_t from = 0; from < rows.size(); from += most)
        guarded([&] { insertTogether(rows, from, std::min(most, rows.size() - from), false); });
}

std::vector<std::string> BulkInsert::insertTakingKeys(const std::vector<RowValues>& rows) {
    checkRows(rows, values_);
    std::vector<std::string> keys;
    const std::size_t most = rowsAtMost();
    // What the server offers is known once the link is open.
    for (std::size_t from = 0; from < rows.size(); from += support_.returning ? most : 1)
        guarded([&] {
            if (support_.returning) {
                const std::size_t count = std::min(most, rows.size() - from);
                std::vector<std::string> got = insertTogether(rows, from, count, true);
                keys.insert(keys.end(), got.begin(), got.end());
                return;
            }
            MYSQL_STMT* st = single();
            std::vector<MYSQL_BIND> binds;
            std::vector<unsigned long> lengths;
            bindRows(rows, from, 1, binds, lengths);
            if (mysql_stmt_bind_param(st, binds.data()) != 0 || mysql_stmt_execute(st) != 0)
                raiseStatementError(st);
            failOnWarning(st, handle_);
            if (mysql_stmt_insert_id(st) == 0)
                throw DatabaseError("The server gave the new row of " + table_ + " no key");
            keys.push_back(std::to_string(mysql_stmt_insert_id(st)));
        });
    return keys;
}

} // namespace platform::db

#include "platform/db/server_call.h"

#include "platform/db/client_error.h"
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/row_store.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

namespace platform::db {

namespace {

constexpr unsigned binaryCharset = 63;

bool isBlob(enum_field_types type) {
    switch (type) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return true;
    default:
        return false;
    }
}

// The kind must hold every value of the type: an unsigned SMALLINT reaches 65535 and needs Int32,
// while an unsigned TINYINT, at most 255, still fits Int16. An unsigned INT passes the Int32 range
// and goes to Other.
FieldKind kindOf(const MYSQL_FIELD& f) {
    bool isUnsigned = f.flags & UNSIGNED_FLAG;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return FieldKind::Int16;
    case MYSQL_TYPE_SHORT:
        return isUnsigned ? FieldKind::Int32 : FieldKind::Int16;
    case MYSQL_TYPE_INT24:
        return FieldKind::Int32;
    case MYSQL_TYPE_LONG:
        return isUnsigned ? FieldKind::Other : FieldKind::Int32;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
        return f.charsetnr == binaryCharset ? FieldKind::Other : FieldKind::Text;
    default:
        return FieldKind::Other;
    }
}

void describeNumber(const MYSQL_FIELD& f, Column& column) {
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    auto whole = [&](int bits) {
        column.number = NumberKind::Whole;
        // 64 bits are set apart because the shifts below would overflow a long long.
        if (bits == 64) {
            // The unsigned top half is not taken: a value typed past the
            // signed range is refused as too large.
            column.low = isUnsigned ? 0 : std::numeric_limits<long long>::min();
            column.high = std::numeric_limits<long long>::max();
            return;
        }
        // For 8 bits this gives -128 to 127, or 0 to 255 unsigned.
        column.low = isUnsigned ? 0 : -(1LL << (bits - 1));
        column.high = isUnsigned ? (1LL << bits) - 1 : (1LL << (bits - 1)) - 1;
    };
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return whole(8);
    case MYSQL_TYPE_SHORT:
        return whole(16);
    case MYSQL_TYPE_INT24:
        return whole(24);
    case MYSQL_TYPE_LONG:
        return whole(32);
    case MYSQL_TYPE_LONGLONG:
        return whole(64);
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // The length counts the sign and the point besides the digits.
        column.number = NumberKind::Fixed;
        column.scale = int(f.decimals);
        // A signed DECIMAL(5,2) has length 7, and 7 - 1 - 1 gives 5 digits; unsigned it has length
        // 6, and 6 - 1 gives 5 as well.
        column.digits = int(f.length) - (f.decimals > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
        // Not a real bound: readTypedNumber and numberRefusal only ask whether it is 0, that is,
        // whether a minus is refused.
        column.low = isUnsigned ? 0 : -1;
        return;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        column.number = NumberKind::Approximate;
        return;
    default:
        return;
    }
}

std::vector<Column> describe(MYSQL_RES* meta) {
    unsigned count = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    std::vector<Column> columns(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        columns[i].name.assign(f.name, f.name_length);
        columns[i].kind = kindOf(f);
        columns[i].primaryKey = f.flags & PRI_KEY_FLAG;
        columns[i].autoIncrement = f.flags & AUTO_INCREMENT_FLAG;
        columns[i].numeric = IS_NUM(f.type);
        columns[i].approximate = f.type == MYSQL_TYPE_FLOAT || f.type == MYSQL_TYPE_DOUBLE;
        columns[i].binary = f.charsetnr == binaryCharset;
        describeNumber(f, columns[i]);
        // The link reads text as utf8mb4, at most 4 bytes a character, and
        // the server gives a text column's length in those: the column
        // holds that many characters, or (a TEXT) that many bytes of its
        // own character set, never fewer bytes than UTF-8 takes.
        const bool enumerated = f.flags & (ENUM_FLAG | SET_FLAG);
        if (f.charsetnr != binaryCharset && !enumerated &&
            (kindOf(f) == FieldKind::Text || isBlob(f.type)) && f.type != MYSQL_TYPE_GEOMETRY &&
            f.type != MYSQL_TYPE_JSON)
            columns[i].fittingBytes = f.length / 4;
        columns[i].longOrBinary =
            isBlob(f.type) || (f.charsetnr == binaryCharset && kindOf(f) == FieldKind::Other &&
                               (f.type == MYSQL_TYPE_STRING || f.type == MYSQL_TYPE_VAR_STRING ||
                                f.type == MYSQL_TYPE_VARCHAR));
    }
    return columns;
}

using ResultGuard = std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)>;
using StatementGuard = std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)>;

// The current result of a text query. Streamed, not stored: the rows are
// copied once, straight into the dataset's own store, and never held twice.
void readResult(MYSQL* m, std::vector<Column>& columns, RowStore& rows) {
    ResultGuard result(mysql_use_result(m), &mysql_free_result);
    if (!result) {
        if (mysql_field_count(m) != 0)
            raiseClientError(m);
        columns.clear();
        rows.reset(0);
        return;
    }
    columns = describe(result.get());
    rows.reset(columns.size());
    while (MYSQL_ROW row = mysql_fetch_row(result.get()))
        rows.append(row, mysql_fetch_lengths(result.get()));
    if (mysql_errno(m) != 0)
        raiseClientError(m);
}

// Results a text held beyond those expected are read and dropped, so that
// the link stays in step; their statements have run.
void dropFurtherResults(MYSQL* m) {
    while (mysql_more_results(m)) {
        if (mysql_next_result(m) != 0)
            return;
        if (MYSQL_RES* result = mysql_store_result(m))
            mysql_free_result(result);
    }
}

// The statements as one text, led by the session's settings while they are
// still to be sent; a result each, in order.
void fetchTexts(Connection& connection, const std::vector<std::string>& statements,
                std::vector<ReadResult>& results) {
    std::string session;
    MYSQL* m = connection.handleForText(session);
    std::string text = session;
    for (const std::string& statement : statements)
        text += (text.empty() ? "" : "; ") + statement;
    if (mysql_real_query(m, text.data(), text.size()) != 0)
        raiseClientError(m);
    if (!session.empty()) {
        connection.sessionSet();
        if (mysql_next_result(m) != 0)
            raiseClientError(m);
    }
    results.clear();
    results.resize(statements.size());
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // The server stops at a statement that fails: its error comes with
        // the next result, and none follows.
        if (i > 0 && mysql_next_result(m) != 0)
            raiseClientError(m);
        readResult(m, results[i].columns, results[i].rows);
    }
    if (mysql_more_results(m)) {
        dropFurtherResults(m);
        throw DatabaseError("SQL Error: the text of a read held more statements than one");
    }
}

// Each bind of a value points at its entry in lengths and at the caller's text, so both vectors
// and the parameters must stay in place until the statement has run.
struct BoundParameters {
    std::vector<MYSQL_BIND> binds;
    std::vector<unsigned long> lengths;
};

StatementGuard prepareOnly(MYSQL* m, const std::string& sql) {
    StatementGuard st(mysql_stmt_init(m), &mysql_stmt_close);
    if (!st)
        raiseClientError(m);
    if (mysql_stmt_prepare(st.get(), sql.data(), sql.size()) != 0)
        raiseStatementError(st.get());
    return st;
}

void bindParameters(MYSQL_STMT* st, const RowValues& parameters, BoundParameters& bound) {
    bound.binds.assign(parameters.size(), MYSQL_BIND{});
    bound.lengths.assign(parameters.size(), 0);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        MYSQL_BIND& b = bound.binds[i];
        if (!parameters[i]) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = const_cast<char*>(parameters[i]->data());
        b.buffer_length = parameters[i]->size();
        bound.lengths[i] = parameters[i]->size();
        b.length = &bound.lengths[i];
    }
    if (!parameters.empty() && mysql_stmt_bind_param(st, bound.binds.data()) != 0)
        raiseStatementError(st);
}

void bindAndExecute(MYSQL_STMT* st, const RowValues& parameters, BoundParameters& bound) {
    if (mysql_stmt_param_count(st) != parameters.size())
        throw DatabaseError("The statement takes " + std::to_string(mysql_stmt_param_count(st)) +
                            " parameters, not " + std::to_string(parameters.size()));
    bindParameters(st, parameters, bound);
    if (mysql_stmt_execute(st) != 0)
        raiseStatementError(st);
}

// The rows of an executed statement, every column as text.
void readStatementRows(MYSQL_STMT* st, std::vector<Column>& columns, RowStore& rows) {
    ResultGuard meta(mysql_stmt_result_metadata(st), &mysql_free_result);
    if (!meta) {
        columns.clear();
        rows.reset(0);
        return;
    }
    columns = describe(meta.get());
    const std::size_t n = columns.size();
    rows.reset(n);

    // Every column arrives as text, like the text protocol gives it; buffers
    // grow when a longer value comes.
    std::vector<MYSQL_BIND> binds(n, MYSQL_BIND{});
    std::vector<std::vector<char>> buffers(n, std::vector<char>(64));
    std::vector<unsigned long> lengths(n);
    std::vector<my_bool> nulls(n), errors(n);
    for (std::size_t i = 0; i < n; ++i) {
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = buffers[i].data();
        binds[i].buffer_length = buffers[i].size();
        binds[i].length = &lengths[i];
        binds[i].is_null = &nulls[i];
        binds[i].error = &errors[i];
    }
    if (mysql_stmt_bind_result(st, binds.data()) != 0)
        raiseStatementError(st);

    std::vector<const char*> pointers(n);
    for (;;) {
        int rc = mysql_stmt_fetch(st);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            raiseStatementError(st);
        if (rc == MYSQL_DATA_TRUNCATED) {
            for (std::size_t i = 0; i < n; ++i) {
                if (nulls[i] || lengths[i] <= buffers[i].size())
                    continue;
                buffers[i].resize(lengths[i]);
                binds[i].buffer = buffers[i].data();
                binds[i].buffer_length = buffers[i].size();
                if (mysql_stmt_fetch_column(st, &binds[i], unsigned(i), 0) != 0)
                    raiseStatementError(st);
            }
            if (mysql_stmt_bind_result(st, binds.data()) != 0)
                raiseStatementError(st);
        }
        for (std::size_t i = 0; i < n; ++i)
            pointers[i] = nulls[i] ? nullptr : buffers[i].data();
        rows.append(pointers.data(), lengths.data());
    }
}

void readPrepared(MYSQL_STMT* st, const RowValues& parameters, std::vector<Column>& columns,
                  RowStore& rows) {
    BoundParameters bound;
    bindAndExecute(st, parameters, bound);
    readStatementRows(st, columns, rows);
}

// The statement is kept on the link for the next read of the same text; one
// that failed is closed, since its state is then unknown. A kept statement
// may no longer fit its tables (a column added since it was prepared gives
// the client library results it cannot bind): it is prepared anew, once.
void fetchPrepared(Connection& connection, MYSQL* m, const std::string& sql,
                   const RowValues& parameters, std::vector<Column>& columns, RowStore& rows) {
    if (MYSQL_STMT* kept = connection.keptStatement(sql)) {
        try {
            readPrepared(kept, parameters, columns, rows);
            mysql_stmt_free_result(kept);
            return;
        } catch (const DatabaseError& e) {
            connection.forgetStatement(sql);
            // Only these two codes lead to a new preparation below; any other failure goes to the
            // caller, with the statement already forgotten.
            if (e.serverCode() != CR_NEW_STMT_METADATA && e.serverCode() != ER_NEED_REPREPARE)
                throw;
        }
    }
    StatementGuard owned = prepareOnly(m, sql);
    MYSQL_STMT* st = owned.get();
    // Once kept, the statement belongs to the connection, so the guard must let go of it; st still
    // points to it. If it is not kept, the guard closes it on leaving.
    if (connection.keepStatement(sql, st))
        owned.release();
    try {
        readPrepared(st, parameters, columns, rows);
        mysql_stmt_free_result(st);
    } catch (...) {
        // An empty guard means the connection holds the statement and has to drop it; otherwise
        // the guard closes it.
        if (!owned)
            connection.forgetStatement(sql);
        throw;
    }
}

} // namespace

// A statement that left a warning did not do what was asked (a value cut,
// rounded or changed): it fails with the server's words for the first one.
void raiseFirstWarning(MYSQL* m) {
    std::string text = "Serwer zmienił przekazane mu wartości";
    unsigned code = 0;
    if (mysql_real_query(m, "SHOW WARNINGS LIMIT 1", 21) == 0) {
        if (MYSQL_RES* result = mysql_store_result(m)) {
            if (MYSQL_ROW row = mysql_fetch_row(result); row && row[1] && row[2]) {
                code = unsigned(std::strtoul(row[1], nullptr, 10));
                text = row[2];
            }
            mysql_free_result(result);
        }
    }
    throw DatabaseError("SQL Error: " + text, code);
}

void failOnWarning(MYSQL_STMT* st, MYSQL* m) {
    if (mysql_stmt_warning_count(st) > 0)
        raiseFirstWarning(m);
}

namespace {

// Runs `call`; an error that ends the link to the server lets the connection
// know, so that it connects again at its next use.
template <class Call>
auto noted(Connection& connection, Call&& call) {
    try {
        return call();
    } catch (const DatabaseError& e) {
        connection.noteFailure(e.serverCode());
        throw;
    }
}

} // namespace

void fetchAll(Connection& connection, const std::string& sql, const RowValues& parameters,
              std::vector<Column>& columns, RowStore& rows) {
    // A link found lost by a read that carries no unfinished work is
    // replaced once and the read run again; inside a transaction the work
    // done on the old link is gone, so the read fails with it.
    const bool unfinishedWork = connection.inTransaction() || !connection.autoCommit();
    for (int attempt = 0;; ++attempt) {
        try {
            noted(connection, [&] {
                if (parameters.empty()) {
                    std::vector<ReadResult> results;
                    fetchTexts(connection, {sql}, results);
                    columns = std::move(results[0].columns);
                    rows = std::move(results[0].rows);
                } else {
                    fetchPrepared(connection, connection.handle(), sql, parameters, columns, rows);
                }
            });
            return;
        } catch (const DatabaseError& e) {
            if (attempt > 0 || unfinishedWork || !Connection::isUnusableLink(e.serverCode()))
                throw;
        }
    }
}

void fetchGroup(Connection& connection, const std::vector<std::string>& statements,
                std::vector<ReadResult>& results) {
    if (!connection.groupedReads()) {
        results.clear();
        results.resize(statements.size());
        for (std::size_t i = 0; i < statements.size(); ++i)
            fetchAll(connection, statements[i], {}, results[i].columns, results[i].rows);
        return;
    }
    // As fetchAll: a lost link without unfinished work is replaced once.
    const bool unfinishedWork = connection.inTransaction() || !connection.autoCommit();
    for (int attempt = 0;; ++attempt) {
        try {
            noted(connection, [&] { fetchTexts(connection, statements, results); });
            return;
        } catch (const DatabaseError& e) {
            if (attempt > 0 || unfinishedWork || !Connection::isUnusableLink(e.serverCode()))
                throw;
        }
    }
}

std::optional<std::string> fetchValue(Connection& connection, const std::string& sql,
                                      const RowValues& parameters) {
    std::vector<Column> columns;
    RowStore rows;
    fetchAll(connection, sql, parameters, columns, rows);
    // No row, several rows and a NULL all give nullopt; a caller cannot tell them apart.
    if (rows.size() != 1 || rows.cell(0, 0).null)
        return std::nullopt;
    return std::string(rows.cell(0, 0).text);
}

WriteOutcome executeWrite(Connection& connection, const std::string& sql,
                          const RowValues& parameters, ReadResult* returned) {
    return noted(connection, [&] {
        MYSQL* m = connection.handle();
        StatementGuard st(mysql_stmt_init(m), &mysql_stmt_close);
        if (!st)
            raiseClientError(m);
        // Prepared and run in one exchange with the server: the number of
        // values goes ahead of the statement.
        BoundParameters bound;
        unsigned count = unsigned(parameters.size());
        if (mysql_stmt_attr_set(st.get(), STMT_ATTR_PREBIND_PARAMS, &count) != 0)
            raiseStatementError(st.get());
        bindParameters(st.get(), parameters, bound);
        if (mariadb_stmt_execute_direct(st.get(), sql.data(), sql.size()) != 0)
            raiseStatementError(st.get());
        WriteOutcome outcome{mysql_stmt_affected_rows(st.get()), mysql_stmt_insert_id(st.get())};
        if (returned) {
            // Stored whole first: only then does the library give a failure
            // among the rows, and the warnings, their due.
            if (mysql_stmt_store_result(st.get()) != 0)
                raiseStatementError(st.get());
            readStatementRows(st.get(), returned->columns, returned->rows);
            outcome.affectedRows = returned->rows.size();
        }
        mysql_stmt_free_result(st.get());
        failOnWarning(st.get(), m);
        return outcome;
    });
}

// A lost link is noted but not retried, here or in execute: a write run again could take effect
// twice.
PreparedWrite::PreparedWrite(Connection& connection, const std::string& sql)
    : connection_(connection)
    , statement_(
          noted(connection, [&] { return prepareOnly(connection.handle(), sql).release(); })) {}

PreparedWrite::~PreparedWrite() { mysql_stmt_close(statement_); }

WriteOutcome PreparedWrite::execute(const RowValues& parameters) {
    return noted(connection_, [&] {
        BoundParameters bound;
        bindAndExecute(statement_, parameters, bound);
        WriteOutcome outcome{mysql_stmt_affected_rows(statement_),
                             mysql_stmt_insert_id(statement_)};
        failOnWarning(statement_, connection_.handle());
        return outcome;
    });
}

namespace {

constexpr auto sessionEndWait = std::chrono::seconds(5);
constexpr auto statementEndWait = std::chrono::seconds(2);
constexpr auto sessionEndPoll = std::chrono::milliseconds(20);

enum class SessionState { Gone, Idle, Busy };

// Idle only once it has waited a while: a statement sent in the same breath
// as the one before it may still be unread on the session's link.
SessionState sessionState(Connection& connection, const std::string& number) {
    std::vector<Column> columns;
    RowStore rows;
    fetchAll(connection,
             "SELECT COMMAND = 'Sleep' AND TIME_MS >= 10 FROM information_schema.PROCESSLIST"
             " WHERE ID = " + number,
             {}, columns, rows);
    if (rows.size() == 0)
        return SessionState::Gone;
    return rows.cell(0, 0).text == "1" ? SessionState::Idle : SessionState::Busy;
}

} // namespace

// An account may end and list its own sessions without any right.
void endSession(Connection& connection, unsigned long id) {
    const std::string number = std::to_string(id);
    // Ending a session does nothing on the link itself: a link found lost
    // here (outside a transaction) is replaced once, as for a read.
    for (int attempt = 0;; ++attempt) {
        try {
            // The same number on another server names another session.
            connection.handle();
            if (!connection.sessionOnServerInUse(id))
                throw DatabaseError("Sesja, która zatwierdzała zmiany, była na innym serwerze");
            // A session killed while it opens a table loads that table's
            // triggers part way, and the server keeps the broken copy for
            // every later session until its tables are flushed. So its
            // statement may end first, unless it waits too long (on a lock).
            const auto until = std::chrono::steady_clock::now() + statementEndWait;
            SessionState state;
            while ((state = sessionState(connection, number)) == SessionState::Busy &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(sessionEndPoll);
            if (state == SessionState::Gone)
                return;
            connection.execute("KILL CONNECTION " + number);
            break;
        } catch (const DatabaseError& e) {
            if (e.serverCode() == ER_NO_SUCH_THREAD)
                break;
            if (attempt > 0 || connection.inTransaction() ||
                !Connection::isLostLink(e.serverCode()))
                throw;
        }
    }
    const auto until = std::chrono::steady_clock::now() + sessionEndWait;
    for (;;) {
        if (sessionState(connection, number) == SessionState::Gone)
            return;
        if (std::chrono::steady_clock::now() >= until)
            throw DatabaseError("Sesja, która zatwierdzała zmiany, nie kończy się");
        std::this_thread::sleep_for(sessionEndPoll);
    }
}

namespace {

// The answer that would have said whether `session` stored its work was
// lost (`e`): the session is ended first, over a new link, and once the
// server lists it no more `stored` decides. Returns when the work is stored.
void decideLostAnswer(Connection& connection, unsigned long session, const DatabaseError& e,
                      const StoredCheck& stored) {
    std::optional<bool> reached;
    try {
        if (stored) {
            endSession(connection, session);
            reached = stored();
        }
    } catch (const DatabaseError&) {
        // No link to look over, or no answer on it: cannot tell.
    }
    if (reached == true)
        return;
    if (reached == false)
        throw DatabaseError(e.message() + "; zmiany nie zostały zapisane", e.serverCode());
    throw OutcomeUnknownError(e.message() + "; nie da się stwierdzić, czy zmiany zostały zapisane",
                              e.serverCode(), session);
}

} // namespace

void commitChecked(Connection& connection, const StoredCheck& stored) {
    // Known before the commit: a lost link takes it with it.
    const unsigned long session = connection.sessionId();
    try {
        connection.commit();
    } catch (const DatabaseError& e) {
        // Without a link the commit was never sent, and nothing was stored.
        if (!Connection::isLostLink(e.serverCode()) || session == 0)
            throw;
        decideLostAnswer(connection, session, e, stored);
    }
}

void writeUnit(Connection& connection, const std::function<void()>& work, const StoredCheck& stored,
               bool alone) {
    if (!connection.autoCommit()) {
        work();
        return;
    }
    if (alone && !connection.inTransaction()) {
        // The write commits itself. A link that cannot be made fails it
        // before anything is sent; from then on, a lost link may have taken
        // the answer of a write the server did.
        connection.handle();
        const unsigned long session = connection.sessionId();
        try {
            work();
        } catch (const DatabaseError& e) {
            if (!Connection::isLostLink(e.serverCode()))
                throw;
            decideLostAnswer(connection, session, e, stored);
        }
        return;
    }
    connection.begin();
    try {
        work();
    } catch (...) {
        try {
            connection.rollback();
        } catch (const DatabaseError&) {
            // A lost link has dropped the transaction on the server already.
        }
        throw;
    }
    commitChecked(connection, stored);
}

} // namespace platform::db

#pragma once

#include "platform/db/column.h"
#include "platform/db/row_store.h"
#include "platform/db/value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace platform::db {

class Connection;

// Runs a statement that returns rows and reads every row into `rows`. With
// parameters it goes as a server-side prepared statement, values bound.
void fetchAll(Connection& connection, const std::string& sql, const RowValues& parameters,
              std::vector<Column>& columns, RowStore& rows);

// One statement's rows.
struct ReadResult {
    std::vector<Column> columns;
    RowStore rows;
};

// Runs reads that take no parameters, each into its own result, in order:
// sent as one text and answered in one exchange with the server when the
// connection allows grouped reads, else one after another. Their texts are
// the program's own, built from names and from numbers the server gave it,
// never from what a user typed. Any failure fails them all; a link found
// lost outside a transaction is replaced once and all run again.
void fetchGroup(Connection& connection, const std::vector<std::string>& statements,
                std::vector<ReadResult>& results);

// The one value a statement finds (its first row's first column); nothing
// when it finds no row, more than one, or NULL.
std::optional<std::string> fetchValue(Connection& connection, const std::string& sql,
                                      const RowValues& parameters);

struct WriteOutcome {
    unsigned long long affectedRows = 0;
    unsigned long long insertId = 0;
};

// Runs one writing statement as a prepared statement with bound values,
// prepared and run in one exchange with the server. A statement that leaves
// a warning fails with it: the caller's transaction is then to be rolled
// back. With `returned`, the statement gives rows back (RETURNING): they go
// there, and count as the rows it wrote.
WriteOutcome executeWrite(Connection& connection, const std::string& sql,
                          const RowValues& parameters, ReadResult* returned = nullptr);

// Fails with the server's words for the first warning the last statement
// on `handle` left; a write that leaves one did not do what was asked.
[[noreturn]] void raiseFirstWarning(st_mysql* handle);

// The same for a prepared statement that left warnings; nothing otherwise.
void failOnWarning(st_mysql_stmt* statement, st_mysql* handle);

// A writing statement prepared once on the server and run many times.
class PreparedWrite {
public:
    PreparedWrite(Connection& connection, const std::string& sql);
    PreparedWrite(const PreparedWrite&) = delete;
    PreparedWrite& operator=(const PreparedWrite&) = delete;
    ~PreparedWrite();

    WriteOutcome execute(const RowValues& parameters);

private:
    Connection& connection_;
    st_mysql_stmt* statement_;
};

// Whether the work of a transaction is stored, as a new link finds it;
// nullopt (or an error) when that cannot be told.
using StoredCheck = std::function<std::optional<bool>()>;

// Ends the session `id` over `connection` and waits until the server lists
// it no more: by then it has committed, or rolled back, all it ever will.
void endSession(Connection& connection, unsigned long id);

// Commits the connection's transaction. When the commit's answer is lost,
// the server may have committed, or may still be committing: the session
// that did the work is ended first, over a new link, and once the server
// lists it no more `stored` decides. Returns when the work is stored;
// throws otherwise, saying whether it was not stored or, with
// OutcomeUnknownError, could not be told.
// Nothing is repeated. Costs nothing more when the answer comes.
void commitChecked(Connection& connection, const StoredCheck& stored);

// Runs one change as a unit: `work` writes, and may read back what it
// wrote, in a transaction committed at the end (on a connection without
// auto-commit, in the caller's own transaction). Any failure rolls it back,
// and nothing is repeated. A commit whose answer is lost is decided by
// `stored`, as commitChecked does.
// With `alone`, the work writes with one statement only, which the server
// takes whole or not at all: outside a transaction it goes without one and
// commits itself, and a lost link from then on (its answer lost, or that of
// a read after it) is decided by `stored` in the same way. The statement
// must not be one that could leave a warning: it could not be undone.
void writeUnit(Connection& connection, const std::function<void()>& work, const StoredCheck& stored,
               bool alone = false);

} // namespace platform::db

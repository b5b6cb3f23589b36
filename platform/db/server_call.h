#pragma once

#include "platform/db/column.h"
#include "platform/db/value.h"

#include <functional>
#include <string>
#include <vector>

struct st_mysql_stmt;

namespace platform::db {

class Connection;
class RowStore;

// Runs a statement that returns rows and reads every row into `rows`. With
// parameters it goes as a server-side prepared statement, values bound.
void fetchAll(Connection& connection, const std::string& sql, const RowValues& parameters,
              std::vector<Column>& columns, RowStore& rows);

struct WriteOutcome {
    unsigned long long affectedRows = 0;
    unsigned long long insertId = 0;
};

// Runs one writing statement as a prepared statement with bound values. A
// statement that leaves a warning fails with it: the caller's transaction
// is then to be rolled back.
WriteOutcome executeWrite(Connection& connection, const std::string& sql,
                          const RowValues& parameters);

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

// Runs one change as a unit: `work` writes, and may read back what it
// wrote, in a transaction committed at the end (on a connection without
// auto-commit, in the caller's own transaction). Any failure rolls it back,
// and nothing is repeated. When the link is lost at the commit itself,
// `stored`, if given, tells over a new link whether the change took effect.
void writeUnit(Connection& connection, const std::function<void()>& work,
               const std::function<bool()>& stored);

} // namespace platform::db

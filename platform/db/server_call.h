#pragma once

#include "platform/db/column.h"
#include "platform/db/value.h"

#include <string>
#include <vector>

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

// Runs one writing statement as a prepared statement with bound values.
WriteOutcome executeWrite(Connection& connection, const std::string& sql,
                          const RowValues& parameters);

} // namespace platform::db

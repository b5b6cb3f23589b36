#include "platform/db/client_error.h"

#include "platform/db/database_error.h"

#include <mysql.h>

#include <string>

namespace platform::db {

namespace {

[[noreturn]] void raiseText(const char* text, unsigned code) {
    if (text == nullptr || *text == '\0')
        throw DatabaseError(noServerText, code);
    throw DatabaseError(std::string("SQL Error: ") + text, code);
}

} // namespace

void raiseClientError(st_mysql* handle) {
    raiseText(handle ? mysql_error(handle) : nullptr, handle ? mysql_errno(handle) : 0);
}

void raiseStatementError(st_mysql_stmt* statement) {
    raiseText(mysql_stmt_error(statement), mysql_stmt_errno(statement));
}

} // namespace platform::db

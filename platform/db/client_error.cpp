/*
 * Turns failures reported by the MariaDB client library into DatabaseError, carrying the library's
 * error number along with the text.
 */
#include "platform/db/client_error.h"

#include "platform/db/database_error.h"

#include <mysql.h>

#include <string>

namespace platform::db {

namespace {

// An empty text gets the fixed wording without the prefix, but the code is still passed on.
[[noreturn]] void raiseText(const char* text, unsigned code) {
    if (text == nullptr || *text == '\0')
        throw DatabaseError(noServerText, code);
    throw DatabaseError(std::string("SQL Error: ") + text, code);
}

} // namespace

void raiseClientError(st_mysql* handle) {
    // Without a handle there is nothing to ask, so the fixed text goes out with code 0.
    raiseText(handle ? mysql_error(handle) : nullptr, handle ? mysql_errno(handle) : 0);
}

void raiseStatementError(st_mysql_stmt* statement) {
    raiseText(mysql_stmt_error(statement), mysql_stmt_errno(statement));
}

void setClientOption(st_mysql* handle, int option, const char* name, const void* value) {
    if (mysql_optionsv(handle, mysql_option(option), value))
        throw DatabaseError(std::string("SQL Error: Biblioteka klienta MariaDB nie przyjmuje "
                                        "opcji ") +
                            name +
                            ", której wymaga połączenie; potrzebna jest nowsza biblioteka "
                            "(MariaDB Connector/C 3.3 lub nowsza)");
}

} // namespace platform::db

#include "platform/db/client_error.h"

#include "platform/db/database_error.h"

#include <mysql.h>
#include <mysqld_error.h>

#include <string>

namespace platform::db {

namespace {

[[noreturn]] void raiseText(const char* text, unsigned code) {
    // The server rolled the whole transaction back because another one
    // changed the same rows at the same time: on a Galera cluster, another
    // node's commit that won its certification; on one server, a deadlock.
    if (code == ER_LOCK_DEADLOCK)
        throw RowChangedError(false, code);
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

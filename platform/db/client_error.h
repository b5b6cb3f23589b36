#pragma once

struct st_mysql;
struct st_mysql_stmt;

namespace platform::db {

// What the user reads when no server answers at all.
inline constexpr const char* noServerText = "Can not connect to SQL server";

// Raise the last error of a client handle or prepared statement in the data
// layer's words: "SQL Error: " and the library's text, or a fixed text when
// the library has none.
[[noreturn]] void raiseClientError(st_mysql* handle);
[[noreturn]] void raiseStatementError(st_mysql_stmt* statement);

// Sets a client library option. One the library does not take (an older
// library under the same name) would silently drop what it guards, a login
// method's limit or the certificate check: that refuses the connection,
// naming the option.
void setClientOption(st_mysql* handle, int option, const char* name, const void* value);

} // namespace platform::db

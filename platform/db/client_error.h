#pragma once

struct st_mysql;

namespace platform::db {

// Raises the last error of a client handle in the data layer's words:
// "SQL Error: " and the library's text, or a fixed text when it has none.
[[noreturn]] void raiseClientError(st_mysql* handle);

} // namespace platform::db

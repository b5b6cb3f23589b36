#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::db {

// One column's value as the server writes it in text; empty means NULL.
using Value = std::optional<std::string>;
using RowValues = std::vector<Value>;

} // namespace platform::db

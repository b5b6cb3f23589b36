/*
 * The states of a dataset; all but Inactive count as active.
 */
#pragma once

namespace platform::db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

} // namespace platform::db

/*
 * Decides from the column descriptions which columns tell one row of a table from another.
 */
#include "platform/db/column.h"

#include <algorithm>

namespace platform::db {

bool hasPrimaryKey(const std::vector<Column>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const Column& c) { return c.primaryKey; });
}

std::vector<std::size_t> rowIdentity(const std::vector<Column>& columns) {
    bool keyed = hasPrimaryKey(columns);
    std::vector<std::size_t> identity;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (keyed ? columns[i].primaryKey : !columns[i].longOrBinary)
            identity.push_back(i);
    return identity;
}

std::size_t soleKey(const std::vector<Column>& columns) {
    std::vector<std::size_t> identity = rowIdentity(columns);
    // The primary key test matters: a keyless table with a single short column also has an
    // identity of one, yet no key.
    return identity.size() == 1 && columns[identity[0]].primaryKey ? identity[0] : columns.size();
}

} // namespace platform::db

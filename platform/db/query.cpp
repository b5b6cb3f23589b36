#include "platform/db/query.h"

#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "platform/db/sql_text.h"

namespace platform::db {

void Query::setSql(std::string sql) {
    close();
    sql_ = std::move(sql);
}

void Query::setParameter(const std::string& name, Value value) {
    parameters_[name] = std::move(value);
}

void Query::setParameterInteger(const std::string& name, int value) {
    parameters_[name] = std::to_string(value);
}

void Query::readRows(std::vector<Column>& columns, RowStore& rows) {
    ParameterisedSql parsed = parseParameters(sql_);
    RowValues values;
    for (const std::string& name : parsed.names) {
        auto it = parameters_.find(name);
        if (it == parameters_.end())
            throw DatabaseError("Parameter '" + name + "' has no value");
        values.push_back(it->second);
    }
    fetchAll(*connection(), values.empty() ? sql_ : parsed.text, values, columns, rows);
}

} // namespace platform::db

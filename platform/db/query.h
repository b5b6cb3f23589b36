#pragma once

#include "platform/db/data_set.h"

#include <map>
#include <string>

namespace platform::db {

// A read-only result of SQL text. Parameters are written `:name` in the text
// and go to the server as bound values of a prepared statement.
class Query : public DataSet {
public:
    const std::string& sql() const { return sql_; }
    // Closes the query: a new text is a new result.
    void setSql(std::string sql);

    void setParameter(const std::string& name, Value value);
    void setParameterInteger(const std::string& name, int value);
    void clearParameters() { parameters_.clear(); }
    const std::map<std::string, Value>& parameters() const { return parameters_; }

protected:
    void readRows(std::vector<Column>& columns, RowStore& rows) override;

private:
    std::string sql_;
    std::map<std::string, Value> parameters_;
};

} // namespace platform::db

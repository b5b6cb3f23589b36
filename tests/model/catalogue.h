#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test_support {
class PrivateServer;
}

namespace model {

using Value = std::optional<std::string>;
using Key = long long;

enum class Kind { Text, Integer, Decimal };

struct ColumnDef {
    std::string name;
    Kind kind;
    int maxChars = 0; // for texts; TEXT columns count bytes, see fits()
    bool bytes = false;
};

struct TableDef {
    std::string name; // in the www database
    std::string key;
    std::vector<ColumnDef> columns;
    const ColumnDef& column(const std::string& name) const;
};

// The editable tables, in the order the oracle reports them.
const std::vector<TableDef>& tables();
const TableDef& table(const std::string& name);

using Row = std::map<std::string, Value>; // every column but the key

// Why the server must refuse `value` in strict mode, or "" when it fits.
std::string refusal(const ColumnDef& column, const Value& value);
// The server's own spelling of a value it accepted: numbers canonical.
Value canonical(const ColumnDef& column, const Value& value);
// Equal as the column compares them (numbers by value, NULL and "" apart).
bool same(const ColumnDef& column, const Value& a, const Value& b);
std::string show(const Value& value);

// What the database must hold, table by table, and every value each cell
// ever held (a cached row may show any of them).
class Catalogue {
public:
    std::map<Key, Row>& rows(const std::string& table) { return tables_[table]; }
    const std::map<Key, Row>& rows(const std::string& table) const;
    bool has(const std::string& table, Key key) const;

    void put(const std::string& table, Key key, const Row& row);
    void set(const std::string& table, Key key, const std::string& column, const Value& value);
    void remove(const std::string& table, Key key);
    bool heldOnce(const std::string& table, Key key, const std::string& column,
                  const Value& value) const;

    // Every editable table as the server has it now.
    static Catalogue read(test_support::PrivateServer& server);

private:
    std::map<std::string, std::map<Key, Row>> tables_;
    std::map<std::string, std::set<Value>> held_;
};

// The catalogue each run starts from: institutes (15 among them), two
// languages, staff, teaching forms, descriptions with rows in all five
// detail tables and one unrestricted user ("k", password "h").
extern const char* const startingCatalogue;
// Empties both databases' tables so that startingCatalogue can be loaded.
extern const char* const emptyCatalogue;

} // namespace model

#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
// Whether `table` is one of the description's five detail lists.
bool isDetail(const std::string& table);
std::string rowName(const std::string& table, Key key);
// The whole number a text holds, or none (not a number, or not only one).
std::optional<Key> wholeKey(std::string_view text);
std::optional<Key> wholeKey(const std::string& text);
std::optional<Key> wholeKey(const Value& value);
// What a new row of `table` holds in the columns nobody set.
Row defaults(const std::string& table);
// What the program puts into a new row of `table` before anybody types:
// a new reading is not basic. NULL for the other columns.
Value newRowValue(const std::string& table, const std::string& column);

// Who wrote a value, and so which values the program may show for a cell:
// after the user's own store the program reads the row back and shows just
// that; a value another client wrote reaches the program only when it reads
// the row again, so until then the former values may show as well.
enum class Origin { User, Other };

// What the database must hold, table by table, and the values each cell may
// show in the program.
class Catalogue {
public:
    std::map<Key, Row>& rows(const std::string& table) { return tables_[table]; }
    const std::map<Key, Row>& rows(const std::string& table) const;
    bool has(const std::string& table, Key key) const;

    void put(const std::string& table, Key key, const Row& row, Origin origin);
    void set(const std::string& table, Key key, const std::string& column, const Value& value,
             Origin origin);
    void remove(const std::string& table, Key key, Origin origin);
    // Whether the program may show `value` for the cell.
    bool showable(const std::string& table, Key key, const std::string& column,
                  const Value& value) const;
    const std::set<Value>& showableValues(const std::string& table, Key key,
                                          const std::string& column) const;
    // Whether the program may still show a row that another client deleted.
    bool removedByOther(const std::string& table, Key key) const;
    // Whether another client added the row (the program may not show it yet).
    bool addedByOther(const std::string& table, Key key) const;

    // Every editable table as the server has it now.
    static Catalogue read(test_support::PrivateServer& server);

private:
    std::map<std::string, std::map<Key, Row>> tables_;
    std::map<std::string, std::set<Value>> showable_;
    std::set<std::string> removedByOther_, addedByOther_; // "table|key"
};

// The catalogue each run starts from: institutes (15 among them), two
// languages, staff, teaching forms, descriptions with rows in all five
// detail tables, and the users of `users()`.
const std::string& startingCatalogue();
// Empties both databases' tables so that startingCatalogue() can be loaded.
extern const char* const emptyCatalogue;

// The keepers who log in: one with every institute, two restricted.
struct User {
    const char* login;
    const char* password;
    std::optional<std::set<long long>> institutes; // none: every institute
};
const std::vector<User>& users();

} // namespace model

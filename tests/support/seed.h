#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rows a test stores before it starts, as statements that name every
// column they fill: a column added to a table later takes its default and
// breaks no test's rows.
namespace test_support::seed {

// One value of a row: a number, a text (quoted here), NULL (nullptr), or an
// SQL expression written as it is (sql("PASSWORD('h')")).
class Value {
public:
    Value(int number) : text_(std::to_string(number)) {}
    Value(double number);
    Value(const char* text) : Value(std::string(text)) {}
    Value(const std::string& text);
    Value(std::nullptr_t) : text_("NULL") {}

    const std::string& text() const { return text_; }

private:
    friend Value sql(std::string expression);
    struct Written {};
    Value(Written, std::string expression) : text_(std::move(expression)) {}

    std::string text_;
};

Value sql(std::string expression);

using Columns = std::vector<std::string_view>;
// A row's values in the order of the columns.
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

// `INSERT INTO table (columns) VALUES rows;`, each row checked to give one
// value a column.
std::string insert(std::string_view table, const Columns& columns, const Rows& rows);

// A table that tests fill: called with the columns a test names, or with
// rows alone, which then give `columns` (names between spaces), in order.
struct Table {
    std::string_view name;
    std::string_view columns;

    std::string operator()(const Columns& named, const Rows& rows) const {
        return insert(name, named, rows);
    }
    std::string operator()(const Rows& rows) const;
};

// The catalogue's tables.
inline constexpr Table jednostki{"dorv.jednostki", "id_j nazwa"};
inline constexpr Table kadra{"dorv.kadra", "ID nazwisko imie"};
inline constexpr Table jezyki{"www.jezyki", "id_jez jezyk"};
inline constexpr Table ects_formy_zajec{"www.ects_formy_zajec", "id forma forma_a"};
inline constexpr Table ects_users{"www.ects_users", "id_user login haslo wersja wlaczac komentarz"};
inline constexpr Table ects_users_upr{"www.ects_users_upr", "id_user id_j"};
inline constexpr Table ects_opis{"www.ects_opis", ""};
inline constexpr Table ects_wyst_wymagan{"www.ects_wyst_wymagan", ""};
inline constexpr Table ects_wyst_form_zalicz{"www.ects_wyst_form_zalicz", ""};
inline constexpr Table ects_wyst_jezyka{"www.ects_wyst_jezyka", ""};
inline constexpr Table ects_wyst_lektury{"www.ects_wyst_lektury", ""};
inline constexpr Table ects_wyst_dodatkowe{"www.ects_wyst_dodatkowe", ""};

// The data layer's own tables (tests/support/platform_schema.sql).
inline constexpr Table course{"platform.course", ""};
inline constexpr Table reading{"platform.reading", ""};
inline constexpr Table form{"platform.form", "id name name_en"};
inline constexpr Table membership{"platform.membership", "user_id group_id"};

} // namespace test_support::seed

namespace test_support {

// `text` as the server's string escaping would write it inside quotes.
std::string escapedForSql(const std::string& text);

} // namespace test_support

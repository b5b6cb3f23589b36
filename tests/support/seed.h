#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The rows a test stores in the catalogue before it starts, as statements
// that name every column they fill: a column added to a table later takes
// its default and breaks no test's rows.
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

using Columns = std::initializer_list<std::string_view>;
// A row's values in the order of the columns.
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

// `INSERT INTO table (columns) VALUES rows;`, each row checked to give one
// value a column.
std::string insert(std::string_view table, Columns columns, const Rows& rows);

// The tables that tests fill whole: a row gives these columns, in this order.
std::string jednostki(const Rows& rows);        // id_j, nazwa
std::string kadra(const Rows& rows);            // ID, nazwisko, imie
std::string jezyki(const Rows& rows);           // id_jez, jezyk
std::string ects_formy_zajec(const Rows& rows); // id, forma, forma_a
std::string ects_users(const Rows& rows);       // id_user, login, haslo, wersja, wlaczac, komentarz
std::string ects_users_upr(const Rows& rows);   // id_user, id_j

// The tables that tests fill in part: the columns are the test's choice.
std::string ects_formy_zajec(Columns columns, const Rows& rows);
std::string ects_opis(Columns columns, const Rows& rows);
std::string ects_wyst_wymagan(Columns columns, const Rows& rows);
std::string ects_wyst_form_zalicz(Columns columns, const Rows& rows);
std::string ects_wyst_jezyka(Columns columns, const Rows& rows);
std::string ects_wyst_lektury(Columns columns, const Rows& rows);
std::string ects_wyst_dodatkowe(Columns columns, const Rows& rows);

// The data layer's own tables (tests/support/platform_schema.sql).
std::string course(Columns columns, const Rows& rows);
std::string reading(Columns columns, const Rows& rows);
std::string form(const Rows& rows);       // id, name, name_en
std::string membership(const Rows& rows); // user_id, group_id

} // namespace test_support::seed

namespace test_support {

// `text` as the server's string escaping would write it inside quotes.
std::string escapedForSql(const std::string& text);

} // namespace test_support

#include "tests/support/seed.h"

#include "tests/support/test_server.h"

#include <charconv>
#include <stdexcept>

namespace test_support {

std::string escapedForSql(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\x1a':
            out += "\\Z";
            break;
        case '\\':
        case '\'':
        case '"':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

namespace seed {

Value::Value(double number) {
    char digits[32];
    text_.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

Value::Value(const std::string& text) : text_("'" + escapedForSql(text) + "'") {}

Value sql(std::string expression) { return Value(Value::Written{}, std::move(expression)); }

std::string insert(std::string_view table, Columns columns, const Rows& rows) {
    std::string sql = "INSERT INTO " + std::string(table) + " (";
    for (const std::string_view& column : columns) {
        if (&column != columns.begin())
            sql += ", ";
        sql += "`" + std::string(column) + "`";
    }
    sql += ") VALUES ";
    std::size_t n = 0;
    for (const Row& row : rows) {
        if (row.size() != columns.size())
            throw std::invalid_argument("a row of " + std::string(table) + " gives " +
                                        std::to_string(row.size()) + " values for " +
                                        std::to_string(columns.size()) + " columns");
        sql += n++ ? ", (" : "(";
        for (std::size_t v = 0; v < row.size(); ++v)
            sql += (v ? ", " : "") + row[v].text();
        sql += ")";
    }
    return sql + ";";
}

std::string jednostki(const Rows& rows) {
    return insert("dorv.jednostki", {"id_j", "nazwa"}, rows);
}
std::string kadra(const Rows& rows) {
    return insert("dorv.kadra", {"ID", "nazwisko", "imie"}, rows);
}
std::string jezyki(const Rows& rows) { return insert("www.jezyki", {"id_jez", "jezyk"}, rows); }
std::string ects_formy_zajec(const Rows& rows) {
    return ects_formy_zajec({"id", "forma", "forma_a"}, rows);
}
std::string ects_users(const Rows& rows) {
    return insert("www.ects_users", {"id_user", "login", "haslo", "wersja", "wlaczac", "komentarz"},
                  rows);
}
std::string ects_users_upr(const Rows& rows) {
    return insert("www.ects_users_upr", {"id_user", "id_j"}, rows);
}

std::string ects_formy_zajec(Columns columns, const Rows& rows) {
    return insert("www.ects_formy_zajec", columns, rows);
}
std::string ects_opis(Columns columns, const Rows& rows) {
    return insert("www.ects_opis", columns, rows);
}
std::string ects_wyst_wymagan(Columns columns, const Rows& rows) {
    return insert("www.ects_wyst_wymagan", columns, rows);
}
std::string ects_wyst_form_zalicz(Columns columns, const Rows& rows) {
    return insert("www.ects_wyst_form_zalicz", columns, rows);
}
std::string ects_wyst_jezyka(Columns columns, const Rows& rows) {
    return insert("www.ects_wyst_jezyka", columns, rows);
}
std::string ects_wyst_lektury(Columns columns, const Rows& rows) {
    return insert("www.ects_wyst_lektury", columns, rows);
}
std::string ects_wyst_dodatkowe(Columns columns, const Rows& rows) {
    return insert("www.ects_wyst_dodatkowe", columns, rows);
}

std::string course(Columns columns, const Rows& rows) {
    return insert(std::string(platformDatabase) + ".course", columns, rows);
}
std::string reading(Columns columns, const Rows& rows) {
    return insert(std::string(platformDatabase) + ".reading", columns, rows);
}
std::string form(const Rows& rows) {
    return insert(std::string(platformDatabase) + ".form", {"id", "name", "name_en"}, rows);
}
std::string membership(const Rows& rows) {
    return insert(std::string(platformDatabase) + ".membership", {"user_id", "group_id"}, rows);
}

} // namespace seed

} // namespace test_support

#include "tests/model/catalogue.h"

#include "tests/support/private_server.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace model {

namespace {

ColumnDef text(const char* name, int max) { return {name, Kind::Text, max}; }
ColumnDef longText(const char* name) { return {name, Kind::Text, 65535, true}; }
ColumnDef integer(const char* name) { return {name, Kind::Integer}; }

std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::optional<long long> wholeNumber(const std::string& s) {
    long long v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// DECIMAL(5,1): up to four digits before the point and one after.
std::optional<long long> tenths(const std::string& s) {
    std::string digits = s;
    std::size_t point = s.find('.');
    if (point != std::string::npos) {
        if (point + 2 != s.size())
            return std::nullopt;
        digits = s.substr(0, point) + s.substr(point + 1);
    } else {
        digits += "0";
    }
    if (digits.empty() || digits == "-" || digits.find('+') != std::string::npos)
        return std::nullopt;
    auto v = wholeNumber(digits);
    if (!v || *v > 99999 || *v < -99999)
        return std::nullopt;
    return v;
}

} // namespace

const ColumnDef& TableDef::column(const std::string& name) const {
    for (const ColumnDef& c : columns)
        if (c.name == name)
            return c;
    throw std::logic_error("no column " + name + " in " + this->name);
}

const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> all{
        {"ects_opis",
         "id_opisu",
         {integer("id_instytutu"),
          integer("id_jez"),
          text("nazwa", 255),
          text("kod_przedmiotu", 50),
          text("typ_przedmiotu", 100),
          text("poziom", 100),
          integer("sem"),
          integer("punkty"),
          {"punkty_za_przedmiot", Kind::Decimal},
          integer("wykladowca"),
          longText("cele"),
          longText("tresci"),
          integer("semestr"),
          integer("lato_zima"),
          integer("forma_zajec"),
          integer("archiwalny")}},
        {"ects_wyst_wymagan", "id", {integer("id_opisu"), text("wymaganie", 1000)}},
        {"ects_wyst_form_zalicz", "id", {integer("id_opisu"), text("forma", 1000)}},
        {"ects_wyst_jezyka", "id", {integer("id_opisu"), text("jezyk", 255)}},
        {"ects_wyst_lektury",
         "id",
         {integer("id_opisu"), text("lektura", 1000), integer("podstawowa")}},
        {"ects_wyst_dodatkowe", "id", {integer("id_opisu"), text("dodatkowe", 1000)}},
        {"ects_formy_zajec", "id", {text("forma", 255), text("forma_a", 255)}},
    };
    return all;
}

const TableDef& table(const std::string& name) {
    for (const TableDef& t : tables())
        if (t.name == name)
            return t;
    throw std::logic_error("no table " + name);
}

std::string refusal(const ColumnDef& column, const Value& value) {
    if (!value)
        return "";
    const std::string& v = *value;
    switch (column.kind) {
    case Kind::Text:
        if (column.bytes ? v.size() > std::size_t(column.maxChars)
                         : characters(v) > std::size_t(column.maxChars))
            return std::to_string(characters(v)) + " characters for a column of " +
                   std::to_string(column.maxChars);
        return "";
    case Kind::Integer: {
        auto n = wholeNumber(v);
        if (!n)
            return "'" + v + "' is not a whole number";
        if (*n > 2147483647LL || *n < -2147483648LL)
            return v + " is out of the column's range";
        if (column.name == "lato_zima" || column.name == "archiwalny" ||
            column.name == "podstawowa")
            if (*n > 127 || *n < -128)
                return v + " is out of the column's range";
        return "";
    }
    case Kind::Decimal:
        return tenths(v) ? "" : "'" + v + "' is not a number of the form 1234.5";
    }
    return "";
}

Value canonical(const ColumnDef& column, const Value& value) {
    if (!value || column.kind == Kind::Text)
        return value;
    if (column.kind == Kind::Integer) {
        auto n = wholeNumber(*value);
        return n ? Value(std::to_string(*n)) : value;
    }
    auto t = tenths(*value);
    if (!t)
        return value;
    long long whole = *t / 10, tenth = *t % 10;
    std::string sign = *t < 0 ? "-" : "";
    return sign + std::to_string(whole < 0 ? -whole : whole) + "." +
           std::to_string(tenth < 0 ? -tenth : tenth);
}

bool same(const ColumnDef& column, const Value& a, const Value& b) {
    return canonical(column, a) == canonical(column, b);
}

std::string show(const Value& value) {
    if (!value)
        return "NULL";
    std::string out = "'";
    for (unsigned char c : *value) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    if (out.size() > 160)
        out = out.substr(0, 120) + "...(" + std::to_string(value->size()) + " bytes)";
    return out + "'";
}

const std::map<Key, Row>& Catalogue::rows(const std::string& table) const {
    static const std::map<Key, Row> none;
    auto t = tables_.find(table);
    return t == tables_.end() ? none : t->second;
}

bool Catalogue::has(const std::string& table, Key key) const { return rows(table).count(key) > 0; }

namespace {
std::string cell(const std::string& table, Key key, const std::string& column) {
    return table + "|" + std::to_string(key) + "|" + column;
}
} // namespace

void Catalogue::put(const std::string& table, Key key, const Row& row) {
    tables_[table][key] = row;
    for (const auto& [column, value] : row)
        held_[cell(table, key, column)].insert(value);
}

void Catalogue::set(const std::string& table, Key key, const std::string& column,
                    const Value& value) {
    tables_[table][key][column] = value;
    held_[cell(table, key, column)].insert(value);
}

void Catalogue::remove(const std::string& table, Key key) { tables_[table].erase(key); }

bool Catalogue::heldOnce(const std::string& table, Key key, const std::string& column,
                         const Value& value) const {
    auto h = held_.find(cell(table, key, column));
    if (h == held_.end())
        return false;
    const ColumnDef& c = model::table(table).column(column);
    for (const Value& v : h->second)
        if (same(c, v, value) || (!v && value && value->empty()) || (!value && v && v->empty()))
            return true;
    return false;
}

Catalogue Catalogue::read(test_support::PrivateServer& server) {
    Catalogue c;
    for (const TableDef& t : tables()) {
        std::string select = "SELECT `" + t.key + "`";
        for (const ColumnDef& col : t.columns)
            select += ", `" + col.name + "`";
        auto rows = server.rows(select + " FROM www.`" + t.name + "`");
        c.tables_[t.name];
        for (const auto& r : rows) {
            Row row;
            for (std::size_t i = 0; i < t.columns.size(); ++i)
                row[t.columns[i].name] = r[i + 1];
            c.put(t.name, std::stoll(*r[0]), row);
        }
    }
    return c;
}

// TRUNCATE starts the keys afresh, so that a seed gives the same keys in a
// run of its own as among other runs.
const char* const emptyCatalogue =
    "TRUNCATE dorv.jednostki; TRUNCATE dorv.kadra; TRUNCATE www.jezyki;"
    "TRUNCATE www.ects_opis; TRUNCATE www.ects_wyst_wymagan;"
    "TRUNCATE www.ects_wyst_form_zalicz; TRUNCATE www.ects_wyst_jezyka;"
    "TRUNCATE www.ects_wyst_lektury; TRUNCATE www.ects_wyst_dodatkowe;"
    "TRUNCATE www.ects_formy_zajec; TRUNCATE www.ects_users; TRUNCATE www.ects_users_upr;";

// Every text differs from every other, so that a value shown or stored for
// the wrong row is told apart.
const char* const startingCatalogue =
    "INSERT INTO dorv.jednostki VALUES (1, 'Instytut Politechniczny'), (3, 'Instytut Matematyki'),"
    " (7, 'Instytut Filologii'), (15, 'Instytut Języków Obcych');"
    "INSERT INTO dorv.kadra VALUES (101, 'Nowak', 'Jan'), (102, 'Adamska', 'Ewa'),"
    " (103, 'Zieliński', 'Piotr');"
    "INSERT INTO www.jezyki VALUES (1, 'Polski'), (2, 'Angielski');"
    "INSERT INTO www.ects_formy_zajec VALUES (1, 'wykład', 'lecture'), (2, 'ćwiczenia', 'classes'),"
    " (3, 'laboratorium', 'laboratory');"
    "INSERT INTO www.ects_opis (id_opisu, id_instytutu, id_jez, nazwa, kod_przedmiotu,"
    " typ_przedmiotu, poziom, sem, punkty, punkty_za_przedmiot, wykladowca, cele, tresci,"
    " lato_zima, forma_zajec, archiwalny) VALUES"
    " (1, 1, 1, 'Bazy danych', 'BD', 'obowiązkowy', 'I stopień', 3, 5, 5.0, 101,"
    "  'Cele baz', 'Treści baz', 1, 1, 0),"
    " (2, 1, 2, 'Databases', 'DB-EN', 'compulsory', 'first cycle', 3, 4, 4.5, 102,"
    "  'Aims of databases', 'Contents of databases', 0, 2, 0),"
    " (3, 1, 1, 'Sieci komputerowe', 'SK', 'wybieralny', 'II stopień', 5, 3, NULL, 103,"
    "  NULL, 'Treści sieci', 1, 3, 0),"
    " (4, 1, 1, 'Stara grafika', 'GR-OLD', 'wybieralny', 'I stopień', 6, 2, 2.0, NULL,"
    "  'Cele grafiki', NULL, NULL, 1, 1),"
    " (5, 3, 1, 'Algebra liniowa', 'ALG', 'obowiązkowy', 'I stopień', 1, 6, 6.0, 101,"
    "  'Cele algebry', 'Treści algebry', 1, 2, 0),"
    " (6, 3, 2, 'Linear algebra', 'ALG-EN', 'compulsory', 'first cycle', 1, 6, 6.0, 102,"
    "  'Aims of algebra', 'Contents of algebra', 1, 2, 0),"
    " (7, 3, 1, 'Analiza matematyczna', 'AM', 'obowiązkowy', 'I stopień', 2, 7, NULL, NULL,"
    "  'Cele analizy', 'Treści analizy', 0, 1, 0),"
    " (8, 3, 1, 'Topologia', 'TOP', 'wybieralny', 'II stopień', 4, 4, 4.0, 103,"
    "  'Cele topologii', 'Treści topologii', 0, 1, 1),"
    " (9, 7, 1, 'Poetyka', 'POE', 'obowiązkowy', 'I stopień', 1, 3, 3.0, 101,"
    "  'Cele poetyki', 'Treści poetyki', 1, 1, 0),"
    " (10, 7, 2, 'Poetics', 'POE-EN', 'compulsory', 'first cycle', 1, 3, 3.0, 101,"
    "  'Aims of poetics', 'Contents of poetics', 1, 1, 0);"
    "INSERT INTO www.ects_wyst_wymagan (id, id_opisu, wymaganie) VALUES"
    " (1, 1, 'Podstawy programowania'), (2, 1, 'Logika'), (3, 2, 'Programming basics'),"
    " (4, 5, 'Matematyka szkolna'), (5, 9, 'Język polski');"
    "INSERT INTO www.ects_wyst_form_zalicz (id, id_opisu, forma) VALUES"
    " (1, 1, 'Egzamin pisemny'), (2, 2, 'Written exam'), (3, 3, 'Projekt sieci'),"
    " (4, 5, 'Kolokwium algebry'), (5, 7, 'Egzamin ustny');"
    "INSERT INTO www.ects_wyst_jezyka (id, id_opisu, jezyk) VALUES"
    " (1, 1, 'polski'), (2, 2, 'angielski'), (3, 6, 'English'), (4, 9, 'polski (poetyka)');"
    "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura, podstawowa) VALUES"
    " (1, 1, 'Date', 1), (2, 1, 'Ullman', 0), (3, 2, 'Date (en)', 1), (4, 3, 'Tanenbaum', 1),"
    " (5, 5, 'Kostrikin', 1), (6, 10, 'Culler', NULL);"
    "INSERT INTO www.ects_wyst_dodatkowe (id, id_opisu, dodatkowe) VALUES"
    " (1, 1, 'Sala 101'), (2, 3, 'Laboratorium 12'), (3, 5, 'Konsultacje we wtorki'),"
    " (4, 8, 'Zajęcia wygaszane');"
    "INSERT INTO www.ects_users VALUES (1, 'k', PASSWORD('h'), '2.1', 1, '');";

} // namespace model

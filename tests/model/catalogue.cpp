/*
 * Models in memory what the database tables hold and which values a window may show for each cell.
 * The table definitions drive the rest: refusal and canonical judge and normalise a value by its
 * column, and Catalogue::read builds its queries from them. Changes enter through put, set and
 * remove with an origin: a user's write leaves one showable value, while another's write adds to
 * those already there. The SQL texts at the end empty the server's tables and fill them with the
 * rows and accounts that a run starts from.
 */
#include "tests/model/catalogue.h"

#include "tests/support/private_server.h"
#include "tests/support/seed.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace model {

namespace {

ColumnDef text(const char* name, int max) { return {name, Kind::Text, max}; }
// The last flag makes refusal measure the limit in bytes, not characters: "ż" takes two of the
// 65535.
ColumnDef longText(const char* name) { return {name, Kind::Text, 65535, true}; }
ColumnDef integer(const char* name) { return {name, Kind::Integer}; }

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "jaźń" has
// six bytes and gives 4.
std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The whole text must be the number. from_chars skips no spaces and takes no plus sign, so "", "
// 5", "+5" and "12x" all give nothing, as does a number too large for long long; "007" gives 7.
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
        // Just one character may follow the point: in "2.5" the point is at 1 and the size is 3.
        // "2." and "2.55" fail here.
        if (point + 2 != s.size())
            return std::nullopt;
        digits = s.substr(0, point) + s.substr(point + 1);
    } else {
        // Both branches lead to a count of tenths, which avoids floating point: "2.5" becomes
        // "25", and "12" becomes "120".
        digits += "0";
    }
    if (digits.empty() || digits == "-" || digits.find('+') != std::string::npos)
        return std::nullopt;
    auto v = wholeNumber(digits);
    // 99999 tenths is 9999.9, the largest value of the column. "10000" becomes 100000 and is
    // turned down.
    if (!v || *v > 99999 || *v < -99999)
        return std::nullopt;
    return v;
}

} // namespace

// An unknown name throws, since it is a mistake in the calling code and not in the data. The key
// is not among the columns, so asking ects_opis for id_opisu throws too, while the detail tables
// have it as an ordinary column.
const ColumnDef& TableDef::column(const std::string& name) const {
    for (const ColumnDef& c : columns)
        if (c.name == name)
            return c;
    throw std::logic_error("no column " + name + " in " + this->name);
}

// Built once and never changed, so references to its tables and columns stay valid for the whole
// run. The key is named apart from the columns; in the detail tables id_opisu is the number of the
// description a row belongs to.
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

// Gives the reason why the column cannot take the value, or "" when it can. NULL is accepted for
// every column. typeInto relies on the empty answer to decide whether a number typed with a comma
// is stored with a point.
std::string refusal(const ColumnDef& column, const Value& value) {
    if (!value)
        return "";
    const std::string& v = *value;
    switch (column.kind) {
    case Kind::Text:
        // A column of 255 characters takes 255 times "ż", although that is 510 bytes; in a long
        // text the same letters count double.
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
        // These three columns have the range of a signed byte, narrower than the check above: 200
        // passes there and is refused here.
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

// Gives one spelling to numbers that are equal: "007" becomes "7" in a whole number column, and
// "3" becomes "3.0" in a decimal one. Texts, NULL and what cannot be read as a number come back
// unchanged, so different unreadable values stay different.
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
    // The sign comes from the count of tenths, because the whole part can lose it: "-0.5" is -5
    // tenths, which divides into 0 and -5. Each part is then written without its own sign.
    long long whole = *t / 10, tenth = *t % 10;
    std::string sign = *t < 0 ? "-" : "";
    return sign + std::to_string(whole < 0 ? -whole : whole) + "." +
           std::to_string(tenth < 0 ? -tenth : tenth);
}

// NULL equals only NULL, so an empty text and NULL are different values.
bool same(const ColumnDef& column, const Value& a, const Value& b) {
    return canonical(column, a) == canonical(column, b);
}

std::string show(const Value& value) {
    if (!value)
        return "NULL";
    std::string out = "'";
    // Read as unsigned, so that the bytes of letters such as "ż" lie above 0x7f and pass
    // unchanged; as negative numbers they would be taken for control characters.
    for (unsigned char c : *value) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    // The length is taken after escaping: 40 line breaks become 160 characters, 161 with the
    // quote, and are cut. The size named is that of the value itself.
    if (out.size() > 160)
        out = out.substr(0, 120) + "...(" + std::to_string(value->size()) + " bytes)";
    return out + "'";
}

// Decided by exclusion: a name that is neither of these two counts as a detail table, even one
// that tables() does not know.
bool isDetail(const std::string& table) {
    return table != "ects_opis" && table != "ects_formy_zajec";
}

std::string rowName(const std::string& table, Key key) {
    return table + "[" + std::to_string(key) + "]";
}

std::optional<Key> wholeKey(std::string_view text) {
    Key k = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), k);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return k;
}

// Needed beside the other two: a std::string converts equally well to a string_view and to a
// Value, and the call would be ambiguous without an exact match.
std::optional<Key> wholeKey(const std::string& text) { return wholeKey(std::string_view(text)); }

std::optional<Key> wholeKey(const Value& value) {
    return value ? wholeKey(std::string_view(*value)) : std::nullopt;
}

// A table with no entry gives a shared empty map, so that a const call can return a reference
// without adding anything.
const std::map<Key, Row>& Catalogue::rows(const std::string& table) const {
    static const std::map<Key, Row> none;
    auto t = tables_.find(table);
    return t == tables_.end() ? none : t->second;
}

bool Catalogue::has(const std::string& table, Key key) const { return rows(table).count(key) > 0; }

namespace {
// Names one cell, as in "ects_opis|5|nazwa", for the map of showable values; rowId names a row for
// the two sets of rows changed by others.
std::string cell(const std::string& table, Key key, const std::string& column) {
    return table + "|" + std::to_string(key) + "|" + column;
}
std::string rowId(const std::string& table, Key key) { return table + "|" + std::to_string(key); }
} // namespace

Value newRowValue(const std::string& table, const std::string& column) {
    if (table == "ects_wyst_lektury" && column == "podstawowa")
        return "0";
    return std::nullopt;
}

// Holds every column of the table, NULL unless stated. archiwalny is set here and not in
// newRowValue, so the two differ for a new description.
Row defaults(const std::string& table) {
    Row row;
    for (const ColumnDef& c : model::table(table).columns)
        row[c.name] = newRowValue(table, c.name);
    if (table == "ects_opis")
        row["archiwalny"] = "0";
    return row;
}

void Catalogue::put(const std::string& table, Key key, const Row& row, Origin origin) {
    // Asked before the row is stored, for afterwards has would always be true. Another's change to
    // a row already present is no addition.
    if (origin == Origin::Other && !has(table, key))
        addedByOther_.insert(rowId(table, key));
    tables_[table][key] = row;
    for (const auto& [column, value] : row)
        set(table, key, column, value, origin);
}

// After the user writes "X" only "X" may be shown; when another then writes "Y", both may, since a
// window can still hold the earlier value. The table keeps the value as given, the set its
// canonical form. A missing row is created here without being marked as added by another.
void Catalogue::set(const std::string& table, Key key, const std::string& column,
                    const Value& value, Origin origin) {
    tables_[table][key][column] = value;
    std::set<Value>& values = showable_[cell(table, key, column)];
    if (origin == Origin::User)
        values.clear();
    values.insert(canonical(model::table(table).column(column), value));
}

// The showable values of the removed row are kept, so its cells can still be judged after it is
// gone. The mark of a removal by another is not taken back when the key is put again.
void Catalogue::remove(const std::string& table, Key key, Origin origin) {
    tables_[table].erase(key);
    if (origin == Origin::Other)
        removedByOther_.insert(rowId(table, key));
}

// A cell never written has no showable value, not even NULL. Numbers match in any spelling that
// canonical brings together.
bool Catalogue::showable(const std::string& table, Key key, const std::string& column,
                         const Value& value) const {
    auto h = showable_.find(cell(table, key, column));
    return h != showable_.end() &&
           h->second.count(canonical(model::table(table).column(column), value)) > 0;
}

const std::set<Value>& Catalogue::showableValues(const std::string& table, Key key,
                                                 const std::string& column) const {
    static const std::set<Value> none;
    auto h = showable_.find(cell(table, key, column));
    return h == showable_.end() ? none : h->second;
}

bool Catalogue::removedByOther(const std::string& table, Key key) const {
    return removedByOther_.count(rowId(table, key)) > 0;
}

bool Catalogue::addedByOther(const std::string& table, Key key) const {
    return addedByOther_.count(rowId(table, key)) > 0;
}

Catalogue Catalogue::read(test_support::PrivateServer& server) {
    Catalogue c;
    for (const TableDef& t : tables()) {
        // The key is selected first and the columns follow in the order of the definition, which
        // is why column i is found at r[i + 1] below.
        std::string select = "SELECT `" + t.key + "`";
        for (const ColumnDef& col : t.columns)
            select += ", `" + col.name + "`";
        auto rows = server.rows(select + " FROM www.`" + t.name + "`");
        c.tables_[t.name];
        for (const auto& r : rows) {
            Row row;
            for (std::size_t i = 0; i < t.columns.size(); ++i)
                row[t.columns[i].name] = r[i + 1];
            // Read as the user's own, so that each cell starts with one showable value and no row
            // counts as added by another.
            c.put(t.name, std::stoll(*r[0]), row, Origin::User);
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

// Every text and every number differs from row to row, so that a value
// shown or stored for the wrong row is told apart.
const std::string& startingCatalogue() {
    namespace seed = test_support::seed;
    // Values stand in the order of each column list, so a column moved there must be moved in
    // every row. Descriptions 1 to 4 belong to institute 1, 5 to 8 to institute 3, 9 and 10 to
    // institute 7, and institute 15 has none. Numbers 4 and 8 are archived, and some cells are
    // NULL so that empty boxes occur too.
    static const std::string sql =
        seed::jednostki({{1, "Instytut Politechniczny"},
                         {3, "Instytut Matematyki"},
                         {7, "Instytut Filologii"},
                         {15, "Instytut Języków Obcych"}}) +
        seed::kadra({{101, "Nowak", "Jan"},
                     {102, "Adamska", "Ewa"},
                     {103, "Zieliński", "Piotr"},
                     {104, "Kowalczyk", "Anna"},
                     {105, "Wiśniewski", "Tomasz"},
                     {106, "Lewandowska", "Maria"},
                     {107, "Dąbrowski", "Paweł"},
                     {108, "Mazur", "Zofia"},
                     {109, "Krawczyk", "Adam"},
                     {110, "Pawlak", "Ola"}}) +
        seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
        seed::ects_formy_zajec({{1, "wykład", "lecture"},
                                {2, "ćwiczenia", "classes"},
                                {3, "laboratorium", "laboratory"},
                                {4, "seminarium", "seminar"},
                                {5, "projekt", "project"},
                                {6, "konwersatorium", "discussion class"},
                                {7, "lektorat", "language course"},
                                {8, "warsztaty", "workshop"},
                                {9, "praktyka", "placement"},
                                {10, "e-learning", "online"}}) +
        seed::ects_opis(
            {"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "typ_przedmiotu",
             "poziom", "sem", "punkty", "punkty_za_przedmiot", "wykladowca", "cele", "tresci",
             "semestr", "lato_zima", "forma_zajec", "archiwalny"},
            {{1, 1, 1, "Bazy danych", "BD", "obowiązkowy", "I stopień", 1, 2, 2.5, 101, "Cele baz",
              "Treści baz", 21, 1, 1, 0},
             {2, 1, 2, "Databases", "DB-EN", "compulsory", "first cycle", 2, 3, 3.5, 102,
              "Aims of databases", "Contents of databases", 22, 0, 2, 0},
             {3, 1, 1, "Sieci komputerowe", "SK", "wybieralny", "II stopień", 3, 4, nullptr, 103,
              nullptr, "Treści sieci", 23, 1, 3, 0},
             {4, 1, 1, "Stara grafika", "GR-OLD", "fakultatywny", "I stopień (stary)", 4, 5, 5.5,
              nullptr, "Cele grafiki", nullptr, nullptr, nullptr, 4, 1},
             {5, 3, 1, "Algebra liniowa", "ALG", "obowiązkowy (mat.)", "I stopień (mat.)", 5, 6,
              6.5, 104, "Cele algebry", "Treści algebry", 25, 1, 5, 0},
             {6, 3, 2, "Linear algebra", "ALG-EN", "compulsory (maths)", "first cycle (maths)", 6,
              7, 7.5, 105, "Aims of algebra", "Contents of algebra", 26, 1, 6, 0},
             {7, 3, 1, "Analiza matematyczna", "AM", "podstawowy", "I stopień (analiza)", 7, 8,
              nullptr, nullptr, "Cele analizy", "Treści analizy", 27, 0, 7, 0},
             {8, 3, 1, "Topologia", "TOP", "specjalistyczny", "II stopień (mat.)", 8, 9, 9.5, 106,
              "Cele topologii", "Treści topologii", 28, 0, 8, 1},
             {9, 7, 1, "Poetyka", "POE", "kierunkowy", "I stopień (fil.)", 9, 10, 10.5, 107,
              "Cele poetyki", "Treści poetyki", 29, 1, 9, 0},
             {10, 7, 2, "Poetics", "POE-EN", "major", "first cycle (philology)", 10, 11, 11.5, 108,
              "Aims of poetics", "Contents of poetics", 30, 1, 10, 0}}) +
        seed::ects_wyst_wymagan({"id", "id_opisu", "wymaganie"}, {{1, 1, "Podstawy programowania"},
                                                                  {2, 1, "Logika"},
                                                                  {3, 2, "Programming basics"},
                                                                  {4, 5, "Matematyka szkolna"},
                                                                  {5, 9, "Język polski"}}) +
        seed::ects_wyst_form_zalicz({"id", "id_opisu", "forma"}, {{1, 1, "Egzamin pisemny"},
                                                                  {2, 2, "Written exam"},
                                                                  {3, 3, "Projekt sieci"},
                                                                  {4, 5, "Kolokwium algebry"},
                                                                  {5, 7, "Egzamin ustny"}}) +
        seed::ects_wyst_jezyka({"id", "id_opisu", "jezyk"}, {{1, 1, "polski"},
                                                             {2, 2, "angielski"},
                                                             {3, 6, "English"},
                                                             {4, 9, "polski (poetyka)"}}) +
        seed::ects_wyst_lektury({"id", "id_opisu", "lektura", "podstawowa"},
                                {{1, 1, "Date", 1},
                                 {2, 1, "Ullman", 0},
                                 {3, 2, "Date (en)", 1},
                                 {4, 3, "Tanenbaum", 1},
                                 {5, 5, "Kostrikin", 1},
                                 {6, 10, "Culler", nullptr}}) +
        seed::ects_wyst_dodatkowe({"id", "id_opisu", "dodatkowe"}, {{1, 1, "Sala 101"},
                                                                    {2, 3, "Laboratorium 12"},
                                                                    {3, 5, "Konsultacje we wtorki"},
                                                                    {4, 8, "Zajęcia wygaszane"}}) +
        seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""},
                          {2, "r", seed::sql("PASSWORD('h')"), nullptr, nullptr, nullptr},
                          {3, "s", seed::sql("PASSWORD('h')"), nullptr, nullptr, nullptr}}) +
        seed::ects_users_upr({{2, 1}, {2, 3}, {3, 7}, {3, 15}});
    return sql;
}

// Must agree with the accounts seeded above: the sets repeat the pairs in ects_users_upr, 1 and 3
// for "r", 7 and 15 for "s". "k" has no pairs there and no set here, which is different from an
// empty set.
const std::vector<User>& users() {
    static const std::vector<User> all{
        {"k", "h", std::nullopt},
        {"r", "h", std::set<long long>{1, 3}},
        {"s", "h", std::set<long long>{7, 15}},
    };
    return all;
}

} // namespace model

/*
 * Checks how the course list is put together and kept in step with a live database. The plain
 * tests compare generated SQL and search patterns as text, while the fixture tests seed a server,
 * start the data module, rebuild the list through buduj_liste_opisow and read back the keys in row
 * order. A rebuild combines the filter fields with the institute rights last given to
 * ustaw_uprawnienia, so rights have to be set before the rebuild that should obey them. The
 * module's datasets are shared state: a rebuild can leave the unit table filtered and the list
 * closed, and several tests look at exactly that.
 */
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/postep.h"
#include "platform/db/database_error.h"
#include "tests/support/data_module_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

using namespace platform::db;
using Names = std::vector<std::string>;
namespace seed = test_support::seed;

namespace {

// Rows are chosen so that each one drops out for its own reason. Keys 0 and -4 fail the base
// condition id_opisu > 0. Rows 6 and 7 have a null and a negative archiwalny, so neither "= 0" nor
// ">= 0" selects them, while 3 and 5 appear just when archival rows are wanted.
// NO_AUTO_VALUE_ON_ZERO makes MySQL store key 0 as given instead of generating the next number; it
// is taken off again afterwards. Units and languages are inserted out of key order so that a test
// can see sorting. User 2's unit 99 has no row among the units.
const std::string catalogue =
    seed::jednostki({{7, "Instytut Filologii"},
                     {3, "Instytut O'Neilla"},
                     {1, "Instytut Politechniczny"},
                     {9, "Studium"}}) +
    seed::jezyki({{2, "Angielski"}, {1, "Polski"}}) +
    "SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO');" +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                     "punkty", "archiwalny"},
                    {{1, 3, 1, "Bazy", "BD", 3, 5, 0},
                     {2, 3, 2, "Databases", "BD", 3, 4, 0},
                     {3, 3, 1, "Algebra", "ALG", 1, 6, 1},
                     {4, 7, 1, "Poetyka", "POE", 1, 3, 0},
                     {5, 3, 1, "Analiza", "AM", 1, 6, 2},
                     {6, 3, 1, "Bez flagi", "X", 1, 1, nullptr},
                     {7, 3, 1, "Ujemna", "Y", 1, 1, -1},
                     {0, 3, 1, "Zero", "Z", 1, 1, 0},
                     {-4, 3, 1, "Minus", "M", 1, 1, 0}}) +
    "SET SESSION sql_mode = REPLACE(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO', '');" +
    seed::ects_users_upr({{1, 9}, {1, 3}, {2, 99}});

// Gives each test the seeded catalogue and a running data module m.
class ListaOpisow : public DataModuleFixture {
protected:
    // The rows go in before the module starts, so whatever it opens on starting already finds
    // them.
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        startDataModule();
    }
    // Collects the keys in the order the list shows them, so comparisons cover sorting too. It
    // walks the list's own cursor to the end; a test that then needs a certain row has to move
    // there itself.
    std::vector<int> listed() {
        std::vector<int> keys;
        for (m->ZQ_ects_opis.first(); !m->ZQ_ects_opis.eof(); m->ZQ_ects_opis.next())
            keys.push_back(m->ZQ_ects_opis.field("id_opisu").asInteger());
        return keys;
    }
    // Returns the user's permission rows as an open query, empty for a user without any. The query
    // is given a pointer to m's connection, so it must be destroyed before the module; locals of a
    // test body are.
    std::unique_ptr<Query> permissions(int user) {
        auto q = std::make_unique<Query>();
        q->setConnection(&m->Connection_www);
        q->setSql("select * from ects_users_upr where id_user = " + std::to_string(user));
        q->open();
        return q;
    }
};

// The list's read is zapytanie_bazowe, with whatever it is given after AND;
// the list narrows it to the columns it shows first, whatever its conditions.
TEST(TekstListy, TheBaseIsZapytanieBazoweAndConditionsFollowIt) {
    EXPECT_EQ(odczyt_opisow().sql(), zapytanie_bazowe);
    EXPECT_EQ(odczyt_opisow({"sem = :sem", "id_jez = 2"}, "`nazwa` ASC").sql(),
              std::string(zapytanie_bazowe) +
                  " AND sem = :sem AND id_jez = 2 ORDER BY `nazwa` ASC");
    // A column list passed to sql() replaces the selected columns and keeps the WHERE clause.
    // Since the base already ends in a condition, further ones can simply be appended with AND.
    EXPECT_EQ(odczyt_opisow().sql("`id_opisu`"),
              "SELECT `id_opisu` FROM `ects_opis` WHERE id_opisu > 0");
}

// Conditions come in a fixed order: institute, rights, language, semester, archival, then the
// sort. Numbers of institutes and languages are written into the text, whereas the semester is
// just a flag that adds the :sem parameter, whose value is bound separately.
TEST(TekstListy, ConditionsInTheirOrder) {
    const std::string base = zapytanie_bazowe;
    using Rights = std::optional<std::vector<int>>;
    // Unset and empty differ here. Institute 0 still yields "id_instytutu = 0", while an unset one
    // yields no condition. Unset rights restrict nothing, but an empty set of rights gives "AND
    // FALSE", because "IN ()" is not valid MySQL and leaving the condition out would show every
    // institute. A chosen institute does not replace the rights: 7 with rights {3} keeps both
    // conditions, which no row can meet.
    struct Case {
        std::optional<int> institute;
        Rights rights;
        std::optional<int> language;
        bool semester, archival;
        const char* sort;
        std::string expected;
    } cases[] = {
        {{}, {}, {}, false, false, "", base + " AND archiwalny = 0"},
        {{}, {}, {}, false, true, "", base + " AND archiwalny >= 0"},
        {3,
         {},
         2,
         true,
         false,
         "nazwa",
         base + " AND id_instytutu = 3 AND id_jez = 2 AND sem = :sem AND archiwalny = 0"
                " ORDER BY `nazwa` ASC"},
        {0,
         {},
         {},
         false,
         true,
         "punkty",
         base + " AND id_instytutu = 0 AND archiwalny >= 0"
                " ORDER BY `punkty` ASC"},
        {{}, {}, 1, true, true, "", base + " AND id_jez = 1 AND sem = :sem AND archiwalny >= 0"},
        {{},
         Rights{{3, 9}},
         {},
         false,
         false,
         "",
         base + " AND id_instytutu IN (3,9) AND archiwalny = 0"},
        {7, Rights{{3}}, 1, false, false, "",
         base + " AND id_instytutu = 7 AND id_instytutu IN (3) AND id_jez = 1 AND archiwalny = 0"},
        {{},
         Rights{std::vector<int>{}},
         {},
         false,
         true,
         "",
         base + " AND FALSE AND archiwalny >= 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            odczyt_listy(c.institute, c.rights, c.language, c.semester, c.archival, c.sort).sql(),
            c.expected);
}

// Follows the filters down to the rows. For O'Neilla, Polski, archival included and sorted by
// code, rows 1, 3 and 5 qualify with codes BD, ALG and AM, hence 3, 5, 1. An unknown institute
// name gives an empty list, not an unfiltered one, and semester 12 is a valid number that merely
// matches nothing. The apostrophe in the institute's name must survive the lookup.
TEST_F(ListaOpisow, ListsWhatTheFiltersSelect) {
    struct Case {
        TFiltry_listy filters;
        std::vector<int> keys;
    } cases[] = {
        {{"", "", "", false, "", ""}, {1, 2, 4}},
        {{"", "", "", true, "", ""}, {1, 2, 3, 4, 5}},
        {{"Instytut O'Neilla", "", "", false, "", ""}, {1, 2}},
        {{"Instytut O'Neilla", "Polski", "", true, "kod_przedmiotu", ""}, {3, 5, 1}},
        {{"", "Angielski", "3", false, "", ""}, {2}},
        {{"", "", "1", true, "nazwa", ""}, {3, 5, 4}},
        {{"instytut o'neilla", "", "", false, "", ""}, {}}, // letter case counts
        {{"Nie ma takiego", "", "", false, "", ""}, {}},
        {{"", "", "12", false, "", ""}, {}},
        {{"", "", "", false, "punkty", ""}, {4, 2, 1}},
    };
    for (const Case& c : cases) {
        buduj_liste_opisow(*m, c.filters);
        EXPECT_EQ(listed(), c.keys) << c.filters.instytut << "|" << c.filters.jezyk << "|"
                                    << c.filters.semestr << "|" << c.filters.archiwalne;
    }
}

TEST_F(ListaOpisow, TheFindTextNarrowsByNameOrCodeIgnoringCaseAndMarks) {
    // The added rows come in near pairs: "50%" against "500" and "Z_1" against "ZX1". If % or _
    // acted as a wildcard, the second of each pair would be found as well.
    test_support::runAsAdmin(
        seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                         "punkty", "archiwalny"},
                        {{20, 7, 1, "Łączność bezprzewodowa", "ŁB-1", 2, 3, 0},
                         {21, 7, 1, "Zniżka 50% na kurs", "Z_1", 2, 5, 0},
                         {22, 7, 1, "Zniżka 500 na kurs", "ZX1", 2, 2, 0},
                         {23, 7, 1, "Cytat \\ i \"cudzysłów\" O'Neill", "Q!1", 2, 3, 0}}));
    struct Case {
        const char* instytut;
        const char* szukane;
        const char* sort;
        std::vector<int> keys;
    } cases[] = {
        {"", "bd", "", {1, 2}},     // the course code, in other letter case
        {"", "lacznosc", "", {20}}, // without diacritics
        {"", "ŁĄCZ", "", {20}},     // in capitals
        {"", "cudzyslow", "", {23}},
        {"", "50%", "", {21}},                   // % is no wildcard
        {"", "z_1", "", {21}},                   // nor is _
        {"", "q!1", "", {23}},                   // nor the escape character
        {"", "\\", "", {23}},                    // a backslash is itself
        {"", "\"cudzysłów\" O'Neill", "", {23}}, // quotes are text
        {"", "nie ma", "", {}},
        {"", "zniżka", "punkty", {22, 21}},     // the sort still holds
        {"Instytut O'Neilla", "bazy", "", {1}}, // and the other filters
        {"Instytut Filologii", "bazy", "", {}},
    };
    for (const Case& c : cases) {
        // The search text is the last filter field, after the sort column. For "zniżka" sorted by
        // punkty, row 22 with 2 points precedes row 21 with 5.
        buduj_liste_opisow(*m, {c.instytut, "", "", false, c.sort, c.szukane});
        EXPECT_EQ(listed(), c.keys) << c.szukane << " in " << c.instytut;
    }
    buduj_liste_opisow(*m, {"", "", "", false, "", ""});
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 4, 20, 21, 22, 23})) << "an empty box finds all";
}

// The text is wrapped in % on both sides, and each %, _ or ! inside it gets a ! in front, so "50%"
// becomes "%50!%%". The ! itself has to be doubled, or it would swallow the character after it.
// With ! named in the ESCAPE clause, a backslash is ordinary and passes unchanged.
TEST(TekstListy, TheFindPatternMatchesItsTextLiterally) {
    struct Case {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"abc", "%abc%"}, {"50%", "%50!%%"}, {"a_b", "%a!_b%"},
        {"!", "%!!%"},    {"\\", "%\\%"},    {"", "%%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wzorzec_szukania(c.text), c.pattern) << c.text;
    // The final argument switches the search condition on. Name and code are both compared with
    // the one :szukane parameter, and the parentheses keep the OR from undoing the AND conditions
    // before it. The collation is what ignores case and diacritics.
    EXPECT_EQ(odczyt_listy({}, {}, {}, false, false, "nazwa", true).sql(),
              std::string(zapytanie_bazowe) +
                  " AND archiwalny = 0"
                  " AND (CONVERT(nazwa USING utf8mb4) COLLATE utf8mb4_unicode_520_ci"
                  " LIKE :szukane ESCAPE '!'"
                  " OR CONVERT(kod_przedmiotu USING utf8mb4) COLLATE utf8mb4_unicode_520_ci"
                  " LIKE :szukane ESCAPE '!')"
                  " ORDER BY `nazwa` ASC");
}

// Choosing an institute by name filters the shared unit table, and that filter outlives the
// rebuild. An empty institute text leaves the filter alone, so the table still holds one row after
// the second rebuild although the list is no longer narrowed. An unknown name empties the table.
TEST_F(ListaOpisow, TheUnitTableIsLeftFilteredOnTheInstituteName) {
    buduj_liste_opisow(*m, {"Instytut Filologii", "", "", false, "", ""});
    EXPECT_TRUE(m->ZT_jednostki.filtered());
    EXPECT_EQ(m->ZT_jednostki.recordCount(), 1);
    EXPECT_EQ(m->ZT_jednostki.field("id_j").asInteger(), 7);
    buduj_liste_opisow(*m, {"", "", "", false, "", ""});
    EXPECT_EQ(m->ZT_jednostki.recordCount(), 1) << "an empty text leaves the filter";
    buduj_liste_opisow(*m, {"Nie ma takiego", "", "", false, "", ""});
    EXPECT_TRUE(m->ZT_jednostki.isEmpty());
}

TEST_F(ListaOpisow, ASemesterThatIsNoNumberLeavesTheListClosedUntilAGoodOne) {
    // The whole text must be an integer: trailing letters, a leading blank and a fraction are all
    // refused, and the message quotes the text as typed.
    for (const char* bad : {"x", "1a", " 1", "3.5"}) {
        EXPECT_EQ(test_support::errorOf([&] {
                      buduj_liste_opisow(*m, {"", "", bad, false, "", ""});
                  }),
                  std::string("Semestr '") + bad + "' nie jest liczbą całkowitą");
        EXPECT_FALSE(m->ZQ_ects_opis.active());
    }
    // A failed rebuild leaves nothing behind that blocks the next one.
    buduj_liste_opisow(*m, {"", "", "3", false, "", ""});
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
}

TEST_F(ListaOpisow, AListABadSemesterClosedStaysClosedAndSilentUntilTheNextRebuild) {
    buduj_liste_opisow(*m, {"", "", "", false, "", ""});
    // The edits below rely on the table standing on row 1 before the list closes.
    ASSERT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_THROW(buduj_liste_opisow(*m, {"", "", "x", false, "", ""}), DatabaseError);
    ASSERT_FALSE(m->ZQ_ects_opis.active());

    // The table remains usable while the list is closed: it keeps its row, and the post reaches
    // the database.
    Table& opis = m->ZT_ects_opis;
    opis.edit();
    opis.field("nazwa").setText("Bazy II");
    EXPECT_NO_THROW(opis.post());
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"),
              "Bazy II");
    opis.edit();
    opis.field("nazwa").setText("porzucone");
    EXPECT_NO_THROW(opis.cancel());
    // Cancelling a new row is tried as well as cancelling an edit, since either could set off a
    // refresh of the closed list.
    opis.insert();
    EXPECT_NO_THROW(opis.cancel());
    EXPECT_FALSE(m->ZQ_ects_opis.active()) << "neither the post nor a cancel ran it";

    buduj_liste_opisow(*m, {"", "", "3", false, "", ""});
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    // Reading the keys has moved the cursor to the end, so it goes back to row 1 to show the name
    // saved while the list was closed.
    m->ZQ_ects_opis.first();
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "Bazy II");
    // Listed again, it follows each saved change as before.
    m->ZQ_ects_opis.last();
    // Moving the list to its last row has moved the table too, so this edit lands on row 2. After
    // the post the list shows the new name and still stands on that row.
    opis.edit();
    opis.field("nazwa").setText("Databases II");
    opis.post();
    EXPECT_EQ(m->ZQ_ects_opis.field("nazwa").asText(), "Databases II");
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 2);
}

// The permission rows name units 9 and 3 in that order, yet the names come out by unit key, 3
// before 9. No permission rows means no restriction, so user 5 gets every institute. Rows naming
// just an unknown unit are still a restriction, and user 2 gets none.
TEST_F(ListaOpisow, InstituteListsFollowThePermissions) {
    auto restricted = permissions(1);
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*restricted));
    EXPECT_EQ(instytuty_uzytkownika(*m), (Names{"Instytut O'Neilla", "Studium"}))
        << "in the unit table's order";
    auto none = permissions(5);
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*none));
    EXPECT_EQ(instytuty_uzytkownika(*m), (Names{"Instytut Politechniczny", "Instytut O'Neilla",
                                                "Instytut Filologii", "Studium"}));
    auto unknownUnit = permissions(2);
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*unknownUnit));
    EXPECT_TRUE(instytuty_uzytkownika(*m).empty());

    // Lifts the restriction left by user 2, so the count of 4 depends on the unit filter alone.
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*none));
    m->ZT_jednostki.setFilter("nazwa", "Studium");
    m->ZT_jednostki.setFiltered(true);
    EXPECT_EQ(instytuty_uzytkownika(*m).size(), 4u) << "the unit filter is switched off";
    EXPECT_EQ(wersje_jezykowe(*m), (Names{"Polski", "Angielski"}));
}

// Rights apply on top of the filters: with no institute chosen, row 4 of unit 7 stays out, and
// naming that unit explicitly does not bring it in.
TEST_F(ListaOpisow, ARestrictedUserListsOnlyHisInstitutes) {
    auto restricted = permissions(1); // units 9 and 3
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*restricted));
    struct Case {
        const char* institute;
        std::vector<int> keys;
    } cases[] = {
        {"", {1, 2}}, // all of his
        {"Instytut O'Neilla", {1, 2}},
        {"Instytut Filologii", {}}, // a unit that is not his
        {"Nie ma takiego", {}},
    };
    for (const Case& c : cases) {
        buduj_liste_opisow(*m, {c.institute, "", "", false, "", ""});
        EXPECT_EQ(listed(), c.keys) << c.institute;
    }
    // The editor's institute lookup offers his units only, also unfiltered.
    m->ZT_jednostki.setFiltered(false);
    std::vector<int> units;
    for (m->ZT_jednostki.first(); !m->ZT_jednostki.eof(); m->ZT_jednostki.next())
        units.push_back(m->ZT_jednostki.field("id_j").asInteger());
    EXPECT_EQ(units, (std::vector<int>{3, 9}));

    auto unknownUnit = permissions(2);
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*unknownUnit));
    // Archival rows are included to make the filters as wide as they go, so the empty result comes
    // from the rights.
    buduj_liste_opisow(*m, {"", "", "", true, "", ""});
    EXPECT_EQ(listed(), std::vector<int>{});
    EXPECT_TRUE(m->ZT_jednostki.isEmpty());

    auto none = permissions(5);
    // No permission rows must give nullopt and not an empty vector, which would hide everything.
    EXPECT_EQ(instytuty_z_uprawnien(*none), std::nullopt);
    m->ustaw_uprawnienia(instytuty_z_uprawnien(*none));
    buduj_liste_opisow(*m, {"", "", "", false, "", ""});
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 4}));
    // All units are back because the filter was switched off above and an empty institute text
    // does not switch it on again.
    EXPECT_EQ(m->ZT_jednostki.recordCount(), 4);
}

} // namespace

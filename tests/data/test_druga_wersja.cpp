/*
 * Tests how the second language version of a course description is recognised, read, created and
 * refused. Each test starts from the same seeded catalogue and a freshly started data module whose
 * list is reopened with odczyt_opisow(). Three parameterised suites hold the cases for finding,
 * creating and refusing a version. What was stored is checked with queries sent straight to the
 * server, which turn rows into text, so the results don't depend on what the module's datasets
 * show.
 */
#include "data/druga_wersja.h"
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/database_error.h"
#include "tests/support/data_module_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using test_support::errorOf;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;
using R = TRodzaj_szczegolow;

namespace {

// Institute 3's courses AM-1 (Polish 1, English 2, an archival English 9,
// a German 7), AL-2 (Polish 3 alone; institute 9 has an English AL-2, 8),
// TP-3 (English 5 alone), a Polish description without a code (6), and
// institute 7's OB-1 (Polish 4).
const std::string catalogue =
    seed::jezyki({{1, "Polski"}, {2, "Angielski"}, {3, "Niemiecki"}}) +
    seed::ects_opis(
        {"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "typ_przedmiotu",
         "poziom", "sem", "punkty", "punkty_za_przedmiot", "wykladowca", "cele", "tresci",
         "semestr", "lato_zima", "forma_zajec", "archiwalny"},
        {{1, 3, 1, "Analiza", "AM-1", "obowiązkowy", "I", 1, 4, 6.5, 101, "c1", "t1", 1, 1, 2, 0},
         {2, 3, 2, "Analysis", "AM-1", "compulsory", "first", 1, 4, 6.5, 101, "a2", "c2", 1, 1, 2,
          0},
         {3, 3, 1, "Algebra", "AL-2", "obowiązkowy", "I", 2, 5, 5.5, 102, "cele A", "treści A", 2,
          0, 3, 0},
         {4, 7, 1, "Obcy", "OB-1", "obowiązkowy", "I", 1, 1, 1.0, 103, "c4", "t4", 1, 0, 1, 0},
         {5, 3, 2, "Topology", "TP-3", "elective", "first cycle", 5, 3, nullptr, nullptr, "aims",
          "content", nullptr, 1, nullptr, 0},
         {6, 3, 1, "Bez kodu", "", "obowiązkowy", "I", 1, 1, 1.0, 101, "c6", "t6", 1, 0, 1, 0},
         {7, 3, 3, "Analysis (de)", "AM-1", "", "", 1, 4, 6.5, 101, "", "", 1, 1, 2, 0},
         {8, 9, 2, "Algebra (9)", "AL-2", "", "", 2, 5, 5.5, 102, "", "", 2, 0, 3, 0},
         {9, 3, 2, "Analysis (old)", "AM-1", "", "", 1, 4, 6.5, 101, "", "", 1, 1, 2, 1}}) +
    seed::ects_wyst_wymagan({"id_opisu", "wymaganie"}, {{3, "Analiza I"}, {3, nullptr}, {1, "W1"}}) +
    seed::ects_wyst_form_zalicz({"id_opisu", "forma"}, {{3, "egzamin pisemny"}, {5, "exam"}}) +
    seed::ects_wyst_jezyka({"id_opisu", "jezyk"}, {{3, "polski"}, {5, "English"}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura", "podstawowa"},
                            {{3, "Lang, Algebra", 1},
                             {1, "Fichtenholz", 1},
                             {3, "Kostrikin", nullptr},
                             {3, "Notatki", 0},
                             {5, "Munkres", 1},
                             {2, "Rudin", 1}}) +
    seed::ects_wyst_dodatkowe({"id_opisu", "dodatkowe"}, {{3, "konsultacje"}, {2, "office hours"}});

// Named here by hand, so that the counting doesn't depend on the program's own list of detail
// tables. counts() reports them in this order.
const char* tables[] = {"ects_wyst_wymagan", "ects_wyst_form_zalicz", "ects_wyst_jezyka",
                        "ects_wyst_lektury", "ects_wyst_dodatkowe"};

// The description's columns as stored, NULL written out, '|' between them.
std::string description(int id) {
    // CONCAT_WS skips NULL arguments. Without the IFNULL around each column a null would vanish
    // and the rest would move up, so that "3|2|NULL|AL-2" would read "3|2|AL-2".
    return queryValue(
        "SELECT CONCAT_WS('|', IFNULL(id_instytutu, 'NULL'), IFNULL(id_jez, 'NULL'),"
        " IFNULL(nazwa, 'NULL'), IFNULL(kod_przedmiotu, 'NULL'), IFNULL(typ_przedmiotu, 'NULL'),"
        " IFNULL(poziom, 'NULL'), IFNULL(sem, 'NULL'), IFNULL(punkty, 'NULL'),"
        " IFNULL(punkty_za_przedmiot, 'NULL'), IFNULL(wykladowca, 'NULL'), IFNULL(cele, 'NULL'),"
        " IFNULL(tresci, 'NULL'), IFNULL(semestr, 'NULL'), IFNULL(lato_zima, 'NULL'),"
        " IFNULL(forma_zajec, 'NULL'), IFNULL(archiwalny, 'NULL'))"
        " FROM www.ects_opis WHERE id_opisu = " +
        std::to_string(id));
}

// The description's rows in a detail table, in their order, their columns
// but the keys; "" when it has none.
std::string details(R list, int id) {
    // Builds the column list from the table's definition: two columns a and b become "IFNULL(`a`,
    // 'NULL'), IFNULL(`b`, 'NULL')".
    std::string values;
    for (const TKolumna& k : tabela_szczegolow(list).kolumny)
        values += std::string(values.empty() ? "" : ", ") + "IFNULL(`" + k.nazwa + "`, 'NULL')";
    // Ordering by id makes a copy stored in a different order come out as a different text. The
    // readings of description 3 give "Lang, Algebra|1;Kostrikin|NULL;Notatki|0". GROUP_CONCAT over
    // no rows is NULL, which the outer IFNULL turns into "".
    return queryValue("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', " + values +
                      ") ORDER BY id SEPARATOR ';'), '') FROM www." +
                      tabela_szczegolow(list).nazwa + " WHERE id_opisu = " + std::to_string(id));
}

// Every row of the catalogue's description and detail tables, counted.
std::string counts() {
    // The descriptions have to come first, because StoresExactlyWhatWasAsked reads their number up
    // to the first comma. The seeded catalogue gives "9,3,2,2,6,2".
    std::string all = queryValue("SELECT COUNT(*) FROM www.ects_opis");
    for (const char* t : tables)
        all += "," + queryValue(std::string("SELECT COUNT(*) FROM www.") + t);
    return all;
}

class DrugaWersja : public DataModuleFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        // Dropped before each test as well as after it, because a trigger left by an interrupted
        // run would make inserts into ects_wyst_dodatkowe fail in tests that have nothing to do
        // with it.
        runAsAdmin("DROP TRIGGER IF EXISTS www.awaria");
        startDataModule();
        m->ZQ_ects_opis.close();
        m->ZQ_ects_opis.setTableRead(odczyt_opisow());
        m->ZQ_ects_opis.open();
    }
    void TearDown() override {
        runAsAdmin("DROP TRIGGER IF EXISTS www.awaria");
        DataModuleFixture::TearDown();
    }
};

TEST_F(DrugaWersja, TheOtherLanguageOfPolishIsEnglishAndBack) {
    // Folds the result into one text, so that a missing language is compared like any other
    // outcome. Polish (1) and English (2) point to each other; German (3) and no language at all
    // give "none".
    auto other = [&](std::optional<long long> id) {
        std::optional<TDrugi_jezyk> j = drugi_jezyk(*m, id);
        return j ? std::to_string(j->id_jez) + (j->angielski ? " en" : " pl") : "none";
    };
    EXPECT_EQ(other(1), "2 en");
    EXPECT_EQ(other(2), "1 pl");
    EXPECT_EQ(other(3), "none");
    EXPECT_EQ(other(std::nullopt), "none");
}

struct Found {
    int from, language;
    std::optional<std::string> name; // the version's; none: there is none
};

// GoogleTest prints a parameter with this operator, so a failing case shows up as "9 in 1" instead
// of its raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.from << " in " << f.language;
}

class DrugaWersjaFound : public DrugaWersja, public ::testing::WithParamInterface<Found> {};

// Same institute, same code, the other language; the current one before the
// archival one; another institute's course of the same code, or a
// description without a code, has none.
TEST_P(DrugaWersjaFound, IsTheSameCourseOfTheInstituteInTheOtherLanguage) {
    const Found& f = GetParam();
    std::optional<TDruga_wersja> w = czytaj_druga_wersje(*m, f.from, f.language);
    // Stops the test when only one side has a value, so that *f.name below is read only when it
    // holds a name.
    ASSERT_EQ(w.has_value(), f.name.has_value());
    if (w) {
        EXPECT_EQ(w->pole("nazwa"), *f.name);
    }
}

// From 1 the current 2 is chosen over the archival 9, and 9 itself still leads to the Polish 1.
// Nothing is found for 3, whose English namesake belongs to institute 9, for 5 and 4, whose codes
// no other description has, or for 6, whose code is empty.
INSTANTIATE_TEST_SUITE_P(Cases, DrugaWersjaFound,
                         ::testing::Values(Found{1, 2, "Analysis"}, Found{2, 1, "Analiza"},
                                           Found{9, 1, "Analiza"}, Found{3, 2, std::nullopt},
                                           Found{5, 1, std::nullopt}, Found{6, 2, std::nullopt},
                                           Found{4, 2, std::nullopt}));

// Each list's rows, their columns between '|', a row ending in ';'.
std::string rows(const TDruga_wersja& w, R list) {
    std::string all;
    // The enum's number serves as the index, so the lists in szczegoly must stand in the order of
    // TRodzaj_szczegolow.
    for (const platform::db::RowValues& row : w.szczegoly.at(std::size_t(list))) {
        for (const platform::db::Value& v : row)
            all += v.value_or("NULL") + "|";
        all += ";";
    }
    return all;
}

TEST_F(DrugaWersja, ReadsTheVersionWithItsDetailListsInTheirOrder) {
    std::optional<TDruga_wersja> polish = czytaj_druga_wersje(*m, 2, 1);
    ASSERT_TRUE(polish);
    EXPECT_EQ(polish->pole("id_opisu"), "1");
    EXPECT_EQ(polish->pole("cele"), "c1");
    EXPECT_EQ(polish->pole("punkty_za_przedmiot"), "6.5");
    // A list without rows is still present, only empty: description 1 has nothing in dodatkowe,
    // and yet there are five lists.
    ASSERT_EQ(polish->szczegoly.size(), 5u);
    EXPECT_EQ(rows(*polish, R::wymagania), "W1|;");
    EXPECT_EQ(rows(*polish, R::lektury), "Fichtenholz|1|;");
    EXPECT_EQ(rows(*polish, R::dodatkowe), "");

    // The archival 9 has no detail rows at all, so finding the rows of 2 here also confirms which
    // English description was read.
    std::optional<TDruga_wersja> english = czytaj_druga_wersje(*m, 1, 2);
    ASSERT_TRUE(english);
    EXPECT_EQ(rows(*english, R::lektury), "Rudin|1|;");
    EXPECT_EQ(rows(*english, R::dodatkowe), "office hours|;");
    EXPECT_EQ(rows(*english, R::wymagania), "");
}

// However many lists, the version and its rows come in one exchange.
TEST_F(DrugaWersja, IsReadInOneExchange) {
    // This call isn't counted. It takes up whatever happens on first use only, such as connecting,
    // so that the number below is that of the reading alone.
    czytaj_druga_wersje(*m, 2, 1);
    int exchanges = 0;
    platform::db::Connection::setExchangeWatcher([&] { ++exchanges; });
    std::optional<TDruga_wersja> w = czytaj_druga_wersje(*m, 2, 1);
    // The watcher is set for the class, not for one connection, and refers to a local variable. It
    // has to be removed before the ASSERT, which may leave the test and would leave it pointing at
    // a dead counter.
    platform::db::Connection::setExchangeWatcher({});
    ASSERT_TRUE(w);
    EXPECT_EQ(exchanges, 1);
}

struct Made {
    const char* name;
    int from, language;
    std::vector<R> lists;
    std::string stored; // the new description's columns, as description() writes them
};

std::ostream& operator<<(std::ostream& os, const Made& c) { return os << c.name; }

class DrugaWersjaMade : public DrugaWersja, public ::testing::WithParamInterface<Made> {};

// The institute, code, numbers, lecturer and teaching form of the original,
// the other language, the texts empty; the chosen lists' rows as the
// original's, the others none.
TEST_P(DrugaWersjaMade, StoresExactlyWhatWasAsked) {
    const Made& c = GetParam();
    const std::string before = counts();
    std::map<R, std::string> original;
    // Read before the call, because these texts serve twice: as the rows expected in the copy, and
    // at the end as proof that the original's own rows haven't changed.
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        original[t.rodzaj] = details(t.rodzaj, c.from);

    const int id = zapisz_druga_wersje(*m, c.from, c.language, c.lists);
    // The seed uses the keys 1 to 9, so a new description must get a higher one.
    EXPECT_GT(id, 9);
    EXPECT_EQ(description(id), c.stored);
    std::size_t rowsCopied = 0;
    for (const TTabela_szczegolow& t : tabele_szczegolow()) {
        const bool chosen = std::find(c.lists.begin(), c.lists.end(), t.rodzaj) != c.lists.end();
        EXPECT_EQ(details(t.rodzaj, id), chosen ? original[t.rodzaj] : "") << t.nazwa;
        // If the original has no rows in a chosen list, a copy and a forgotten copy look the same.
        // Only lists with rows are counted, and a case without such a list would prove nothing.
        if (chosen && !original[t.rodzaj].empty())
            ++rowsCopied;
    }
    EXPECT_GT(rowsCopied, 0u) << "the case copies rows";
    // The original is as it was.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"),
              std::to_string(std::stoi(before.substr(0, before.find(','))) + 1));
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        EXPECT_EQ(details(t.rodzaj, c.from), original[t.rodzaj]);
}

// The first case keeps institute 3, code AL-2, lecturer 102 and the numbers of description 3. Only
// the language becomes 2, and the name, type, level, aims and content are NULL, not empty strings.
// In the third case the NULLs that description 5 has for its course points, lecturer, semester and
// teaching form must arrive as NULL too, not as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrugaWersjaMade,
    ::testing::Values(
        Made{"EnglishWithLiterature", 3, 2, {R::lektury},
             "3|2|NULL|AL-2|NULL|NULL|2|5|5.5|102|NULL|NULL|2|0|3|0"},
        Made{"EnglishWithEveryList",
             3,
             2,
             {R::wymagania, R::formy_zaliczenia, R::jezyki, R::lektury, R::dodatkowe},
             "3|2|NULL|AL-2|NULL|NULL|2|5|5.5|102|NULL|NULL|2|0|3|0"},
        Made{"PolishWithLanguagesAndAssessment", 5, 1, {R::jezyki, R::formy_zaliczenia},
             "3|1|NULL|TP-3|NULL|NULL|5|3|NULL|NULL|NULL|NULL|NULL|1|NULL|0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrugaWersja, AFailureInTheMiddleStoresNothing) {
    const std::string before = counts();
    // The description and two lists are written by then.
    runAsAdmin("CREATE TRIGGER www.awaria BEFORE INSERT ON www.ects_wyst_dodatkowe FOR EACH ROW"
               " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'awaria w połowie'");
    EXPECT_EQ(errorOf([&] {
                  zapisz_druga_wersje(*m, 3, 2, {R::wymagania, R::lektury, R::dodatkowe});
              }),
              "SQL Error: awaria w połowie");
    // Equal counts in all six tables mean that the description and the lists written before the
    // failure were undone together with it.
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE kod_przedmiotu = 'AL-2'"
                         " AND id_instytutu = 3"),
              "1");
    // Nothing is left open: the next one goes through.
    runAsAdmin("DROP TRIGGER www.awaria");
    // The same description is used again on purpose: had half of its English version remained,
    // this call would be refused because a version already exists.
    EXPECT_GT(zapisz_druga_wersje(*m, 3, 2, {R::lektury}), 9);
}

struct Refused {
    const char* name;
    int from, language;
    std::function<void()> meanwhile; // another keeper's change, after the module read
    std::string error;
};

std::ostream& operator<<(std::ostream& os, const Refused& r) { return os << r.name; }

class DrugaWersjaRefused : public DrugaWersja, public ::testing::WithParamInterface<Refused> {};

// The keeper keeps institute 3; what the server holds decides.
TEST_P(DrugaWersjaRefused, StoresNothingAndSaysWhy) {
    const Refused& r = GetParam();
    // From here on the module may write for institute 3 only, which is what makes description 4,
    // of institute 7, a foreign one.
    m->ustaw_uprawnienia(std::vector<int>{3});
    // Cases that need no change hold an empty std::function, and calling one throws
    // std::bad_function_call.
    if (r.meanwhile)
        r.meanwhile();
    // Counted after the other keeper's change, because that change may itself add or delete a
    // description. Only the effect of the refused call is to be measured.
    const std::string before = counts();
    EXPECT_EQ(errorOf([&] { zapisz_druga_wersje(*m, r.from, r.language, {R::lektury}); }),
              r.error);
    EXPECT_EQ(counts(), before);
}

// The cases with an empty change are refused on the seeded data alone: 4 belongs to institute 7, 1
// already has 2 as its English version, and 6 has no code. The other three start from 3, which
// would be accepted as seeded, and only the change makes the server's data rule it out.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrugaWersjaRefused,
    ::testing::Values(
        Refused{"ForeignInstitute", 4, 2, {}, odmowa_zapisu_opisu},
        Refused{"GivenToAForeignInstituteMeanwhile", 3, 2,
                [] { runAsAdmin("UPDATE www.ects_opis SET id_instytutu = 7 WHERE id_opisu = 3"); },
                odmowa_zapisu_opisu},
        Refused{"OtherVersionThere", 1, 2, {},
                "Ten opis ma już drugą wersję językową (mógł ją przed chwilą zapisać inny "
                "użytkownik)."},
        Refused{"OtherVersionStoredMeanwhile", 3, 2,
                [] {
                    // Institute, code and language are all it takes for this row to count as the
                    // English version of description 3; it has no name and no detail rows.
                    runAsAdmin("INSERT INTO www.ects_opis (id_instytutu, id_jez, kod_przedmiotu)"
                               " VALUES (3, 2, 'AL-2')");
                },
                "Ten opis ma już drugą wersję językową (mógł ją przed chwilą zapisać inny "
                "użytkownik)."},
        Refused{"NoCourseCode", 6, 2, {},
                "Opis nie ma kodu przedmiotu, a po nim rozpoznaje się jego drugą wersję "
                "językową. Najpierw wpisz kod przedmiotu."},
        Refused{"DeletedMeanwhile", 3, 2,
                [] { runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 3"); },
                "Ten wpis usunął w międzyczasie inny użytkownik"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrugaWersja, TheListStandsOnTheNewDescriptionWhenItListsIt) {
    // Choosing no lists is allowed and creates the description alone. The list doesn't know the
    // new row yet, so pokaz_na_liscie has to bring it in before both the list and the table can
    // stand on it.
    const int polish = zapisz_druga_wersje(*m, 5, 1, {});
    ASSERT_TRUE(pokaz_na_liscie(*m, polish));
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), polish);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), polish);

    // Polish descriptions only: the list stays where it stood.
    m->ZQ_ects_opis.close();
    // With this condition the list can't contain the English version made below, so
    // pokaz_na_liscie has to return false.
    m->ZQ_ects_opis.setTableRead(odczyt_opisow({"id_jez = 1"}));
    m->ZQ_ects_opis.open();
    // Placing the list on a chosen row first gives the last two checks something definite to
    // compare with: neither the list nor the table may have moved.
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 3));
    const int english = zapisz_druga_wersje(*m, 3, 2, {});
    EXPECT_FALSE(pokaz_na_liscie(*m, english));
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 3);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 3);
}

} // namespace

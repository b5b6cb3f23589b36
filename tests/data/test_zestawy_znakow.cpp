// Catalogues kept since the days of single-byte code pages: tables in latin2
// or cp1250, read and written through the program's utf8mb4 sessions.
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
using test_support::errorOf;
using test_support::queryValue;
using test_support::runAsAdmin;
using Texts = std::vector<std::string>;
namespace seed = test_support::seed;

namespace {

// The rows are chosen for the filters below: descriptions 1, 2 and 5 share institute 1 and Polish,
// 3 differs by its language and 4 by its institute. Counts and ids in the tests rely on this seed.
const std::string catalogue =
    seed::jednostki({{1, "Instytut Żeglugi Śródlądowej"}, {2, "Instytut Łączności"}}) +
    seed::kadra({{101, "Łęcki", "Józef"}}) + seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "cele", "archiwalny"},
                    {{1, 1, 1, "Mechanika płynów", "Cele: źdźbło", 0},
                     {2, 1, 1, "Analiza źródeł", nullptr, 0},
                     {3, 1, 2, "Bazy łączone", nullptr, 0},
                     {4, 2, 1, "Ćwiczenia terenowe", nullptr, 0},
                     {5, 1, 1, "Zoologia ślimaków", nullptr, 0}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura"}, {{1, "Żółta książka"}});

// A table left out of this list keeps its default character set, and the tests would then run on a
// mix.
const char* tables[] = {
    "www.ects_opis",        "www.ects_wyst_wymagan", "www.ects_wyst_form_zalicz",
    "www.ects_wyst_jezyka", "www.ects_wyst_lektury", "www.ects_wyst_dodatkowe",
    "www.jezyki",           "www.ects_formy_zajec",  "dorv.jednostki",
    "dorv.kadra",
};

const std::string zazolc = "Zażółć gęślą jaźń";

// The parameter is a MySQL character set name, pasted unquoted into the ALTER TABLE statements and
// compared with what information_schema reports.
class ZestawyZnakow : public DataModuleFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The order matters: the rows are seeded first so that CONVERT TO re-encodes them, and the
        // data module starts last so that it opens tables already converted.
        test_support::recreateDatabases(catalogue);
        std::string alter;
        for (const char* table : tables)
            alter += std::string("ALTER TABLE ") + table + " CONVERT TO CHARACTER SET " +
                     GetParam() + ";";
        runAsAdmin(alter);
        startDataModule();
    }
    void TearDown() override {
        DataModuleFixture::TearDown();
        // The databases are rebuilt without the catalogue once the module is down, so that
        // converted tables do not reach the next test.
        test_support::recreateDatabases();
    }
    // What the server holds, as utf8mb4.
    std::string stored(const std::string& column, const std::string& table, int id) {
        // Descriptions are keyed by id_opisu, the other tables asked for here by id.
        std::string key = table == "ects_opis" ? "id_opisu" : "id";
        return queryValue("SELECT " + column + " FROM www." + table + " WHERE " + key + " = " +
                          std::to_string(id));
    }
    Texts listed() {
        Texts names;
        // Walks the list query itself and leaves it at its end, so the order of the names is the
        // order of the rows.
        for (m->ZQ_ects_opis.first(); !m->ZQ_ects_opis.eof(); m->ZQ_ects_opis.next())
            names.push_back(m->ZQ_ects_opis.field("nazwa").asText());
        return names;
    }
};

TEST_P(ZestawyZnakow, PolishTextIsReadAndWrittenThroughTheTables) {
    // The columns really hold the old character set.
    EXPECT_EQ(queryValue("SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS"
                         " WHERE TABLE_SCHEMA = 'www' AND TABLE_NAME = 'ects_opis'"
                         " AND COLUMN_NAME = 'nazwa'"),
              GetParam());
    TModulDanych& d = *m;
    // Locating the description also moves the detail tables: the reading checked two lines below
    // belongs to description 1.
    ASSERT_TRUE(d.ZT_ects_opis.locate("id_opisu", 1));
    EXPECT_EQ(d.ZT_ects_opis.field("nazwa").asText(), "Mechanika płynów");
    EXPECT_EQ(d.ZT_ects_wyst_lektury.field("lektura").asText(), "Żółta książka");
    EXPECT_EQ(d.ZQ_kadra.field("nazwisko").asText(), "Łęcki");

    // An update finds its row by the Polish text it read, twice in a row.
    for (const std::string& nazwa : {zazolc, zazolc + " II"}) {
        // The second round can only find its row if the first post left the newly written text as
        // the value to compare with.
        d.ZT_ects_opis.edit();
        d.ZT_ects_opis.field("nazwa").setText(nazwa);
        d.ZT_ects_opis.field("cele").setText("Cele: " + nazwa);
        d.ZT_ects_opis.post();
        EXPECT_EQ(stored("CONCAT(nazwa, '|', cele)", "ects_opis", 1), nazwa + "|Cele: " + nazwa);
    }

    // A new description, and detail rows added, changed and deleted.
    d.ZT_ects_opis.insert();
    d.ZT_ects_opis.field("nazwa").setText("Źródła " + zazolc);
    d.ZT_ects_opis.post();
    // The new key is read as the largest one, which works because the seed stops at 5 and nobody
    // else inserts during the test.
    int nowy = std::stoi(queryValue("SELECT MAX(id_opisu) FROM www.ects_opis"));
    EXPECT_EQ(stored("nazwa", "ects_opis", nowy), "Źródła " + zazolc);
    // The reading inserted next takes its id_opisu from the current description, so the new one
    // has to be current first. The check on "id_opisu|lektura" below proves the link.
    ASSERT_TRUE(d.ZT_ects_opis.locate("id_opisu", nowy));
    Table& lektury = d.ZT_ects_wyst_lektury;
    lektury.insert();
    lektury.field("lektura").setText(zazolc);
    lektury.post();
    // The key must be there right after the post, without a refresh, since the edit and the delete
    // that follow address this same row.
    int lektura = lektury.field("id").asInteger();
    lektury.edit();
    lektury.field("lektura").setText(zazolc + "!");
    lektury.post();
    EXPECT_EQ(stored("CONCAT(id_opisu, '|', lektura)", "ects_wyst_lektury", lektura),
              std::to_string(nowy) + "|" + zazolc + "!");
    lektury.remove();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE id = " +
                         std::to_string(lektura)),
              "0");

    Table& formy = d.ZT_ects_formy_zajec;
    // No locate is needed: the seed holds one form of classes, id 1, so both edits fall on it. The
    // second again has to match the text the first one wrote.
    for (const char* forma : {"ćwiczenia", "ćwiczenia łączone"}) {
        formy.edit();
        formy.field("forma").setText(forma);
        formy.post();
    }
    EXPECT_EQ(stored("forma", "ects_formy_zajec", 1), "ćwiczenia łączone");

    // Read back from the server.
    d.ZT_ects_opis.refresh();
    ASSERT_TRUE(d.ZT_ects_opis.locate("id_opisu", 1));
    EXPECT_EQ(d.ZT_ects_opis.field("nazwa").asText(), zazolc + " II");
    EXPECT_EQ(d.ZT_ects_opis.field("cele").asText(), "Cele: " + zazolc + " II");
    formy.refresh();
    EXPECT_EQ(formy.field("forma").asText(), "ćwiczenia łączone");
}

TEST_P(ZestawyZnakow, TextTheColumnCannotHoldIsRefusedNotMangled) {
    Table& lektury = m->ZT_ects_wyst_lektury;
    lektury.insert();
    // Neither character set has the Chinese characters, though both have the Polish ones before
    // them, so the server must refuse the whole text.
    lektury.field("lektura").setText("Żółć 中文");
    EXPECT_NE(errorOf([&] { lektury.post(); }).find("Incorrect string value"), std::string::npos);
    // A refused post leaves the row in Insert with its text, so the user can correct it. Only the
    // cancel drops it, and the count of 1 is the seeded reading.
    EXPECT_EQ(lektury.state(), DataSetState::Insert);
    lektury.cancel();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "1");
}

// Byte for byte still: letter case, accents, a trailing space and NULL
// written by another user meanwhile all refuse the post.
TEST_P(ZestawyZnakow, AChangeByAnotherUserIsStillSeen) {
    Table& opis = m->ZT_ects_opis;
    for (const char* inna :
         {"'MECHANIKA PŁYNÓW'", "'Mechanika plynow'", "'Mechanika płynów '", "NULL"}) {
        // The round before left its own variant in the row, so each one starts by restoring the
        // seeded name and reading it afresh.
        runAsAdmin("UPDATE www.ects_opis SET nazwa = 'Mechanika płynów' WHERE id_opisu = 1");
        opis.refresh();
        ASSERT_TRUE(opis.locate("id_opisu", 1));
        // This has to come after the refresh and before the edit: the module still holds the old
        // name while the server has another one.
        runAsAdmin(std::string("UPDATE www.ects_opis SET nazwa = ") + inna + " WHERE id_opisu = 1");
        opis.edit();
        opis.field("nazwa").setText(zazolc);
        EXPECT_EQ(
            errorOf([&] { opis.post(); }),
            "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane")
            << inna;
        // The refused post leaves the edit pending, and it has to go before the next round
        // refreshes the table.
        opis.cancel();
    }
}

TEST_P(ZestawyZnakow, TheListIsFilteredAndSortedByPolishNames) {
    // The expected order is that of the seeded ids, 1 then 2; by the Polish alphabet Łączności
    // would come first.
    EXPECT_EQ(instytuty_uzytkownika(*m),
              (Texts{"Instytut Żeglugi Śródlądowej", "Instytut Łączności"}));
    TFiltry_listy filtry;
    filtry.instytut = "Instytut Żeglugi Śródlądowej";
    filtry.jezyk = "Polski";
    filtry.pole_sortowania = "nazwa";
    // Institute 1 with Polish leaves descriptions 1, 2 and 5. Sorted by name they come as 2, 1, 5,
    // which differs from the order of their ids.
    buduj_liste_opisow(*m, filtry);
    EXPECT_EQ(listed(), (Texts{"Analiza źródeł", "Mechanika płynów", "Zoologia ślimaków"}));
    filtry.instytut = "Instytut Łączności";
    buduj_liste_opisow(*m, filtry);
    EXPECT_EQ(listed(), (Texts{"Ćwiczenia terenowe"}));
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Ćwiczenia terenowe")
        << "the editor follows the list";
}

// The find box matches without regard to letter case and diacritics on the
// old character sets too.
TEST_P(ZestawyZnakow, TheFindBoxNarrowsTheListIgnoringCaseAndMarks) {
    // The codes become "ŁK-1" to "ŁK-5", so "lk-4" below can match only through the code, as no
    // name contains it.
    runAsAdmin("UPDATE www.ects_opis SET kod_przedmiotu = CONCAT('ŁK-', id_opisu)");
    struct Case {
        const char* szukane;
        Texts names;
    } cases[] = {
        {"zrodel", {"Analiza źródeł"}},
        {"ŁĄCZONE", {"Bazy łączone"}},
        {"lk-4", {"Ćwiczenia terenowe"}},
        {"ni", {"Mechanika płynów", "Ćwiczenia terenowe"}},
        {"中", {}},
    };
    for (const Case& c : cases) {
        TFiltry_listy filtry;
        filtry.szukane = c.szukane;
        // The search for "中" is the reason for this check: a character the columns cannot hold
        // must give an open, empty list and not a character set error from the server.
        EXPECT_EQ(errorOf([&] { buduj_liste_opisow(*m, filtry); }), "no error") << c.szukane;
        ASSERT_TRUE(m->ZQ_ects_opis.active()) << c.szukane;
        EXPECT_EQ(listed(), c.names) << c.szukane;
    }
}

// Runs each test of the fixture twice, once per character set.
INSTANTIATE_TEST_SUITE_P(StareKodowania, ZestawyZnakow, ::testing::Values("latin2", "cp1250"));

} // namespace

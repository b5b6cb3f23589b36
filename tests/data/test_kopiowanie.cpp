#include "data/kopiowanie.h"
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "data/postep.h"
#include "platform/db/database_error.h"
#include "tests/support/data_module_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/relay.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

using namespace platform::db;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

const std::string catalogue =
    seed::ects_opis(
        {"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "typ_przedmiotu",
         "poziom", "sem", "punkty", "punkty_za_przedmiot", "wykladowca", "cele", "tresci",
         "semestr", "lato_zima", "forma_zajec", "archiwalny"},
        {{1, 1, 1, "Pierwszy", "P1", "obowiązkowy", "I", 1, 4, 6.0, 101, "c1", "t1", 1, 1, 1, 0},
         {2, 1, 1, "Drugi", "P2", "obowiązkowy", "I", 2, 3, 3.0, 102, "c2", "t2", 2, 0, 2, 0},
         {3, 1, 2, "Third's", "P3", "elective", nullptr, 3, 5, 5.0, nullptr, "Zażółć\ngęślą",
          nullptr, nullptr, nullptr, nullptr, 1},
         {4, 15, 1, "Czwarty", nullptr, nullptr, "II", 4, 2, 2.0, 104, nullptr, "t4", 4, 0, 3, 0},
         {5, 1, 1, "Piąty", "P5", "fakultatywny", "I", 5, 1, 1.0, 105, "c5", "t5", 5, 1, 1, 0},
         {6, 7, 1, "Spoza listy", "X", "", "", 1, 1, 1.0, 1, "", "", 1, 1, 1, 0}}) +
    seed::ects_wyst_lektury(
        {"id_opisu", "lektura", "podstawowa"},
        {{3, "podstawowa", 1}, {3, "uzupełniająca", 0}, {5, "L5", nullptr}, {1, "L1", 1}}) +
    seed::ects_wyst_wymagan({"id_opisu", "wymaganie"}, {{3, "W3"}, {4, nullptr}}) +
    seed::ects_wyst_form_zalicz({"id_opisu", "forma"}, {{3, "egzamin"}}) +
    seed::ects_wyst_jezyka({"id_opisu", "jezyk"}, {{3, "polski"}, {3, "angielski"}}) +
    seed::ects_wyst_dodatkowe({"id_opisu", "dodatkowe"}, {{5, "D5"}});

// A column of the catalogue as its server describes it.
struct SchemaColumn {
    std::string name;
    bool integer;
};

// The columns of www.`table`, in their order.
std::vector<SchemaColumn> columnsOf(const std::string& table) {
    std::vector<SchemaColumn> columns;
    std::stringstream list(
        queryValue("SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ':', DATA_TYPE LIKE '%int')"
                   " ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS"
                   " WHERE TABLE_SCHEMA = 'www' AND TABLE_NAME = '" +
                   table + "'"));
    for (std::string column; std::getline(list, column, ',');)
        columns.push_back({column.substr(0, column.find(':')), column.back() == '1'});
    return columns;
}

// The columns of www.`table` but `left`.
std::vector<SchemaColumn> columnsBut(const std::string& table, std::vector<std::string> left) {
    std::vector<SchemaColumn> columns = columnsOf(table);
    std::erase_if(columns, [&](const SchemaColumn& c) {
        return std::find(left.begin(), left.end(), c.name) != left.end();
    });
    return columns;
}

// The `columns` of the rows of www.`table` that meet `where`, in the order of
// `key`, a row a line: as stored (an empty value as NULL), or as Import
// writes their copy (an empty integer as 0, an empty text as "").
std::string rows(const std::string& table, const std::vector<SchemaColumn>& columns,
                 const std::string& where, const char* key, bool asCopied) {
    std::string values;
    for (const SchemaColumn& c : columns)
        values += ", IFNULL(`" + c.name + "`, " +
                  (asCopied ? (c.integer ? "'0'" : "''") : std::string("'NULL'")) + ")";
    return queryValue("SELECT GROUP_CONCAT(CONCAT_WS('|'" + values + ") ORDER BY `" + key +
                      "` SEPARATOR '\n') FROM www.`" + table + "` WHERE " + where);
}

// The tables in www that hold rows of a description besides its own.
std::vector<std::string> detailTablesOfTheSchema() {
    std::vector<std::string> tables;
    std::stringstream list(queryValue(
        "SELECT GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) FROM information_schema.COLUMNS"
        " WHERE TABLE_SCHEMA = 'www' AND COLUMN_NAME = 'id_opisu'"
        " AND TABLE_NAME NOT IN ('ects_opis', 'ects_opis_historia')"));
    for (std::string table; std::getline(list, table, ',');)
        tables.push_back(table);
    return tables;
}

class Kopiowanie : public DataModuleFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        runAsAdmin("DROP TRIGGER IF EXISTS www.wtracenie; DROP TRIGGER IF EXISTS www.odmowa");
        startDataModule();
        m->ZQ_ects_opis.close();
        m->ZQ_ects_opis.setTableRead(odczyt_opisow({"id_opisu <= 5"}));
        m->ZQ_ects_opis.open();
    }
    void TearDown() override {
        runAsAdmin("DROP TRIGGER IF EXISTS www.wtracenie; DROP TRIGGER IF EXISTS www.odmowa");
        DataModuleFixture::TearDown();
    }
    std::string copies() {
        return queryValue("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis"
                          " WHERE id_opisu > 6");
    }
};

TEST_F(Kopiowanie, CopiesFromTheCurrentRowToTheLastIntoTheInstitute) {
    m->ZQ_ects_opis.moveTo(2);
    kopiuj_opisy(*m, 15);
    EXPECT_EQ(copies(), "Third's,Czwarty,Piąty");
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(DISTINCT id_instytutu) FROM www.ects_opis"
                         " WHERE id_opisu > 6"),
              "15");
    // Every column the schema has, as the list shows it, in the copy and in
    // every detail table's rows; empty integers become 0, empty texts "".
    // Only the key, the institute and the points for the whole course are
    // not the original's.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(IFNULL(punkty_za_przedmiot, 'NULL'))"
                         " FROM www.ects_opis WHERE id_opisu > 6"),
              "NULL,NULL,NULL");
    const auto carried =
        columnsBut("ects_opis", {"id_opisu", "id_instytutu", "punkty_za_przedmiot"});
    const auto tables = detailTablesOfTheSchema();
    ASSERT_FALSE(tables.empty()) << "the schema names its detail tables";
    for (auto [original, copy] : {std::pair{3, 7}, {4, 8}, {5, 9}}) {
        const std::string o = "id_opisu = " + std::to_string(original),
                          k = "id_opisu = " + std::to_string(copy);
        EXPECT_EQ(rows("ects_opis", carried, k, "id_opisu", false),
                  rows("ects_opis", carried, o, "id_opisu", true))
            << original;
        for (const std::string& t : tables) {
            const auto columns = columnsBut(t, {"id", "id_opisu"});
            EXPECT_EQ(rows(t, columns, k, "id", false), rows(t, columns, o, "id", true))
                << t << " of " << original;
        }
    }
    EXPECT_EQ(rows("ects_wyst_lektury", columnsBut("ects_wyst_lektury", {"id", "id_opisu"}),
                   "id_opisu = 7", "id", false),
              "podstawowa|1\nuzupełniająca|0")
        << "detail rows in the order of their key";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE id_opisu < 7"), "4")
        << "the originals are untouched";

    // The list is not run again and stands on its last row, the editor with it.
    EXPECT_EQ(m->ZQ_ects_opis.recordCount(), 5);
    EXPECT_TRUE(m->ZQ_ects_opis.eof());
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 5);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 5);

    // Run again, the list shows the copies; picking one shows it with its details.
    m->ZQ_ects_opis.close();
    m->ZQ_ects_opis.setTableRead(odczyt_opisow({"id_instytutu = 15"}));
    m->ZQ_ects_opis.open();
    m->ZQ_ects_opis.locate("id_opisu", 7);
    EXPECT_EQ(m->ZT_ects_opis.field("nazwa").asText(), "Third's");
    EXPECT_EQ(m->ZT_ects_wyst_lektury.recordCount(), 2);
}

// A detail table of the catalogue, or a column of one, that Import did not
// know of would leave copies without those rows.
TEST_F(Kopiowanie, ImportKnowsEveryDetailTableAndColumnOfTheSchema) {
    std::vector<std::string> known;
    for (const TTabela_szczegolow* t : tabele_w_kolejnosci_kopiowania()) {
        known.push_back(t->nazwa);
        std::vector<std::string> columns;
        for (const TKolumna& k : t->kolumny)
            columns.push_back(std::string(k.nazwa) +
                              (k.rodzaj == TRodzaj_kolumny::liczba ? " (integer)" : ""));
        std::vector<std::string> schema;
        for (const SchemaColumn& c : columnsBut(t->nazwa, {"id", "id_opisu"}))
            schema.push_back(c.name + (c.integer ? " (integer)" : ""));
        EXPECT_EQ(columns, schema) << t->nazwa;
    }
    EXPECT_EQ(known, detailTablesOfTheSchema()) << "copied in the order of their names";
    for (std::size_t i = 0; i < tabele_szczegolow().size(); ++i)
        EXPECT_EQ(&tabela_szczegolow(TRodzaj_szczegolow(i)), &tabele_szczegolow()[i])
            << "each kind names its own table";
}

TEST_F(Kopiowanie, AnEmptyListWritesNothing) {
    m->ZQ_ects_opis.close();
    m->ZQ_ects_opis.setTableRead(odczyt_opisow({"id_opisu > 100"}));
    m->ZQ_ects_opis.open();
    kopiuj_opisy(*m, 15);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), "6");
}

// The server gives the copy a key below the largest in the table (as a
// trigger may): the details go with the key the insert got.
TEST_F(Kopiowanie, DetailsGoToTheKeyTheInsertGotNotTheLargest) {
    runAsAdmin(seed::ects_opis({"id_opisu", "nazwa", "id_instytutu"}, {{1000, "daleki", 99}}) +
               "CREATE TRIGGER www.wtracenie BEFORE INSERT ON www.ects_opis FOR EACH ROW"
               " IF NEW.id_instytutu = 15 THEN SET NEW.id_opisu = 500; END IF");
    m->ZQ_ects_opis.last();
    kopiuj_opisy(*m, 15);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 500"), "Piąty");
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(dodatkowe) FROM www.ects_wyst_dodatkowe"
                         " WHERE id_opisu = 500"),
              "D5");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE id_opisu = 500"), "1");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_dodatkowe WHERE id_opisu = 1000"),
              "0");
}

// Walked from the first row, the five listed descriptions go in batches of
// one (Pierwszy), two (Drugi, Third's) and the rest. An error in a batch
// stores none of it, not even the detail rows it had written before the
// error; what earlier batches copied is counted, and the walk stops on the
// batch's first description. The error is the copy's own even when the
// list cannot then be moved there (which the report then says).
TEST_F(Kopiowanie, AnErrorInABatchStoresNoneOfItAndStopsOnItsFirstDescription) {
    struct Case {
        const char* label;
        bool moveFails;
        int standsOn;
    } cases[] = {{"the list can be moved", false, 1}, {"the list cannot be moved", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        // Third's reading "uzupełniająca" is refused; by then its batch has
        // written Drugi, Third's, its form of assessment and its languages
        // (the detail tables go in the order of their names).
        runAsAdmin("CREATE TRIGGER www.odmowa BEFORE INSERT ON www.ects_wyst_lektury FOR EACH ROW"
                   " IF NEW.lektura = 'uzupełniająca' THEN"
                   " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lektura odrzucona'; END IF");
        m->ZQ_ects_opis.first();
        // Once the first batch is stored, a detail table the editor reads
        // goes away: the move onto Drugi fails too.
        bool renamed = false;
        auto postep = [&](int copied, int) {
            if (c.moveFails && copied == 1 && !renamed) {
                runAsAdmin("RENAME TABLE www.ects_wyst_dodatkowe TO www.dodatkowe_obok");
                renamed = true;
            }
            return true;
        };
        TRaport_kopiowania raport;
        raport.skopiowane = 99;
        std::string error = test_support::errorOf([&] { kopiuj_opisy(*m, 15, postep, &raport); });
        if (c.moveFails)
            runAsAdmin("RENAME TABLE www.dodatkowe_obok TO www.ects_wyst_dodatkowe");
        EXPECT_EQ(error, "SQL Error: lektura odrzucona") << "the copy's own error";
        EXPECT_EQ(copies(), "Pierwszy");
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE id_opisu > 6"), "1");
        for (const char* t : {"ects_wyst_form_zalicz", "ects_wyst_jezyka", "ects_wyst_wymagan"})
            EXPECT_EQ(
                queryValue(std::string("SELECT COUNT(*) FROM www.") + t + " WHERE id_opisu > 6"),
                "0")
                << "nothing of Third's in " << t;
        EXPECT_EQ(raport.skopiowane, 1);
        EXPECT_EQ(raport.zatrzymany, "„Drugi” (P2)");
        EXPECT_FALSE(raport.zatrzymany_niepewny);
        EXPECT_EQ(raport.lista_nie_przesunieta, c.moveFails);
        EXPECT_EQ(m->ZQ_ects_opis.recNo(), c.standsOn);
        EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(),
                  m->ZQ_ects_opis.field("id_opisu").asInteger())
            << "the editor with the list";
    }
    // Run again from where it stopped, as the box says, with nothing
    // refused, it copies the rest once.
    runAsAdmin("DROP TRIGGER www.odmowa");
    m->ZQ_ects_opis.moveTo(1);
    TRaport_kopiowania raport;
    kopiuj_opisy(*m, 15, {}, &raport);
    EXPECT_EQ(raport.skopiowane, 4);
    EXPECT_EQ(copies(), "Pierwszy,Drugi,Third's,Czwarty,Piąty");
}

// A listed description another user deleted is neither copied nor made up
// into an empty one; the walk names it and goes on. Czwarty falls inside a
// batch (Third's, Piąty).
// The same when the list had read them whole before they were deleted.
TEST_F(Kopiowanie, ADescriptionDeletedMeanwhileIsSkippedAndNamed) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "held whole" : "held in part");
        if (whole) {
            TearDown();
            SetUp();
            m->ZQ_ects_opis.fetchDisplayRows(0, m->ZQ_ects_opis.recordCount() - 1);
        }
        ASSERT_EQ(m->ZQ_ects_opis.recNo(), 0);
        runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu IN (2, 4)");
        TRaport_kopiowania raport;
        EXPECT_EQ(kopiuj_opisy(*m, 15, {}, &raport), TWynik_kopiowania::wykonane);
        EXPECT_EQ(copies(), "Pierwszy,Third's,Piąty");
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE id_opisu > 6 AND"
                             " (nazwa IS NULL OR nazwa = '')"),
                  "0");
        EXPECT_EQ(raport.skopiowane, 3);
        EXPECT_EQ(raport.pominiete, (std::vector<std::string>{"„Drugi” (P2)", "„Czwarty”"}));
        EXPECT_EQ(raport.zatrzymany, "");
        EXPECT_FALSE(raport.lista_nie_przesunieta);
        EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 5);
    }
}

// One deleted inside a batch that fails is not named: the walk stops
// before it, and names it when it is run again from there.
TEST_F(Kopiowanie, ADescriptionDeletedInsideAFailedBatchIsNamedWhenItsBatchIsStored) {
    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 4;"
               "CREATE TRIGGER www.odmowa BEFORE INSERT ON www.ects_wyst_dodatkowe FOR EACH ROW"
               " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'dodatkowe odrzucone'");
    // The batches from Drugi: Drugi; Third's, Czwarty and Piąty.
    m->ZQ_ects_opis.moveTo(1);
    TRaport_kopiowania raport;
    EXPECT_EQ(test_support::errorOf([&] { kopiuj_opisy(*m, 15, {}, &raport); }),
              "SQL Error: dodatkowe odrzucone");
    EXPECT_EQ(copies(), "Drugi");
    EXPECT_EQ(raport.skopiowane, 1);
    EXPECT_EQ(raport.pominiete, std::vector<std::string>{});
    EXPECT_EQ(raport.zatrzymany, "„Third's” (P3)");
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 2);

    runAsAdmin("DROP TRIGGER www.odmowa");
    kopiuj_opisy(*m, 15, {}, &raport);
    EXPECT_EQ(copies(), "Drugi,Third's,Piąty");
    EXPECT_EQ(raport.pominiete, std::vector<std::string>{"„Czwarty”"});
}

// The copy opens a link of its own: protected as the catalogue's is.
TEST_F(Kopiowanie, TheCopysOwnLinkTakesTheCataloguesTlsSettings) {
    // Set while the catalogue's link stays closed: only the copy's link uses
    // them. The list's rows are all held whole before.
    m->ZQ_ects_opis.first();
    // Loads the rows while the link is still open. Otherwise the walk might need the catalogue's
    // link for more rows, and the TLS error could come from there instead of from the copy's own
    // link.
    m->ZQ_ects_opis.fetchDisplayRows(0, m->ZQ_ects_opis.recordCount() - 1);
    m->Connection_www.disconnect();
    m->Connection_www.setTlsMode(Connection::TlsMode::Verify);
    // An authority that did not issue the test server's certificate, so verification has to fail.
    // If the copy's link ignored these settings, it would connect and the copies would appear.
    m->Connection_www.setTlsCa(test_support::testServer().otherCa);
    EXPECT_EQ(test_support::errorOf([&] { kopiuj_opisy(*m, 15); }),
              "SQL Error: TLS/SSL error: self-signed certificate in certificate chain")
        << "copied over a link to an unverified server";
    EXPECT_EQ(copies(), "");
}

TEST_F(Kopiowanie, LongListsAreCopiedWholeAcrossBatches) {
    runAsAdmin("INSERT INTO www.ects_opis (id_opisu, id_instytutu, nazwa)"
               " SELECT 100 + seq, 3, CONCAT('n', seq) FROM www.seq_1_to_1001;"
               "INSERT INTO www.ects_wyst_jezyka (id_opisu, jezyk)"
               " SELECT 100 + seq, CONCAT('j', seq) FROM www.seq_1_to_1001");
    m->ZQ_ects_opis.close();
    m->ZQ_ects_opis.setTableRead(odczyt_opisow({"id_instytutu = 3"}));
    m->ZQ_ects_opis.open();
    kopiuj_opisy(*m, 15);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis o JOIN www.ects_wyst_jezyka j"
                         " USING (id_opisu) WHERE o.id_instytutu = 15"
                         " AND j.jezyk = CONCAT('j', SUBSTRING(o.nazwa, 2))"),
              "1001");
}

// The progress is asked before each description and once after the last,
// with the count stored at that moment; a stop ends the walk there, also in
// the middle of a batch, which is then stored up to it. The batches of the
// five: Pierwszy; Drugi and Third's; Czwarty and Piąty.
TEST_F(Kopiowanie, ProgressIsAskedBeforeEachDescriptionAndAStopEndsTheBatchThere) {
    const int listed = m->ZQ_ects_opis.recordCount();
    ASSERT_EQ(listed, 5);
    const std::string all = queryValue(
        "SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis WHERE id_opisu <= 5");
    struct Case {
        const char* label;
        int stopAt; // the call that answers false; -1 none
        std::vector<int> told;
        int copiedCount;
        int standsOn; // the list's row afterwards
    } cases[] = {
        {"before the first", 0, {0}, 0, 0},
        {"between two batches", 1, {0, 1}, 1, 1},
        {"in the middle of a batch", 2, {0, 1, 1}, 2, 2},
        {"never", -1, {0, 1, 1, 3, 3, 5}, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu > 6");
        m->ZQ_ects_opis.first();
        std::vector<int> told;
        TRaport_kopiowania raport;
        EXPECT_EQ(kopiuj_opisy(
                      *m, 15,
                      [&](int copied, int of) {
                          EXPECT_EQ(of, listed);
                          EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"
                                               " WHERE id_opisu > 6"),
                                    std::to_string(copied))
                              << "told as stored";
                          told.push_back(copied);
                          return int(told.size()) - 1 != c.stopAt;
                      },
                      &raport),
                  TWynik_kopiowania::wykonane);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE id_opisu > 6"),
                  std::to_string(c.copiedCount));
        EXPECT_EQ(raport.skopiowane, c.copiedCount);
        EXPECT_EQ(m->ZQ_ects_opis.recNo(), c.standsOn);
    }
    EXPECT_EQ(copies(), all) << "the last walk copied every listed one, in order";
}

TEST_F(Kopiowanie, TheWalkStartsAtThePickedDescriptionWhereverTheSavedChangePutIt) {
    struct Case {
        const char* label;
        std::vector<std::string> list; // the list's conditions
        const char* order;
        int picked;         // its row
        const char* column; // changed there, not yet saved
        const char* value;
        TWynik_kopiowania outcome;
        const char* copied;
    } cases[] = {
        {"archived out of the list",
         {"id_opisu <= 5", "archiwalny = 0"},
         "",
         1,
         "archiwalny",
         "1",
         TWynik_kopiowania::wybrany_poza_lista,
         ""},
        {"renamed to the end of the order",
         {"id_opisu <= 5"},
         "nazwa",
         1,
         "nazwa",
         "Zmieniony",
         TWynik_kopiowania::wykonane,
         "Zmieniony"},
        {"renamed to the start of the order",
         {"id_opisu <= 5"},
         "nazwa",
         4,
         "nazwa",
         "Alfa",
         TWynik_kopiowania::wykonane,
         "Alfa,Czwarty,Drugi,Piąty,Pierwszy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        m->ZQ_ects_opis.close();
        m->ZQ_ects_opis.setTableRead(odczyt_opisow(c.list, c.order));
        m->ZQ_ects_opis.open();
        m->ZQ_ects_opis.moveTo(c.picked);
        const int key = m->ZQ_ects_opis.field("id_opisu").asInteger();
        m->ZT_ects_opis.edit();
        m->ZT_ects_opis.field(c.column).setText(c.value);
        EXPECT_EQ(kopiuj_opisy(*m, 15), c.outcome);
        EXPECT_EQ(queryValue("SELECT " + std::string(c.column) +
                             " FROM www.ects_opis WHERE id_opisu = " + std::to_string(key)),
                  c.value)
            << "the change is saved";
        EXPECT_EQ(copies(), c.copied);
    }
}

// With nothing picked (the list closed), saving the pending change may run
// the list again: its first row was picked by nobody and is not copied.
TEST_F(Kopiowanie, NothingPickedCopiesNothingEvenWhenSavingListsRowsAgain) {
    m->ZQ_ects_opis.close();
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Zapisany");
    EXPECT_EQ(kopiuj_opisy(*m, 15), TWynik_kopiowania::wykonane);
    // Browse tells that the edit was posted or given up and is no longer pending, so an empty
    // result below is not due to a walk that never got as far as saving.
    EXPECT_EQ(m->ZT_ects_opis.state(), platform::db::DataSetState::Browse);
    EXPECT_EQ(copies(), "");
}

TEST_F(Kopiowanie, APendingEditIsSavedBeforeTheWalk) {
    m->ZQ_ects_opis.moveTo(3);
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Czwarty zmieniony");
    kopiuj_opisy(*m, 15);
    // The new name in the copy shows that the walk took the saved row and not the text the list
    // held when it was opened.
    EXPECT_EQ(copies(), "Czwarty zmieniony,Piąty");
}

// The copy's link goes through a relay, which loses the answer to the
// second batch's commit (Third's and Czwarty): the commit lands, or is sent
// so late that the copy has looked for its work before. Each description
// is copied once, and the count told is the count stored.
TEST_F(Kopiowanie, ACopyWhoseCommitAnswerIsLostIsCountedRightAndNeverStoredTwice) {
    using namespace std::chrono_literals;
    const auto& server = test_support::testServer();
    test_support::Relay relay(server.host, server.port);
    const std::string all = "Drugi,Third's,Czwarty,Piąty";
    auto detailRows = [] {
        std::string sum;
        for (const char* t : {"ects_wyst_lektury", "ects_wyst_wymagan", "ects_wyst_form_zalicz",
                              "ects_wyst_jezyka", "ects_wyst_dodatkowe"})
            sum += std::string(sum.empty() ? "" : " + ") + "(SELECT COUNT(*) FROM www." + t +
                   " WHERE id_opisu > 6)";
        return queryValue("SELECT " + sum);
    };
    struct Case {
        const char* label;
        std::chrono::milliseconds late;
    } cases[] = {{"the commit landed", 0ms}, {"the commit was sent late", 700ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        m->Connection_www.disconnect();
        m->Connection_www.setPort(relay.port());
        m->Connection_www.setTlsMode(Connection::TlsMode::Off);
        m->ZQ_ects_opis.moveTo(1); // four to copy
        int told = -1;
        const std::string error = test_support::errorOf([&] {
            kopiuj_opisy(*m, 15, [&](int copied, int) {
                if (copied == 1 && told != 1)
                    relay.loseCommitAnswer(c.late);
                told = copied;
                return true;
            });
        });
        std::this_thread::sleep_for(c.late + 500ms); // the late commit has had its chance
        EXPECT_EQ(relay.struck().size(), 1u);
        const std::string copied = copies();
        const int stored =
            copied.empty() ? 0 : int(std::count(copied.begin(), copied.end(), ',')) + 1;
        EXPECT_EQ(told, stored) << copied;
        if (c.late == 0ms) {
            EXPECT_EQ(error, "no error");
        }
        if (error == "no error") {
            EXPECT_EQ(copied, all);
        } else {
            EXPECT_NE(error.find("nie zostały zapisane"), std::string::npos) << error;
            EXPECT_EQ(copied, "Drugi");
            EXPECT_EQ(m->ZQ_ects_opis.recNo(), 2) << "on the description whose copy failed";
            kopiuj_opisy(*m, 15);
            EXPECT_EQ(copies(), all) << "Import again goes on from there";
        }
        EXPECT_EQ(detailRows(), "9") << "each copy with its detail rows, once";
    }
}

// The answer to a batch's commit is lost and no new link can be had to ask
// the server (the account may hold two, the list's and the copy's): the
// report names the batch as untold, whole, and the server stores it whole
// or not at all.
TEST_F(Kopiowanie, ABatchWhoseCommitCannotBeDecidedIsToldUntoldWhole) {
    using namespace std::chrono_literals;
    const auto& server = test_support::testServer();
    test_support::Relay relay(server.host, server.port);
    runAsAdmin("DROP USER IF EXISTS 'dorv_kopia'@'%';"
               "CREATE USER 'dorv_kopia'@'%' IDENTIFIED BY 'k' WITH MAX_USER_CONNECTIONS 2;"
               "GRANT SELECT, INSERT ON www.* TO 'dorv_kopia'@'%'");
    m->Connection_www.disconnect();
    m->Connection_www.setPort(relay.port());
    m->Connection_www.setTlsMode(Connection::TlsMode::Off);
    m->Connection_www.setUser("dorv_kopia");
    m->Connection_www.setPassword("k");
    // The batches from Drugi: Drugi; Third's and Czwarty; Piąty. The second
    // one's commit reaches the server a second late.
    m->ZQ_ects_opis.moveTo(1);
    TRaport_kopiowania raport;
    bool armed = false;
    const std::string error = test_support::errorOf([&] {
        kopiuj_opisy(
            *m, 15,
            [&](int copied, int) {
                if (copied == 1 && !armed)
                    relay.loseCommitAnswer(1s);
                armed = armed || copied == 1;
                return true;
            },
            &raport);
    });
    EXPECT_NE(error.find("nie da się stwierdzić"), std::string::npos) << error;
    EXPECT_EQ(raport.skopiowane, 1);
    EXPECT_TRUE(raport.zatrzymany_niepewny);
    EXPECT_EQ(raport.zatrzymany, "„Third's” (P3)");
    EXPECT_EQ(raport.niepewne, 2);
    EXPECT_EQ(raport.ostatni_niepewny, "„Czwarty”");
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 2);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(copies(), "Drugi,Third's,Czwarty") << "the late commit stored the batch whole";
    m->Connection_www.disconnect();
    runAsAdmin("DROP USER 'dorv_kopia'@'%'");
}

// A user whose rights do not name the target institute copies nothing and
// has nothing saved on the way; one whose rights name it copies as anyone.
TEST_F(Kopiowanie, OnlyIntoAnInstituteOfTheUsersRights) {
    m->ZQ_ects_opis.moveTo(3);
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Nie zapisany");
    // Institute 15 is missing from these rights. The refusal has to come before the pending edit
    // is saved, which the checks on the editor's state and the stored name confirm.
    m->ustaw_uprawnienia(std::vector<int>{1, 7});
    EXPECT_EQ(kopiuj_opisy(*m, 15), TWynik_kopiowania::brak_uprawnien);
    EXPECT_EQ(copies(), "");
    EXPECT_EQ(m->ZT_ects_opis.state(), platform::db::DataSetState::Edit);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 4"), "Czwarty");

    m->ZT_ects_opis.cancel();
    // Description 5 belongs to institute 1, which these rights do not name, and is copied all the
    // same: it is the target institute that is checked.
    m->ustaw_uprawnienia(std::vector<int>{15});
    m->ZQ_ects_opis.moveTo(4);
    EXPECT_EQ(kopiuj_opisy(*m, 15), TWynik_kopiowania::wykonane);
    EXPECT_EQ(copies(), "Piąty");
}

} // namespace

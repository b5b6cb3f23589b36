#include "data/historia_opisu.h"
#include "data/kopiowanie.h"
#include "data/lista_opisow.h"
#include "data/logowanie.h"
#include "data/modul_danych.h"
#include "platform/db/query.h"
#include "tests/support/data_module_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/relay.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace platform::db;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

const std::string catalogue =
    seed::ects_users({{7, "kowalska", "", "2.1", 1, ""}, {8, "nowak", "", "", 1, ""}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "punkty_za_przedmiot", "cele"},
                    {{1, 1, 1, "Algebra", 6.5, "Cele algebry"},
                     {2, 1, 1, "Analiza", nullptr, "Zażółć gęślą"}}) +
    seed::ects_wyst_jezyka({"id", "id_opisu", "jezyk"}, {{10, 1, "polski"}}) +
    // What the seed wrote is no keeper's change: the history starts here.
    "TRUNCATE TABLE www.ects_opis_historia;";

// The history as the server holds it, in the order written: table, detail
// row, kind, keeper, source, old and new.
std::string history(const std::string& where = "TRUE") {
    return queryValue("SELECT GROUP_CONCAT(CONCAT_WS(' | ', id_opisu, tabela,"
                      " IFNULL(id_wiersza, '-'), rodzaj, IFNULL(login, '-'), IFNULL(zrodlo, '-'),"
                      " IFNULL(stare, '-'), IFNULL(nowe, '-')) ORDER BY id SEPARATOR '\\n')"
                      " FROM www.ects_opis_historia WHERE " +
                      where);
}

class Historia : public DataModuleFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        startDataModule();
        m->ZQ_ects_opis.close();
        m->ZQ_ects_opis.setTableRead(odczyt_opisow({}));
        m->ZQ_ects_opis.open();
        m->ustaw_uzytkownika(7);
    }
};

// Every kind of change the editor stores, of the description and of a
// detail row, comes back as written: the columns that changed, before and
// after, the keeper's login.
TEST_F(Historia, EveryStoredChangeReadsBackExactly) {
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 1));
    Table& opis = m->ZT_ects_opis;
    opis.edit();
    opis.field("nazwa").setText("Algebra liniowa");
    opis.field("punkty_za_przedmiot").setText("");
    opis.post();
    // A change of letter case, and one of trailing spaces, are changes too.
    opis.edit();
    opis.field("cele").setText("cele algebry ");
    opis.post();
    Table& jezyki = m->ZT_ects_wyst_jezyka;
    jezyki.insert();
    jezyki.field("jezyk").setText("angielski \"B2\"\n");
    jezyki.post();
    const std::string nowy = queryValue("SELECT MAX(id) FROM www.ects_wyst_jezyka");
    jezyki.locate("id", 10);
    jezyki.edit();
    jezyki.field("jezyk").setText("polski (C2)");
    jezyki.post();
    jezyki.locate("id", 10);
    jezyki.remove();
    m->ustaw_uzytkownika(8);
    opis.insert();
    opis.field("nazwa").setText("Nowy");
    opis.field("id_instytutu").setInteger(1);
    opis.post();
    const std::string klucz = queryValue("SELECT MAX(id_opisu) FROM www.ects_opis");

    EXPECT_EQ(
        history(),
        "1 | ects_opis | - | update | kowalska | - |"
        " {\"nazwa\":\"Algebra\",\"punkty_za_przedmiot\":\"6.5\"} |"
        " {\"nazwa\":\"Algebra liniowa\",\"punkty_za_przedmiot\":null}\n"
        "1 | ects_opis | - | update | kowalska | - | {\"cele\":\"Cele algebry\"} |"
        " {\"cele\":\"cele algebry \"}\n"
        "1 | ects_wyst_jezyka | " +
            nowy +
            " | insert | kowalska | - | - |"
            " {\"id_opisu\":\"1\",\"jezyk\":\"angielski \\\"B2\\\"\\n\"}\n"
            "1 | ects_wyst_jezyka | 10 | update | kowalska | - | {\"jezyk\":\"polski\"} |"
            " {\"jezyk\":\"polski (C2)\"}\n"
            "1 | ects_wyst_jezyka | 10 | delete | kowalska | - |"
            " {\"id_opisu\":\"1\",\"jezyk\":\"polski (C2)\"} | -\n" +
            klucz +
            " | ects_opis | - | insert | nowak | - | - |"
            " {\"id_instytutu\":\"1\",\"id_jez\":null,\"nazwa\":\"Nowy\",\"kod_przedmiotu\":null,"
            "\"typ_przedmiotu\":null,\"poziom\":null,\"sem\":null,\"punkty\":null,"
            "\"punkty_za_przedmiot\":null,\"wykladowca\":null,\"cele\":null,\"tresci\":null,"
            "\"semestr\":null,\"lato_zima\":null,\"forma_zajec\":null,\"archiwalny\":\"0\"}");
    EXPECT_NE(queryValue("SELECT MIN(kiedy) FROM www.ects_opis_historia"), "")
        << "the server's time";

    // As the window reads it: newest first, the JSON taken apart.
    const std::vector<TZmiana_opisu> zmiany = czytaj_historie(m->Connection_www, 1);
    ASSERT_EQ(zmiany.size(), 5u);
    EXPECT_EQ(zmiany[0].rodzaj, "delete");
    EXPECT_EQ(zmiany[0].id_wiersza, 10);
    EXPECT_EQ(zmiany[2].tabela, "ects_wyst_jezyka");
    EXPECT_EQ(zmiany[4].pola(), (std::vector<std::string>{"nazwa", "punkty_za_przedmiot"}));
    EXPECT_EQ(*TZmiana_opisu::wartosc(zmiany[4].stare, "punkty_za_przedmiot"), "6.5");
    EXPECT_EQ(*TZmiana_opisu::wartosc(zmiany[4].nowe, "punkty_za_przedmiot"), std::nullopt);
    EXPECT_EQ(*TZmiana_opisu::wartosc(zmiany[2].nowe, "jezyk"), "angielski \"B2\"\n");
}

// Import's copies are "copy" rows naming their source, their detail rows
// with them, all in the batch's transaction.
TEST_F(Historia, ImportsCopiesNameTheirSource) {
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 1));
    kopiuj_opisy(*m, 15);
    EXPECT_EQ(history("tabela = 'ects_wyst_jezyka' OR rodzaj <> 'copy'"),
              "3 | ects_wyst_jezyka | 11 | copy | kowalska | 1 | - |"
              " {\"id_opisu\":\"3\",\"jezyk\":\"polski\"}");
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(CONCAT(id_opisu, '<', zrodlo, ':',"
                         " JSON_VALUE(nowe, '$.nazwa'), '@', JSON_VALUE(nowe, '$.id_instytutu'))"
                         " ORDER BY id) FROM www.ects_opis_historia WHERE tabela = 'ects_opis'"),
              "3<1:Algebra@15,4<2:Analiza@15");
}

// A change stored without its history row, or a history row without its
// change, cannot be: the link is cut before and after each statement of a
// post, of a detail insert and of an Import batch, and each time the
// history holds exactly the changes the tables hold.
TEST_F(Historia, AFaultAroundAWriteLeavesBothOrNeither) {
    const auto& server = test_support::testServer();
    test_support::Relay relay(server.host, server.port);
    m->Connection_www.disconnect();
    m->Connection_www.setPort(relay.port());
    m->Connection_www.setTlsMode(Connection::TlsMode::Off);
    m->ZQ_ects_opis.close();
    m->ZQ_ects_opis.open();
    // Each write's change is stored with its one history row, or neither.
    int stored = 0, lost = 0;
    auto both = [&](const std::string& changed, const std::string& history) {
        const std::string c = queryValue(changed), h = queryValue(history);
        EXPECT_EQ(c, h) << changed;
        (c == "0" ? lost : stored)++;
    };
    using When = test_support::Relay::When;
    for (int k = 1; k <= 3; ++k)
        for (When when : {When::Before, When::After}) {
            const std::string label =
                "zmiana " + std::to_string(k) + (when == When::Before ? " przed" : " po");
            SCOPED_TRACE(label);
            ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 1));
            m->ZT_ects_opis.edit();
            m->ZT_ects_opis.field("nazwa").setText(label);
            relay.cutAtStatement(k, when);
            test_support::errorOf([&] { m->ZT_ects_opis.post(); });
            relay.disarm();
            m->ZT_ects_opis.cancel();
            both("SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = '" + label + "'",
                 "SELECT COUNT(*) FROM www.ects_opis_historia WHERE tabela = 'ects_opis'"
                 " AND rodzaj = 'update' AND JSON_VALUE(nowe, '$.nazwa') = '" +
                     label + "'");

            ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 2));
            m->ZT_ects_wyst_jezyka.insert();
            m->ZT_ects_wyst_jezyka.field("jezyk").setText(label);
            relay.cutAtStatement(k, when);
            test_support::errorOf([&] { m->ZT_ects_wyst_jezyka.post(); });
            relay.disarm();
            m->ZT_ects_wyst_jezyka.cancel();
            both("SELECT COUNT(*) FROM www.ects_wyst_jezyka WHERE jezyk = '" + label + "'",
                 "SELECT COUNT(*) FROM www.ects_opis_historia WHERE tabela = 'ects_wyst_jezyka'"
                 " AND rodzaj = 'insert' AND JSON_VALUE(nowe, '$.jezyk') = '" +
                     label + "'");

            // Import's batch: the copies and their detail rows in one transaction.
            m->ZQ_ects_opis.close();
            m->ZQ_ects_opis.setTableRead(odczyt_opisow({"id_instytutu = 1"}));
            m->ZQ_ects_opis.open();
            relay.cutAtStatement(k, when);
            test_support::errorOf([&] { kopiuj_opisy(*m, 15); });
            relay.disarm();
            both("SELECT COUNT(*) FROM www.ects_opis WHERE id_instytutu = 15",
                 "SELECT COUNT(*) FROM www.ects_opis_historia WHERE tabela = 'ects_opis'"
                 " AND rodzaj = 'copy'");
            both("SELECT COUNT(*) FROM www.ects_wyst_jezyka j JOIN www.ects_opis o"
                 " USING (id_opisu) WHERE o.id_instytutu = 15",
                 "SELECT COUNT(*) FROM www.ects_opis_historia WHERE tabela = 'ects_wyst_jezyka'"
                 " AND rodzaj = 'copy'");
            runAsAdmin("DELETE FROM www.ects_wyst_jezyka WHERE id_opisu > 2;"
                       "DELETE FROM www.ects_opis WHERE id_instytutu = 15;"
                       "DELETE FROM www.ects_opis_historia WHERE rodzaj = 'copy'");
            m->ZQ_ects_opis.close();
            m->ZQ_ects_opis.setTableRead(odczyt_opisow({}));
            m->ZQ_ects_opis.open();
        }
    EXPECT_GT(stored, 0) << "some writes got through the cuts";
    EXPECT_GT(lost, 0) << "and some were cut before they were stored";
}

// A catalogue made before the history: the program stores, copies and
// logs in as before, and tells that there is no history. Running the
// schema on it again adds the history, the catalogue's rows kept.
TEST_F(Historia, WithoutTheTableEverythingWorksAsBeforeAndTheSchemaAddsIt) {
    m->Connection_www.disconnect();
    test_support::recreateDatabases(catalogue);
    std::string drop;
    for (const char* t : {"ects_opis", "ects_wyst_wymagan", "ects_wyst_form_zalicz",
                          "ects_wyst_jezyka", "ects_wyst_lektury", "ects_wyst_dodatkowe"})
        for (const char* e : {"i", "u", "d"})
            drop += std::string("DROP TRIGGER www.") + t + "_historia_" + e + ";";
    runAsAdmin(drop + "DROP TABLE www.ects_opis_historia");
    Query logowanie;
    logowanie.setConnection(&m->Connection_www);
    EXPECT_FALSE(czytaj_przelaczniki(logowanie).historia);
    m->ZQ_ects_opis.close();
    m->ZQ_ects_opis.open();
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 1));
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Bez historii");
    m->ZT_ects_opis.post();
    kopiuj_opisy(*m, 15);
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis"),
              "Bez historii,Analiza,Bez historii,Analiza");

    // The upgrade: the schema run again over the catalogue.
    std::ifstream in(DORV_SOURCE_DIR "/data/schema.sql");
    std::ostringstream schema;
    schema << in.rdbuf();
    runAsAdmin(schema.str());
    runAsAdmin("GRANT SELECT ON www.ects_opis_historia TO '" + test_support::testServer().user +
               "'@'%'");
    m->Connection_www.disconnect();
    m->ustaw_uzytkownika(7);
    EXPECT_TRUE(czytaj_przelaczniki(logowanie).historia);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), "4") << "the rows are kept";
    m->ZQ_ects_opis.close();
    m->ZQ_ects_opis.open();
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 1));
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("Z historią");
    m->ZT_ects_opis.post();
    EXPECT_EQ(history(),
              "1 | ects_opis | - | update | kowalska | - | {\"nazwa\":\"Bez historii\"} |"
              " {\"nazwa\":\"Z historią\"}");
    test_support::recreateDatabases();
}

// The account reads the history and writes none of it: a keeper cannot
// add, change or remove a row of it himself.
TEST_F(Historia, TheAccountOnlyReadsTheHistory) {
    m->ZT_ects_opis.edit();
    m->ZT_ects_opis.field("nazwa").setText("x");
    m->ZT_ects_opis.post();
    for (const char* sql :
         {"INSERT INTO ects_opis_historia (tabela, rodzaj) VALUES ('x', 'y')",
          "UPDATE ects_opis_historia SET login = 'nowak'", "DELETE FROM ects_opis_historia"}) {
        const std::string error = test_support::errorOf([&] { m->Connection_www.execute(sql); });
        EXPECT_NE(error.find("denied"), std::string::npos) << sql << ": " << error;
    }
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis_historia WHERE login = 'kowalska'"),
              "1");
}

} // namespace

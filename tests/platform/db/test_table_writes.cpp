#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/row_store.h"
#include "platform/db/server_call.h"
#include "platform/db/table.h"
#include "tests/platform/db/recorder.h"
#include "tests/support/error_of.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

using namespace platform::db;
using test_support::errorOf;
using test_support::queryValue;
using test_support::runAsAdmin;

namespace {

class TableWrites : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            "INSERT INTO www.ects_opis (id_opisu, nazwa, poziom, sem, archiwalny) VALUES"
            " (3, 'Analiza', 'I stopień', 1, 0), (10, 'Algebra', 'I stopień', 1, 0)");
        test_support::configure(www, "www");
        opis.setConnection(&www);
        opis.setTableName("ects_opis");
        opis.open();
    }

    Connection www;
    Table opis;
};

TEST_F(TableWrites, InsertNamesOnlyTheSetColumnsAndTakesTheServersKey) {
    opis.last();
    opis.insert();
    EXPECT_EQ(opis.state(), DataSetState::Insert);
    opis.field("nazwa").setText("Bazy danych");
    opis.field("sem").setInteger(3);
    opis.post();
    EXPECT_EQ(opis.state(), DataSetState::Browse);
    EXPECT_EQ(opis.field("id_opisu").asInteger(), 11) << "the new key is in the row at once";
    EXPECT_EQ(opis.field("archiwalny").asText(), "0") << "the server's default applied and read";
    EXPECT_EQ(opis.recNo(), 1) << "inserted before the row it was started on";
    EXPECT_EQ(queryValue("SELECT CONCAT(nazwa, '|', sem, '|', archiwalny) FROM www.ects_opis"
                         " WHERE id_opisu = 11"),
              "Bazy danych|3|0");
    EXPECT_TRUE(opis.locate("id_opisu", 11));
}

TEST_F(TableWrites, UpdateSetsOnlyTheChangedColumnsOfTheKeyedRow) {
    // Another client changes one column after the table was read.
    runAsAdmin("UPDATE www.ects_opis SET poziom = 'II stopień' WHERE id_opisu = 3");
    opis.edit();
    opis.field("nazwa").setText("Analiza matematyczna");
    opis.post();
    EXPECT_EQ(queryValue("SELECT CONCAT(nazwa, '|', poziom) FROM www.ects_opis WHERE id_opisu = 3"),
              "Analiza matematyczna|II stopień");
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 10"), "Algebra");
}

TEST_F(TableWrites, NothingChangedWritesNothing) {
    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 3");
    opis.edit();
    opis.post(); // an UPDATE would find no row and fail
    EXPECT_EQ(opis.state(), DataSetState::Browse);
}

TEST_F(TableWrites, ARowGoneFromTheServerIsReportedNotIgnored) {
    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 3");
    opis.edit();
    opis.field("nazwa").setText("x");
    EXPECT_EQ(errorOf([&] { opis.post(); }),
              "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane");
    EXPECT_EQ(opis.state(), DataSetState::Edit);
}

TEST_F(TableWrites, RefusedPostKeepsTheEditAndTheTyping) {
    std::string tooLong(300, 'x');
    opis.edit();
    opis.field("nazwa").setText(tooLong);
    EXPECT_EQ(errorOf([&] { opis.post(); }),
              "SQL Error: Data too long for column 'nazwa' at row 1");
    EXPECT_EQ(opis.state(), DataSetState::Edit);
    EXPECT_EQ(opis.field("nazwa").asText(), tooLong);
    opis.field("nazwa").setText("Analiza I");
    opis.post();
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 3"), "Analiza I");

    opis.insert();
    opis.field("sem").setText("pierwszy");
    EXPECT_NE(errorOf([&] { opis.post(); }).find("SQL Error: Incorrect integer value"),
              std::string::npos);
    EXPECT_EQ(opis.state(), DataSetState::Insert);
    EXPECT_EQ(opis.field("sem").asText(), "pierwszy");
    opis.cancel();
    EXPECT_EQ(opis.recordCount(), 2);
}

TEST_F(TableWrites, EmptyTextWritesNullIntoNonTextColumns) {
    opis.edit();
    opis.field("sem").setText("");
    opis.field("poziom").setText("");
    opis.post();
    EXPECT_EQ(queryValue("SELECT CONCAT(IFNULL(sem, 'NULL'), '|', IFNULL(poziom, 'NULL'))"
                         " FROM www.ects_opis WHERE id_opisu = 3"),
              "NULL|");
}

TEST_F(TableWrites, DeleteRemovesTheKeyedRowOrReportsTheRefusal) {
    // The program's account may not delete descriptions.
    EXPECT_NE(errorOf([&] { opis.remove(); }).find("DELETE command denied"), std::string::npos);
    EXPECT_EQ(opis.recordCount(), 2);

    Table forms;
    forms.setConnection(&www);
    forms.setTableName("ects_formy_zajec");
    runAsAdmin("INSERT INTO www.ects_formy_zajec VALUES (1, 'wykład', 'lecture'),"
               " (2, 'wykład', 'lecture'), (3, 'projekt', 'project')");
    forms.open();
    forms.moveTo(1);
    forms.remove();
    EXPECT_EQ(forms.recordCount(), 2);
    EXPECT_EQ(forms.field("id").asInteger(), 3) << "the next row becomes current";
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(id) FROM www.ects_formy_zajec"), "1,3");
    forms.remove();
    EXPECT_EQ(forms.field("id").asInteger(), 1);
    forms.remove();
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_EQ(errorOf([&] { forms.remove(); }),
              "Tej operacji nie można wykonać na pustym zbiorze danych");
}

TEST_F(TableWrites, WithoutAPrimaryKeyEveryOrdinaryColumnFindsOneRow) {
    runAsAdmin("CREATE DATABASE IF NOT EXISTS scratch; DROP TABLE IF EXISTS scratch.bez_klucza;"
               "CREATE TABLE scratch.bez_klucza (a INT, b VARCHAR(10), t TEXT);"
               "INSERT INTO scratch.bez_klucza VALUES (1, NULL, 'x'), (1, NULL, 'y'),"
               " (2, 'b', 'z')");
    Connection admin;
    test_support::configureAdmin(admin, "scratch");
    Table t;
    t.setConnection(&admin);
    t.setTableName("bez_klucza");
    t.open();
    // Rows 1 and 2 agree on every column but the long text: one of them only.
    t.edit();
    t.field("b").setText("nowy");
    t.post();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM scratch.bez_klucza WHERE b = 'nowy'"), "1");
    t.last();
    t.remove();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM scratch.bez_klucza"), "2");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM scratch.bez_klucza WHERE a = 2"), "0");
}

TEST_F(TableWrites, EditOnAnEmptyTableStartsAnInsert) {
    Table forms;
    forms.setConnection(&www);
    forms.setTableName("ects_formy_zajec");
    forms.open();
    forms.edit();
    EXPECT_EQ(forms.state(), DataSetState::Insert);
    forms.field("forma").setText("wykład");
    forms.field("forma_a").setText("lecture");
    forms.post();
    EXPECT_EQ(forms.field("id").asInteger(), 1);
}

TEST_F(TableWrites, CancelDropsTheChangeAndTheNewRow) {
    opis.edit();
    opis.field("nazwa").setText("zmiana");
    opis.cancel();
    EXPECT_EQ(opis.field("nazwa").asText(), "Analiza");
    opis.moveTo(1);
    opis.insert();
    opis.field("nazwa").setText("nowy");
    EXPECT_EQ(opis.displayCount(), 3);
    EXPECT_EQ(opis.displayCurrent(), 1);
    EXPECT_EQ(opis.displayCell(1, 3).text, "nowy");
    EXPECT_EQ(opis.displayCell(2, 3).text, "Algebra");
    opis.cancel();
    EXPECT_EQ(opis.recordCount(), 2);
    EXPECT_EQ(opis.field("id_opisu").asInteger(), 10) << "back on the row it started from";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), "2");
}

TEST_F(TableWrites, WritingNeedsEditOrInsertState) {
    EXPECT_EQ(errorOf([&] { opis.field("nazwa").setText("x"); }),
              "Zbiór danych nie jest w trakcie edycji ani dodawania");
    Table units;
    units.setConnection(&www);
    units.setTableName("ects_users");
    units.setReadOnly(true);
    units.open();
    EXPECT_EQ(errorOf([&] { units.insert(); }), "Tego zbioru danych nie można zmieniać");
}

TEST_F(TableWrites, APostOnALinkKilledWhileIdleStoresOnceOnANewLink) {
    unsigned long killed = test_support::killConnection(www);
    opis.edit();
    opis.field("nazwa").setText("Analiza po awarii");
    opis.post();
    EXPECT_EQ(opis.state(), DataSetState::Browse);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 3"),
              "Analiza po awarii");
    Query id;
    id.setConnection(&www);
    id.setSql("SELECT CONNECTION_ID() AS id");
    id.open();
    EXPECT_NE(id.field("id").asText(), std::to_string(killed));
}

TEST_F(TableWrites, RefreshRereadsAndStaysOnTheRowWithoutAStateChange) {
    std::vector<std::string> log;
    DataSource source(&opis);
    test_support::recordEvents(source, log, "opis");
    opis.moveTo(1);
    runAsAdmin("INSERT INTO www.ects_opis (id_opisu, nazwa) VALUES (1, 'Pierwszy');"
               "UPDATE www.ects_opis SET nazwa = 'Algebra liniowa' WHERE id_opisu = 10");
    log.clear();
    opis.refresh();
    EXPECT_EQ(opis.recordCount(), 3);
    EXPECT_EQ(opis.field("id_opisu").asInteger(), 10);
    EXPECT_EQ(opis.field("nazwa").asText(), "Algebra liniowa");
    EXPECT_EQ(log, (std::vector<std::string>{"opis:data"}));

    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 10");
    opis.refresh();
    EXPECT_EQ(opis.recNo(), 1) << "a row gone leaves the cursor at its place";
    EXPECT_EQ(opis.field("id_opisu").asInteger(), 3);
}

// Another keeper's change to a column that this edit changes too is never
// overwritten unseen; a change to other columns is kept beside this one.
TEST_F(TableWrites, AnUpdateFindsItsRowOnlyWhileTheChangedColumnsHoldWhatWasRead) {
    struct Case {
        const char* name;
        const char* theirs; // another keeper's statement, after the table was read
        bool refused;
        const char* stored; // nazwa|poziom afterwards
    } cases[] = {
        {"the same column", "UPDATE www.ects_opis SET nazwa = 'Analiza 2' WHERE id_opisu = 3", true,
         "Analiza 2|I stopień"},
        {"only its letter case", "UPDATE www.ects_opis SET nazwa = 'ANALIZA' WHERE id_opisu = 3",
         true, "ANALIZA|I stopień"},
        {"a trailing space", "UPDATE www.ects_opis SET nazwa = 'Analiza ' WHERE id_opisu = 3", true,
         "Analiza |I stopień"},
        {"another column", "UPDATE www.ects_opis SET poziom = 'II stopień' WHERE id_opisu = 3",
         false, "Analiza mat.|II stopień"},
        {"the same value again", "UPDATE www.ects_opis SET nazwa = 'Analiza' WHERE id_opisu = 3",
         false, "Analiza mat.|I stopień"},
    };
    for (const Case& k : cases) {
        opis.close();
        SetUp();
        runAsAdmin(k.theirs);
        opis.edit();
        opis.field("nazwa").setText("Analiza mat.");
        std::string error = errorOf([&] { opis.post(); });
        EXPECT_EQ(
            queryValue("SELECT CONCAT(nazwa, '|', poziom) FROM www.ects_opis WHERE id_opisu = 3"),
            k.stored)
            << k.name;
        if (!k.refused) {
            EXPECT_EQ(error, "no error") << k.name;
            EXPECT_EQ(opis.field("poziom").asText(), std::string(k.stored).substr(13))
                << k.name << ": the row shows what the server then holds";
            continue;
        }
        EXPECT_EQ(
            error,
            "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane")
            << k.name;
        EXPECT_EQ(opis.state(), DataSetState::Edit) << k.name;
        EXPECT_EQ(opis.field("nazwa").asText(), "Analiza mat.") << k.name << ": the typing is kept";
        opis.cancel();
        EXPECT_EQ(opis.field("nazwa").asText() + "|" + opis.field("poziom").asText(), k.stored)
            << k.name << ": dropping the edit shows the other keeper's values";
    }
}

// Bytes that are no text, and dates, find their row by what was read as it
// is; only text is compared in the connection's character set.
TEST_F(TableWrites, BinaryAndDateColumnsFindTheirRowByWhatWasRead) {
    runAsAdmin("DROP TABLE IF EXISTS www.surowe;"
               "CREATE TABLE www.surowe (id INT PRIMARY KEY, b VARBINARY(8), d DATE);"
               "INSERT INTO www.surowe VALUES (1, X'BF00FF', '2026-01-31')");
    Connection admin;
    test_support::configureAdmin(admin, "www");
    Table surowe;
    surowe.setConnection(&admin);
    surowe.setTableName("surowe");
    surowe.open();
    for (char round : {'1', '2'}) {
        surowe.edit();
        surowe.field("b").setText(std::string("\xBF\x01\xFE", 3) + round);
        surowe.field("d").setText(std::string("2026-02-0") + round);
        surowe.post();
    }
    EXPECT_EQ(queryValue("SELECT CONCAT(HEX(b), '|', d) FROM www.surowe"), "BF01FE32|2026-02-02");
    surowe.close();
    runAsAdmin("DROP TABLE www.surowe");
}

// A FLOAT or DOUBLE holds no value its text gives back exactly: an update
// still finds its row by the value as it was read, and still sees another
// user's change.
TEST_F(TableWrites, FloatingPointColumnsFindTheirRowByWhatWasRead) {
    runAsAdmin("DROP TABLE IF EXISTS www.zmienne;"
               "CREATE TABLE www.zmienne (id INT PRIMARY KEY, f FLOAT, d DOUBLE);"
               "INSERT INTO www.zmienne VALUES (1, 1.1, 0.1), (2, 1234567.875, 1/3),"
               " (3, -0.000123456, 1e300), (4, NULL, NULL)");
    Connection admin;
    test_support::configureAdmin(admin, "www");
    Table zmienne;
    zmienne.setConnection(&admin);
    zmienne.setTableName("zmienne");
    zmienne.open();
    for (zmienne.first(); !zmienne.eof(); zmienne.next()) {
        const std::string id = zmienne.field("id").asText();
        // Read over the text protocol first, then as read back after a post.
        for (const char* value : {"2.5", "3.75"}) {
            zmienne.edit();
            zmienne.field("f").setText(value);
            zmienne.field("d").setText(value);
            EXPECT_EQ(errorOf([&] { zmienne.post(); }), "no error") << id << " " << value;
            zmienne.cancel();
        }
        EXPECT_EQ(queryValue("SELECT CONCAT(f, '|', d) FROM www.zmienne WHERE id = " + id),
                  "3.75|3.75");
        runAsAdmin("UPDATE www.zmienne SET f = 3.76 WHERE id = " + id);
        zmienne.edit();
        zmienne.field("f").setText("5");
        EXPECT_EQ(
            errorOf([&] { zmienne.post(); }),
            "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane")
            << id;
        zmienne.cancel();
    }
    zmienne.close();
    runAsAdmin("DROP TABLE www.zmienne");
}

// Transactions begun while `action` runs, as the server's general log has them.
int transactionsDuring(const std::function<void()>& action) {
    runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log;"
               "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
    action();
    int begun = std::stoi(queryValue(
        "SELECT COUNT(*) FROM mysql.general_log WHERE argument = 'START TRANSACTION'"));
    runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log");
    return begun;
}

// A change the server stores exactly as it is sent, or refuses, is one
// statement that commits itself; one the server might store changed with a
// mere note (rounded, or cut by spaces) goes in a transaction, to be rolled
// back when it does.
TEST_F(TableWrites, AChangeTheServerTakesAsSentCommitsItselfAnyOtherGoesInATransaction) {
    const std::string polish(255, 'x');
    std::string wide;
    for (int i = 0; i < 255; ++i)
        wide += "ą";
    struct Case {
        const char* column;
        std::string typed;
        bool alone;
        std::optional<std::string> stored; // nothing: refused, nothing stored
    } cases[] = {
        {"nazwa", "Analiza II", true, "Analiza II"},
        {"nazwa", polish, true, polish},
        {"nazwa", wide, false, wide}, // fits, in more bytes than the column has characters
        {"nazwa", polish + "   ", false, std::nullopt},
        {"nazwa", polish + "y", false, std::nullopt},
        {"sem", "7", true, "7"},
        {"sem", "-12", true, "-12"},
        {"punkty_za_przedmiot", "2.5", true, "2.5"},
        {"punkty_za_przedmiot", "2.25", false, std::nullopt},
        {"cele", std::string(65535, 'c'), true, std::string(65535, 'c')},
        {"cele", std::string(65535, 'c') + " ", false, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.column) + " = " + k.typed.substr(0, 20) + " (" +
                     std::to_string(k.typed.size()) + " bytes)");
        const std::string before = queryValue(std::string("SELECT IFNULL(") + k.column +
                                              ", 'NULL') FROM www.ects_opis WHERE id_opisu = 3");
        opis.edit();
        opis.field(k.column).setText(k.typed);
        std::string error;
        EXPECT_EQ(transactionsDuring([&] { error = errorOf([&] { opis.post(); }); }),
                  k.alone ? 0 : 1);
        const std::string held = queryValue(std::string("SELECT IFNULL(") + k.column +
                                            ", 'NULL') FROM www.ects_opis WHERE id_opisu = 3");
        if (k.stored) {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(held, *k.stored);
            EXPECT_EQ(opis.field(k.column).asText(), held) << "the row as stored";
        } else {
            EXPECT_NE(error, "no error");
            EXPECT_EQ(held, before);
            opis.cancel();
        }
    }
}

// The new row comes back with the insert itself where the server can give
// it, as a read by its key after the insert gives it where it cannot.
TEST_F(TableWrites, AnInsertGivesItsRowBackAsAReadAfterItWould) {
    auto readsBack = [] {
        return std::stoi(queryValue(
            "SELECT COUNT(*) FROM mysql.general_log WHERE command_type IN ('Query', 'Execute')"
            " AND argument LIKE 'SELECT * FROM `ects_opis` WHERE `id_opisu` = %'"));
    };
    std::vector<RowValues> rows;
    for (bool returning : {true, false}) {
        SCOPED_TRACE(returning ? "returning" : "read back");
        www.setInsertReturning(returning);
        opis.insert();
        opis.field("nazwa").setText("Nowy");
        opis.field("punkty_za_przedmiot").setText("2.5");
        int read = -1;
        EXPECT_EQ(transactionsDuring([&] {
                      opis.post();
                      read = readsBack();
                  }),
                  1)
            << "its key is the server's to give";
        EXPECT_EQ(read, returning ? 0 : 1);
        RowValues row;
        for (int c = 0; c < opis.fieldCount(); ++c)
            row.push_back(opis.fieldByNumber(c + 1).isNull()
                              ? Value()
                              : Value(opis.fieldByNumber(c + 1).asText()));
        rows.push_back(row);
    }
    ASSERT_EQ(rows[0].size(), rows[1].size());
    EXPECT_EQ(rows[0][0], "11");
    EXPECT_EQ(rows[1][0], "12");
    rows[1][0] = rows[0][0];
    EXPECT_EQ(rows[0], rows[1]) << "defaults and the number as the server keeps them";
    EXPECT_EQ(opis.field("archiwalny").asText(), "0");
}

TEST_F(TableWrites, AWriteThatLeavesAWarningIsRefusedAndStoresNothing) {
    // The column keeps one decimal place: the server would round and say so.
    opis.edit();
    opis.field("punkty_za_przedmiot").setText("2.25");
    EXPECT_EQ(errorOf([&] { opis.post(); }),
              "SQL Error: Data truncated for column 'punkty_za_przedmiot' at row 1");
    EXPECT_EQ(opis.state(), DataSetState::Edit);
    EXPECT_EQ(queryValue("SELECT IFNULL(punkty_za_przedmiot, 'NULL') FROM www.ects_opis"
                         " WHERE id_opisu = 3"),
              "NULL");
    opis.cancel();

    opis.insert();
    opis.field("nazwa").setText("Zaokrąglona");
    opis.field("punkty_za_przedmiot").setText("1.25");
    EXPECT_NE(errorOf([&] { opis.post(); }), "no error");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), "2");
    opis.field("punkty_za_przedmiot").setText("1.5");
    opis.post();
    EXPECT_EQ(opis.field("punkty_za_przedmiot").asText(), "1.5");
}

// An account that may insert readings but not read one of their columns
// back: the read-back inside the insert fails after the row was written.
TEST_F(TableWrites, AnInsertWhoseReadBackFailsStoresNothingAndTheNextPostStoresOnce) {
    runAsAdmin("DROP USER IF EXISTS 'dorv_blind'@'%';"
               "CREATE USER 'dorv_blind'@'%' IDENTIFIED BY 'b';"
               "GRANT INSERT ON www.ects_wyst_lektury TO 'dorv_blind'@'%';"
               "GRANT SELECT (id, id_opisu, lektura) ON www.ects_wyst_lektury TO 'dorv_blind'@'%'");
    Table lektury;
    lektury.setConnection(&www);
    lektury.setTableName("ects_wyst_lektury");
    lektury.open();
    www.disconnect();
    www.setUser("dorv_blind");
    www.setPassword("b");
    lektury.insert();
    lektury.field("lektura").setText("Knuth");
    std::string error = errorOf([&] { lektury.post(); });
    EXPECT_NE(error.find("SELECT command denied"), std::string::npos) << error;
    EXPECT_EQ(lektury.state(), DataSetState::Insert) << "the typing is kept";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "0")
        << "a post that reports failure has stored nothing";

    runAsAdmin("GRANT SELECT ON www.ects_wyst_lektury TO 'dorv_blind'@'%'");
    lektury.post();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "1");
    EXPECT_EQ(lektury.field("id").asText(), queryValue("SELECT id FROM www.ects_wyst_lektury"));
    runAsAdmin("DROP USER 'dorv_blind'@'%'");
}

// The update waits for a row another session holds; its link is ended while
// it waits. Whether or not it reached the server, it is not sent again.
TEST_F(TableWrites, AWriteWhoseLinkIsLostIsNotRepeated) {
    Connection locker;
    test_support::configureAdmin(locker, "www");
    locker.setAutoCommit(false);
    locker.execute("SELECT * FROM ects_opis WHERE id_opisu = 3 FOR UPDATE");
    unsigned long program = mysql_thread_id(www.handle());

    std::atomic<bool> killed = false;
    std::thread killer([&] {
        const auto& server = test_support::testServer();
        MYSQL* m = mysql_init(nullptr);
        if (mysql_real_connect(m, "localhost", test_support::socketAdminUser().c_str(), "", nullptr,
                               0, server.socket.c_str(), 0)) {
            std::string waiting =
                "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE id = " +
                std::to_string(program) + " AND info LIKE 'UPDATE%'";
            for (int i = 0; i < 500 && !killed; ++i) {
                if (mysql_query(m, waiting.c_str()) == 0) {
                    MYSQL_RES* r = mysql_store_result(m);
                    MYSQL_ROW row = mysql_fetch_row(r);
                    bool seen = row && row[0] && std::string(row[0]) == "1";
                    mysql_free_result(r);
                    if (seen)
                        killed =
                            mysql_query(
                                m, ("KILL CONNECTION " + std::to_string(program)).c_str()) == 0;
                }
                if (!killed)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        mysql_close(m);
        // The row is free again: an update sent once more would now go through.
        locker.rollback();
    });
    opis.edit();
    opis.field("nazwa").setText("Analiza w czasie awarii");
    std::string error = errorOf([&] { opis.post(); });
    killer.join();
    ASSERT_TRUE(killed) << "the update was not seen waiting";
    EXPECT_EQ(error.rfind("SQL Error: ", 0), 0u) << error;
    EXPECT_EQ(opis.state(), DataSetState::Edit) << "the typing is kept";
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 3"), "Analiza")
        << "nothing sent again behind the user's back";
    opis.post();
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 3"),
              "Analiza w czasie awarii")
        << "the user's next post stores it";
}

// A row another user deleted: a change of it is refused and dropping the
// change shows it as it was read; deleting it takes it off the list, and
// deletes nothing else.
TEST_F(TableWrites, ARowAnotherUserDeletedCanStillBeDeletedAndNothingElseIs) {
    runAsAdmin("INSERT INTO www.ects_formy_zajec VALUES (1, 'wykład', 'lecture'),"
               " (2, 'projekt', 'project'), (3, 'seminarium', 'seminar')");
    Table forms;
    forms.setConnection(&www);
    forms.setTableName("ects_formy_zajec");
    forms.open();
    runAsAdmin("DELETE FROM www.ects_formy_zajec WHERE id = 2");

    forms.moveTo(1);
    forms.edit();
    forms.field("forma").setText("projekt zespołowy");
    EXPECT_EQ(errorOf([&] { forms.post(); }),
              "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane");
    forms.edit();
    forms.field("forma").setText("projekt zespołowy II");
    forms.remove();
    EXPECT_EQ(forms.recordCount(), 2);
    EXPECT_EQ(forms.field("forma").asText(), "seminarium") << "the next row is current";
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(id) FROM www.ects_formy_zajec"), "1,3");
}

// A limit lets a table write only rows the server holds under an allowed
// key, its own or that of the row it names; the condition travels in the
// write itself, so an allowed write costs no more statements than before.
TEST_F(TableWrites, AWriteLimitDecidesByWhatTheServerHolds) {
    runAsAdmin("UPDATE www.ects_opis SET id_instytutu = 3 WHERE id_opisu = 3;"
               "UPDATE www.ects_opis SET id_instytutu = 1 WHERE id_opisu = 10;"
               "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES"
               " (1, 3, 'A'), (2, 10, 'B'), (3, 3, 'C')");
    opis.refresh();
    Table lektury;
    lektury.setConnection(&www);
    lektury.setTableName("ects_wyst_lektury");
    lektury.open();
    const std::string refused = "kept out";
    using Limit = Table::WriteLimit;
    opis.setWriteLimit(Limit{"id_instytutu", std::nullopt, {3, 7}, refused});
    lektury.setWriteLimit(Limit{
        "id_opisu", Limit::Reference{"ects_opis", "id_opisu", "id_instytutu"}, {3, 7}, refused});

    auto set = [](Table& t, int key, const char* field, const char* value) {
        return [&t, key, field, value] {
            ASSERT_TRUE(t.locate(t.fieldByNumber(1).name(), key));
            t.edit();
            t.field(field).setText(value);
            t.post();
        };
    };
    // A new row with `text` in its text column and, if given, `value` in `field`.
    auto add = [](Table& t, const char* field, const char* value, const char* text) {
        return [&t, field, value, text] {
            t.insert();
            if (value)
                t.field(field).setText(value);
            t.field(t.tableName() == "ects_opis" ? "nazwa" : "lektura").setText(text);
            t.post();
        };
    };
    auto drop = [](Table& t, int key) {
        return [&t, key] {
            ASSERT_TRUE(t.locate("id", key));
            t.remove();
        };
    };
    const std::string changed =
        "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane";
    const std::string deleted =
        "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane";
    const char* descriptions =
        "SELECT GROUP_CONCAT(CONCAT(id_opisu, ':', IFNULL(id_instytutu, '-'),"
        " ':', nazwa) ORDER BY id_opisu) FROM www.ects_opis";
    const char* readings =
        "SELECT GROUP_CONCAT(CONCAT(id, ':', IFNULL(id_opisu, '-'), ':', lektura)"
        " ORDER BY id) FROM www.ects_wyst_lektury";
    struct Case {
        const char* what;
        std::string before; // another client's change
        std::function<void()> write;
        std::string error; // empty: stored
        const char* check;
        std::string after;
    } cases[] = {
        {"a row held under an allowed key", "", set(opis, 3, "nazwa", "Analiza I"), "",
         descriptions, "3:3:Analiza I,10:1:Algebra"},
        {"a row held under another", "", set(opis, 10, "nazwa", "Algebra I"), refused, descriptions,
         "3:3:Analiza I,10:1:Algebra"},
        {"a row given to another key", "", set(opis, 3, "id_instytutu", "1"), refused, descriptions,
         "3:3:Analiza I,10:1:Algebra"},
        {"a row taken from another key", "", set(opis, 10, "id_instytutu", "7"), refused,
         descriptions, "3:3:Analiza I,10:1:Algebra"},
        {"a row another client gave away meanwhile",
         "UPDATE www.ects_opis SET id_instytutu = 1 WHERE id_opisu = 3",
         set(opis, 3, "nazwa", "Analiza II"), refused, descriptions, "3:1:Analiza I,10:1:Algebra"},
        {"a row given back, whose column another client changed",
         "UPDATE www.ects_opis SET id_instytutu = 3, nazwa = 'Inna' WHERE id_opisu = 3",
         set(opis, 3, "nazwa", "Analiza II"), changed, descriptions, "3:3:Inna,10:1:Algebra"},
        {"a new row under an allowed key", "", add(opis, "id_instytutu", "7", "Nowy"), "",
         "SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = 'Nowy' AND id_instytutu = 7", "1"},
        {"a new row under another key", "", add(opis, "id_instytutu", "1", "Obcy"), refused,
         "SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = 'Obcy'", "0"},
        {"a new row under none", "", add(opis, "id_instytutu", nullptr, "Obcy"), refused,
         "SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = 'Obcy'", "0"},
        {"a detail of an allowed row", "", set(lektury, 1, "lektura", "A2"), "", readings,
         "1:3:A2,2:10:B,3:3:C"},
        {"a detail of another row", "", set(lektury, 2, "lektura", "B2"), refused, readings,
         "1:3:A2,2:10:B,3:3:C"},
        {"a detail moved under another row", "", set(lektury, 3, "id_opisu", "10"), refused,
         readings, "1:3:A2,2:10:B,3:3:C"},
        {"a new detail of an allowed row", "", add(lektury, "id_opisu", "3", "D"), "", readings,
         "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"a new detail of another row", "", add(lektury, "id_opisu", "10", "E"), refused, readings,
         "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"a new detail of no row", "", add(lektury, "id_opisu", nullptr, "E"), refused, readings,
         "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"deleting a detail of another row", "", drop(lektury, 2), refused, readings,
         "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"deleting a detail of an allowed row", "", drop(lektury, 4), "", readings,
         "1:3:A2,2:10:B,3:3:C"},
        {"a detail another client deleted", "DELETE FROM www.ects_wyst_lektury WHERE id = 3",
         set(lektury, 3, "lektura", "C2"), deleted, readings, "1:3:A2,2:10:B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.before.empty())
            runAsAdmin(c.before);
        EXPECT_EQ(errorOf(c.write), c.error.empty() ? "no error" : c.error);
        EXPECT_EQ(queryValue(c.check), c.after);
        for (Table* t : {&opis, &lektury})
            if (t->state() != DataSetState::Browse) {
                EXPECT_FALSE(c.error.empty()) << "a stored row leaves edit";
                t->cancel();
            }
    }

    // What an allowed post costs, with the limit and without.
    auto executes = [&] {
        std::vector<Column> columns;
        RowStore rows;
        fetchAll(www, "SHOW SESSION STATUS LIKE 'Com_stmt_execute'", {}, columns, rows);
        return std::stoi(std::string(rows.cell(0, 1).text));
    };
    std::vector<int> costs;
    for (bool limited : {true, false}) {
        if (!limited)
            lektury.setWriteLimit(std::nullopt);
        int start = executes();
        set(lektury, 1, "lektura", limited ? "A3" : "A4")();
        costs.push_back(executes() - start);
    }
    EXPECT_EQ(costs[0], costs[1]);
    EXPECT_EQ(queryValue(readings), "1:3:A4,2:10:B");

    // An empty list lets nothing through; none lifts the limit.
    opis.setWriteLimit(Limit{"id_instytutu", std::nullopt, {}, refused});
    EXPECT_EQ(errorOf(set(opis, 3, "nazwa", "Analiza III")), refused);
    opis.cancel();
    opis.setWriteLimit(std::nullopt);
    set(opis, 10, "nazwa", "Algebra II")();
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 10"), "Algebra II");
}

} // namespace

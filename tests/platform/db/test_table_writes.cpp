/*
 * Drives Table's inserts, edits, deletes, cancels and refreshes against a live test server and
 * compares what the dataset shows with what the server holds. The fixture seeds the platform
 * database afresh and opens the course table on the program's connection; runAsAdmin then plays
 * the other client, and queryValue reads stored values without going through the dataset. errorOf
 * turns a thrown error into its message, or "no error", so that refusals can be compared as text.
 * Some tests switch on and empty the server's global general log to count statements, so activity
 * by other clients at that moment would disturb them.
 */
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/row_store.h"
#include "platform/db/server_call.h"
#include "platform/db/table.h"
#include "tests/platform/db/recorder.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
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
namespace seed = test_support::seed;

namespace {

class TableWrites : public ::testing::Test {
protected:
    // Seeds two courses with keys 3 and 10, so the first key the server gives out is 11, and
    // leaves the cursor on course 3. One test calls this again between its cases, after closing
    // the table.
    void SetUp() override {
        test_support::resetPlatformDatabase(
            seed::course({"course_id", "name", "stage", "term", "archived"},
                         {{3, "Analiza", "I stopień", 1, 0}, {10, "Algebra", "I stopień", 1, 0}}));
        test_support::configure(db, test_support::platformDatabase);
        courses.setConnection(&db);
        courses.setTableName("course");
        courses.open();
    }

    // A table of the test's own in `database`, opened with every right.
    void openAsAdmin(Table& t, const std::string& database, const char* name) {
        test_support::configureAdmin(admin, database);
        t.setConnection(&admin);
        t.setTableName(name);
        t.open();
    }

    // The connection is declared before the table that points to it, so it is destroyed after it.
    Connection db;
    Table courses;
    Connection admin;
};

TEST_F(TableWrites, InsertNamesOnlyTheSetColumnsAndTakesTheServersKey) {
    // Rows count from 0: the cursor goes to row 1 (course 10), and the insert puts the new row
    // there, pushing course 10 to row 2.
    courses.last();
    courses.insert();
    EXPECT_EQ(courses.state(), DataSetState::Insert);
    courses.field("name").setText("Bazy danych");
    // course_id and archived stay unset, so the statement leaves them out and the server fills in
    // 11 and 0.
    courses.field("term").setInteger(3);
    courses.post();
    EXPECT_EQ(courses.state(), DataSetState::Browse);
    EXPECT_EQ(courses.field("course_id").asInteger(), 11) << "the new key is in the row at once";
    EXPECT_EQ(courses.field("archived").asText(), "0") << "the server's default applied and read";
    EXPECT_EQ(courses.recNo(), 1) << "inserted before the row it was started on";
    EXPECT_EQ(queryValue("SELECT CONCAT(name, '|', term, '|', archived) FROM platform.course"
                         " WHERE course_id = 11"),
              "Bazy danych|3|0");
    EXPECT_TRUE(courses.locate("course_id", 11));
}

TEST_F(TableWrites, UpdateSetsOnlyTheChangedColumnsOfTheKeyedRow) {
    // Another client changes one column after the table was read.
    runAsAdmin("UPDATE platform.course SET stage = 'II stopień' WHERE course_id = 3");
    // The dataset still holds the old stage, 'I stopień'. An update that wrote every column would
    // put it back and lose the other client's 'II stopień'.
    courses.edit();
    courses.field("name").setText("Analiza matematyczna");
    courses.post();
    EXPECT_EQ(
        queryValue("SELECT CONCAT(name, '|', stage) FROM platform.course WHERE course_id = 3"),
        "Analiza matematyczna|II stopień");
    // Shows that the update was bound to the key and left the other row alone.
    EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 10"), "Algebra");
}

TEST_F(TableWrites, NothingChangedWritesNothing) {
    runAsAdmin("DELETE FROM platform.course WHERE course_id = 3");
    courses.edit();
    courses.post(); // an UPDATE would find no row and fail
    EXPECT_EQ(courses.state(), DataSetState::Browse);
}

TEST_F(TableWrites, ARowGoneFromTheServerIsReportedNotIgnored) {
    runAsAdmin("DELETE FROM platform.course WHERE course_id = 3");
    courses.edit();
    // The value has to differ from the one read: a post with no change sends nothing and would not
    // notice the missing row.
    courses.field("name").setText("x");
    EXPECT_EQ(errorOf([&] { courses.post(); }),
              "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane");
    EXPECT_EQ(courses.state(), DataSetState::Edit);
}

TEST_F(TableWrites, RefusedPostKeepsTheEditAndTheTyping) {
    // The name column takes 255 characters, so 300 are refused by the server, not by setText.
    std::string tooLong(300, 'x');
    courses.edit();
    courses.field("name").setText(tooLong);
    EXPECT_EQ(errorOf([&] { courses.post(); }),
              "SQL Error: Data too long for column 'name' at row 1");
    EXPECT_EQ(courses.state(), DataSetState::Edit);
    EXPECT_EQ(courses.field("name").asText(), tooLong);
    // The same edit carries on without a second edit(): the refused post left the state and the
    // fields usable, and only the text needs correcting.
    courses.field("name").setText("Analiza I");
    courses.post();
    EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 3"), "Analiza I");

    courses.insert();
    // An integer field accepts any text locally; it is the server that rejects it, when the row is
    // posted.
    courses.field("term").setText("pierwszy");
    EXPECT_NE(errorOf([&] { courses.post(); }).find("SQL Error: Incorrect integer value"),
              std::string::npos);
    EXPECT_EQ(courses.state(), DataSetState::Insert);
    EXPECT_EQ(courses.field("term").asText(), "pierwszy");
    courses.cancel();
    EXPECT_EQ(courses.recordCount(), 2);
}

TEST_F(TableWrites, EmptyTextWritesNullIntoNonTextColumns) {
    courses.edit();
    // term is a number and cannot hold empty text, so it becomes NULL; stage is a text column and
    // keeps the empty string. That gives "NULL|" below, with nothing after the bar.
    courses.field("term").setText("");
    courses.field("stage").setText("");
    courses.post();
    // CONCAT returns NULL as soon as one argument is NULL, hence the IFNULL around both columns.
    EXPECT_EQ(queryValue("SELECT CONCAT(IFNULL(term, 'NULL'), '|', IFNULL(stage, 'NULL'))"
                         " FROM platform.course WHERE course_id = 3"),
              "NULL|");
}

TEST_F(TableWrites, DeleteRemovesTheKeyedRowOrReportsTheRefusal) {
    // The program's account may not delete courses.
    EXPECT_NE(errorOf([&] { courses.remove(); }).find("DELETE command denied"), std::string::npos);
    // The row leaves the dataset only once the server has deleted it, so a refusal keeps both
    // rows.
    EXPECT_EQ(courses.recordCount(), 2);

    Table forms;
    forms.setConnection(&db);
    forms.setTableName("form");
    runAsAdmin(seed::form(
        {{1, "wykład", "lecture"}, {2, "wykład", "lecture"}, {3, "projekt", "project"}}));
    forms.open();
    // Row 1 is form 2, whose texts equal those of form 1; only the key can pick the right one to
    // delete.
    forms.moveTo(1);
    forms.remove();
    EXPECT_EQ(forms.recordCount(), 2);
    EXPECT_EQ(forms.field("id").asInteger(), 3) << "the next row becomes current";
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(id) FROM platform.form"), "1,3");
    // Form 3 is the last row and has no successor, so the cursor falls back to the row before it,
    // form 1.
    forms.remove();
    EXPECT_EQ(forms.field("id").asInteger(), 1);
    forms.remove();
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_EQ(errorOf([&] { forms.remove(); }),
              "Tej operacji nie można wykonać na pustym zbiorze danych");
}

TEST_F(TableWrites, WithoutAPrimaryKeyEveryOrdinaryColumnFindsOneRow) {
    // b is NULL in the first two rows, and in SQL b = NULL is never true, so the condition that
    // finds the row must compare nulls as equal. Without that the edit below would match nothing.
    runAsAdmin("CREATE DATABASE IF NOT EXISTS scratch; DROP TABLE IF EXISTS scratch.bez_klucza;"
               "CREATE TABLE scratch.bez_klucza (a INT, b VARCHAR(10), t TEXT);"
               "INSERT INTO scratch.bez_klucza VALUES (1, NULL, 'x'), (1, NULL, 'y'),"
               " (2, 'b', 'z')");
    Table t;
    openAsAdmin(t, "scratch", "bez_klucza");
    // Rows 1 and 2 agree on every column but the long text: one of them only.
    t.edit();
    t.field("b").setText("nowy");
    t.post();
    // Both of the first two rows can satisfy the condition, so the count shows that the update
    // stops after one.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM scratch.bez_klucza WHERE b = 'nowy'"), "1");
    // The last row is (2, 'b', 'z'). Its delete must leave the two rows with a = 1.
    t.last();
    t.remove();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM scratch.bez_klucza"), "2");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM scratch.bez_klucza WHERE a = 2"), "0");
}

TEST_F(TableWrites, EditOnAnEmptyTableStartsAnInsert) {
    Table forms;
    forms.setConnection(&db);
    forms.setTableName("form");
    // The fixture seeds only courses, so form is empty here and its first key will be 1.
    forms.open();
    forms.edit();
    EXPECT_EQ(forms.state(), DataSetState::Insert);
    forms.field("name").setText("wykład");
    forms.field("name_en").setText("lecture");
    forms.post();
    EXPECT_EQ(forms.field("id").asInteger(), 1);
}

TEST_F(TableWrites, CancelDropsTheChangeAndTheNewRow) {
    courses.edit();
    courses.field("name").setText("zmiana");
    courses.cancel();
    EXPECT_EQ(courses.field("name").asText(), "Analiza");
    courses.moveTo(1);
    courses.insert();
    courses.field("name").setText("nowy");
    // The display includes the pending row: two stored rows and the new one make 3. The new row is
    // drawn at 1, where the insert began, and Algebra moves from 1 to 2.
    EXPECT_EQ(courses.displayCount(), 3);
    EXPECT_EQ(courses.displayCurrent(), 1);
    const int name = courses.field("name").index();
    EXPECT_EQ(courses.displayCell(1, name).text, "nowy");
    EXPECT_EQ(courses.displayCell(2, name).text, "Algebra");
    courses.cancel();
    EXPECT_EQ(courses.recordCount(), 2);
    EXPECT_EQ(courses.field("course_id").asInteger(), 10) << "back on the row it started from";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.course"), "2");
}

TEST_F(TableWrites, WritingNeedsEditOrInsertState) {
    EXPECT_EQ(errorOf([&] { courses.field("name").setText("x"); }),
              "Zbiór danych nie jest w trakcie edycji ani dodawania");
    Table units;
    units.setConnection(&db);
    units.setTableName("form");
    // A read-only table refuses at insert(), before there is any typing to lose.
    units.setReadOnly(true);
    units.open();
    EXPECT_EQ(errorOf([&] { units.insert(); }), "Tego zbioru danych nie można zmieniać");
}

TEST_F(TableWrites, APostOnALinkKilledWhileIdleStoresOnceOnANewLink) {
    // The link dies before the post starts, so the server has seen nothing of the update and
    // sending it on a new link cannot store it twice. A link lost while the update is running is a
    // different case, tested further down.
    unsigned long killed = test_support::killConnection(db);
    courses.edit();
    courses.field("name").setText("Analiza po awarii");
    courses.post();
    EXPECT_EQ(courses.state(), DataSetState::Browse);
    EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 3"),
              "Analiza po awarii");
    // A query on the same Connection object reports the session now in use; an id other than the
    // killed one proves that the connection was opened anew.
    Query id;
    id.setConnection(&db);
    id.setSql("SELECT CONNECTION_ID() AS id");
    id.open();
    EXPECT_NE(id.field("id").asText(), std::to_string(killed));
}

TEST_F(TableWrites, RefreshRereadsAndStaysOnTheRowWithoutAStateChange) {
    std::vector<std::string> log;
    DataSource source(&courses);
    test_support::recordEvents(source, log, "courses");
    courses.moveTo(1);
    // The new course has key 1 and comes first, so course 10 moves from row 1 to row 2. The cursor
    // must follow the key, not the row number.
    runAsAdmin(seed::course({"course_id", "name"}, {{1, "Pierwszy"}}) +
               "UPDATE platform.course SET name = 'Algebra liniowa' WHERE course_id = 10");
    // Drops the events of opening and moving, so the log holds only what refresh() raises: one
    // data event and no state event.
    log.clear();
    courses.refresh();
    EXPECT_EQ(courses.recordCount(), 3);
    EXPECT_EQ(courses.field("course_id").asInteger(), 10);
    EXPECT_EQ(courses.field("name").asText(), "Algebra liniowa");
    EXPECT_EQ(log, (std::vector<std::string>{"courses:data"}));

    runAsAdmin("DELETE FROM platform.course WHERE course_id = 10");
    courses.refresh();
    // The rows were 1, 3 and 10 with the cursor on row 2. With course 10 gone there is no row 2,
    // so the cursor stops at the last one, row 1, which is course 3.
    EXPECT_EQ(courses.recNo(), 1) << "a row gone leaves the cursor at its place";
    EXPECT_EQ(courses.field("course_id").asInteger(), 3);
}

// Another keeper's change to a column that this edit changes too is never
// overwritten unseen; a change to other columns is kept beside this one.
TEST_F(TableWrites, AnUpdateFindsItsRowOnlyWhileTheChangedColumnsHoldWhatWasRead) {
    struct Case {
        const char* name;
        // 'ANALIZA' and 'Analiza ' can equal 'Analiza' under a collation that ignores case and
        // trailing spaces. Both cases must still be refused, so the old value has to be compared
        // exactly. Writing the same value again changes nothing and must not count as a conflict.
        const char* theirs; // another keeper's statement, after the table was read
        bool refused;
        const char* stored; // name|stage afterwards
    } cases[] = {
        {"the same column", "UPDATE platform.course SET name = 'Analiza 2' WHERE course_id = 3",
         true, "Analiza 2|I stopień"},
        {"only its letter case", "UPDATE platform.course SET name = 'ANALIZA' WHERE course_id = 3",
         true, "ANALIZA|I stopień"},
        {"a trailing space", "UPDATE platform.course SET name = 'Analiza ' WHERE course_id = 3",
         true, "Analiza |I stopień"},
        {"another column", "UPDATE platform.course SET stage = 'II stopień' WHERE course_id = 3",
         false, "Analiza mat.|II stopień"},
        {"the same value again", "UPDATE platform.course SET name = 'Analiza' WHERE course_id = 3",
         false, "Analiza mat.|I stopień"},
    };
    for (const Case& k : cases) {
        // Each case needs course 3 as seeded and read before the other keeper's statement runs, so
        // the table is closed and the whole setup repeated.
        courses.close();
        SetUp();
        runAsAdmin(k.theirs);
        courses.edit();
        courses.field("name").setText("Analiza mat.");
        std::string error = errorOf([&] { courses.post(); });
        EXPECT_EQ(
            queryValue("SELECT CONCAT(name, '|', stage) FROM platform.course WHERE course_id = 3"),
            k.stored)
            << k.name;
        if (!k.refused) {
            EXPECT_EQ(error, "no error") << k.name;
            // "Analiza mat." has 12 characters and the bar makes 13, so substr(13) is the stage.
            // In the "another column" case this is 'II stopień', which the dataset can only know
            // by reading the row again after its update.
            EXPECT_EQ(courses.field("stage").asText(), std::string(k.stored).substr(13))
                << k.name << ": the row shows what the server then holds";
            continue;
        }
        EXPECT_EQ(
            error,
            "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane")
            << k.name;
        EXPECT_EQ(courses.state(), DataSetState::Edit) << k.name;
        EXPECT_EQ(courses.field("name").asText(), "Analiza mat.")
            << k.name << ": the typing is kept";
        courses.cancel();
        // No refresh() comes between the refused post and this check, so the other keeper's values
        // must have been fetched by the post or the cancel.
        EXPECT_EQ(courses.field("name").asText() + "|" + courses.field("stage").asText(), k.stored)
            << k.name << ": dropping the edit shows the other keeper's values";
    }
}

// Bytes that are no text, and dates, find their row by what was read as it
// is; only text is compared in the connection's character set.
TEST_F(TableWrites, BinaryAndDateColumnsFindTheirRowByWhatWasRead) {
    // BF 00 FF is not valid UTF-8 and has a zero byte in the middle. Converting it between
    // character sets, or cutting it at the zero, would make the condition miss the row.
    runAsAdmin("DROP TABLE IF EXISTS platform.surowe;"
               "CREATE TABLE platform.surowe (id INT PRIMARY KEY, b VARBINARY(8), d DATE);"
               "INSERT INTO platform.surowe VALUES (1, X'BF00FF', '2026-01-31')");
    Table surowe;
    openAsAdmin(surowe, test_support::platformDatabase, "surowe");
    // The first round finds the row by the values read on opening, the second by those held after
    // the first post.
    for (char round : {'1', '2'}) {
        surowe.edit();
        surowe.field("b").setText(std::string("\xBF\x01\xFE", 3) + round);
        surowe.field("d").setText(std::string("2026-02-0") + round);
        surowe.post();
    }
    // The second round appended the character '2', byte 32 in hex, to BF 01 FE, and set the date
    // to 2026-02-02.
    EXPECT_EQ(queryValue("SELECT CONCAT(HEX(b), '|', d) FROM platform.surowe"),
              "BF01FE32|2026-02-02");
    surowe.close();
    runAsAdmin("DROP TABLE platform.surowe");
}

// A FLOAT or DOUBLE holds no value its text gives back exactly: an update
// still finds its row by the value as it was read, and still sees another
// user's change.
TEST_F(TableWrites, FloatingPointColumnsFindTheirRowByWhatWasRead) {
    // The values cover short decimals, a third, a very large and a very small number, and a row of
    // nulls, which needs a comparison that treats nulls as equal.
    runAsAdmin("DROP TABLE IF EXISTS platform.zmienne;"
               "CREATE TABLE platform.zmienne (id INT PRIMARY KEY, f FLOAT, d DOUBLE);"
               "INSERT INTO platform.zmienne VALUES (1, 1.1, 0.1), (2, 1234567.875, 1/3),"
               " (3, -0.000123456, 1e300), (4, NULL, NULL)");
    Table zmienne;
    openAsAdmin(zmienne, test_support::platformDatabase, "zmienne");
    for (zmienne.first(); !zmienne.eof(); zmienne.next()) {
        const std::string id = zmienne.field("id").asText();
        // Read over the text protocol first, then as read back after a post.
        for (const char* value : {"2.5", "3.75"}) {
            zmienne.edit();
            zmienne.field("f").setText(value);
            zmienne.field("d").setText(value);
            EXPECT_EQ(errorOf([&] { zmienne.post(); }), "no error") << id << " " << value;
            // Ends the edit if the post failed, so that one bad value does not spoil the next
            // round.
            zmienne.cancel();
        }
        // 2.5 and 3.75 are exact in binary, so the stored numbers print just as they were typed.
        EXPECT_EQ(queryValue("SELECT CONCAT(f, '|', d) FROM platform.zmienne WHERE id = " + id),
                  "3.75|3.75");
        // The dataset still holds 3.75. A change of only 0.01 must be noticed, so the comparison
        // may not be made so loose that near values pass as equal.
        runAsAdmin("UPDATE platform.zmienne SET f = 3.76 WHERE id = " + id);
        zmienne.edit();
        zmienne.field("f").setText("5");
        EXPECT_EQ(
            errorOf([&] { zmienne.post(); }),
            "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane")
            << id;
        zmienne.cancel();
    }
    zmienne.close();
    runAsAdmin("DROP TABLE platform.zmienne");
}

// Transactions begun while `action` runs, as the server's general log has them.
int transactionsDuring(const std::function<void()>& action) {
    // The log is switched off before it is emptied, and its output is set to a table before it is
    // switched on, so that it holds only statements from the action onwards.
    runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log;"
               "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
    // The action must not throw: the lines that switch the log off again would be skipped. Callers
    // therefore wrap a post that may fail in errorOf.
    action();
    int begun = std::stoi(queryValue(
        "SELECT COUNT(*) FROM mysql.general_log WHERE argument = 'START TRANSACTION'"));
    // This empties the log, so whatever else a caller wants to count there must be read inside the
    // action.
    runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log");
    return begun;
}

// A change the server stores exactly as it is sent, or refuses, is one
// statement that commits itself; one the server might store changed with a
// mere note (rounded, or cut by spaces) goes in a transaction, to be rolled
// back when it does.
TEST_F(TableWrites, AChangeTheServerTakesAsSentCommitsItselfAnyOtherGoesInATransaction) {
    const std::string polish(255, 'x');
    // 255 letters of two bytes each make 510 bytes. They fit a column of 255 characters, but the
    // byte count alone does not show it, so this value goes the careful way and is still stored.
    std::string wide;
    for (int i = 0; i < 255; ++i)
        wide += "ą";
    struct Case {
        const char* column;
        std::string typed;
        // True when no START TRANSACTION is expected. The pairs mark the limits: 255 bytes go
        // alone and 256 do not; 2.5 fits the one decimal place of weight and 2.25 does not; notes
        // takes 65535 bytes alone, but not one space more.
        bool alone;
        std::optional<std::string> stored; // nothing: refused, nothing stored
    } cases[] = {
        {"name", "Analiza II", true, "Analiza II"},
        {"name", polish, true, polish},
        {"name", wide, false, wide}, // fits, in more bytes than the column has characters
        {"name", polish + "   ", false, std::nullopt},
        {"name", polish + "y", false, std::nullopt},
        {"term", "7", true, "7"},
        {"term", "-12", true, "-12"},
        {"weight", "2.5", true, "2.5"},
        {"weight", "2.25", false, std::nullopt},
        {"notes", std::string(65535, 'c'), true, std::string(65535, 'c')},
        {"notes", std::string(65535, 'c') + " ", false, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.column) + " = " + k.typed.substr(0, 20) + " (" +
                     std::to_string(k.typed.size()) + " bytes)");
        // The cases build on one another, since a stored value stays in course 3. A refused case
        // must therefore leave what the case before it left: after "2.25" is refused, weight is
        // still 2.5.
        const std::string before = queryValue(std::string("SELECT IFNULL(") + k.column +
                                              ", 'NULL') FROM platform.course WHERE course_id = 3");
        courses.edit();
        courses.field(k.column).setText(k.typed);
        std::string error;
        EXPECT_EQ(transactionsDuring([&] { error = errorOf([&] { courses.post(); }); }),
                  k.alone ? 0 : 1);
        const std::string held = queryValue(std::string("SELECT IFNULL(") + k.column +
                                            ", 'NULL') FROM platform.course WHERE course_id = 3");
        if (k.stored) {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(held, *k.stored);
            EXPECT_EQ(courses.field(k.column).asText(), held) << "the row as stored";
        } else {
            EXPECT_NE(error, "no error");
            EXPECT_EQ(held, before);
            // A refused post stays in the edit state; the next case has to start from browsing.
            courses.cancel();
        }
    }
}

// The new row comes back with the insert itself where the server can give
// it, as a read by its key after the insert gives it where it cannot.
TEST_F(TableWrites, AnInsertGivesItsRowBackAsAReadAfterItWould) {
    // Counts the reads of a single course by its key. Entries for preparing a statement are left
    // out, so a prepared read counts once, when it is executed.
    auto readsBack = [] {
        return std::stoi(queryValue(
            "SELECT COUNT(*) FROM mysql.general_log WHERE command_type IN ('Query', 'Execute')"
            " AND argument LIKE 'SELECT * FROM `course` WHERE `course_id` = %'"));
    };
    std::vector<RowValues> rows;
    for (bool returning : {true, false}) {
        SCOPED_TRACE(returning ? "returning" : "read back");
        db.setInsertReturning(returning);
        courses.insert();
        courses.field("name").setText("Nowy");
        courses.field("weight").setText("2.5");
        int read = -1;
        EXPECT_EQ(transactionsDuring([&] {
                      courses.post();
                      // Has to run inside the action, because transactionsDuring empties the log
                      // before it returns.
                      read = readsBack();
                  }),
                  1)
            << "its key is the server's to give";
        EXPECT_EQ(read, returning ? 0 : 1);
        RowValues row;
        // Fields are numbered from 1, hence c + 1. A null is stored as an empty Value, so it
        // cannot pass for empty text when the two rows are compared.
        for (int c = 0; c < courses.fieldCount(); ++c)
            row.push_back(courses.fieldByNumber(c + 1).isNull()
                              ? Value()
                              : Value(courses.fieldByNumber(c + 1).asText()));
        rows.push_back(row);
    }
    ASSERT_EQ(rows[0].size(), rows[1].size());
    // Both rounds store their row, so the server gives out 11 and then 12.
    EXPECT_EQ(rows[0][0], "11");
    EXPECT_EQ(rows[1][0], "12");
    // The keys are bound to differ; making them equal lets a single comparison cover all the other
    // columns.
    rows[1][0] = rows[0][0];
    EXPECT_EQ(rows[0], rows[1]) << "defaults and the number as the server keeps them";
    EXPECT_EQ(courses.field("archived").asText(), "0");
}

TEST_F(TableWrites, AWriteThatLeavesAWarningIsRefusedAndStoresNothing) {
    // The column keeps one decimal place: the server would round and say so.
    courses.edit();
    courses.field("weight").setText("2.25");
    EXPECT_EQ(errorOf([&] { courses.post(); }),
              "SQL Error: Data truncated for column 'weight' at row 1");
    EXPECT_EQ(courses.state(), DataSetState::Edit);
    EXPECT_EQ(queryValue("SELECT IFNULL(weight, 'NULL') FROM platform.course"
                         " WHERE course_id = 3"),
              "NULL");
    courses.cancel();

    courses.insert();
    courses.field("name").setText("Zaokrąglona");
    courses.field("weight").setText("1.25");
    EXPECT_NE(errorOf([&] { courses.post(); }), "no error");
    // Only the two seeded courses: the refused insert was undone and not left behind in rounded
    // form.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.course"), "2");
    // The insert is still open with its name kept, so correcting the weight is enough.
    courses.field("weight").setText("1.5");
    courses.post();
    EXPECT_EQ(courses.field("weight").asText(), "1.5");
}

// An account that may insert readings but not read one of their columns
// back: the read-back inside the insert fails after the row was written.
TEST_F(TableWrites, AnInsertWhoseReadBackFailsStoresNothingAndTheNextPostStoresOnce) {
    runAsAdmin("DROP USER IF EXISTS 'dorv_blind'@'%';"
               "CREATE USER 'dorv_blind'@'%' IDENTIFIED BY 'b';"
               "GRANT INSERT ON platform.reading TO 'dorv_blind'@'%';"
               "GRANT SELECT (id, course_id, title) ON platform.reading TO 'dorv_blind'@'%'");
    Table readings;
    readings.setConnection(&db);
    readings.setTableName("reading");
    // The table is opened while db still uses the program's account, because the new account may
    // not read every column.
    readings.open();
    // The user is changed while disconnected, so the next statement, the insert's post, logs in as
    // the restricted account.
    db.disconnect();
    db.setUser("dorv_blind");
    db.setPassword("b");
    readings.insert();
    readings.field("title").setText("Knuth");
    std::string error = errorOf([&] { readings.post(); });
    // The complaint is about SELECT, not INSERT, which shows that the new row itself was accepted
    // and only reading it back failed.
    EXPECT_NE(error.find("SELECT command denied"), std::string::npos) << error;
    EXPECT_EQ(readings.state(), DataSetState::Insert) << "the typing is kept";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.reading"), "0")
        << "a post that reports failure has stored nothing";

    runAsAdmin("GRANT SELECT ON platform.reading TO 'dorv_blind'@'%'");
    readings.post();
    // One row, not two: the first attempt was undone, so posting the same insert again leaves no
    // duplicate.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.reading"), "1");
    EXPECT_EQ(readings.field("id").asText(), queryValue("SELECT id FROM platform.reading"));
    runAsAdmin("DROP USER 'dorv_blind'@'%'");
}

// The update waits for a row another session holds; its link is ended while
// it waits. Whether or not it reached the server, it is not sent again.
TEST_F(TableWrites, AWriteWhoseLinkIsLostIsNotRepeated) {
    Connection locker;
    test_support::configureAdmin(locker, test_support::platformDatabase);
    // Without autocommit the lock taken by FOR UPDATE lasts until the rollback in the thread
    // below, and keeps the update waiting.
    locker.setAutoCommit(false);
    locker.execute("SELECT * FROM course WHERE course_id = 3 FOR UPDATE");
    // Read before the thread starts, since from then on this thread is busy inside post() and the
    // handle must not be used from two threads.
    unsigned long program = mysql_thread_id(db.handle());

    // Written by the killer thread and read by the main one after the join.
    std::atomic<bool> killed = false;
    std::thread killer([&] {
        const auto& server = test_support::testServer();
        MYSQL* m = mysql_init(nullptr);
        if (mysql_real_connect(m, "localhost", test_support::socketAdminUser().c_str(), "", nullptr,
                               0, server.socket.c_str(), 0)) {
            // Looks for the UPDATE among the statements the server is running. Ending the link any
            // earlier would hit it while idle, and then a new attempt is allowed.
            std::string waiting =
                "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE id = " +
                std::to_string(program) + " AND info LIKE 'UPDATE%'";
            // At most 500 tries with pauses of 20 ms, about ten seconds. After that the loop gives
            // up, the rollback lets the update through and the assertion on killed reports it.
            for (int i = 0; i < 500 && !killed; ++i) {
                if (mysql_query(m, waiting.c_str()) == 0) {
                    MYSQL_RES* r = mysql_store_result(m);
                    MYSQL_ROW row = mysql_fetch_row(r);
                    bool seen = row && row[0] && std::string(row[0]) == "1";
                    mysql_free_result(r);
                    // killed becomes true only if the KILL itself succeeded; otherwise the loop
                    // looks again.
                    if (seen)
                        killed =
                            mysql_query(
                                m, ("KILL CONNECTION " + std::to_string(program)).c_str()) == 0;
                }
                if (!killed)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        // Also runs when the connection failed, to free the handle that mysql_init made.
        mysql_close(m);
        // The row is free again: an update sent once more would now go through.
        locker.rollback();
    });
    courses.edit();
    courses.field("name").setText("Analiza w czasie awarii");
    std::string error = errorOf([&] { courses.post(); });
    // The thread uses killed and locker, so it must have finished before either is touched or
    // destroyed here.
    killer.join();
    ASSERT_TRUE(killed) << "the update was not seen waiting";
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(error.rfind("SQL Error: ", 0), 0u) << error;
    EXPECT_EQ(courses.state(), DataSetState::Edit) << "the typing is kept";
    EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 3"), "Analiza")
        << "nothing sent again behind the user's back";
    // By now the lock is gone and the edit is still open, so this post goes out on a new link and
    // meets no obstacle.
    courses.post();
    EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 3"),
              "Analiza w czasie awarii")
        << "the user's next post stores it";
}

// A row another user deleted: a change of it is refused and dropping the
// change shows it as it was read; deleting it takes it off the list, and
// deletes nothing else.
TEST_F(TableWrites, ARowAnotherUserDeletedCanStillBeDeletedAndNothingElseIs) {
    runAsAdmin(seed::form(
        {{1, "wykład", "lecture"}, {2, "projekt", "project"}, {3, "seminarium", "seminar"}}));
    Table forms;
    forms.setConnection(&db);
    forms.setTableName("form");
    forms.open();
    runAsAdmin("DELETE FROM platform.form WHERE id = 2");

    // Row 1 is form 2, which the dataset still lists although the server no longer has it.
    forms.moveTo(1);
    forms.edit();
    forms.field("name").setText("projekt zespołowy");
    EXPECT_EQ(errorOf([&] { forms.post(); }),
              "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane");
    forms.edit();
    forms.field("name").setText("projekt zespołowy II");
    // Called in the middle of an edit. A delete that finds no row has reached its goal, so unlike
    // the post above it is no error: the typing is dropped and the row leaves the list.
    forms.remove();
    EXPECT_EQ(forms.recordCount(), 2);
    EXPECT_EQ(forms.field("name").asText(), "seminarium") << "the next row is current";
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(id) FROM platform.form"), "1,3");
}

// A limit lets a table write only rows the server holds under an allowed
// key, its own or that of the row it names; the condition travels in the
// write itself, so an allowed write costs no more statements than before.
TEST_F(TableWrites, AWriteLimitDecidesByWhatTheServerHolds) {
    // Course 3 gets owner 3, which the limits below allow, and course 10 gets owner 1, which they
    // do not. Readings 1 and 3 belong to course 3, reading 2 to course 10.
    runAsAdmin(
        std::string("UPDATE platform.course SET owner = 3 WHERE course_id = 3;"
                    "UPDATE platform.course SET owner = 1 WHERE course_id = 10;") +
        seed::reading({"id", "course_id", "title"}, {{1, 3, "A"}, {2, 10, "B"}, {3, 3, "C"}}));
    // The table was opened before the owners were set and has to read them.
    courses.refresh();
    Table readings;
    readings.setConnection(&db);
    readings.setTableName("reading");
    readings.open();
    const std::string refused = "kept out";
    using Limit = Table::WriteLimit;
    // Without a reference the column itself is checked: owner must be 3 or 7.
    courses.setWriteLimit(Limit{"owner", std::nullopt, {3, 7}, refused});
    // With a reference the column's value is looked up first: course_id finds a row in course, and
    // that row's owner must be in the list. Reading 2 leads to course 10 and owner 1, so it is
    // refused; reading 1 leads to course 3 and owner 3, so it is stored.
    readings.setWriteLimit(
        Limit{"course_id", Limit::Reference{"course", "course_id", "owner"}, {3, 7}, refused});

    auto set = [](Table& t, int key, const char* field, const char* value) {
        // Returns the write instead of doing it, so that it runs in the loop after the other
        // client's change. The table is captured by reference and must outlive the cases. A failed
        // ASSERT_TRUE leaves only this function, which has to return void for it.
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
            // A null value leaves the field unset, which tests a new row that names no owner or no
            // course.
            if (value)
                t.field(field).setText(value);
            t.field(t.tableName() == "course" ? "name" : "title").setText(text);
            t.post();
        };
    };
    // Looks the row up by "id", so it suits readings but not courses.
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
    // Puts the whole table into one string, ordered by key, so a write that hit a wrong row shows
    // up as well. IFNULL keeps a row without an owner from dropping out of the list.
    const char* coursesHeld = "SELECT GROUP_CONCAT(CONCAT(course_id, ':', IFNULL(owner, '-'),"
                              " ':', name) ORDER BY course_id) FROM platform.course";
    const char* readingsHeld =
        "SELECT GROUP_CONCAT(CONCAT(id, ':', IFNULL(course_id, '-'), ':', title)"
        " ORDER BY id) FROM platform.reading";
    // The order of the cases matters, since each starts from what the earlier ones stored. Course
    // 3 is given away in one case and given back in the next; the readings' cases rely on it
    // having owner 3 again, and reading 4 is deleted only after it was added.
    struct Case {
        const char* what;
        std::string before; // another client's change
        std::function<void()> write;
        // Three refusals are told apart: the limit's own text, a row changed meanwhile and a row
        // deleted meanwhile. The key held before and the key being written must both be allowed:
        // giving course 10 to owner 7 fails because the server holds owner 1.
        std::string error; // empty: stored
        const char* check;
        std::string after;
    } cases[] = {
        {"a row held under an allowed key", "", set(courses, 3, "name", "Analiza I"), "",
         coursesHeld, "3:3:Analiza I,10:1:Algebra"},
        {"a row held under another", "", set(courses, 10, "name", "Algebra I"), refused,
         coursesHeld, "3:3:Analiza I,10:1:Algebra"},
        {"a row given to another key", "", set(courses, 3, "owner", "1"), refused, coursesHeld,
         "3:3:Analiza I,10:1:Algebra"},
        {"a row taken from another key", "", set(courses, 10, "owner", "7"), refused, coursesHeld,
         "3:3:Analiza I,10:1:Algebra"},
        {"a row another client gave away meanwhile",
         "UPDATE platform.course SET owner = 1 WHERE course_id = 3",
         set(courses, 3, "name", "Analiza II"), refused, coursesHeld, "3:1:Analiza I,10:1:Algebra"},
        {"a row given back, whose column another client changed",
         "UPDATE platform.course SET owner = 3, name = 'Inna' WHERE course_id = 3",
         set(courses, 3, "name", "Analiza II"), changed, coursesHeld, "3:3:Inna,10:1:Algebra"},
        {"a new row under an allowed key", "", add(courses, "owner", "7", "Nowy"), "",
         "SELECT COUNT(*) FROM platform.course WHERE name = 'Nowy' AND owner = 7", "1"},
        {"a new row under another key", "", add(courses, "owner", "1", "Obcy"), refused,
         "SELECT COUNT(*) FROM platform.course WHERE name = 'Obcy'", "0"},
        {"a new row under none", "", add(courses, "owner", nullptr, "Obcy"), refused,
         "SELECT COUNT(*) FROM platform.course WHERE name = 'Obcy'", "0"},
        {"a detail of an allowed row", "", set(readings, 1, "title", "A2"), "", readingsHeld,
         "1:3:A2,2:10:B,3:3:C"},
        {"a detail of another row", "", set(readings, 2, "title", "B2"), refused, readingsHeld,
         "1:3:A2,2:10:B,3:3:C"},
        {"a detail moved under another row", "", set(readings, 3, "course_id", "10"), refused,
         readingsHeld, "1:3:A2,2:10:B,3:3:C"},
        {"a new detail of an allowed row", "", add(readings, "course_id", "3", "D"), "",
         readingsHeld, "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"a new detail of another row", "", add(readings, "course_id", "10", "E"), refused,
         readingsHeld, "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"a new detail of no row", "", add(readings, "course_id", nullptr, "E"), refused,
         readingsHeld, "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"deleting a detail of another row", "", drop(readings, 2), refused, readingsHeld,
         "1:3:A2,2:10:B,3:3:C,4:3:D"},
        {"deleting a detail of an allowed row", "", drop(readings, 4), "", readingsHeld,
         "1:3:A2,2:10:B,3:3:C"},
        {"a detail another client deleted", "DELETE FROM platform.reading WHERE id = 3",
         set(readings, 3, "title", "C2"), deleted, readingsHeld, "1:3:A2,2:10:B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.before.empty())
            runAsAdmin(c.before);
        EXPECT_EQ(errorOf(c.write), c.error.empty() ? "no error" : c.error);
        EXPECT_EQ(queryValue(c.check), c.after);
        // A refused write leaves its table in edit or insert; it is cancelled here so that the
        // next case can move to another row.
        for (Table* t : {&courses, &readings})
            if (t->state() != DataSetState::Browse) {
                EXPECT_FALSE(c.error.empty()) << "a stored row leaves edit";
                t->cancel();
            }
    }

    // What an allowed post costs, with the limit and without.
    auto executes = [&] {
        // Reads the server's count of prepared statements executed in this session. It must go
        // through db, the connection the readings are written on, as another session has its own
        // count.
        std::vector<Column> columns;
        RowStore rows;
        // SHOW STATUS gives one row of name and value, so the number is in column 1.
        fetchAll(db, "SHOW SESSION STATUS LIKE 'Com_stmt_execute'", {}, columns, rows);
        return std::stoi(std::string(rows.cell(0, 1).text));
    };
    std::vector<int> costs;
    for (bool limited : {true, false}) {
        if (!limited)
            readings.setWriteLimit(std::nullopt);
        // Each round writes a different title, A3 and then A4, because a post without a change
        // would send nothing and cost nothing. Whatever reading the counter adds is the same in
        // both rounds.
        int start = executes();
        set(readings, 1, "title", limited ? "A3" : "A4")();
        costs.push_back(executes() - start);
    }
    EXPECT_EQ(costs[0], costs[1]);
    EXPECT_EQ(queryValue(readingsHeld), "1:3:A4,2:10:B");

    // An empty list lets nothing through; none lifts the limit.
    courses.setWriteLimit(Limit{"owner", std::nullopt, {}, refused});
    // Course 3 was accepted under {3, 7}, so only the empty list can be the reason for this
    // refusal.
    EXPECT_EQ(errorOf(set(courses, 3, "name", "Analiza III")), refused);
    // The refused edit is still open and has to be dropped before the table moves to another
    // course.
    courses.cancel();
    courses.setWriteLimit(std::nullopt);
    set(courses, 10, "name", "Algebra II")();
    // Course 10 still has owner 1 and was refused under the limit; now the same kind of change is
    // stored.
    EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 10"), "Algebra II");
}

} // namespace

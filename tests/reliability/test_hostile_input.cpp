/*
 * Types a set of hostile strings into the login, filter, editor, detail and dictionary boxes and
 * checks what the program makes of them. SetUp turns on the server's general log before the
 * program starts, the tests collect what the boxes really held, and at the end the log is searched
 * for those strings: they may appear among a statement's parameters but never in its text. Where a
 * box is tied to a column, the value must be stored byte for byte or refused and kept. The log
 * belongs to the shared server, so TearDown turns it off and empties it.
 */
#include "data/modul_danych.h"
#include "platform/db/table.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/filter_combo_box.h"
#include "tests/reliability/hostile_input.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_slowniki.h"

#include <QPushButton>

#include <set>

using platform::db::DataSetState;
using test_support::hex;
using test_support::hostileInputs;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

// Both descriptions belong to the institute the list is filtered by, so a list that has recovered
// always counts 2.
const std::string catalogue =
    seed::jednostki({{1, "Instytut Politechniczny"}, {3, "Instytut Matematyki"}}) +
    seed::kadra({{101, "Nowak", "Jan"}}) + seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
    seed::ects_opis(
        {"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem", "punkty",
         "archiwalny"},
        {{1, 1, 1, "Bazy danych", "BD", 3, 5, 0}, {2, 1, 2, "Databases", "BD", 3, 4, 0}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""}});

// How much a column takes: characters of a VARCHAR, bytes of a TEXT, or a
// number, which no hostile string is meant to be.
struct Limit {
    enum Kind { Characters, Bytes, Number } kind;
    // Stays 0 for Number, where callers leave the length unchecked.
    std::size_t size = 0;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the others
    // counts characters. "ż" is C5 BC: two bytes but one character, so 255 of them fit a VARCHAR
    // of 255 and fill 510 bytes of a TEXT.
    bool fits(const std::string& utf8) const {
        if (kind == Bytes)
            return utf8.size() <= size;
        std::size_t characters = 0;
        for (unsigned char c : utf8)
            characters += (c & 0xC0) != 0x80;
        return characters <= size;
    }
};

class HostileInput : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        // A condition for the whole fixture: when it fails here, the test's body is not run.
        ASSERT_NE(queryValue("SELECT @@GLOBAL.sql_mode").find("STRICT_TRANS_TABLES"),
                  std::string::npos);
        // Every statement the program sends, with its text as bytes.
        runAsAdmin("SET GLOBAL general_log = 0;"
                   "ALTER TABLE mysql.general_log MODIFY argument LONGBLOB NOT NULL;"
                   "TRUNCATE TABLE mysql.general_log;"
                   "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
        // Comes last, so that the log already records the first statements of the start.
        start();
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        runAsAdmin("SET GLOBAL general_log = 0; TRUNCATE TABLE mysql.general_log");
    }

    // What was typed may reach the server as a parameter of a prepared
    // statement (its "Execute" line), never inside the text of a statement:
    // neither as it is nor escaped. One- and two-byte strings are too short
    // to tell from the program's own statements. Gives how many typed
    // strings were found in "Execute" lines: the log writes some control
    // characters otherwise than the escaping here, so not quite all.
    int expectNoTypedTextInStatements() {
        // Builds the query that counts the program's log lines holding the given bytes. They are
        // passed as hex digits, so no hostile string can disturb the searching query itself.
        auto lines = [](const char* commands, const std::string& bytes) {
            // The history's triggers run their own statement, logged under
            // the account whose write fired them: not a text it sent.
            return "SELECT COUNT(*) FROM mysql.general_log WHERE command_type IN (" +
                   std::string(commands) + ") AND user_host LIKE 'dorv_app[%'" +
                   " AND argument NOT LIKE 'INSERT INTO `www`.`ects_opis_historia`%'" +
                   " AND LOCATE(UNHEX('" + hex(bytes) + "'), argument) > 0";
        };
        // Guards the zeros expected below: with an empty log they would hold without proving
        // anything.
        EXPECT_NE(queryValue("SELECT COUNT(*) FROM mysql.general_log WHERE command_type = 'Prepare'"
                             " AND user_host LIKE 'dorv_app[%'"),
                  "0")
            << "the log records the program's statements";
        int checked = 0, asParameters = 0;
        for (const std::string& text : typed_) {
            if (text.size() < 3)
                continue;
            ++checked;
            bool sent = false;
            // Looks for the string both as typed and as it would stand escaped in a literal, since
            // text built into a statement could take either form.
            for (const std::string& form : {text, test_support::escapedForSql(text)}) {
                EXPECT_EQ(queryValue(lines("'Query', 'Prepare'", form)), "0")
                    << "in a statement's text: " << text.substr(0, 80);
                // Either form found among the parameters is enough; once one is, the second lookup
                // is skipped.
                sent = sent || queryValue(lines("'Execute'", form)) != "0";
            }
            asParameters += sent;
        }
        // Keeps the check from passing on a set that has shrunk, or on strings that were mostly
        // too short to look for.
        EXPECT_GT(checked, 90);
        RecordProperty("checked", checked);
        RecordProperty("parameters", asParameters);
        RecordProperty("stored", stored_);
        RecordProperty("refused", refused_);
        return asParameters;
    }
    // Records what the box held and not what was sent to it, as a box may change its input.
    // Searching the log for text that never got in would prove nothing.
    QString enterTyped(QWidget* box, const std::string& text) {
        QString held = enter(box, QString::fromStdString(text));
        typed_.insert(held.toStdString());
        return held;
    }
    // Posts what the box holds through `navigator`: a value that fits is
    // stored byte for byte; one too long is refused with the server's message
    // and left in the box, in edit state.
    void postAndCheck(platform::ui::DbNavigator* navigator, platform::db::Table& table,
                      QWidget* box, const std::string& column, const std::string& key, Limit limit,
                      const std::string& text) {
        boxes.clear();
        // Box and state are noted before the post, because a refusal has to leave both exactly as
        // they were.
        const std::string held = contents(box).toStdString();
        const DataSetState editing = table.state();
        click(navigator, NavigatorButton::Post);
        const std::string where = text.substr(0, 40);
        if (boxes.empty()) {
            ++stored_;
            EXPECT_EQ(table.state(), DataSetState::Browse) << where;
            // A number need not read back as it was typed, so just the return to Browse is
            // checked.
            if (limit.kind == Limit::Number)
                return;
            EXPECT_TRUE(limit.fits(held)) << column << " took a value too long: " << where;
            // Read after the post, when a newly inserted row has its id.
            std::string id = std::to_string(table.field(key).asInteger());
            // Compared as hex digits, so that neither character sets nor control characters can
            // hide a difference.
            EXPECT_EQ(queryValue("SELECT HEX(" + column + ") FROM www." + table.tableName() +
                                 " WHERE " + key + " = " + id),
                      hex(held))
                << column << ": " << where;
            return;
        }
        ASSERT_EQ(boxes.size(), 1u) << where;
        ++refused_;
        // A refusal is right just for a value over the limit. One that fits and is still refused
        // fails here, whatever the server said.
        if (limit.kind != Limit::Number) {
            EXPECT_FALSE(limit.fits(held)) << boxes[0];
            EXPECT_NE(boxes[0].line().find("Data too long for column '" + column + "'"),
                      std::string::npos)
                << boxes[0];
        }
        EXPECT_EQ(table.state(), editing) << "the typing stays in edit state: " << where;
        EXPECT_EQ(contents(box).toStdString(), held) << where;
        EXPECT_EQ(table.field(column).asText(), held) << where;
        // Drops the refused typing, so that the next string starts from a row at rest.
        click(navigator, NavigatorButton::Cancel);
    }

    test_support::SettingsFolder folder_;
    // A set, so that a string typed into several boxes is looked up in the log once.
    std::set<std::string> typed_;
    int stored_ = 0, refused_ = 0;
};

// The same string goes into both boxes. The answer must be the plain refusal for all of them: an
// SQL error would show that the text had reached a statement.
TEST_F(HostileInput, LoginNameAndPasswordMatchNoUserAndChangeNoStatement) {
    TForma_logowanie& f = *Forma_logowanie;
    f.show();
    for (const std::string& text : hostileInputs()) {
        boxes.clear();
        QString login = enterTyped(f.e_login, text);
        QString password = enterTyped(f.e_haslo, text);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u) << text.substr(0, 40);
        EXPECT_EQ(boxes[0].line(),
                  "Błąd logowania ...|Podany użytkownik lub hasło jest nieprawidłowe");
        EXPECT_EQ(f.e_login->text(), login);
        EXPECT_EQ(f.e_haslo->text(), password);
        EXPECT_FALSE(Forma_glowna->isVisible());
    }
    EXPECT_GT(expectNoTypedTextInStatements(), 60) << "sent as parameters of the login query";
}

TEST_F(HostileInput, FilterBoxesFindNothingAndTheListRecovers) {
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    auto& list = ModulDanych->ZQ_ects_opis;
    for (const std::string& text : hostileInputs()) {
        for (platform::ui::FilterComboBox* filter :
             {f.combo_instytut, f.Combo_jezyk, f.combo_semestr}) {
            boxes.clear();
            QString held = enterTyped(filter, text);
            EXPECT_EQ(filter->text(), held);
            // Only the semester's own complaint; the box's text ends at a
            // NUL, as a C string does.
            for (const std::string& box : lines()) {
                EXPECT_EQ(filter, f.combo_semestr) << box;
                EXPECT_NE(box.find("|Semestr '"), std::string::npos) << box;
                if (held.indexOf(QChar(0)) < 0) {
                    EXPECT_NE(box.find("' nie jest liczbą całkowitą"), std::string::npos) << box;
                }
            }
            // A filter that cannot be used may leave the list closed, which is as good as empty
            // here; what must not happen is that rows are found.
            EXPECT_TRUE(!list.active() || list.recordCount() == 0) << text.substr(0, 40);
            // The institute goes back to its name and the other two filters are cleared. Without
            // this the next string would be tried on a list that was empty already.
            enter(filter, filter == f.combo_instytut ? "Instytut Politechniczny" : "");
            ASSERT_EQ(list.recordCount(), 2) << "the list is back after " << text.substr(0, 40);
        }
    }
    // Just the absence from statement texts is required here, so the count of parameters is not
    // used.
    expectNoTypedTextInStatements();
}

TEST_F(HostileInput, EditorBoxesStoreExactlyWhatFitsAndKeepWhatDoesNot) {
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    platform::db::Table& opis = ModulDanych->ZT_ects_opis;
    // Ties a box to its column and limit, so that one loop can type, post and compare for all of
    // them.
    struct Box {
        QWidget* box;
        const char* column;
        Limit limit;
    } editor[] = {
        {f.e_ects_opis_kod, "kod_przedmiotu", {Limit::Characters, 50}},
        {f.e_ects_opis_typ, "typ_przedmiotu", {Limit::Characters, 100}},
        {f.e_ects_opis_poziom, "poziom", {Limit::Characters, 100}},
        {f.DBEdit2, "nazwa", {Limit::Characters, 255}},
        {f.e_ects_opis_rok, "sem", {Limit::Number}},
        {f.e_ects_opis_punkty, "punkty", {Limit::Number}},
        {f.e_ects_opis_punkty_calosc, "punkty_za_przedmiot", {Limit::Number}},
        {f.DBMemo1, "cele", {Limit::Bytes, 65535}},
        {f.DBMemo2, "tresci", {Limit::Bytes, 65535}},
    };
    for (const std::string& text : hostileInputs()) {
        for (const Box& b : editor) {
            // A stored or cancelled value must leave the editor on description 1, or the strings
            // that follow would go to another row.
            ASSERT_EQ(opis.field("id_opisu").asInteger(), 1);
            enterTyped(b.box, text);
            ASSERT_EQ(opis.state(), DataSetState::Edit) << b.column;
            postAndCheck(f.DBNavigator1, opis, b.box, b.column, "id_opisu", b.limit, text);
        }
    }
    // Both outcomes need a fair share, or half of postAndCheck would go untried.
    EXPECT_GT(stored_, 500);
    EXPECT_GT(refused_, 50);
    EXPECT_GT(expectNoTypedTextInStatements(), 60);
}

TEST_F(HostileInput, DetailEditBoxesStoreExactlyWhatFitsAndKeepWhatDoesNot) {
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    TModulDanych& m = *ModulDanych;
    struct Detail {
        QWidget* page;
        platform::ui::DbEdit* box;
        platform::ui::DbNavigator* navigator;
        platform::db::Table& table;
        const char* column;
        Limit limit;
    } details[] = {
        {f.TabSheet2,
         f.DBEdit1,
         f.DBNavigator2,
         m.ZT_ects_wyst_wym,
         "wymaganie",
         {Limit::Characters, 1000}},
        {f.TabSheet2,
         f.DBEdit3,
         f.DBNavigator4,
         m.ZT_ects_wyst_form_zalicz,
         "forma",
         {Limit::Characters, 1000}},
        {f.TabSheet2,
         f.DBEdit4,
         f.DBNavigator5,
         m.ZT_ects_wyst_jezyka,
         "jezyk",
         {Limit::Characters, 255}},
        {f.TabSheet4,
         f.DBEdit5,
         f.DBNavigator6,
         m.ZT_ects_wyst_lektury,
         "lektura",
         {Limit::Characters, 1000}},
        {f.TabSheet4,
         f.DBEdit6,
         f.DBNavigator7,
         m.ZT_ects_wyst_dodatkowe,
         "dodatkowe",
         {Limit::Characters, 1000}},
    };
    for (const std::string& text : hostileInputs()) {
        for (const Detail& d : details) {
            f.PageControl1->setCurrentWidget(d.page);
            d.box->setFocus();
            // Each string gets a new row, so the stored ones pile up and are counted at the end.
            click(d.navigator, NavigatorButton::Insert);
            enterTyped(d.box, text);
            ASSERT_EQ(d.table.state(), DataSetState::Insert) << d.column;
            postAndCheck(d.navigator, d.table, d.box, d.column, "id", d.limit, text);
        }
    }
    // Compares the rows the program shows with those on the server: a cancelled insert must leave
    // none on either side.
    for (const Detail& d : details)
        EXPECT_EQ(
            queryValue("SELECT COUNT(*) FROM www." + d.table.tableName() + " WHERE id_opisu = 1"),
            std::to_string(d.table.recordCount()));
    EXPECT_GT(expectNoTypedTextInStatements(), 60);
}

TEST_F(HostileInput, DictionaryBoxesStoreExactlyWhatFitsAndKeepWhatDoesNot) {
    TForma_slowniki& f = *Forma_slowniki;
    f.show();
    QApplication::setActiveWindow(&f);
    platform::db::Table& forms = ModulDanych->ZT_ects_formy_zajec;
    for (const std::string& text : hostileInputs()) {
        // Both boxes edit the same row but are posted one at a time, so a refusal can be laid to a
        // single column.
        for (auto [box, column] :
             {std::pair{f.DBEdit1, "forma"}, std::pair{f.DBEdit2, "forma_a"}}) {
            enterTyped(box, text);
            postAndCheck(f.DBNavigator1, forms, box, column, "id", {Limit::Characters, 255}, text);
        }
    }
    EXPECT_GT(expectNoTypedTextInStatements(), 60);
}

} // namespace

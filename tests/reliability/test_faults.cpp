/*
 * Drives the whole program while its database server stops, drops links, withdraws rights or
 * refuses values, and while its settings file is broken, and checks the error boxes, the unsaved
 * typing and the rows stored afterwards. Tests that stop or reconfigure a server start a private
 * one, some with a relay in front that cuts or delays traffic; the others use the shared test
 * server. The settings folder's dorv.ini names the server, so it has to be written before start().
 * Forms and data module are globals reached after start(), and boxes collects what the program
 * showed, so it is cleared before the action under test.
 */
#include "data/modul_danych.h"
#include "data/lista_opisow.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/report_errors.h"
#include "tests/support/error_of.h"
#include "tests/support/no_progress.h"
#include "tests/support/private_server.h"
#include "tests/support/program_fixture.h"
#include "tests/support/relay.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

using platform::db::DataSetState;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

// Description 1 is the row the editor opens on, and by name it sorts after description 2. The sort
// test relies on that difference to see the editor move.
const std::string catalogue =
    seed::jednostki({{1, "Instytut Politechniczny"}}) + seed::jezyki({{1, "Polski"}}) +
    seed::ects_opis(
        {"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem", "archiwalny"},
        {{1, 1, 1, "Bazy danych", "BD", 3, 0}, {2, 1, 1, "Algebra", "ALG", 1, 0}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""}});

// Searching backwards from position 0 can match at index 0 alone, so the rest of a long box text
// is not scanned.
bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// The error box's caption.
std::string title() { return platform::ui::Application::instance()->title().toStdString(); }

// Four descriptions more of the catalogue's institute: six listed.
std::string sixListed() {
    // The ids go on from the catalogue's 1 and 2, so list position n holds id n + 1. The Import
    // tests count on it: position 3 is id 4, "Dydaktyka".
    return seed::ects_opis(
        {"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem", "archiwalny"},
        {{3, 1, 1, "Chemia", "CH", 1, 0},
         {4, 1, 1, "Dydaktyka", "DY", 1, 0},
         {5, 1, 1, "Ekonomia", "", 1, 0},
         {6, 1, 1, "Fizyka", "FIZ", 1, 0}});
}

// The helpers work through the form's own boxes and navigators and hand back the boxes shown, so
// that a test reads as a user's action followed by what the program answered.
class Faults : public ProgramFixture {
protected:
    // Fills the shared server but does not start the program: a test may first have to write
    // dorv.ini for a server of its own.
    void SetUp() override { test_support::resetDatabases(catalogue); }

    // Runs Import, its question answered "Tak"; `once` runs the first time
    // its progress window shows two descriptions or more stored. The count
    // shown then, -1 when never.
    int importActingOnce(const std::function<void()>& once) {
        // Serves as the result and as the mark that `once` has run; any value from 0 up means it
        // has.
        int shown = -1;
        // Import runs inside trigger() and gives no other way in. A timer of zero interval fires
        // whenever Import lets events through, so the watch has to be running before the trigger.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = Forma_glowna->findChild<QProgressDialog*>();
            // With batches of one, two and three the window shows 1 after the first, which is
            // passed over, and 3 after the second, which is the first value to get through.
            if (shown >= 0 || !progress || !progress->isVisible() || progress->value() < 2)
                return;
            // Set before the call, so that a timer event let through while `once` is working
            // cannot start it a second time.
            shown = progress->value();
            once();
        });
        watch.start(0);
        boxes.clear();
        // Stays set after the return, so a later Import in the same test has its question answered
        // the same way.
        answer = Application::Button::Yes;
        Forma_glowna->Import1->trigger();
        return shown;
    }

    // Types into the description's name and posts: the boxes that brought.
    std::vector<std::string> postName(const std::string& name) {
        boxes.clear();
        TForma_glowna& f = *Forma_glowna;
        // A name already in the box is not typed again. A second call after a failed post
        // therefore sends the typing that was kept, which is what the retries are there to prove.
        if (f.DBEdit2->text().toStdString() != name)
            enter(f.DBEdit2, QString::fromStdString(name));
        click(f.DBNavigator1, NavigatorButton::Post);
        return lines();
    }
    // The typing is still there, unsaved, ready for the next post.
    void expectKept(const std::string& name) {
        // Three places have to agree: the table still in edit state, the text in the box, and the
        // value in the table's own row buffer that the next post would send.
        EXPECT_EQ(ModulDanych->ZT_ects_opis.state(), DataSetState::Edit);
        EXPECT_EQ(Forma_glowna->DBEdit2->text().toStdString(), name);
        EXPECT_EQ(ModulDanych->ZT_ects_opis.field("nazwa").asText(), name);
    }
    // Starts a new reading and types it in its edit box.
    void typeReading(const std::string& reading) {
        TForma_glowna& f = *Forma_glowna;
        // The page comes to the front first because a box on a hidden page cannot take the
        // keyboard focus.
        f.PageControl1->setCurrentWidget(f.TabSheet4);
        f.DBEdit5->setFocus();
        click(f.DBNavigator6, NavigatorButton::Insert);
        enter(f.DBEdit5, QString::fromStdString(reading));
    }
    // Types nothing, unlike postName, so calling it again retries the very insert that is still
    // pending.
    std::vector<std::string> postReading() {
        boxes.clear();
        click(Forma_glowna->DBNavigator6, NavigatorButton::Post);
        return lines();
    }
    void expectReadingKept(const std::string& reading) {
        // Insert rather than Edit: the row has never reached the server, and a table that fell
        // back to Browse would have lost it.
        EXPECT_EQ(ModulDanych->ZT_ects_wyst_lektury.state(), DataSetState::Insert);
        EXPECT_EQ(Forma_glowna->DBEdit5->text().toStdString(), reading);
    }
    // Every program connection the server has, killed.
    void killProgramConnections() {
        // The ids come back as one text joined by commas, such as "12,15", which the loop below
        // turns into one KILL for each.
        std::string ids = queryValue("SELECT GROUP_CONCAT(id) FROM information_schema.PROCESSLIST"
                                     " WHERE user = 'dorv_app'");
        // Without a connection to kill, the posts that follow would succeed and prove nothing.
        ASSERT_FALSE(ids.empty());
        std::string kills;
        for (std::size_t from = 0; from < ids.size();) {
            // After the last id find gives npos, which min turns into the text's length. For
            // "12,15" the first round takes 12 and goes on from 3; the second takes 15 and sets
            // `from` to 6, past the end.
            std::size_t comma = std::min(ids.find(',', from), ids.size());
            kills += "KILL CONNECTION " + ids.substr(from, comma - from) + ";";
            from = comma + 1;
        }
        runAsAdmin(kills);
    }

    // A member, so that it outlives the test's body and is still there while TearDown runs.
    test_support::SettingsFolder folder_;
};

// One run of the program lives through the stop, the return and a second stop. It is not restarted
// in between, so whatever works after the return does so on links opened anew.
TEST_F(Faults, AStoppedServerGivesTheErrorBoxAndTheNextActionAfterItsReturnWorks) {
    // Private, because stopping the shared server would break other tests.
    test_support::PrivateServer server;
    server.query(catalogue);
    server.writeSettings(folder_.path() / "dorv.ini");
    start();
    ASSERT_TRUE(boxes.empty()) << boxes[0];
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    ASSERT_EQ(ModulDanych->ZQ_ects_opis.recordCount(), 2);

    server.stop();
    // Every action that needs the server: one box each, and the program goes on.
    boxes.clear();
    // Changing a filter runs the list's query again, which makes it the plainest action that needs
    // the server.
    enter(f.combo_semestr, "3");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(startsWith(boxes[0].line(), title() + "|SQL Error: ")) << boxes[0];
    // Counts the boxes and looks at their text together, so that an action which fails silently is
    // caught as well as one that complains twice.
    auto boxesOf = [&](const std::vector<std::string>& shown) {
        EXPECT_EQ(shown.size(), 1u);
        for (const std::string& b : shown)
            EXPECT_NE(b.find("SQL Error: "), std::string::npos) << b;
    };
    boxes.clear();
    Forma_logowanie->show();
    QTest::mouseClick(Forma_logowanie->BitBtn1, Qt::LeftButton);
    boxesOf(lines());
    // Showing the login window took the activation, and typing into the main form needs it back.
    QApplication::setActiveWindow(&f);
    typeReading("Date");
    boxesOf(postReading());
    expectReadingKept("Date");
    // A second post of the same insert, still without a server: the first failure must not have
    // used up the pending row.
    boxesOf(postReading());
    expectReadingKept("Date");
    // The reading stays pending on its own page while the name is edited, so two unsaved changes
    // wait for the server at the same time.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    boxesOf(postName("Bazy danych po awarii"));
    expectKept("Bazy danych po awarii");

    server.start();
    // The box still holds this name, so postName only clicks Post and the kept typing itself is
    // what gets stored.
    EXPECT_TRUE(postName("Bazy danych po awarii").empty()) << boxes[0];
    EXPECT_EQ(server.query("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"),
              "Bazy danych po awarii");
    EXPECT_TRUE(postReading().empty()) << boxes[0];
    EXPECT_EQ(server.query("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE lektura = 'Date'"),
              "1")
        << "written once: a failed write is not repeated behind the user's back";
    boxes.clear();
    // Clearing the semester lifts the filter typed while the server was away, so both descriptions
    // must return, the first under its new name.
    enter(f.combo_semestr, "");
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ModulDanych->ZQ_ects_opis.recordCount(), 2);
    EXPECT_EQ(listedCell(0, "nazwa"), "Bazy danych po awarii");
    bool shown = false;
    // Queued before the click, so that it runs in the event loop the login enters. It notes that
    // the main window is up and then closes it, which lets the click return.
    QTimer::singleShot(0, [&] {
        shown = Forma_glowna->isVisible();
        Forma_glowna->close();
    });
    QTest::mouseClick(Forma_logowanie->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(shown) << "the login works again";

    // Ended while the server is away: nothing to save, nothing asked.
    server.stop();
    boxes.clear();
    f.close();
    Forma_logowanie->close();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// The server stays up here and just the links die, so the program can open a new one and finish
// the post without troubling the user.
TEST_F(Faults, APostOrADetailInsertAfterAKilledConnectionStoresOnceWithoutABox) {
    start();
    showCatalogue("k", "h");
    enter(Forma_glowna->DBEdit2, "Bazy danych II");
    // The name is typed before the kill, so Post is the first action to meet the dead link.
    killProgramConnections();
    EXPECT_TRUE(postName("Bazy danych II").empty()) << boxes[0];
    EXPECT_EQ(ModulDanych->ZT_ects_opis.state(), DataSetState::Browse);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych II");

    typeReading("Ullman");
    // Killed again because the post above has opened a new link. Counting the rows then shows that
    // the repeated insert did not store the reading twice.
    killProgramConnections();
    EXPECT_TRUE(postReading().empty()) << boxes[0];
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE lektura = 'Ullman'"),
              "1");
}

// A move that cannot be completed leaves the list, the editor and every box
// on the former description, so typing goes where it is shown.
TEST_F(Faults, AMoveThatFailsLeavesEverythingOnTheFormerDescription) {
    test_support::PrivateServer server;
    server.query(catalogue);
    server.writeSettings(folder_.path() / "dorv.ini");
    start();
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    ASSERT_EQ(f.DBEdit2->text().toStdString(), "Bazy danych");

    server.stop();
    boxes.clear();
    QModelIndex second = f.grid_opisy->model()->index(1, 1);
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // grid around it.
    QTest::mouseClick(f.grid_opisy->viewport(), Qt::LeftButton, {},
                      f.grid_opisy->visualRect(second).center());
    QApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u) << "the error is shown once";
    // The list's row, the editor's row, the grid's highlight and two edit boxes are compared
    // separately, since any one of them could have moved on alone.
    EXPECT_EQ(ModulDanych->ZQ_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(ModulDanych->ZT_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(f.grid_opisy->currentIndex().row(), 0);
    EXPECT_EQ(f.DBEdit2->text().toStdString(), "Bazy danych");
    EXPECT_EQ(f.e_ects_opis_kod->text().toStdString(), "BD");

    f.DBEdit2->setFocus();
    // Moves the cursor to the end without selecting, so that " X" is added to the text shown
    // instead of replacing it: "Bazy danych" becomes "Bazy danych X".
    f.DBEdit2->end(false);
    QTest::keyClicks(f.DBEdit2, " X");
    server.start();
    // The name equals what the box already holds, so nothing is retyped and the post carries
    // exactly the keys typed while the server was away.
    EXPECT_TRUE(postName("Bazy danych X").empty()) << boxes[0];
    // Both names are read, to show also that Algebra, the row that was clicked, was left
    // untouched.
    EXPECT_EQ(server.query("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu SEPARATOR '|')"
                           " FROM www.ects_opis"),
              "Bazy danych X|Algebra")
        << "the typing went to the description it was typed for";
}

// The server goes away in the middle of Import: the box keeps the copy's
// own error, counts what was copied and names the description it stopped
// at; the list could not be moved there, so the box says to pick it before
// Import is run again, and nothing is copied twice. The six go in batches
// of one, two and three descriptions.
TEST_F(Faults, AnImportTheServerLeavesSaysWhatWasCopiedAndWhereItStopped) {
    test_support::PrivateServer server;
    server.query(catalogue);
    server.query(sixListed());
    server.writeSettings(folder_.path() / "dorv.ini");
    start();
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    ASSERT_EQ(ModulDanych->ZQ_ects_opis.recordCount(), 6);
    // Import copies from the current row to the end of the list, so the six are copied just when
    // it starts on row 0.
    ASSERT_EQ(ModulDanych->ZQ_ects_opis.recNo(), 0);

    // Once the first two batches are stored, the server stops.
    ASSERT_EQ(importActingOnce([&] { server.stop(); }), 3) << "the progress tells what is stored";
    // The question is recorded among the boxes too, so a single error makes two.
    ASSERT_EQ(boxes.size(), 2u) << "the question, then the error";
    const std::string box = boxes[1].line();
    EXPECT_TRUE(startsWith(box, title() + "|SQL Error: ")) << box;
    // Looks for the prefix once more, starting just after its first place. A second find would
    // mean that two errors were joined in one box.
    EXPECT_EQ(box.find("SQL Error: ", box.find("SQL Error: ") + 1), std::string::npos)
        << "the copy's error alone, not the failed move's besides: " << box;
    // Three copied leaves the fourth, "Dydaktyka", as the place where it stopped. Moving the list
    // there needs the server, so the text has to tell the user to do it.
    EXPECT_NE(box.find("Przed błędem skopiowano 3 opisy do instytutu 15. Kopiowanie zatrzymało "
                       "się na opisie „Dydaktyka” (DY), który nie został skopiowany. Listy nie "
                       "udało się na nim ustawić: stoi na opisie, od którego zaczął się Import. "
                       "Przed ponownym Importem wybierz na liście opis „Dydaktyka” (DY), "
                       "inaczej skopiowane już opisy zostaną skopiowane drugi raz."),
              std::string::npos)
        << box;
    // List and editor both stayed where Import began; one of them moved alone would send later
    // typing to another description.
    EXPECT_EQ(ModulDanych->ZQ_ects_opis.recNo(), 0);
    EXPECT_EQ(ModulDanych->ZT_ects_opis.field("id_opisu").asInteger(), 1);

    // Picked as the box says, Import goes on where it stopped.
    server.start();
    // Positions count from 0, so 3 is "Dydaktyka" and rows 3, 4 and 5 remain, the three the
    // question names.
    ModulDanych->ZQ_ects_opis.moveTo(3);
    boxes.clear();
    f.Import1->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(startsWith(boxes[0].text.toStdString(),
                           "Skopiować 3 opisy z listy, od „Dydaktyka” (DY) do „Fizyka” (FIZ),"))
        << boxes[0];
    EXPECT_EQ(boxes[1].line(), title() + "|Skopiowano 3 opisy do instytutu 15.");
    // All six in order, without a repeat, show that the two runs joined up exactly: three from the
    // first and three from the second.
    EXPECT_EQ(server.query("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis"
                           " WHERE id_instytutu = 15"),
              "Bazy danych,Algebra,Chemia,Dydaktyka,Ekonomia,Fizyka")
        << "each copied once";
}

// A batch's commit loses its answer, and the account may open no link to
// ask the server what became of it: the box says which descriptions were
// stored together, all or none, and the server stores them whole when the
// late commit comes.
TEST_F(Faults, AnImportBatchWhoseCommitCannotBeToldIsNamedWholeInTheBox) {
    using namespace std::chrono_literals;
    test_support::PrivateServer server;
    server.query(catalogue);
    server.query(sixListed());
    // The program goes through the relay, while the test's own queries go straight to the server
    // and are not disturbed by it.
    test_support::Relay relay("127.0.0.1", server.port());
    server.writeSettings(folder_.path() / "dorv.ini", relay.port());
    // The program's links and the copy's, no more: counted from their
    // start.
    start();
    showCatalogue("k", "h");
    // The first run serves to count the links the program holds once the catalogue is open.
    // Allowing one more leaves room for the copy's link and none for a further one to ask about
    // the commit.
    const int links = std::stoi(server.query(
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'dorv_app'"));
    // The program has to let go of its links and start again under the new limit, because the
    // limit is checked when a link is opened.
    end();
    server.query("ALTER USER 'dorv_app'@'%' WITH MAX_USER_CONNECTIONS " +
                 std::to_string(links + 1));
    start();
    showCatalogue("k", "h");
    // The batches of six: one description, two, three. Once the first two
    // are stored, the last one's commit is armed to reach the server a
    // second late.
    ASSERT_EQ(importActingOnce([&] { relay.loseCommitAnswer(1s); }), 3)
        << "the progress tells what is stored";
    // The relay was armed with three descriptions stored, so the commit it holds back is that of
    // the last batch.
    ASSERT_EQ(boxes.size(), 2u) << "the question, then the error";
    const std::string box = boxes[1].line();
    EXPECT_NE(box.find("nie da się stwierdzić"), std::string::npos) << box;
    // Unlike a batch that surely failed, this one may or may not be stored, so the text names its
    // first and last description and says that they share one fate.
    EXPECT_NE(box.find("Przed błędem skopiowano 3 opisy do instytutu 15. Kopiowanie zatrzymało "
                       "się na opisie „Dydaktyka” (DY), o którym nie wiadomo, czy został "
                       "skopiowany; zapisywany był razem z następnymi (razem 3 opisy, do "
                       "„Fizyka” (FIZ)), więc skopiowane zostały albo wszystkie, albo żaden z "
                       "nich: sprawdź to w instytucie docelowym; lista stoi na nim."),
              std::string::npos)
        << box;
    // The server is still up, so this time the list could be moved to the description in doubt.
    EXPECT_EQ(ModulDanych->ZQ_ects_opis.recNo(), 3);
    // Read while the commit is still held back for its second, so just the first two batches
    // count: 1 + 2 = 3.
    EXPECT_EQ(server.query("SELECT COUNT(*) FROM www.ects_opis WHERE id_instytutu = 15"), "3");
    // Waits longer than the one-second delay, with half a second to spare for the commit to be
    // carried out.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(server.query("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis"
                           " WHERE id_instytutu = 15"),
              "Bazy danych,Algebra,Chemia,Dydaktyka,Ekonomia,Fizyka")
        << "the late commit stored the batch whole";
}

// A server whose own default is not strict would cut a value that is too long.
TEST_F(Faults, ATooLongValueIsRefusedAlsoWhereTheServerWouldCutIt) {
    test_support::PrivateServer server;
    // A global mode is taken over by sessions opened afterwards, so it is set before the program
    // starts.
    server.query(catalogue + "SET GLOBAL sql_mode = ''");
    server.writeSettings(folder_.path() / "dorv.ini");
    start();
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    // The column takes 50 characters, so 64 would lose its end if the server were left to cut it.
    const QString code(64, QChar('K'));
    enter(f.e_ects_opis_kod, code);
    boxes.clear();
    click(f.DBNavigator1, NavigatorButton::Post);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].line().find("Data too long for column 'kod_przedmiotu'"), std::string::npos)
        << boxes[0];
    // Together these checks tell a refusal from a cut: the edit stays open, the box holds all 64
    // characters and the stored code is the former one.
    EXPECT_EQ(ModulDanych->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(f.e_ects_opis_kod->text(), code) << "the typing is kept";
    EXPECT_EQ(server.query("SELECT kod_przedmiotu FROM www.ects_opis WHERE id_opisu = 1"), "BD");
}

// The program's rights on an account of the test's own, so that taking one
// away touches no other test.
class RefusedPosts : public Faults {
protected:
    void SetUp() override {
        // The databases are reset first, so that the rights below are granted on tables that
        // exist.
        Faults::SetUp();
        std::ifstream in(DORV_SOURCE_DIR "/data/grants.sql");
        std::string grants((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name with its quotes is 10 characters long. The replacement does not contain the
        // text searched for, so the loop ends once the last one is changed.
        for (std::size_t at; (at = grants.find("'dorv_app'")) != std::string::npos;)
            grants.replace(at, 10, "'dorv_refused'");
        // Drops whatever stands before the first GRANT, since the account is created here under
        // its own password.
        grants.erase(0, grants.find("GRANT"));
        // An account left behind by an interrupted run would make CREATE USER fail, so it is
        // dropped first.
        runAsAdmin("DROP USER IF EXISTS 'dorv_refused'@'%';"
                   "CREATE USER 'dorv_refused'@'%' IDENTIFIED BY 'r';" +
                   grants);
        const auto& s = test_support::testServer();
        // The stream is a temporary: it is closed, and the file complete, at the end of this
        // statement, before any test calls start().
        std::ofstream(folder_.path() / "dorv.ini")
            << "[polaczenie]\nhost=" << s.host << "\nport=" << s.port
            << "\nuzytkownik=dorv_refused\nhaslo=r\n";
    }
    void TearDown() override {
        Faults::TearDown();
        runAsAdmin("DROP USER IF EXISTS 'dorv_refused'@'%'");
    }
};

// Rights on a table are checked anew at the next statement, so the running program meets the
// change on the links it already has.
TEST_F(RefusedPosts, ARevokedRightGivesTheServersMessageAndKeepsTheTyping) {
    start();
    showCatalogue("k", "h");
    runAsAdmin("REVOKE UPDATE ON www.ects_opis FROM 'dorv_refused'@'%';"
               "REVOKE INSERT ON www.ects_wyst_lektury FROM 'dorv_refused'@'%'");
    std::vector<std::string> shown = postName("Bazy danych (nowa nazwa)");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("UPDATE command denied to user 'dorv_refused'"), std::string::npos)
        << shown[0];
    expectKept("Bazy danych (nowa nazwa)");
    typeReading("Date");
    shown = postReading();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("INSERT command denied"), std::string::npos) << shown[0];
    expectReadingKept("Date");

    runAsAdmin("GRANT UPDATE ON www.ects_opis TO 'dorv_refused'@'%';"
               "GRANT INSERT ON www.ects_wyst_lektury TO 'dorv_refused'@'%'");
    // Neither value is typed again. Both edits waited through the refusal and are posted in the
    // opposite order to the one they were made in.
    EXPECT_TRUE(postReading().empty()) << boxes[0];
    Forma_glowna->PageControl1->setCurrentWidget(Forma_glowna->TabSheet1);
    EXPECT_TRUE(postName("Bazy danych (nowa nazwa)").empty()) << boxes[0];
    // The join gives a single line just when one reading was stored for the one description, so a
    // doubled insert would show here as well.
    EXPECT_EQ(queryValue("SELECT CONCAT(o.nazwa, '|', l.lektura) FROM www.ects_opis o"
                         " JOIN www.ects_wyst_lektury l USING (id_opisu)"),
              "Bazy danych (nowa nazwa)|Date");
}

TEST_F(RefusedPosts, AValueTooLongInStrictModeGivesTheServersMessageAndKeepsTheTyping) {
    start();
    showCatalogue("k", "h");
    // One character more than the column's 255. The last post below drops one, so both sides of
    // the limit are tried.
    const std::string name(256, 'n');
    std::vector<std::string> shown = postName(name);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], title() + "|SQL Error: Data too long for column 'nazwa' at row 1.");
    expectKept(name);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych");
    EXPECT_TRUE(postName(name.substr(1)).empty()) << boxes[0];
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), name.substr(1));
}

// Both keepers change the aims, while the name is changed by the first alone and the code by the
// second alone. The shared column must be refused, and the separate ones must be stored side by
// side.
TEST_F(Faults, TwoInstancesEditingOneDescriptionStoreTheirOwnColumnsAndNeverOverwriteUnseen) {
    start();
    showCatalogue("k", "h");
    std::vector<std::string> errors;
    NoProgress quiet;
    // A second data module in the same process stands for the other user's program. Its errors are
    // gathered in a list instead of being shown in boxes.
    TModulDanych other(quiet, [&](const std::exception& e) { errors.push_back(e.what()); });
    other.DataModuleCreate();
    ASSERT_TRUE(errors.empty()) << errors[0];
    platform::db::Table& theirs = other.ZT_ects_opis;
    ASSERT_EQ(theirs.field("id_opisu").asInteger(), 1);

    TForma_glowna& f = *Forma_glowna;
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    enter(f.DBEdit2, "Nazwa z pierwszego");
    enter(f.DBMemo1, "Cele z pierwszego");
    // The second edit has to begin before the first is posted, so that it starts from the old aims
    // and the conflict can arise.
    theirs.edit();
    theirs.field("kod_przedmiotu").setText("KOD2");
    theirs.field("cele").setText("Cele z drugiego");
    EXPECT_TRUE(postName("Nazwa z pierwszego").empty()) << boxes[0];
    EXPECT_EQ(test_support::errorOf([&] { theirs.post(); }),
              "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane")
        << "the aims the first keeper stored are not overwritten unseen";
    EXPECT_EQ(theirs.state(), DataSetState::Edit) << "the second keeper's typing is kept";
    EXPECT_EQ(theirs.field("cele").asText(), "Cele z drugiego");
    theirs.cancel();
    EXPECT_EQ(theirs.field("cele").asText(), "Cele z pierwszego")
        << "dropping the edit shows what the other keeper stored";
    // The same code is set again, this time without touching the aims, so no column of this edit
    // was changed by the other keeper and the post goes through.
    theirs.edit();
    theirs.field("kod_przedmiotu").setText("KOD2");
    theirs.post();
    EXPECT_EQ(queryValue("SELECT CONCAT_WS('|', nazwa, kod_przedmiotu, cele) FROM www.ects_opis"
                         " WHERE id_opisu = 1"),
              "Nazwa z pierwszego|KOD2|Cele z pierwszego")
        << "a column nobody else changed is stored beside the other keeper's";

    // The lists after their next run.
    TFiltry_listy filters;
    // The second module has no form whose filters could be read, so the institute is given by
    // hand; the form's own list is rebuilt by buduj_zapytanie.
    filters.instytut = "Instytut Politechniczny";
    buduj_liste_opisow(other, filters);
    Forma_glowna->buduj_zapytanie();
    for (TModulDanych* m : {ModulDanych, &other}) {
        auto& list = m->ZQ_ects_opis;
        ASSERT_EQ(list.field("id_opisu").asInteger(), 1);
        EXPECT_EQ(list.field("nazwa").asText(), "Nazwa z pierwszego");
        EXPECT_EQ(list.field("kod_przedmiotu").asText(), "KOD2");
        // The list holds what it shows; the rest of its row when asked for.
        list.fetchDisplayRows(list.recNo(), list.recNo());
        EXPECT_EQ(list.field("cele").asText(), "Cele z pierwszego");
    }
}

// A link cut at any statement of the start and the login gives one error
// box; a start cut half-way leaves the rest closed, and the next start of
// the program works in full.
TEST_F(Faults, ALinkCutAnywhereInTheStartOrLoginGivesOneBoxAndTheNextStartWorks) {
    using When = test_support::Relay::When;
    test_support::PrivateServer server;
    server.query(catalogue);
    test_support::Relay relay("127.0.0.1", server.port());
    server.writeSettings(folder_.path() / "dorv.ini", relay.port());
    // This table being open is taken as the sign that the start got through to its end.
    auto opened = [] { return ModulDanych->ZT_ects_wyst_dodatkowe.active(); };
    // Calls the two login checks directly, so no click enters a loop that would wait for the main
    // window. An exception becomes a box in reportErrors and leaves `in` false.
    auto logIn = [&] {
        Forma_logowanie->e_login->setText("k");
        Forma_logowanie->e_haslo->setText("h");
        bool in = false;
        platform::ui::reportErrors([&] {
            in = Forma_logowanie->sprawdz_uzytkownika() && Forma_logowanie->sprawdz_wersje();
        });
        if (in) {
            Forma_glowna->show();
            QApplication::processEvents();
        }
        return in;
    };
    // Forty rounds: twenty statements, each cut before and after it. The program is started twice
    // in a round, first with the cut armed and then without.
    for (When when : {When::Before, When::After})
        for (int k = 1; k <= 20; ++k) {
            std::string name = std::string(when == When::Before ? "before" : "after") +
                               " statement " + std::to_string(k);
            boxes.clear();
            // Armed before start(), so that the statements are counted from the first one the
            // program sends.
            relay.cutAtStatement(k, when);
            start();
            // A start that was cut short ends here. One that was not goes on to the login, where
            // the cut may still fall.
            if (opened())
                logIn();
            // Read before disarm(), as it has to tell about the cut armed for this round.
            bool struck = !relay.struck().empty();
            relay.disarm();
            // A cut that struck may be mended without a box, hence "at most". Where the count ran
            // past the last statement nothing struck, and no box is allowed.
            EXPECT_LE(boxes.size(), struck ? 1u : 0u) << name << ": " << testing::PrintToString(lines());
            for (const std::string& b : lines())
                EXPECT_TRUE(startsWith(b, title() + "|SQL Error: ")) << name << ": " << b;
            Forma_glowna->hide();
            end();

            boxes.clear();
            // The same relay, now letting everything through: a failed start must leave nothing
            // behind that hinders the next one.
            start();
            EXPECT_TRUE(opened()) << name;
            EXPECT_TRUE(logIn()) << name;
            EXPECT_TRUE(boxes.empty()) << name << ": " << testing::PrintToString(lines());
            EXPECT_EQ(ModulDanych->ZQ_ects_opis.recordCount(), 2) << name;
            EXPECT_EQ(Forma_glowna->DBEdit2->text().toStdString(), "Bazy danych") << name;
            Forma_glowna->hide();
            end();
        }
}

// Two links cut in a sort, the second on the new link that replaces the
// first: the list is built anew and the editor follows its first row, or,
// when that cannot be done, list and editor still stand on one
// description; one box at most, and the next sort works.
TEST_F(Faults, TwoLinksCutInASortLeaveListAndEditorTogether) {
    test_support::PrivateServer server;
    server.query(catalogue);
    test_support::Relay relay("127.0.0.1", server.port());
    server.writeSettings(folder_.path() / "dorv.ini", relay.port());
    start();
    showCatalogue("k", "h");
    TForma_glowna& f = *Forma_glowna;
    TModulDanych& m = *ModulDanych;
    // Clicks the middle of a column's title. The position is taken from the header at that moment,
    // since it depends on scrolling and widths.
    auto sortBy = [&](int column) {
        QHeaderView* titles = f.grid_opisy->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) +
                                     titles->sectionSize(column) / 2,
                                 titles->height() / 2));
        QApplication::processEvents();
    };
    // Sixteen places for the first cut and four for the second make 64 rounds. Numbers past the
    // end of the traffic strike nothing and are then held to zero boxes.
    for (int packet = 1; packet <= 16; ++packet)
        for (int statement = 1; statement <= 4; ++statement) {
            const std::string name = "packet " + std::to_string(packet) + ", then statement " +
                                     std::to_string(statement);
            // Sorted, the list starts with Algebra: the sort takes the
            // editor from Bazy danych to it.
            relay.disarm();
            // Sorting by another column first makes the later click on column 0 a real change of
            // order in each round.
            sortBy(1);
            m.ZQ_ects_opis.locate("id_opisu", 1);
            ASSERT_EQ(m.ZT_ects_opis.field("id_opisu").asInteger(), 1) << name;
            boxes.clear();
            // Both cuts are armed together before the click, because the second has to fall while
            // the program is still recovering from the first.
            relay.cutAtPacket(packet);
            relay.cutAtStatement(statement, test_support::Relay::When::After);
            sortBy(0);
            const bool struck = !relay.struck().empty();
            relay.disarm();
            EXPECT_LE(boxes.size(), struck ? 1u : 0u) << name << ": " << testing::PrintToString(lines());
            // A list that could not be rebuilt has no current row to compare, so the check is made
            // just when there is one.
            if (m.ZQ_ects_opis.active() && !m.ZQ_ects_opis.isEmpty()) {
                EXPECT_EQ(m.ZQ_ects_opis.field("id_opisu").asInteger(),
                          m.ZT_ects_opis.field("id_opisu").asInteger())
                    << name << ": " << testing::PrintToString(lines());
                EXPECT_EQ(f.DBEdit2->text().toStdString(), m.ZT_ects_opis.field("nazwa").asText())
                    << name;
            }
            boxes.clear();
            // With the relay disarmed the same title is clicked again: the list must come back
            // whole and take the editor to Algebra.
            sortBy(0);
            EXPECT_TRUE(boxes.empty()) << name << ": " << testing::PrintToString(lines());
            EXPECT_EQ(m.ZQ_ects_opis.field("id_opisu").asInteger(), 2) << name;
            EXPECT_EQ(f.DBEdit2->text().toStdString(), "Algebra") << name;
        }
}

// Broken settings: what can be read is used; otherwise one error box, and
// the login window comes either way.
TEST_F(Faults, ABrokenSettingsFileGivesAtMostOneBoxAndTheLoginWindowComes) {
    const auto& s = test_support::testServer();
    const std::string good = "[polaczenie]\nhost=" + s.host + "\nport=" + std::to_string(s.port) +
                             "\nuzytkownik=" + s.user + "\nhaslo=" + s.password + "\n";
    // 65,536 bytes from a generator with a fixed seed, so a failure can be repeated with the same
    // junk.
    std::string junk(1 << 16, '\0');
    std::mt19937 random(9);
    for (char& c : junk)
        c = char(random());
    // Cuts the first line, the section's heading, and leaves the keys.
    std::string keysOnly = good.substr(good.find('\n') + 1);
    std::string huge(8 << 20, 'x');
    // Each case tells whether the settings can still be used; from that follow both the number of
    // boxes and the state of the connection.
    struct Case {
        const char* name;
        std::string text;
        bool connects;
    } cases[] = {
        {"binary junk", junk, false},
        {"binary junk, then the section", junk + "\n" + good, true},
        {"the section in binary junk", good + junk, true},
        {"an 8 MiB line", huge, false},
        {"an 8 MiB line, then the section", huge + "\n" + good, true},
        {"keys without a section", keysOnly, false},
        {"a host of 100,000 characters",
         "[polaczenie]\nhost=" + std::string(100000, 'h') + "\n" +
             keysOnly.substr(keysOnly.find("port")),
         false},
        {"a port of junk", "[polaczenie]\nport=\xff\xfe\x01\n" + keysOnly, false},
    };
    for (const Case& c : cases) {
        // Written in binary so that no line end is changed. Opening the file empties it, so
        // nothing of the case before remains.
        std::ofstream(folder_.path() / "dorv.ini", std::ios::binary) << c.text;
        boxes.clear();
        start();
        // Exactly one box where the connection fails, not merely one at most: a program left
        // without its server must say so.
        EXPECT_EQ(boxes.size(), c.connects ? 0u : 1u) << c.name;
        for (const std::string& b : lines())
            EXPECT_TRUE(startsWith(b, title() + "|SQL Error: ") ||
                        startsWith(b, title() + "|dorv.ini: port "))
                << c.name << ": " << b;
        EXPECT_EQ(ModulDanych->Connection_www.isConnected(), c.connects) << c.name;
        // Shown after a failed start too, which proves that the window was built without a
        // connection.
        Forma_logowanie->show();
        EXPECT_TRUE(Forma_logowanie->isVisible()) << c.name;
        end();
    }
}

} // namespace

/*
 * Drives the login window against a test server, from the typed name and password to the opened
 * catalogue or the message that bars the way. Once the name and password match, the first row of
 * the users table decides for whoever logs in: a wrong version is reported before a switched-off
 * program, and that before the message of the day, with one box at most. Tests mainly go through
 * type() and logIn(), which closes the catalogue again so that the next try can follow. The box
 * list grows with each message, so tests that log in repeatedly clear it first.
 */
#include "data/modul_danych.h"
#include "platform/ui/find_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ui::Application;
namespace seed = test_support::seed;

namespace {

// Row 1 carries the version, switch and comment that count. Row 2 holds quotes and a backslash in
// both texts, and values that would bar a login if they were read. Rows 3 and 4 share a name and
// password but have different rights, 11 and 12, so a test can tell which one was matched.
const std::string users =
    seed::ects_users({{1, "kowalska", seed::sql("PASSWORD('tajne')"), "2.1", 1, ""},
                      {2, "o'brien\\x", seed::sql("PASSWORD('p\"a''ss\\\\')"), "0", 0, "nie"},
                      {3, "nowak", seed::sql("PASSWORD('haslo')"), "", 1, ""},
                      {4, "nowak", seed::sql("PASSWORD('haslo')"), "", 1, ""}}) +
    seed::ects_users_upr({{1, 3}, {1, 7}, {2, 9}, {3, 11}, {4, 12}});

// Starts the program on the users above and leaves the login window open with nobody logged in.
// SetUp has already called start(), so a test that needs other start settings has to call end()
// first.
class Logowanie : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(users);
        start();
        Forma_logowanie->show();
    }
    // Replaces what both boxes held before, so it can be called again and again within a test,
    // also with empty texts.
    void type(const std::string& login, const std::string& password) {
        enter(Forma_logowanie->e_login, QString::fromStdString(login));
        enter(Forma_logowanie->e_haslo, QString::fromStdString(password));
    }
    // Clicks "Zaloguj"; tells whether the catalogue window came up, and
    // closes it again.
    bool logIn() {
        // The timer is queued before the click because a good login opens the catalogue in a modal
        // loop, and the click does not return until that loop ends. The timer fires inside the
        // loop, notes that the window is visible and closes it. After a refused login no such loop
        // runs, so processEvents() fires the timer instead, finding the window hidden. That must
        // happen before returning, as the lambda holds a reference to the local variable shown.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = Forma_glowna->isVisible();
            Forma_glowna->close();
        });
        QTest::mouseClick(Forma_logowanie->BitBtn1, Qt::LeftButton);
        QCoreApplication::processEvents(); // a timer not needed by a modal loop
        return shown;
    }
    // Runs whatever SQL it is given, several statements included, with the admin's rights. The
    // login reads the row afresh, so a change counts from the next try without a restart.
    void setVersion(const std::string& sql) { test_support::runAsAdmin(sql); }
    // Walks the rights loaded by the last login and leaves the query at its end. A filter on the
    // query would hide rows from this list, which is why one test checks that a new login removes
    // it.
    std::vector<int> permissions() {
        std::vector<int> out;
        auto& q = Forma_logowanie->ZQ_uprawnienia;
        for (q.first(); !q.eof(); q.next())
            out.push_back(q.field("id_j").asInteger());
        return out;
    }

    test_support::SettingsFolder folder_;
};

// Four characters are typed and four asterisks shown, while text() still gives the password
// itself, quote included.
TEST_F(Logowanie, WindowAsAPersonSeesIt) {
    TForma_logowanie& f = *Forma_logowanie;
    EXPECT_EQ(f.windowTitle(), "Logowanie");
    EXPECT_EQ(f.Label1->text(), QString::fromUtf8("Nazwa użytkownika :"));
    EXPECT_EQ(f.Label2->text(), QString::fromUtf8("Hasło"));
    EXPECT_EQ(f.BitBtn1->text(), "Zaloguj");
    EXPECT_EQ(f.BitBtn2->text(), "Zamknij");
    QTest::keyClicks(f.e_haslo, "ab'c");
    EXPECT_EQ(f.e_haslo->displayText(), "****");
    EXPECT_EQ(f.e_haslo->text(), "ab'c");
}

// Before the password is typed, and in the catalogue's menu bar beside the
// find box: how the link to the server is protected, with a tooltip on
// what that means and how to change it.
TEST_F(Logowanie, BothWindowsShowHowTheLinkIsProtected) {
    // The three cases are TLS switched off, no setting at all, which encrypts without checking the
    // server, and TLS checked against the test server's own CA file. The advice field is compared
    // just as empty or not; the text looked for in the tooltip is tls=verify in each case.
    const auto& server = test_support::testServer();
    struct Case {
        std::string settings;
        const char* mark;
        const char* advice; // in the tooltip; "" for none
    } cases[] = {
        {"tls=off\n", "bez szyfrowania", "tls=verify"},
        {"", "TLS, niesprawdzony", "tls=verify"},
        {"tls=verify\ntls_ca=" + server.tlsCa + "\n", "TLS, sprawdzony", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        // The link is made with the settings found at start, so the program is ended, the file
        // written and the program started again. The references to the windows are taken after
        // that, inside the loop.
        end();
        folder_.write(c.settings);
        start();
        TForma_logowanie& l = *Forma_logowanie;
        l.show();
        EXPECT_TRUE(l.l_polaczenie->isVisible());
        EXPECT_EQ(l.l_polaczenie->text().toStdString(), c.mark);
        const std::string tip = l.l_polaczenie->toolTip().toStdString();
        EXPECT_EQ(tip.find("tls=verify") != std::string::npos, *c.advice != '\0') << tip;
        // The mark's text differs in length from case to case, so its place and width are checked
        // each time: inside the window, clear of the password box and no narrower than its text
        // needs.
        EXPECT_TRUE(l.rect().contains(l.l_polaczenie->geometry())) << "whole in the window";
        EXPECT_FALSE(l.l_polaczenie->geometry().intersects(l.e_haslo->geometry()));
        EXPECT_GE(l.l_polaczenie->width(), l.l_polaczenie->sizeHint().width());

        type("kowalska", "tajne");
        // Checks the user directly instead of pressing the button, so the catalogue can be shown
        // without a modal loop and looked at here.
        ASSERT_TRUE(l.sprawdz_uzytkownika());
        TForma_glowna& g = *Forma_glowna;
        g.show();
        QApplication::processEvents();
        EXPECT_TRUE(g.l_polaczenie->isVisible());
        EXPECT_EQ(g.l_polaczenie->text().toStdString(), c.mark);
        EXPECT_EQ(g.l_polaczenie->toolTip().toStdString(), tip);
        // The right edge is the fixed one: whatever the width of the text, 8 pixels remain before
        // the find box, and the mark grows to the left towards l_pozycja.
        EXPECT_EQ(g.l_polaczenie->x() + g.l_polaczenie->width() + 8, g.e_szukaj->x())
            << "next to the find box";
        EXPECT_LT(g.l_pozycja->geometry().right(), g.l_polaczenie->x());
        g.hide();
    }
}

TEST_F(Logowanie, WrongPasswordOrUnknownUserGiveOneMessageAndKeepTheTexts) {
    // A known user with a wrong password, an unknown user, two empty boxes, and a text that would
    // change the query if it were pasted in as SQL. The message is the same for the four and does
    // not tell which of the two texts was wrong.
    for (auto [login, password] : {std::pair{"kowalska", "zle"}, std::pair{"nikt", "tajne"},
                                   std::pair{"", ""}, std::pair{"' OR '1'='1", "' OR '1'='1"}}) {
        boxes.clear();
        type(login, password);
        EXPECT_FALSE(logIn()) << login;
        ASSERT_EQ(boxes.size(), 1u) << login;
        EXPECT_EQ(boxes[0].caption, "Błąd logowania ...");
        EXPECT_EQ(boxes[0].text, "Podany użytkownik lub hasło jest nieprawidłowe");
        EXPECT_EQ(boxes[0].icon, Application::Icon::Error);
        EXPECT_EQ(Forma_logowanie->e_login->text().toStdString(), login);
        EXPECT_EQ(Forma_logowanie->e_haslo->text().toStdString(), password);
    }
}

TEST_F(Logowanie, AGoodLoginOpensTheCatalogueAndLoadsThePermissions) {
    type("kowalska", "tajne");
    EXPECT_TRUE(logIn());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(permissions(), (std::vector<int>{3, 7}));
    // Back at the login window, with both texts kept; then another user.
    EXPECT_EQ(Forma_logowanie->e_login->text(), "kowalska");
    EXPECT_EQ(Forma_logowanie->e_haslo->text(), "tajne");
    // A filter left on from the first user would hide the right 11 of the next one. The second
    // login has to switch it off before its rights are read.
    Forma_logowanie->ZQ_uprawnienia.setFilter("id_j", "3");
    Forma_logowanie->ZQ_uprawnienia.setFiltered(true);
    // nowak's own row demands no version: the first row's switches count.
    type("nowak", "haslo");
    logIn();
    EXPECT_FALSE(Forma_logowanie->ZQ_uprawnienia.filtered());
    EXPECT_EQ(permissions(), (std::vector<int>{11})) << "the first matching row's rights";
}

TEST_F(Logowanie, QuotesAndBackslashesAreMatchedLiterally) {
    setVersion("UPDATE www.ects_users SET wersja = '2.1', wlaczac = 1, komentarz = ''"
               " WHERE id_user = 1");
    type("o'brien\\x", "p\"a'ss\\");
    EXPECT_TRUE(logIn());
    EXPECT_EQ(permissions(), (std::vector<int>{9}));
}

TEST_F(Logowanie, TheVersionMustBeExactly21) {
    // Compared as text, character by character. As numbers "2.10" would equal 2.1, and an SQL
    // comparison that ignores trailing spaces would accept "2.1 "; both must fail here.
    struct Case {
        const char* version;
        bool passes;
    } cases[] = {
        {"2.1", true},  {"2.10", false}, {"2.1 ", false},
        {"2,1", false}, {"", false},     {" 2.1", false},
    };
    for (const Case& c : cases) {
        boxes.clear();
        setVersion(std::string("UPDATE www.ects_users SET wersja = '") + c.version +
                   "' WHERE id_user = 1");
        type("kowalska", "tajne");
        EXPECT_EQ(logIn(), c.passes) << "'" << c.version << "'";
        if (c.passes) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Błąd wersji ...");
        EXPECT_EQ(boxes[0].text, "Ta wersja programu jest już nie aktualna - proszę skontaktować "
                                 "sie z administratorem katalogu: katalog.ects@uczelnia.edu.pl");
        EXPECT_EQ(boxes[0].icon, Application::Icon::None);
    }
    // The version stays wrong for the loop below, so each logIn() there ends in the version
    // message, whose last words are the address under test.
    setVersion("UPDATE www.ects_users SET wersja = '2.0' WHERE id_user = 1");
    struct Address {
        std::string line, shown;
    } addresses[] = {
        {"email_administratora = dziekanat@example.edu\n", "dziekanat@example.edu"},
        {"email_administratora=dział.nauczania@example.edu\n", "dział.nauczania@example.edu"},
        // A file saved by a Windows tool.
        {"email_administratora=dzia\xB3.nauczania@example.edu\n", "dział.nauczania@example.edu"},
    };
    // The settings file is rewritten while the program runs, without end() and start(), so the
    // address must be read when the message is made. Spaces around the equals sign are dropped.
    // The byte B3 alone is not valid UTF-8 and has to come out as "ł", its meaning in
    // Windows-1250.
    for (const Address& a : addresses) {
        folder_.write(a.line);
        boxes.clear();
        logIn();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(),
                  "Ta wersja programu jest już nie aktualna - proszę skontaktować "
                  "sie z administratorem katalogu: " +
                      a.shown);
    }
}

// The cases go down the order of the checks. With all three set against the user just the version
// is reported; with a good version the switch speaks and the comment stays silent. A NULL switch
// counts as off and 5 as on, and then the comment is shown and the login still passes.
TEST_F(Logowanie, OnlyOneMessageAndTheMessageOfTheDayLast) {
    struct Case {
        const char* update;
        std::string caption;
        bool passes;
    } cases[] = {
        {"wersja = '2.0', wlaczac = 0, komentarz = 'dzień dobry'", "Błąd wersji ...", false},
        {"wlaczac = 0, komentarz = 'dzień dobry'", "Informacja ...", false},
        {"wlaczac = NULL, komentarz = ''", "Informacja ...", false},
        {"wlaczac = 5, komentarz = 'Zażółć gęślą jaźń'", "Komunikat", true},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // The first case assigns wersja twice in one UPDATE. The server applies assignments from
        // left to right, so the later '2.0' stands; the leading '2.1' resets the version for the
        // cases that do not name it.
        setVersion(std::string("UPDATE www.ects_users SET wersja = '2.1', ") + c.update +
                   " WHERE id_user = 1");
        type("kowalska", "tajne");
        EXPECT_EQ(logIn(), c.passes) << c.update;
        ASSERT_EQ(boxes.size(), 1u) << c.update;
        EXPECT_EQ(boxes[0].caption.toStdString(), c.caption);
    }
    // The list still holds the box of the last case, the one whose comment is shown.
    EXPECT_EQ(boxes[0].text, "Zażółć gęślą jaźń");
    // Other rows' settings play no part.
    setVersion("UPDATE www.ects_users SET wlaczac = 1, komentarz = '' WHERE id_user = 1;"
               "UPDATE www.ects_users SET wlaczac = 0, wersja = 'x', komentarz = 'y'"
               " WHERE id_user > 1");
    boxes.clear();
    EXPECT_TRUE(logIn());
    EXPECT_TRUE(boxes.empty());
}

// Enter, either of the two, in either box presses "Zaloguj": a wrong
// password gives its one message, a good one opens the catalogue. Escape
// presses neither button.
TEST_F(Logowanie, EnterInABoxPressesZalogujEscapeNeither) {
    for (QLineEdit* e : {Forma_logowanie->e_login, Forma_logowanie->e_haslo})
        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(e->objectName().toStdString() + " " + std::to_string(enter));
            // Setting the focus takes effect just in the active window, and the catalogue closed
            // in the round before may have taken that place.
            QApplication::setActiveWindow(Forma_logowanie);
            type("kowalska", "zle");
            boxes.clear();
            e->setFocus();
            QTest::keyClick(e, enter);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Błąd logowania ...");

            type("kowalska", "tajne");
            bool shown = false;
            // Queued before the key for the same reason as in logIn(): a good login keeps
            // keyClick() from returning until the catalogue is closed.
            QTimer::singleShot(0, [&] {
                shown = Forma_glowna->isVisible();
                Forma_glowna->close();
            });
            boxes.clear();
            e->setFocus();
            QTest::keyClick(e, enter);
            QCoreApplication::processEvents();
            EXPECT_TRUE(shown);
            EXPECT_TRUE(boxes.empty());
        }

    type("kowalska", "tajne");
    // Closing the rights query sets a trap: the typed texts are good, so a pressed "Zaloguj" would
    // open it again. The window still being visible shows that "Zamknij" was not pressed either.
    Forma_logowanie->ZQ_uprawnienia.close();
    for (QLineEdit* e : {Forma_logowanie->e_login, Forma_logowanie->e_haslo})
        QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Forma_logowanie->isVisible());
    EXPECT_FALSE(Forma_logowanie->ZQ_uprawnienia.active()) << "no check ran";
}

TEST_F(Logowanie, ZalogujPressedFromTheKeyboardWhileItHasTheFocus) {
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        QApplication::setActiveWindow(Forma_logowanie);
        type("kowalska", "tajne");
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = Forma_glowna->isVisible();
            Forma_glowna->close();
        });
        Forma_logowanie->e_haslo->setFocus();
        // Tab has to lead from the password box straight to "Zaloguj", so this also holds the tab
        // order in place. Space and Return are then both tried on the focused button.
        QTest::keyClick(Forma_logowanie->e_haslo, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Forma_logowanie->BitBtn1);
        QTest::keyClick(Forma_logowanie->BitBtn1, key);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown) << key;
    }
    EXPECT_TRUE(boxes.empty());
}

} // namespace

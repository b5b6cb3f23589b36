/*
 * Drives the window that edits the dictionary of class forms, against a test server. The grid, the
 * two boxes and the navigator work on one shared table, so a step made through one shows in the
 * others and forms() tells its state. Tests act by clicks and keys, then compare the pending state
 * in the table with the rows that queryValue reads from the server. Questions and refusals are
 * collected in boxes and answered with the value of answer, which therefore has to be set before
 * the action that asks.
 */
#include "data/modul_danych.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_slowniki.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ui::Application;
using platform::ui::NavigatorButton;
using test_support::queryValue;
using namespace std::string_literals;
namespace seed = test_support::seed;

namespace {

// Starts on two forms, "wykład" with id 1 and "ćwiczenia" with id 2, with the window shown and
// made active. Without the activation, focus checks and focus changes in the tests would not take
// effect.
class Slowniki : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            seed::ects_formy_zajec({{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}}));
        start();
        f = Forma_slowniki;
        f->show();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }
    // This one-argument click hides the inherited one of the same name, so the call inside has to
    // name ProgramFixture.
    void click(NavigatorButton which) { ProgramFixture::click(f->DBNavigator1, which); }
    // The program's own table and not a copy: moving or cancelling it here changes what the window
    // shows.
    platform::db::Table& forms() { return ModulDanych->ZT_ects_formy_zajec; }

    test_support::SettingsFolder folder_;
    TForma_slowniki* f = nullptr;
};

TEST_F(Slowniki, WindowAsAPersonSeesIt) {
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Słowniki"));
    EXPECT_EQ(f->BitBtn1->text(), "Zamknij");
    EXPECT_EQ(f->PageControl1->tabText(0), QString::fromUtf8("Formy prow. zajeć"));
    EXPECT_EQ(f->DBGrid1->columnTitle(0), QString::fromUtf8("Forma prowadzenia zajęć"));
    EXPECT_EQ(f->DBGrid1->columnTitle(1), QString::fromUtf8("Odpowiednik angielski"));
    EXPECT_EQ(f->DBGrid1->columnWidth(0), 208);
    EXPECT_EQ(f->DBGrid1->columnWidth(1), 155);
    EXPECT_EQ(f->DBEdit1->text(), QString::fromUtf8("wykład"));
    EXPECT_EQ(f->DBEdit2->text(), "lecture");
    // The window opens with the focus on "Zamknij", not in a box, so a stray key does not start an
    // edit.
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn1);
}

// Each box is named as its column is, just above it; the boxes stay where
// they were.
TEST_F(Slowniki, EachBoxHasItsLabelAboveIt) {
    struct Przypadek {
        QLabel* etykieta;
        QWidget* pole;
        QRect gdzie;
        int kolumna;
    } przypadki[] = {{f->Label1, f->DBEdit1, QRect(8, 174, 497, 21), 0},
                     {f->Label2, f->DBEdit2, QRect(8, 206, 497, 21), 1}};
    // QRect::bottom() is the last row inside a rectangle, so one more is the first row below it:
    // the label of the box at 174 must end at 173. Between the boxes there is little room. The
    // first ends at 194 and the second begins at 206, so the second label has the rows 195 to 205,
    // 11 in all, before it would cover the box above.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.etykieta->text().toStdString());
        EXPECT_EQ(p.pole->geometry(), p.gdzie);
        EXPECT_EQ(p.etykieta->text(), f->DBGrid1->columnTitle(p.kolumna));
        EXPECT_EQ(p.etykieta->buddy(), p.pole);
        EXPECT_TRUE(p.etykieta->isVisible());
        const QRect e = p.etykieta->geometry();
        EXPECT_EQ(e.left(), p.gdzie.left());
        EXPECT_EQ(e.bottom() + 1, p.gdzie.top()) << "right above its box";
        EXPECT_FALSE(e.intersects(f->DBGrid1->geometry()));
        EXPECT_FALSE(e.intersects(f->DBEdit1->geometry()));
        EXPECT_GE(e.width(), p.etykieta->sizeHint().width()) << "the whole text";
    }
}

// Deleting a form that descriptions name, archival ones too, is refused
// with how many name it, quoting the whole name, even one that holds a NUL;
// a form nobody uses goes.
TEST_F(Slowniki, AFormInUseIsNotDeleted) {
    // The numbers 1 to 31 are shared out among the forms: 1 to 3 name form 1, 4 names form 2, 5 to
    // 9 name form 3 and 10 to 31 name form 4, giving 3, 1, 5 and 22 descriptions. Odd numbers are
    // archival, so a count that left those out would come out too low. Forms 5 and 6 are named by
    // none. The s after the literal keeps the part of the name behind the NUL, which a plain C
    // string would lose.
    test_support::runAsAdmin(
        seed::ects_formy_zajec({{3, "labo\0ratorium"s, "laboratory"},
                                {4, "seminarium", "seminar"},
                                {5, "projekt", "project"},
                                {6, "lektorat", "language"}}) +
        "INSERT INTO www.ects_opis (id_instytutu, nazwa, forma_zajec, archiwalny)"
        " SELECT 3, CONCAT('Opis ', seq), CASE WHEN seq <= 3 THEN 1 WHEN seq = 4 THEN 2"
        " WHEN seq <= 9 THEN 3 ELSE 4 END, seq % 2 FROM www.seq_1_to_31");
    // The rows were added past the program, so the table has to be read again before moveTo() can
    // reach them.
    click(NavigatorButton::Refresh);
    ASSERT_EQ(forms().recordCount(), 6);
    // The counts also cover the Polish plural: 1 takes "opis", 3 and 22 take "opisy" with
    // "używają", and 5 takes "opisów" with "używa".
    struct Przypadek {
        int wiersz;
        bool klawiszem;     // Ctrl+Delete, else the navigator's button
        std::string odmowa; // "" when it is deleted
    } przypadki[] = {
        {0, false, "Formy „wykład” nie można usunąć: używają jej 3 opisy."},
        {1, true, "Formy „ćwiczenia” nie można usunąć: używa jej 1 opis."},
        {2, false, "Formy „labo\0ratorium” nie można usunąć: używa jej 5 opisów."s},
        {3, true, "Formy „seminarium” nie można usunąć: używają jej 22 opisy."},
        {4, false, ""},
    };
    answer = Application::Button::Ok;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.odmowa);
        // Row numbers start at 0 and stay valid through the loop, because the refused forms remain
        // and the one deletion comes last.
        forms().moveTo(p.wiersz);
        const int id = forms().field("id").asInteger();
        boxes.clear();
        if (p.klawiszem) {
            f->DBGrid1->setFocus();
            QTest::keyClick(f->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        } else {
            click(NavigatorButton::Delete);
        }
        const std::string zostal = queryValue(
            "SELECT COUNT(*) FROM www.ects_formy_zajec WHERE id = " + std::to_string(id));
        if (!p.odmowa.empty()) {
            // The question comes first and is answered Ok; the refusal follows as a second box. A
            // form that may go gives the question alone.
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_TRUE(boxes[0].line().ends_with("|Delete record?"));
            EXPECT_EQ(boxes[1].text.toStdString(), p.odmowa);
            EXPECT_EQ(boxes[1].icon, Application::Icon::Error);
            EXPECT_EQ(zostal, "1");
            EXPECT_EQ(forms().field("id").asInteger(), id) << "still on it";
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_EQ(zostal, "0");
        }
    }
}

// Closed with a form changed and not stored, the window asks as the
// catalogue does: "Tak" stores it, "Nie" drops it, "Anuluj" stays, by
// "Zamknij", by the title bar's box or by Escape on "Zamknij".
TEST_F(Slowniki, ClosingWithAPendingChangeAsks) {
    // Caption and text joined by a bar, the shape in which lines() gives the boxes.
    const std::string pytanie = "Słowniki|Słownik form prowadzenia zajęć ma niezapisane zmiany. "
                                "Czy zapisać je przed zamknięciem okna?";
    const std::function<void()> zamknij[] = {
        [&] { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); },
        [&] { f->close(); },
        [&] {
            f->BitBtn1->setFocus();
            QTest::keyClick(f->BitBtn1, Qt::Key_Escape);
        },
    };
    // What each answer leaves behind: whether the window is closed, and which name the server
    // holds after an "x" was typed at the end of "wykład".
    struct Przypadek {
        Application::Button odpowiedz;
        bool zamkniete;
        const char* zapisane;
    } przypadki[] = {{Application::Button::Cancel, false, "wykład"},
                     {Application::Button::No, true, "wykład"},
                     {Application::Button::Yes, true, "wykładx"}};
    for (std::size_t sposob = 0; sposob < std::size(zamknij); ++sposob) {
        for (const Przypadek& p : przypadki) {
            SCOPED_TRACE("way " + std::to_string(sposob) + ", answer " +
                         std::to_string(int(p.odpowiedz)));
            // "Tak" has stored "wykładx" in the round before, so the name is set back on the
            // server and read again with Refresh. The window is shown anew too, as two of the
            // three answers close it.
            test_support::runAsAdmin(
                "UPDATE www.ects_formy_zajec SET forma = 'wykład' WHERE id = 1");
            f->show();
            QApplication::setActiveWindow(f);
            click(NavigatorButton::Refresh);
            forms().first();
            f->DBEdit1->setFocus();
            // Moves the cursor to the end without selecting, so the "x" is added to the name and
            // does not replace it.
            f->DBEdit1->end(false);
            QTest::keyClicks(f->DBEdit1, "x");
            boxes.clear();
            answer = p.odpowiedz;
            zamknij[sposob]();
            // Comparing the whole list also shows that the question is asked once and that nothing
            // follows it.
            EXPECT_EQ(lines(), std::vector<std::string>{pytanie});
            EXPECT_EQ(f->isVisible(), !p.zamkniete);
            EXPECT_EQ(queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
                      p.zapisane);
            EXPECT_EQ(forms().state(), p.zamkniete ? platform::db::DataSetState::Browse
                                                   : platform::db::DataSetState::Edit);
            // After "Anuluj" the edit is still pending. It is dropped so that the next round
            // starts from Browse.
            if (forms().state() != platform::db::DataSetState::Browse)
                forms().cancel();
        }
    }
    // Nothing pending: nothing asked.
    f->show();
    boxes.clear();
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(boxes.empty());
}

// Escape that no control uses closes the window, from the list, a box or
// "Zamknij"; in a box with typing pending it first drops the typing.
TEST_F(Slowniki, EscapeClosesTheWindow) {
    // The casts give the list one element type; the three widget classes differ, and the compiler
    // could not deduce it otherwise.
    for (QWidget* gdzie : {static_cast<QWidget*>(f->DBGrid1), static_cast<QWidget*>(f->DBEdit2),
                           static_cast<QWidget*>(f->BitBtn1)}) {
        SCOPED_TRACE(gdzie->objectName().toStdString());
        f->show();
        QApplication::setActiveWindow(f);
        gdzie->setFocus();
        QTest::keyClick(gdzie, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    }
    f->show();
    QApplication::setActiveWindow(f);
    f->DBEdit2->setFocus();
    QTest::keyClicks(f->DBEdit2, "x");
    // Escape is handled from the inside out: with typing pending the box uses it up and goes back
    // to "lecture", and just the second one reaches the window. By then nothing is pending, so
    // closing asks nothing.
    QTest::keyClick(f->DBEdit2, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible()) << "the first Escape drops the typing";
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Browse);
    EXPECT_EQ(f->DBEdit2->text(), "lecture");
    QTest::keyClick(f->DBEdit2, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Slowniki, InsertEditAndDeleteForms) {
    click(NavigatorButton::Last);
    // Started on the last form, id 2. The new row is placed before it, so the table's order
    // becomes 1, 3, 2, which the steps further down depend on.
    click(NavigatorButton::Insert);
    QTest::keyClicks(f->DBEdit1, QString::fromUtf8("seminarium"));
    QTest::keyClicks(f->DBEdit2, "seminar");
    click(NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT CONCAT(id, ':', forma, ':', forma_a) FROM www.ects_formy_zajec"
                         " WHERE forma = 'seminarium'"),
              "3:seminarium:seminar");
    // The table learns the new key on posting, without a Refresh; without it later edits of the
    // row could not find it on the server.
    EXPECT_EQ(forms().field("id").asInteger(), 3) << "the key the server gave";

    click(NavigatorButton::First);
    f->DBEdit2->selectAll();
    QTest::keyClicks(f->DBEdit2, "lecture (English)");
    // From the form with id 1 the step lands on id 3, and both Delete clicks below act on that
    // one.
    click(NavigatorButton::Next); // moving posts the change
    EXPECT_EQ(queryValue("SELECT forma_a FROM www.ects_formy_zajec WHERE id = 1"),
              "lecture (English)");

    // Declined first, then accepted: the Cancel answer must leave three rows, and the same click
    // with Ok takes one away.
    answer = Application::Button::Cancel;
    click(NavigatorButton::Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].line().ends_with("|Delete record?"));
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3") << "declined";
    answer = Application::Button::Ok;
    click(NavigatorButton::Delete);
    // The new row went in before the row it was started on: the next one was it.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(id ORDER BY id) FROM www.ects_formy_zajec"), "1,2");
}

TEST_F(Slowniki, AGridCellEditIsPostedOnMovingToAnotherRow) {
    f->DBGrid1->setFocus();
    // F2 opens an editor inside the cell and the focus passes to it. The check that the focus has
    // left the grid comes first, since otherwise the keys below would be sent to the grid itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, f->DBGrid1);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, " monograficzny");
    // Down pressed in the editor does three things at once: it takes over the typed text, posts
    // the row and moves to the form with id 2.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
              "wykład monograficzny");
    EXPECT_EQ(forms().field("id").asInteger(), 2);
}

TEST_F(Slowniki, KeysWorkTheFormsAsTheButtonsDo) {
    // Sets the focus before sending the key, because what a shortcut does can depend on the
    // control it is pressed in.
    auto press = [](QWidget* on, QKeyCombination key) {
        on->setFocus();
        QTest::keyClick(on, key.key(), key.keyboardModifiers());
    };
    // The keys stand in for the navigator's buttons: Ctrl+PageDown for Next, Ctrl+N for Insert and
    // Ctrl+S for Post. The new form is stored with its Polish name alone typed.
    press(f->DBEdit1, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(forms().field("id").asInteger(), 2);
    press(f->DBEdit1, Qt::CTRL | Qt::Key_N);
    ASSERT_EQ(forms().state(), platform::db::DataSetState::Insert);
    QTest::keyClicks(f->DBEdit1, "seminarium");
    press(f->DBEdit1, Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec WHERE forma = 'seminarium'"),
              "1");

    press(f->DBEdit2, QKeyCombination(Qt::Key_F2));
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Edit);
    QTest::keyClicks(f->DBEdit2, "x");
    // Here Escape meets a pending edit, so it drops the edit and the window stays open.
    press(f->DBEdit2, QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Browse);
    EXPECT_TRUE(f->isVisible());

    answer = Application::Button::Cancel;
    // Ctrl+Delete asks the same question as the button, and a declined one leaves the two seeded
    // forms and the one added above.
    press(f->DBGrid1, Qt::CTRL | Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].line().ends_with("|Delete record?"));
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3") << "declined";
}

} // namespace

/*
 * Tests the window that shows a course description's other language version beside the editor: the
 * English one for a Polish description and the Polish one for an English description. The fixture
 * seeds the same catalogue for each test, starts the program and opens the catalogue window as
 * keeper "s". The tests then act through keys, clicks and menu actions and compare what the
 * windows show and, where a version is created, what the database holds. A modal dialog blocks the
 * call that opens it, so its answer is queued beforehand or replaced through `wybierz_listy`.
 */
#include "data/druga_wersja.h"
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/filter_combo_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/forma_druga_wersja.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using platform::ui::NavigatorButton;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;
using R = TRodzaj_szczegolow;

namespace {

// Keeper "s" keeps institute 3: course AM-1 in Polish (1) and English (2),
// AL-2 in Polish alone (3); institute 7's OB-1 (4) is reachable with the
// editor's navigator, not listed.
const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}, {7, "Instytut Filologii"}}) +
    seed::kadra({{101, "Nowak", "Jan"}, {102, "Kowalska", "Anna"}}) +
    seed::jezyki({{1, "Polski"}, {2, "Angielski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                     "punkty", "punkty_za_przedmiot", "wykladowca", "cele", "tresci", "lato_zima",
                     "forma_zajec", "archiwalny"},
                    {{1, 3, 1, "Analiza", "AM-1", 1, 4, 6.5, 101, "Cele analizy", "Granice", 1,
                      1, 0},
                     {2, 3, 2, "Analysis", "AM-1", 1, 4, 6.5, 101, "Aims of analysis", "Limits",
                      1, 1, 0},
                     {3, 3, 1, "Algebra", "AL-2", 2, 5, 5.0, 102, "Cele algebry", "Grupy", 0, 2,
                      0},
                     {4, 7, 1, "Obcy", "OB-1", 1, 1, 1.0, 101, "c", "t", 0, 1, 0}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura", "podstawowa"},
                            {{1, "Fichtenholz", 1}, {2, "Rudin", 1}, {2, "Spivak", 0},
                             {3, "Lang", 1}, {3, "Notatki", 0}}) +
    seed::ects_wyst_form_zalicz({"id_opisu", "forma"}, {{2, "written exam"}, {3, "egzamin"}}) +
    seed::ects_wyst_dodatkowe({"id_opisu", "dodatkowe"}, {{3, "konsultacje"}}) +
    seed::ects_users({{1, "s", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
    seed::ects_users_upr({{1, 3}});

// Turns a list into texts that can be compared in one step: a checked "Rudin" in the literature
// list gives "Rudin [x]", an unchecked "Spivak" gives "Spivak [ ]".
QStringList items(QListWidget* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Literature marks basic reading.
        all << item->text() + (list->objectName() == "w_ects_wyst_lektury"
                                   ? (item->checkState() == Qt::Checked ? " [x]" : " [ ]")
                                   : "");
    }
    return all;
}

class DrugaWersja : public ProgramFixture {
public:
    void SetUp() override {
        // Comes before start(), so that the program finds the seeded rows from its first query on.
        test_support::resetDatabases(catalogue);
        runAsAdmin("DROP TRIGGER IF EXISTS www.awaria");
        start();
        m = ModulDanych;
        f = Forma_glowna;
        v = f->Forma_druga_wersja;
        showCatalogue("s", "h");
    }
    void TearDown() override {
        // Has to go before the next test is seeded: a reset that only empties tables leaves
        // triggers in place, and this one would refuse the seed's own literature rows.
        runAsAdmin("DROP TRIGGER IF EXISTS www.awaria");
        ProgramFixture::TearDown();
    }

    // The editor and the list have separate datasets, whose current rows may differ: the navigator
    // moves the editor alone, and cancelling an insert brings it back to the list's row.
    int editorKey() { return m->ZT_ects_opis.field("id_opisu").asInteger(); }
    int listKey() { return m->ZQ_ects_opis.field("id_opisu").asInteger(); }
    // Opens the view with its key, from the catalogue window.
    void open() {
        QTest::keyClick(f->grid_opisy, Qt::Key_J, Qt::ControlModifier);
        QApplication::processEvents();
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(v->isVisible());
    }
    void pick(int key) { clickListed(key); }
    void press(NavigatorButton b) {
        click(f->DBNavigator1, b);
        // Lets queued events run, so that the checks after it see the windows brought up to date.
        QApplication::processEvents();
    }
    std::string shown() { return v->l_naglowek->text().toStdString(); }

    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
    TForma_druga_wersja* v = nullptr;
    test_support::SettingsFolder folder_;
};

TEST_F(DrugaWersja, ClosingTheCatalogueWindowClosesIt) {
    open();
    f->close();
    EXPECT_FALSE(v->isVisible());
}

// What the view shows after a step of the keeper's.
struct Step {
    const char* name;
    // Gets the fixture as an argument, so the lambdas in the table need no capture.
    std::function<void(DrugaWersja&)> go;
    // 0 means that the key is not compared, as for a description being added.
    int editor; // the description the editor then stands on
    std::string heading, menu, name_, aims;
    QStringList literature;
    // Whether the button is visible; it can be visible and yet disabled, as for description 4.
    bool offersToCreate;
};

TEST_F(DrugaWersja, FollowsTheEditorFromDescriptionToDescription) {
    ASSERT_EQ(editorKey(), 1);
    EXPECT_EQ(f->Forma_druga_wersja->Pokaz1->text().toStdString(), "Wersja angielska");
    open();
    EXPECT_EQ(shown(), "Wersja angielska: „Analysis” (AM-1)");
    EXPECT_EQ(v->w_jezyk->text().toStdString(), "Angielski");
    EXPECT_EQ(v->w_instytut->text().toStdString(), "Instytut Matematyki");
    EXPECT_EQ(v->w_wykladowca->text().toStdString(), "Nowak Jan");
    // The teaching form in the version's language, the points the Polish way.
    EXPECT_EQ(v->w_forma->text().toStdString(), "lecture");
    // Seeded as 6.5 and shown with a decimal comma.
    EXPECT_EQ(v->w_punkty_calosc->text().toStdString(), "6,5");
    // The seed's lato_zima is 1 for this description, which reads as the winter semester.
    EXPECT_EQ(v->w_semestr->text().toStdString(), "Zimowy");
    // The enumerator's value is the index into w_listy, so the lists must stand in the
    // enumerators' order.
    EXPECT_EQ(items(v->w_listy[std::size_t(R::formy_zaliczenia)]), QStringList{"written exam"});
    EXPECT_TRUE(v->w_nazwa->isReadOnly());
    EXPECT_TRUE(v->w_cele->isReadOnly());

    // The steps share one running program and each starts where the one before it ended, so adding
    // or moving a step changes what the later ones must expect. Cancel, for example, returns to 2
    // because PickedInTheList left the list there, although First had moved the editor to 1.
    const std::vector<Step> steps = {
        {"Next", [](DrugaWersja& t) { t.press(NavigatorButton::Next); }, 2,
         "Wersja polska: „Analiza” (AM-1)", "Wersja polska", "Analiza", "Cele analizy",
         {"Fichtenholz [x]"}, false},
        {"NextAgain", [](DrugaWersja& t) { t.press(NavigatorButton::Next); }, 3,
         "Brak wersji angielskiej tego opisu.", "Wersja angielska", "", "", {}, true},
        {"PickedInTheList", [](DrugaWersja& t) { t.pick(2); }, 2,
         "Wersja polska: „Analiza” (AM-1)", "Wersja polska", "Analiza", "Cele analizy",
         {"Fichtenholz [x]"}, false},
        {"First", [](DrugaWersja& t) { t.press(NavigatorButton::First); }, 1,
         "Wersja angielska: „Analysis” (AM-1)", "Wersja angielska", "Analysis",
         "Aims of analysis", {"Rudin [x]", "Spivak [ ]"}, false},
        // A description being added has no version yet; once dropped, the
        // editor goes back to the list's, and its version is shown.
        {"Insert", [](DrugaWersja& t) { t.press(NavigatorButton::Insert); }, 0,
         "Nowy opis: jego druga wersja pokaże się, gdy go zapiszesz.", "Druga wersja językowa", "",
         "", {}, false},
        {"Cancel", [](DrugaWersja& t) { t.press(NavigatorButton::Cancel); }, 2,
         "Wersja polska: „Analiza” (AM-1)", "Wersja polska", "Analiza", "Cele analizy",
         {"Fichtenholz [x]"}, false},
        {"AnotherInstitutesReachedByTheNavigator",
         [](DrugaWersja& t) { t.press(NavigatorButton::Last); }, 4,
         "Brak wersji angielskiej tego opisu.", "Wersja angielska", "", "", {}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.go(*this);
        if (s.editor) {
            ASSERT_EQ(editorKey(), s.editor);
        }
        EXPECT_EQ(shown(), s.heading);
        EXPECT_EQ(v->Pokaz1->text().toStdString(), s.menu);
        EXPECT_EQ(v->w_nazwa->text().toStdString(), s.name_);
        EXPECT_EQ(v->w_cele->toPlainText().toStdString(), s.aims);
        EXPECT_EQ(items(v->w_listy[std::size_t(R::lektury)]), s.literature);
        // isVisible is true only while the window around the button is shown too, so this relies
        // on open() above.
        EXPECT_EQ(v->b_utworz->isVisible(), s.offersToCreate);
        // Where the window shows a version, the menu makes none; nor for
        // another institute's description, nor one being added.
        EXPECT_EQ(v->Utworz1->isEnabled(), s.offersToCreate && s.editor != 4);
    }
    // The foreign institute's description cannot be given a version.
    EXPECT_FALSE(v->b_utworz->isEnabled());
    // The last step left the editor on 4, of institute 7, while the seed gives "s" rights to
    // institute 3 alone.
    EXPECT_FALSE(v->Utworz1->isEnabled());
}

// The pages are coupled both ways: turning the editor's turns the view's, and a click on the
// view's tab turns the editor's. Index 0 goes with TabSheet1, 2 with TabSheet3 and 3 with
// TabSheet4.
TEST_F(DrugaWersja, ShowsThePageTheEditorShowsAndTurnsItToo) {
    open();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    EXPECT_EQ(v->strony->currentIndex(), 2);
    EXPECT_EQ(v->w_tresci->toPlainText().toStdString(), "Limits");
    // Clicks the middle of the fourth tab, as a user would, instead of setting the index in code.
    QTest::mouseClick(v->strony->tabBar(), Qt::LeftButton, {},
                      v->strony->tabBar()->tabRect(3).center());
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet4);
    // Closed and opened again, on the editor's page.
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // The action is a switch: this call hides the view and the next one shows it.
    v->Pokaz1->trigger();
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(v->Pokaz1->isChecked());
    // Turned while the view is hidden, so the view has to take up the editor's page when it is
    // shown again.
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    v->Pokaz1->trigger();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->strony->currentIndex(), 0);
}

TEST_F(DrugaWersja, CreatesTheMissingVersionAndStandsOnIt) {
    open();
    pick(3);
    ASSERT_TRUE(v->b_utworz->isVisible());
    // The seed's highest key is 4; a higher one afterwards proves that a row was added.
    const std::string before = queryValue("SELECT MAX(id_opisu) FROM www.ects_opis");
    std::vector<R> offered;
    // Queued before the click because the dialog's own event loop runs inside that click, which
    // returns once the dialog is closed. The captured locals are therefore still alive when this
    // runs.
    QTimer::singleShot(0, v, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Read before the test ticks a box of its own, so `offered` holds just what the dialog had
        // ticked by itself. The boxes are found by the names of their tables.
        for (const TTabela_szczegolow& t : tabele_szczegolow())
            if (dialog->findChild<QCheckBox*>(t.nazwa)->isChecked())
                offered.push_back(t.rodzaj);
        // Added to the literature so that two kinds are copied, while the forms of credit stay
        // unticked and must not be.
        dialog->findChild<QCheckBox*>("ects_wyst_dodatkowe")->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton*>("b_utworz"), Qt::LeftButton);
    });
    QTest::mouseClick(v->b_utworz, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(offered, std::vector<R>{R::lektury});
    EXPECT_TRUE(boxes.empty()) << lines().front();

    const int created = std::stoi(queryValue("SELECT MAX(id_opisu) FROM www.ects_opis"));
    ASSERT_GT(created, std::stoi(before));
    // Institute 3 and code AL-2 come from the original, language 2 is English, and the name is
    // left NULL. IFNULL makes that visible, since CONCAT_WS would drop the NULL and give
    // "3|2|AL-2".
    EXPECT_EQ(queryValue("SELECT CONCAT_WS('|', id_instytutu, id_jez, kod_przedmiotu,"
                         " IFNULL(nazwa, 'NULL')) FROM www.ects_opis WHERE id_opisu = " +
                         std::to_string(created)),
              "3|2|AL-2|NULL");
    // Joins a description's rows in the order of their ids, so the order of the copies is checked
    // as well. GROUP_CONCAT over no rows is NULL, which becomes ''.
    auto rowsOf = [](const char* table, const char* column, int key) {
        return queryValue(std::string("SELECT IFNULL(GROUP_CONCAT(") + column +
                          " ORDER BY id), '') FROM www." + table +
                          " WHERE id_opisu = " + std::to_string(key));
    };
    EXPECT_EQ(rowsOf("ects_wyst_lektury", "lektura", created), "Lang,Notatki");
    EXPECT_EQ(rowsOf("ects_wyst_dodatkowe", "dodatkowe", created), "konsultacje");
    // Description 3 does have a form, "egzamin", but its box was not ticked.
    EXPECT_EQ(rowsOf("ects_wyst_form_zalicz", "forma", created), "");
    // The list and the editor stand on it; beside it, its Polish original.
    EXPECT_EQ(listKey(), created);
    EXPECT_EQ(editorKey(), created);
    // The roles have changed: the editor now holds the English version, so the view shows the
    // Polish one.
    EXPECT_EQ(shown(), "Wersja polska: „Algebra” (AL-2)");
    EXPECT_EQ(v->w_nazwa->text().toStdString(), "Algebra");
    EXPECT_EQ(f->DBEdit2->text().toStdString(), "");
}

TEST_F(DrugaWersja, AFailureStoresNothingAndSaysSo) {
    pick(3);
    const std::string before = queryValue("SELECT COUNT(*) FROM www.ects_opis");
    // Refuses the literature rows and not the description itself, so that storing breaks off
    // halfway. The unchanged count below shows that no description was left behind.
    runAsAdmin("CREATE TRIGGER www.awaria BEFORE INSERT ON www.ects_wyst_lektury FOR EACH ROW"
               " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'awaria w połowie'");
    // Stands in for the dialog. Literature has to be among the chosen lists, or the trigger would
    // not fire.
    v->wybierz_listy = [](const TDrugi_jezyk& j) {
        EXPECT_TRUE(j.angielski);
        return std::optional<std::vector<R>>{{R::lektury}};
    };
    // The shortcut with Shift creates the version without opening the view, which must still be
    // closed at the end.
    QTest::keyClick(f->grid_opisy, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Application::Icon::Error);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "SQL Error: awaria w połowie.\n\nNic nie zostało zapisane: wersja angielska nie "
              "powstała.");
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), before);
    EXPECT_EQ(listKey(), 3);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(DrugaWersja, AVersionTheFiltersKeepOffTheListIsStoredAndSaidSo) {
    f->Combo_jezyk->setFocus();
    // Filters the list to Polish descriptions. This is asserted before going on, because without
    // the filter the new English version would be listed and no message would be due.
    QTest::keyClicks(f->Combo_jezyk, "P");
    ASSERT_EQ(f->Combo_jezyk->text(), "Polski");
    QApplication::processEvents();
    open();
    pick(3);
    // A present but empty choice: the version is created and no lists are copied into it.
    v->wybierz_listy = [](const TDrugi_jezyk&) { return std::optional(std::vector<R>{}); };
    QTest::mouseClick(v->b_utworz, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Application::Icon::Information);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Wersja angielska została zapisana, ale filtry listy jej nie pokazują (np. „Wer. "
              "jęz.”).");
    // The seeded description 3 and the version just stored.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE kod_przedmiotu = 'AL-2'"),
              "2");
    // The new row is not in the filtered list, so the list and the editor stay on the original.
    EXPECT_EQ(listKey(), 3);
    EXPECT_EQ(editorKey(), 3);
    // Beside it, what was just stored.
    EXPECT_EQ(shown(), "Wersja angielska: bez nazwy (AL-2)");
    // The version exists now, so there is nothing left to offer.
    EXPECT_FALSE(v->b_utworz->isVisible());
}

TEST_F(DrugaWersja, GivenUpInTheDialogNothingIsStored) {
    pick(3);
    const std::string before = queryValue("SELECT COUNT(*) FROM www.ects_opis");
    // Queued first, because trigger() below does not return until the dialog is closed.
    QTimer::singleShot(0, v, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("b_anuluj"), Qt::LeftButton);
    });
    // Uses the menu action with the view closed; creating a version does not depend on the view
    // being open.
    v->Utworz1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), before);
    // Giving up is the user's own choice, so no message may follow it.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(listKey(), 3);
}

} // namespace

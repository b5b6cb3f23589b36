/*
 * Drives the catalogue window through its own widgets and checks both what the user sees and what
 * the database then holds. Each test starts from freshly seeded databases and logs in with
 * `showAs` before it touches a widget. Two cursors matter throughout: `ZQ_ects_opis` is the
 * filtered list and `ZT_ects_opis` the record in the editor; moving the list takes the editor
 * along, while the editor's navigator moves the editor alone. Message boxes are recorded in
 * `boxes` and answered from `answer` or `conflictAnswer`, so an answer has to be set before the
 * action that asks; one test opens the real box instead. Stored values are read back with
 * `queryValue`, past the program's own data sets.
 */
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_cell_context.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_radio_group.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/find_box.h"
#include "tests/support/next_modal_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"

#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QPushButton>
#include <QProgressDialog>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::db::DataSetState;
using platform::ui::Application;
using platform::ui::NavigatorButton;
using test_support::queryValue;
namespace seed = test_support::seed;

namespace {

// The expected key lists in the tests follow from these rows. Institute 3 holds descriptions 1 and
// 2 (archiwalny 0), 3 (archiwalny 1) and 5 (archiwalny 2); 4 belongs to institute 7, and institute
// 1 has none. So "r" starts with the list 1, 2 and gets 1, 2, 3, 5 once archival ones are shown.
// User 1, "k", has no row in ects_users_upr and is offered every institute; user 2, "r", has rows
// for 7 and 3. Adding or changing a row here shifts numbers in many tests.
const std::string catalogue =
    seed::jednostki({{1, "Instytut Politechniczny"},
                     {3, "Instytut Matematyki"},
                     {7, "Instytut Filologii"},
                     {15, "Instytut Języków Obcych"}}) +
    seed::kadra({{101, "Nowak", "Jan"}, {102, "Adamska", "Ewa"}}) +
    seed::jezyki({{1, "Polski"}, {2, "Angielski"}, {3, "Niemiecki"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                     "punkty", "wykladowca", "forma_zajec", "lato_zima", "archiwalny"},
                    {{1, 3, 1, "Bazy danych", "BD", 3, 5, 101, 1, 1, 0},
                     {2, 3, 2, "Databases", "BD", 3, 4, 102, 2, 0, 0},
                     {3, 3, 1, "Algebra", "ALG", 1, 6, nullptr, 1, nullptr, 1},
                     {4, 7, 1, "Poetyka", "POE", 1, 3, 101, 1, 1, 0},
                     {5, 3, 3, "Analysis", "AN", 2, 2, 101, 2, 1, 2}}) +
    seed::ects_wyst_lektury({"id_opisu", "lektura", "podstawowa"},
                            {{1, "Date", 1}, {1, "Ullman", 0}, {2, "Date (en)", 1}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""},
                      {2, "r", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
    seed::ects_users_upr({{2, 7}, {2, 3}});

// Shared fixture for the tests below. It adds the catalogue's data and two shortcuts to what
// `ProgramFixture` offers; a test that needs further rows adds them with `runAsAdmin` before it
// logs in.
class Katalog : public ProgramFixture {
protected:
    // The databases are reset before the program starts, so it starts on the seeded rows. The two
    // global pointers are copied after `start()`, and tests go on using the same `m` and `f` when
    // they close the window and log in again.
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
        m = ModulDanych;
        f = Forma_glowna;
    }
    // Both seeded users, and the third one added by a later test, have the password 'h', so the
    // login name alone selects whose rights apply.
    void showAs(const char* login) { showCatalogue(login, "h"); }
    // Reads what the box offers, in order, which may differ from what it shows: the institute
    // lookup can show an institute that is not among its items. Tests compare the shown text
    // separately, with `shownText()`.
    QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // As a member it is constructed before `SetUp` runs, and so before the program starts, and it
    // lasts until the test object is destroyed.
    test_support::SettingsFolder folder_;
    // Null until `SetUp` has started the program.
    TModulDanych* m = nullptr;
    TForma_glowna* f = nullptr;
};

// Logs in twice in one test, since the two users see different institutes. The first institute "k"
// is offered is number 1, which has no descriptions, hence the empty list; for "r" it is number 3,
// which has two.
TEST_F(Katalog, ShowingFillsTheFiltersAndListsTheFirstInstitute) {
    showAs("k");
    EXPECT_EQ(f->windowTitle(), "Rivorur ARO");
    EXPECT_EQ(items(f->combo_instytut),
              (QStringList{"Instytut Politechniczny", "Instytut Matematyki", "Instytut Filologii",
                           QString::fromUtf8("Instytut Języków Obcych")}));
    EXPECT_EQ(f->combo_instytut->text(), "Instytut Politechniczny");
    // The first item is empty and stands for no filter, so the three seeded languages give four
    // items.
    EXPECT_EQ(items(f->Combo_jezyk), (QStringList{"", "Polski", "Angielski", "Niemiecki"}));
    EXPECT_EQ(items(f->combo_semestr), (QStringList{"", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(f->focusWidget(), f->DBLookupComboBox1) << "the institute lookup has the focus";
    f->close();

    showAs("r"); // a restricted user, in the unit table's order
    // The rights were seeded as 7, then 3, yet Matematyki (3) comes first: the order of the units
    // decides, not that of the rights.
    EXPECT_EQ(items(f->combo_instytut), (QStringList{"Instytut Matematyki", "Instytut Filologii"}));
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych");
}

TEST_F(Katalog, CtrlFFindsByNameOrCodeAndEscapeClearsTheBox) {
    showAs("r");
    f->grid_opisy->setFocus();
    // The key goes to the list's grid, not to the find box, to show that Ctrl+F works from where
    // the keeper is and moves the focus itself.
    QTest::keyClick(f->grid_opisy, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), f->e_szukaj);
    type(f->e_szukaj, "DATA");
    // "DATA" matches "Databases" whatever the case. "Bazy danych" does not contain it, so
    // description 1 goes.
    EXPECT_EQ(listed(), (std::vector<int>{2}));
    EXPECT_EQ(f->DBEdit2->text(), "Databases") << "the editor follows the list";
    f->check_pokaz_archiwalne->click();
    f->e_szukaj->clear();
    type(f->e_szukaj, "a");
    // Each of the four names of institute 3 contains an "a". "Poetyka" does too, but belongs to
    // institute 7, so its absence shows that the institute filter still holds.
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 5})) << "with the other filters";
    QTest::keyClick(f->e_szukaj, Qt::Key_Escape);
    EXPECT_TRUE(f->e_szukaj->text().isEmpty());
    // Without the find text the other filters leave the same four rows, so clearing the box
    // changes nothing in the list.
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 5}));
    // The message after `<<` is evaluated only when the check fails, that is when there is a box,
    // so `boxes[0]` is not read from an empty vector. The same form is used in later tests.
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(f->e_szukaj->placeholderText(), "Szukaj");
}

TEST_F(Katalog, FiltersRebuildTheListAndKeepTheFocus) {
    showAs("r");
    f->combo_semestr->setFocus();
    // Both listed descriptions are in semester 3, so the list is rebuilt with the same rows. What
    // could go wrong here is the focus, which a rebuild must not take out of the box being typed
    // in.
    QTest::keyClicks(f->combo_semestr, "3");
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    EXPECT_EQ(f->focusWidget(), f->combo_semestr) << "typing stays in the filter box";
    QTest::keyClick(f->combo_semestr, Qt::Key_Backspace);
    QTest::keyClicks(f->combo_semestr, "x");
    // One keystroke gives exactly one box. The bad text closes the list instead of leaving rows on
    // show that no longer match the filter.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].line().find("Semestr 'x' nie jest liczbą całkowitą"), std::string::npos);
    EXPECT_FALSE(m->ZQ_ects_opis.active());
    QTest::keyClick(f->combo_semestr, Qt::Key_Backspace);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2})) << "the next good change recovers";

    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    // Ticking the box adds descriptions 3 and 5, whose archiwalny is 1 and 2. Both values
    // therefore count as archival for the filter, though not for the red colour tested further
    // down.
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 5}));
    f->Combo_jezyk->setFocus();
    QTest::keyClicks(f->Combo_jezyk, "a");
    EXPECT_EQ(f->Combo_jezyk->text(), "Angielski") << "completed to the item's own text";
    // One typed letter is completed to "Angielski", language 2, and the list is filtered by the
    // completed text. Of the four rows only description 2 is in that language.
    EXPECT_EQ(listed(), (std::vector<int>{2}));
}

TEST_F(Katalog, TitleClicksSortAscendingAndMarkOneTitle) {
    showAs("r");
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    // The second click on the same title must give the same order again: clicking does not switch
    // to descending. Algebra, Analysis, Bazy danych, Databases is the order 3, 5, 1, 2, and the
    // codes ALG, AN, BD, BD give it too.
    for (int click = 0; click < 2; ++click) {
        f->grid_opisyTitleClick(1);
        EXPECT_EQ(listed(), (std::vector<int>{3, 5, 1, 2}));
    }
    f->grid_opisyTitleClick(3);
    EXPECT_EQ(f->pole_sortowania, "punkty");
    // The points are 2, 4, 5 and 6 for descriptions 5, 2, 1 and 3.
    EXPECT_EQ(listed(), (std::vector<int>{5, 2, 1, 3}));
    // The sorted column's title alone is white. Column 1, sorted just before, must be back at the
    // default colour.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(f->grid_opisy->titleColour(c),
                  c == 3 ? QColor(Qt::white) : platform::ui::DbGrid::defaultTitleColour());
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    // Hiding the archival rows leaves description 2 with 4 points before description 1 with 5. Had
    // the rebuild gone back to the default order, it would be 1, 2.
    EXPECT_EQ(listed(), (std::vector<int>{2, 1})) << "the order survives a filter change";
}

TEST_F(Katalog, EditingOnThePagesStoresWhatWasTyped) {
    showAs("r");
    f->PageControl1->setCurrentIndex(0);
    f->DBEdit2->selectAll();
    // The long dash and the Polish letters have to survive the way from the keyboard through the
    // database and back to the list unchanged.
    type(f->DBEdit2, QString::fromUtf8("Bazy danych — Zażółć gęślą jaźń"));
    // Typing alone puts the editor into the edit state; no button is pressed first.
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    // Description 1 is seeded with lato_zima 1, so the 0 read back below can only come from this
    // click. Name and season are stored by the one Post.
    QTest::mouseClick(f->DBRadioGroup1->button(0), Qt::LeftButton);
    click(f->DBNavigator1, NavigatorButton::Post);
    EXPECT_EQ(
        queryValue("SELECT CONCAT(nazwa, '|', lato_zima) FROM www.ects_opis WHERE id_opisu = 1"),
        "Bazy danych — Zażółć gęślą jaźń|0");
    EXPECT_EQ(listedCell(0, "nazwa"), "Bazy danych — Zażółć gęślą jaźń")
        << "the list shows the saved name";
    // The lookup joins surname and first name with two spaces. Lecturer 101 was not touched, so
    // the name also shows that saving left the record in place.
    EXPECT_EQ(f->RxDBLookupCombo2->currentText(), "Nowak  Jan");
    // The description's navigator offers no Delete; the detail lists' navigators do.
    EXPECT_FALSE(f->DBNavigator1->isButtonVisible(NavigatorButton::Delete));
}

TEST_F(Katalog, ArchivalRowsAreRedAndOnlyThose) {
    showAs("r");
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    ASSERT_EQ(listed(), (std::vector<int>{1, 2, 3, 5})); // archiwalny 0, 0, 1, 2
    const QColor normal(Qt::black);
    std::vector<bool> red;
    // Asks the grid's drawing callback for the colour of one cell in each row instead of reading
    // pixels. The callback changes `colour` in place and leaves it black where it has nothing to
    // mark.
    for (int row = 0; row < 4; ++row) {
        QColor colour = normal;
        platform::ui::DbGridCellContext cell(m->ZQ_ects_opis, row, 1, f->grid_opisy->column(1),
                                             false);
        f->grid_opisy->onDrawCell(cell, colour);
        red.push_back(colour == QColor(255, 0, 0));
    }
    // Only archiwalny 1 is red. Description 5 has the value 2, is listed among the archival ones,
    // and stays black.
    EXPECT_EQ(red, (std::vector<bool>{false, false, true, false}));
}

TEST_F(Katalog, TheMemosStoreMultiLineText) {
    showAs("r");
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    f->DBMemo1->selectAll();
    type(f->DBMemo1, QString::fromUtf8("Pierwsza linia"));
    // Return must start a new line in the memo. The column then holds a plain "\n" between the two
    // lines.
    QTest::keyClick(f->DBMemo1, Qt::Key_Return);
    type(f->DBMemo1, QString::fromUtf8("Druga: ąęłńóśźż"));
    click(f->DBNavigator1, NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT cele FROM www.ects_opis WHERE id_opisu = 1"),
              "Pierwsza linia\nDruga: ąęłńóśźż");
}

TEST_F(Katalog, TeachingFormsFollowTheLanguage) {
    showAs("r");
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), QString::fromUtf8("wykład"));
    // Moves the list's cursor, not the editor's; the check on `ZT_ects_opis` below shows that the
    // editor followed. Description 2 has form 2, which is "classes" in English and "ćwiczenia" in
    // Polish.
    m->ZQ_ects_opis.next(); // "Databases", in English
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 2);
    EXPECT_EQ(f->DBLookupCombo_wersja->currentText(), "Angielski");
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), "classes");
    // The rebuild goes back to the Polish first description; a German one
    // then keeps the Polish names.
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    m->ZQ_ects_opis.last();
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 5);
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), QString::fromUtf8("ćwiczenia"));
    // Row 1 is description 2, in English, which switches the names. Going on to the German
    // description 5 from here leaves them English, where coming from a Polish one left them
    // Polish: German keeps whatever names were last in use.
    m->ZQ_ects_opis.moveTo(1);
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), "classes");
    m->ZQ_ects_opis.last();
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), "classes") << "now the English ones";
}

// A language taken back by Cancel takes the teaching forms' names back,
// also while the list shows nothing to put the editor on again.
TEST_F(Katalog, TeachingFormsFollowALanguageTakenBackWhileTheListIsEmpty) {
    showAs("r");
    f->combo_semestr->setFocus();
    // No seeded description is in semester 7. The empty list leaves the editor on description 1,
    // so a change can still be made and cancelled there.
    QTest::keyClicks(f->combo_semestr, "7");
    ASSERT_EQ(f->l_pozycja->text(), "0 z 0");
    ASSERT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 1) << "the editor stays";
    f->PageControl1->setCurrentIndex(0);
    f->DBLookupCombo_wersja->setFocus();
    // One step down in the lookup goes from Polski to Angielski. Teaching form 1 is then renamed
    // from "wykład" to "lecture" at once, before anything is stored.
    QTest::keyClick(f->DBLookupCombo_wersja, Qt::Key_Down);
    ASSERT_EQ(f->DBLookupCombo_wersja->currentText(), "Angielski");
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), "lecture");
    // Cancel restores the language in the record. With an empty list no move of the list follows
    // that would refresh the forms' names, so they have to follow the cancelled field itself.
    click(f->DBNavigator1, NavigatorButton::Cancel);
    EXPECT_EQ(f->DBLookupCombo_wersja->currentText(), "Polski");
    EXPECT_EQ(f->DBLookupCombo_forma->currentText(), QString::fromUtf8("wykład"));
}

TEST_F(Katalog, DetailRowsAreAddedEditedAndDeleted) {
    showAs("r");
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.recordCount(), 2);
    f->DBEdit5->setFocus();
    // Nothing types the key of the description. The "1|1" below shows that the new row got the
    // current description's id_opisu by itself and that the click on the box stored podstawowa as
    // 1.
    click(f->DBNavigator6, NavigatorButton::Insert);
    QTest::keyClicks(f->DBEdit5, "Garcia-Molina");
    QTest::mouseClick(f->DBCheckBox1, Qt::LeftButton);
    click(f->DBNavigator6, NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT CONCAT(id_opisu, '|', podstawowa) FROM www.ects_wyst_lektury"
                         " WHERE lektura = 'Garcia-Molina'"),
              "1|1");
    // Deletes the row just added, the third one, which brings the count back to the two seeded
    // rows.
    click(f->DBNavigator6, NavigatorButton::Delete);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE id_opisu = 1"), "2");

    // An untouched new row goes when the focus leaves the list's grid.
    click(f->DBNavigator6, NavigatorButton::Insert);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Insert);
    // The focus has to be in the grid first, because it is leaving the grid that drops the row.
    QTest::mouseClick(f->DBGrid6->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), f->DBGrid6);
    QTest::mouseClick(f->DBEdit5, Qt::LeftButton);
    // The drop is not done inside the click but once events are processed, so the state is checked
    // after this call.
    QApplication::processEvents();
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Browse);
}

// A detail table that the pages had no list for would hide its rows from
// the keeper: each has a grid, an edit field and a navigator of its own.
TEST_F(Katalog, EveryDetailTableShowsItsRowsInAListOfItsOwn) {
    // Runs over the program's own table of detail tables, so a table added there is checked too.
    // Each gets a row for description 1 whose text contains the table's name, which makes it
    // recognisable in the right grid.
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        test_support::runAsAdmin(seed::insert("www." + std::string(t.nazwa),
                                              {"id_opisu", t.kolumna_listy()},
                                              {{1, "wiersz " + std::string(t.nazwa)}}));
    showAs("r");
    // Leaves description 1 and returns to it. With two rows in the list, `last()` is description
    // 2, so the move back is a real one.
    m->ZQ_ects_opis.last();
    ASSERT_TRUE(m->ZQ_ects_opis.locate("id_opisu", 1)); // the detail lists read again
    ASSERT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 1);
    for (const TTabela_szczegolow& t : tabele_szczegolow()) {
        SCOPED_TRACE(t.nazwa);
        // `zrodlo` is a pointer to a member of the data module, so this is the address of the data
        // source in `m`. The controls below are matched by comparing that address, not by their
        // names.
        platform::db::DataSource* source = &(m->*t.zrodlo);
        QStringList shown;
        int grids = 0, edits = 0, navigators = 0;
        for (auto* g : f->findChildren<platform::ui::DbGrid*>()) {
            if (g->dataSource() != source)
                continue;
            ++grids;
            // Collects the text of every cell, whichever column it is in. The check below looks
            // for a cell whose whole text is the seeded one, so a part of it would not do.
            for (int r = 0; r < g->model()->rowCount(); ++r)
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    shown << g->model()->index(r, c).data().toString();
        }
        // The condition counts as 0 or 1. An edit field must match both the data source and the
        // list's column, so a box for another column of the same table is not counted.
        for (auto* e : f->findChildren<platform::ui::DbEdit*>())
            edits += e->dataSource() == source && e->fieldName() == t.kolumna_listy();
        for (auto* n : f->findChildren<platform::ui::DbNavigator*>())
            navigators += n->dataSource() == source;
        // Exactly one of each: none would leave the rows out of reach, and two would mean that a
        // control is bound to another table's source.
        EXPECT_EQ(grids, 1);
        EXPECT_TRUE(shown.contains(QString::fromUtf8("wiersz ") + t.nazwa))
            << shown.join('|').toStdString();
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(navigators, 1);
    }
}

TEST_F(Katalog, ANewDescriptionTakesNoDetailRowsUntilSaved) {
    showAs("r");
    click(f->DBNavigator1, NavigatorButton::Insert);
    // Until it is saved the new description has no key that a detail row could refer to, so adding
    // one is switched off. Cancel brings back a stored description, and the button with it.
    EXPECT_FALSE(f->DBNavigator6->button(NavigatorButton::Insert)->isEnabled());
    click(f->DBNavigator1, NavigatorButton::Cancel);
    EXPECT_TRUE(f->DBNavigator6->button(NavigatorButton::Insert)->isEnabled());
}

TEST_F(Katalog, ClosingWithUnsavedChangesAsks) {
    showAs("r");
    // Typed after the stored "BD", so the pending code is "BD2". Cancel keeps it for the second
    // close, and No then drops it.
    type(f->e_ects_opis_kod, "2");
    answer = Application::Button::Cancel;
    f->close();
    EXPECT_TRUE(f->isVisible()) << "Cancel keeps the window open";
    answer = Application::Button::No;
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(queryValue("SELECT kod_przedmiotu FROM www.ects_opis WHERE id_opisu = 1"), "BD");

    // The same window is opened again. The "BD3" stored at the end, and not "BD23", shows that the
    // first edit was really gone and did not come back with the window.
    showAs("r");
    type(f->e_ects_opis_kod, "3");
    answer = Application::Button::Yes;
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(queryValue("SELECT kod_przedmiotu FROM www.ects_opis WHERE id_opisu = 1"), "BD3");
    // One question for each of the three closes, and no further box after any of the answers.
    EXPECT_EQ(boxes.size(), 3u);
}

// The description's name and one literature row changed, then the window closed.
TEST_F(Katalog, EachAnswerEndsTheDescriptionAndItsDetailListsAlike) {
    // Leaves a change pending in two data sets at once, the description and its literature. An
    // ASSERT inside a lambda returns from the lambda alone, so the test itself would go on after a
    // failure here.
    auto changeNameAndReading = [&](const char* name, const QString& reading) {
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->DBEdit2->selectAll();
        type(f->DBEdit2, QString::fromUtf8(name));
        f->PageControl1->setCurrentWidget(f->TabSheet4);
        f->DBEdit5->selectAll();
        type(f->DBEdit5, reading);
        ASSERT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
        ASSERT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Edit);
    };
    // Reads name and first reading over one query, "Bazy danych|Date" at the start. Both halves
    // are compared in one string, so a close that stored only one of the two changes would show.
    auto stored = [] {
        return queryValue("SELECT CONCAT(o.nazwa, '|', (SELECT lektura FROM www.ects_wyst_lektury"
                          " WHERE id_opisu = 1 ORDER BY id LIMIT 1)) FROM www.ects_opis o"
                          " WHERE id_opisu = 1");
    };
    const std::string question =
        "Rivorur ARO|Opis ma niezapisane zmiany. Czy zapisać je przed zamknięciem okna?";
    showAs("r");
    changeNameAndReading("Bazy danych II", "Date, wyd. 8");

    // The answers come in this order because each relies on the one before: Cancel leaves both
    // edits pending for No, and No leaves the stored rows as they were for the attempt with Yes.
    answer = Application::Button::Cancel;
    f->close();
    EXPECT_TRUE(f->isVisible()) << "Cancel keeps the window open";
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Edit);
    EXPECT_EQ(f->DBEdit5->text(), "Date, wyd. 8") << "still pending, as typed";
    EXPECT_EQ(stored(), "Bazy danych|Date") << "nothing stored";

    answer = Application::Button::No;
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(stored(), "Bazy danych|Date") << "No stores neither change";
    // The window is hidden but its data sets can still be read. Both must be out of the edit
    // state, or the old typing would be waiting at the next opening.
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Browse);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Browse);
    EXPECT_EQ(f->DBEdit5->text(), "Date");

    // A reading too long for its column: the error, and both changes stay.
    showAs("r");
    // The reading of 1001 characters does not fit its column, while the new name on its own would.
    // That makes it possible to see whether the name is stored without the reading.
    changeNameAndReading("Bazy danych III", QString(1001, QChar('x')));
    answer = Application::Button::Yes;
    boxes.clear();
    f->close();
    EXPECT_TRUE(f->isVisible()) << "a failed post keeps the window open";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].line(), question);
    EXPECT_NE(boxes[1].line().find("Data too long"), std::string::npos) << boxes[1];
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Edit);
    // The name was acceptable, yet it is not stored either: when one of the two posts fails, the
    // database keeps both old values.
    EXPECT_EQ(stored(), "Bazy danych|Date");

    f->DBEdit5->selectAll();
    type(f->DBEdit5, QString::fromUtf8("Date, wyd. ósme"));
    boxes.clear();
    // The answer is still Yes. With a shorter reading the close goes through, and the question is
    // the only box.
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(lines(), std::vector<std::string>{question});
    EXPECT_EQ(stored(), "Bazy danych III|Date, wyd. ósme") << "Yes stores both";
}

TEST_F(Katalog, ALetterTypedInTheListNeitherMovesItNorSavesTheEdit) {
    showAs("r");
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    ASSERT_EQ(listed(), (std::vector<int>{1, 2, 3, 5})); // codes BD, BD, ALG, AN
    f->DBEdit2->selectAll();
    type(f->DBEdit2, "Bazy danych II");
    // The codes ALG and AN begin with this letter, so a grid that searches as one types would jump
    // to row 2, and the jump would save the pending name. Both must stay out.
    type(f->grid_opisy, "A");
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 0);
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit) << "the change is still pending";
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych");
    // One step down goes from row 0 to row 1. Leaving the description stores the pending name
    // first, which is why the query gives the new text only now.
    QTest::keyClick(f->grid_opisy, Qt::Key_Down);
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 1) << "the arrow keys still move";
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych II")
        << "and save the change on the way, as moving does";
    EXPECT_TRUE(boxes.empty());
}

// A move of the list that cannot be completed leaves the list, the editor
// and every box on the description they were on.
TEST_F(Katalog, AListMoveWhosePendingEditCannotBeStoredStaysWhereItWas) {
    showAs("r");
    // Together with the stored "BD" the code becomes 53 characters, which its column refuses. The
    // click on the second row therefore starts a move that cannot store the edit.
    const QString code(51, QChar('K'));
    type(f->e_ects_opis_kod, code);
    QTest::mouseClick(f->grid_opisy->viewport(), Qt::LeftButton, {},
                      f->grid_opisy->visualRect(f->grid_opisy->model()->index(1, 1)).center());
    // Lets whatever the click left in the event queue run, so the checks see where list and editor
    // finally stand.
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].line().find("Data too long for column 'kod_przedmiotu'"), std::string::npos);
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 1);
    // The grid's highlighted row is checked apart from the data set's record, since the click may
    // already have moved the one without the other.
    EXPECT_EQ(f->grid_opisy->currentIndex().row(), 0);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych");
    EXPECT_TRUE(f->e_ects_opis_kod->text().contains(code)) << "the typing is kept";
}

// The editor moved on its own (its navigator) and its change takes the
// description off the list: picking it in the list stores the change, and
// list and editor end on the same description.
TEST_F(Katalog, StoringAChangeThatTakesThePickedDescriptionOffTheListKeepsListAndEditorTogether) {
    showAs("r");
    // Next on the description's navigator moves the editor to description 2 and leaves the list on
    // 1. The two are apart on purpose before the click on the list.
    click(f->DBNavigator1, NavigatorButton::Next);
    ASSERT_EQ(f->DBEdit2->text(), "Databases");
    ASSERT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 1);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // One click takes the archival box from 0 to 1. Archival descriptions are hidden here, so
    // storing this removes description 2 from the list.
    QTest::mouseClick(f->DBCheckBox2, Qt::LeftButton);
    QTest::mouseClick(f->grid_opisy->viewport(), Qt::LeftButton, {},
                      f->grid_opisy->visualRect(f->grid_opisy->model()->index(1, 1)).center());
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(queryValue("SELECT archiwalny FROM www.ects_opis WHERE id_opisu = 2"), "1");
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    // The picked row has gone with the save, and description 1 is all that is left. Both cursors
    // end there, though the editor was on 2 and the click was aimed at 2.
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych");
}

// Pressing Insert with the focus in a detail grid, then clicking "Podstaw.":
// the click was aimed at the new row, so it never lands on another.
TEST_F(Katalog, AClickAimedAtANewLiteratureRowNeverTicksAnother) {
    showAs("r");
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    auto& lektury = m->ZT_ects_wyst_lektury;
    // "+" takes the focus into the new row's box; the keeper clicks back
    // into the grid.
    auto startInsert = [&] {
        click(f->DBNavigator6, NavigatorButton::Insert);
        ASSERT_EQ(lektury.state(), DataSetState::Insert);
        f->DBGrid6->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(lektury.state(), DataSetState::Insert);
    };
    // Gives all readings with their marks as one string, "Date=1,Ullman=0" for the seeded rows.
    // IFNULL is needed because CONCAT with a NULL is NULL and GROUP_CONCAT leaves NULLs out, so
    // such a row would vanish from the comparison.
    auto podstawowe = [] {
        return queryValue("SELECT GROUP_CONCAT(CONCAT(lektura, '=', IFNULL(podstawowa, 'NULL'))"
                          " ORDER BY id) FROM www.ects_wyst_lektury WHERE id_opisu = 1");
    };
    const std::string before = podstawowe();

    // As a person clicks: the focus leaves the grid at the press, and the
    // untouched new row goes before the button is released.
    startInsert();
    // Press and release are sent apart, with the event queue run in between. That gap is what lets
    // the untouched row go before the click is complete.
    QTest::mousePress(f->DBCheckBox1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(lektury.state(), DataSetState::Browse) << "the untouched new row is dropped";
    QTest::mouseRelease(f->DBCheckBox1, Qt::LeftButton);
    EXPECT_EQ(lektury.state(), DataSetState::Browse) << "and the click writes nothing elsewhere";
    // With the new row gone, the box has to show the mark of the row that is now current and not
    // keep a tick from the half-finished click.
    EXPECT_EQ(f->DBCheckBox1->checkState(),
              lektury.field("podstawowa").asText() == "1" ? Qt::Checked : Qt::Unchecked);

    // Pressed and released at once: the click reaches the new row first,
    // which then stays, ticked.
    startInsert();
    // Here no events are processed between press and release, so the tick is set while the new row
    // still exists. A row that has been changed is no longer untouched and is therefore not
    // dropped.
    QTest::mouseClick(f->DBCheckBox1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(lektury.state(), DataSetState::Insert);
    EXPECT_EQ(lektury.field("podstawowa").asText(), "1");
    click(f->DBNavigator6, NavigatorButton::Cancel);
    // Cancel removes the ticked row, and the string is as before: neither way of clicking altered
    // a stored reading.
    EXPECT_EQ(podstawowe(), before);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

TEST_F(Katalog, WhileABadSemesterKeepsTheListClosedSavingIsSilent) {
    showAs("r");
    f->combo_semestr->setFocus();
    // The closed list is the starting point: the editor stays usable on description 1, but after a
    // save there is no list to bring up to date.
    QTest::keyClicks(f->combo_semestr, "x");
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_FALSE(m->ZQ_ects_opis.active());

    f->DBEdit2->selectAll();
    type(f->DBEdit2, "Bazy danych II");
    // Saving must not try to rebuild the list, since the bad "x" is still in the box and would
    // bring the same error again. The count of one box below covers Post and Cancel together.
    click(f->DBNavigator1, NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych II");
    f->DBEdit2->selectAll();
    type(f->DBEdit2, "porzucone");
    click(f->DBNavigator1, NavigatorButton::Cancel);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych II");
    EXPECT_EQ(boxes.size(), 1u) << "no box after a stored change or a dropped one";
    EXPECT_FALSE(m->ZQ_ects_opis.active()) << "the list stays closed";

    f->combo_semestr->setFocus();
    QTest::keyClick(f->combo_semestr, Qt::Key_Backspace);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2})) << "the next good filter lists again";
    // The name was saved while the list was closed, so the reopened list has to read it from the
    // database.
    EXPECT_EQ(listedCell(0, "nazwa"), "Bazy danych II");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Katalog, ImportOfADescriptionTheSavedChangeHidesCopiesNothing) {
    // Institute 15 is the one Import copies into. Without this right "r" would be refused before
    // anything else could be tested.
    test_support::runAsAdmin(seed::ects_users_upr({{2, 15}}));
    showAs("r");
    m->ZQ_ects_opis.next();
    ASSERT_EQ(f->DBEdit2->text(), "Databases");
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // Pending, not yet stored: the archival mark that will take description 2 off the list. Import
    // stores the edit first, and only then finds that the description it was to start from is no
    // longer listed.
    QTest::mouseClick(f->DBCheckBox2, Qt::LeftButton);
    ASSERT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    f->Import1->trigger();
    EXPECT_EQ(queryValue("SELECT archiwalny FROM www.ects_opis WHERE id_opisu = 2"), "1")
        << "the pending change is stored";
    // The seeded keys end at 5, so any copy would have a higher one.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE id_opisu > 5"), "0")
        << "nothing copied";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line(),
              (Application::instance()->title() +
               QString::fromUtf8("|Wybranego opisu nie ma już na liście, np. zapisana zmiana "
                                 "wyprowadziła go poza filtr. Nic nie zostało skopiowane."))
                  .toStdString());
    EXPECT_EQ(listed(), (std::vector<int>{1}));
}

// Import, clicked in the menu bar as a keeper does.
void kliknijImport(TForma_glowna* f) {
    QTest::mouseClick(f->MainMenu1, Qt::LeftButton, {},
                      f->MainMenu1->actionGeometry(f->Import1).center());
}

// Import first says what it is about to copy, into which institute; only
// "Tak" copies, and the count comes after it as before.
TEST_F(Katalog, ImportAsksWhatItWillCopyAndOnlyTakCopies) {
    // "Chemia" is given an empty code, and the question then names it without brackets, where
    // "Databases" is followed by "(BD)". It comes last in the list, so it is the end of each range
    // below.
    test_support::runAsAdmin(
        seed::ects_users_upr({{2, 15}}) +
        seed::ects_opis({"id_opisu", "id_instytutu", "nazwa", "kod_przedmiotu", "archiwalny"},
                        {{6, 3, "Chemia", "", 0}}));
    const std::string title = Application::instance()->title().toStdString();
    const std::string uwaga = "\n\nKopii nie można potem usunąć w programie, można je tylko "
                              "oznaczyć jako archiwalne.";
    // One case is a row to start from, the answer, and the exact texts expected. Import copies
    // from the chosen row to the end of the list, so rows 0, 1 and 2 of three give 3, 2 and 1
    // descriptions.
    struct Przypadek {
        int wiersz; // the list's row Import is chosen on
        Application::Button odpowiedz;
        const char* pytanie;
        const char* skopiowane; // the copies' names, in order
        const char* liczba;     // the count box after it, or ""
    } przypadki[] = {
        {0, Application::Button::No,
         "Skopiować 3 opisy z listy, od „Bazy danych” (BD) do „Chemia”, do instytutu 15 "
         "„Instytut Języków Obcych”?",
         nullptr, ""},
        {1, Application::Button::Yes,
         "Skopiować 2 opisy z listy, od „Databases” (BD) do „Chemia”, do instytutu 15 "
         "„Instytut Języków Obcych”?",
         "Databases,Chemia", "Skopiowano 2 opisy do instytutu 15."},
        {2, Application::Button::Yes,
         "Skopiować 1 opis z listy, „Chemia”, do instytutu 15 „Instytut Języków Obcych”?",
         "Databases,Chemia,Chemia", "Skopiowano 1 opis do instytutu 15."},
    };
    showAs("r");
    ASSERT_EQ(listed(), (std::vector<int>{1, 2, 6}));
    // The cases run in this order on one database and their copies add up: none after "Nie", then
    // "Databases,Chemia", then one more "Chemia". The copies belong to institute 15 and so do not
    // join the list of institute 3, whose rows keep their numbers.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.pytanie);
        m->ZQ_ects_opis.moveTo(p.wiersz);
        boxes.clear();
        answer = p.odpowiedz;
        kliknijImport(f);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].line(), title + "|" + p.pytanie + uwaga);
        EXPECT_EQ(boxes[0].icon, Application::Icon::Question);
        EXPECT_EQ(boxes[0].buttons, Application::Buttons::YesNo);
        // GROUP_CONCAT over no rows is NULL. IFNULL turns that into "-", which is what a case
        // without copies expects.
        EXPECT_EQ(queryValue("SELECT IFNULL(GROUP_CONCAT(nazwa ORDER BY id_opisu), '-')"
                             " FROM www.ects_opis WHERE id_instytutu = 15"),
                  p.skopiowane ? p.skopiowane : "-");
        // After "Tak" a second box gives the count, with the noun in the form the number needs ("1
        // opis", "2 opisy"). After "Nie" the question is the only box.
        if (*p.liczba) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].line(), title + "|" + p.liczba);
        } else {
            EXPECT_EQ(boxes.size(), 1u) << "\"Nie\": nothing more said";
        }
    }
}

// The target institute's name comes from the units' table; one missing
// there is said to be missing, not left out.
TEST_F(Katalog, ImportNamesAnInstituteMissingFromTheUnits) {
    // The right to institute 15 stays while the unit's own row is deleted. The question can then
    // give the number but has no name to put beside it.
    test_support::runAsAdmin(seed::ects_users_upr({{2, 15}}) +
                             "DELETE FROM dorv.jednostki WHERE id_j = 15");
    showAs("r");
    answer = Application::Button::No;
    kliknijImport(f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(
        boxes[0].text.indexOf(QString::fromUtf8("do instytutu 15 (nie ma go w spisie jednostek)?")),
        -1)
        << boxes[0];
}

// The real box: "Nie" is its default, so Enter, pressed at once, copies
// nothing; nor does Escape.
TEST_F(Katalog, EnterOrEscapeOnImportsQuestionCopiesNothing) {
    test_support::runAsAdmin(seed::ects_users_upr({{2, 15}}));
    showAs("r");
    for (Qt::Key klawisz : {Qt::Key_Return, Qt::Key_Escape}) {
        // Without a recorder the program opens its real message box. This is needed here because
        // the default button and the keys are the box's own behaviour, which the recorder would
        // bypass.
        Application::instance()->setMessageBoxRecorder(nullptr);
        QObject context;
        QString tekst, domyslny;
        int potem = 0;
        // Registered before the click, because the real box is modal: the click does not return
        // until the box is closed, so the key has to be sent from this callback.
        onNextModalBox(context, [&](QMessageBox& box) {
            tekst = box.text();
            // The "&" marks the letter of the button's shortcut and is taken out before the
            // comparison with "Nie".
            domyslny = box.defaultButton() ? box.defaultButton()->text().remove('&') : "";
            // What comes after the question is counted, not waited for.
            Application::instance()->setMessageBoxRecorder(
                [&potem](const QString&, const QString&, Application::Icon, Application::Buttons) {
                    ++potem;
                    return Application::Button::Ok;
                });
            // The key goes to whatever has the focus in the box, as at a real keyboard. If the box
            // is still open afterwards, "No" is clicked so that the test goes on to its checks and
            // does not wait for ever.
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, klawisz);
            if (box.isVisible())
                box.button(QMessageBox::No)->click();
        });
        kliknijImport(f);
        EXPECT_TRUE(tekst.startsWith(QString::fromUtf8("Skopiować 2 opisy z listy")))
            << tekst.toStdString();
        EXPECT_EQ(domyslny, "Nie");
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE id_instytutu = 15"), "0");
        // Had the key meant "Tak", the count box would have followed; the recorder set in the
        // callback would have answered it and made this 1.
        EXPECT_EQ(potem, 0) << "nothing copied, nothing more said";
    }
    // The last recorder refers to a `potem` that no longer exists after the loop. It is removed
    // here, as at the start of each round, before another box could call it.
    Application::instance()->setMessageBoxRecorder(nullptr);
}

TEST_F(Katalog, ALongImportShowsItsProgressAndCancelStopsBetweenTwoDescriptions) {
    // Four more descriptions make a list of six, long enough for the import to be stopped part of
    // the way.
    test_support::runAsAdmin(
        seed::ects_users_upr({{2, 15}}) +
        seed::ects_opis(
            {"id_opisu", "id_instytutu", "nazwa", "archiwalny"},
            {{10, 3, "K10", 0}, {11, 3, "K11", 0}, {12, 3, "K12", 0}, {13, 3, "K13", 0}}));
    showAs("r");
    ASSERT_EQ(listed(), (std::vector<int>{1, 2, 10, 11, 12, 13}));
    int shownAt = -1, cancelledAt = -1;
    QTimer pressCancel;
    // An interval of 0 makes the timer fire each time the event loop runs, so it looks at the
    // progress whenever the import lets events through. It waits for a value of at least 2 and
    // then presses Cancel.
    QObject::connect(&pressCancel, &QTimer::timeout, [&] {
        auto* progress = f->findChild<QProgressDialog*>();
        if (!progress || !progress->isVisible() || progress->value() < 2)
            return;
        // Both values are noted before the click, because the dialog is gone when the import has
        // ended, as the last check shows.
        shownAt = progress->maximum();
        cancelledAt = progress->value();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    pressCancel.start(0);
    answer = Application::Button::Yes;
    f->Import1->trigger();
    pressCancel.stop();
    EXPECT_EQ(shownAt, 6) << "the progress counts the listed descriptions";
    // Its count moves a batch at a time (one description, two, three), and
    // is what is stored.
    EXPECT_EQ(cancelledAt, 3);
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(nazwa ORDER BY id_opisu) FROM www.ects_opis"
                         " WHERE id_instytutu = 15"),
              "Bazy danych,Databases,K10")
        << "three whole descriptions, nothing of the fourth";
    // The question and the final count. The number named in the text is the number of copies found
    // in the database.
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1], Application::instance()->title().toStdString() +
                              "|Przerwano. Skopiowano 3 opisy do instytutu 15.");
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 11)
        << "the list stands on the first one not copied, where Import can go on";
    EXPECT_EQ(f->findChild<QProgressDialog*>(), nullptr);
}

// A keeper of institute 3 only: the list, the editor's institute lookup,
// saving and Import all keep to it, whichever way he goes.
TEST_F(Katalog, AKeeperWorksOnHisInstitutesOnly) {
    // The third user has a single right, for institute 3. Institute 15 is not among his, so the
    // same login also shows how Import refuses him.
    test_support::runAsAdmin(
        seed::ects_users({{3, "s", seed::sql("PASSWORD('h')"), "2.1", 1, ""}}) +
        seed::ects_users_upr({{3, 3}}));
    showAs("s");
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    EXPECT_EQ(items(f->DBLookupComboBox1), QStringList{"Instytut Matematyki"});
    f->combo_instytut->setText("Instytut Filologii"); // another unit, typed
    // The text was set from code and not typed, so the test asks for the new query itself.
    f->buduj_zapytanie();
    EXPECT_TRUE(listed().empty());
    // He has no right to institute 7. The filter may name it, but the list stays empty and the
    // editor's lookup offers nothing to choose.
    EXPECT_TRUE(items(f->DBLookupComboBox1).isEmpty()) << "not offered, though it exists";
    f->combo_instytut->setText("");
    f->buduj_zapytanie();
    EXPECT_EQ(listed(), (std::vector<int>{1, 2})) << "every institute of his, no other";

    // The editor's own navigator reaches a description of institute 7.
    for (int i = 0; i < 3; ++i)
        click(f->DBNavigator1, NavigatorButton::Next);
    // Three steps from description 1 go over 2 and the archival 3 to 4. The editor's navigator
    // goes through the whole table, without the list's filters or the keeper's rights.
    ASSERT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 4);
    f->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(f->DBLookupComboBox1->shownText(), "Instytut Filologii");
    // A foreign description is shown with a label that says it is read-only, so the keeper can see
    // why typing has no effect.
    EXPECT_TRUE(f->l_tylko_do_odczytu->isVisible());
    // Puts the cursor at the end with nothing selected. If the field took the text, it would read
    // "Poetyka X".
    f->DBEdit2->end(false);
    type(f->DBEdit2, " X");
    EXPECT_EQ(f->DBEdit2->text(), "Poetyka") << "shown, not his to change";
    EXPECT_FALSE(f->DBNavigator1->button(NavigatorButton::Post)->isEnabled());
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 4"), "Poetyka");
    EXPECT_TRUE(boxes.empty());

    f->Import1->trigger();
    // The first box of the whole test: neither the typing nor the step onto the foreign
    // description gave a message. Import is refused before it asks anything.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line(),
              (Application::instance()->title() +
               QString::fromUtf8("|Nie masz uprawnień do instytutu, do którego Import "
                                 "kopiuje opisy. Nic nie zostało skopiowane."))
                  .toStdString());
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), "5");
}

// The institute box shows the description's institute whatever the filter
// leaves it to offer; a keeper of every institute edits every description.
TEST_F(Katalog, TheInstituteBoxNamesTheDescriptionsInstituteThoughItOffersOnlyTheFiltersOne) {
    for (const char* login : {"k", "r"}) {
        SCOPED_TRACE(login);
        showAs(login);
        f->combo_instytut->setFocus();
        // The old institute is selected so that the typing replaces it. "Instytut M" fits one unit
        // alone and is completed to "Instytut Matematyki".
        f->combo_instytut->lineEdit()->selectAll();
        type(f->combo_instytut, "Instytut M");
        ASSERT_EQ(f->combo_instytut->text(), "Instytut Matematyki");
        EXPECT_EQ(items(f->DBLookupComboBox1), QStringList{"Instytut Matematyki"});
        f->PageControl1->setCurrentIndex(0);
        click(f->DBNavigator1, NavigatorButton::Last);
        // From the table's last description, 5, one step back reaches 4. The limit of two steps
        // ends the loop even if 4 is not met, and the ASSERT below then reports it.
        for (int i = 0; i < 2 && m->ZT_ects_opis.field("id_opisu").asInteger() != 4; ++i)
            click(f->DBNavigator1, NavigatorButton::Prior);
        ASSERT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 4);
        // Shown text and items differ here on purpose. The description belongs to institute 7,
        // while the filter leaves the lookup with institute 3 alone.
        EXPECT_EQ(f->DBLookupComboBox1->shownText(), "Instytut Filologii");
        EXPECT_EQ(items(f->DBLookupComboBox1), QStringList{"Instytut Matematyki"})
            << "still offers only the filter's institute";
        EXPECT_FALSE(f->l_tylko_do_odczytu->isVisible()) << "his institute: nothing changes";
        EXPECT_FALSE(f->DBEdit2->isReadOnly());
        f->close();
    }
}

// "n z m" and the editing mark stand beside the find box and follow the
// list and the description's state.
TEST_F(Katalog, TheMenuBarTellsWhereTheListStandsAndWhetherTheDescriptionIsEdited) {
    showAs("r");
    EXPECT_EQ(f->l_pozycja->text(), "1 z 2");
    EXPECT_FALSE(f->l_edycja->isVisible());
    QTest::mouseClick(f->grid_opisy->viewport(), Qt::LeftButton, {},
                      f->grid_opisy->visualRect(f->grid_opisy->model()->index(1, 1)).center());
    // The position is the current row and the number of rows, counted from 1, so the second of two
    // rows reads "2 z 2".
    EXPECT_EQ(f->l_pozycja->text(), "2 z 2");
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    EXPECT_EQ(f->l_pozycja->text(), "1 z 4") << "built anew, on its first row";

    f->PageControl1->setCurrentIndex(0);
    type(f->DBEdit2, "x");
    EXPECT_TRUE(f->l_edycja->isVisible());
    EXPECT_EQ(f->l_edycja->text(), "edycja");
    QTest::keyClick(f->DBEdit2, Qt::Key_Escape);
    EXPECT_FALSE(f->l_edycja->isVisible());
    // An inserted description has its own text. The places are measured while this longer mark is
    // showing, when the room in the bar is tightest.
    click(f->DBNavigator1, NavigatorButton::Insert);
    EXPECT_EQ(f->l_edycja->text(), "nowy opis");
    EXPECT_TRUE(f->l_edycja->isVisible());

    // Right to left: find box, position, mark, each clear of the others and
    // of the menu's commands, within the bar.
    const QRect szukaj = f->e_szukaj->geometry(), pozycja = f->l_pozycja->geometry(),
                edycja = f->l_edycja->geometry();
    // `right()` is the last column of pixels inside a rectangle, so a strictly smaller value than
    // the next one's `left()` means that the two do not overlap.
    EXPECT_LT(pozycja.right(), szukaj.left());
    EXPECT_LT(edycja.right(), pozycja.left());
    const QList<QAction*> polecenia = f->MainMenu1->actions();
    EXPECT_LT(f->MainMenu1->actionGeometry(polecenia.last()).right(), edycja.left());
    EXPECT_GE(edycja.top(), 0);
    EXPECT_LE(edycja.bottom(), f->MainMenu1->height());
    click(f->DBNavigator1, NavigatorButton::Cancel);
    EXPECT_FALSE(f->l_edycja->isVisible());

    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    f->combo_semestr->setFocus();
    QTest::keyClicks(f->combo_semestr, "7");
    EXPECT_EQ(f->l_pozycja->text(), "0 z 0");
}

// Stored with the navigator, a new description is where the keeper goes on:
// list and editor stand on it; when the filters keep it off the list, the
// focus leaves the editor, which is back on the list's description.
TEST_F(Katalog, ANewDescriptionStoredWithTheNavigatorIsWhereListAndEditorStand) {
    showAs("r");
    f->PageControl1->setCurrentIndex(0);
    // Adds and stores a description as a keeper would. The institute is picked with one step down
    // in the lookup, and the "3" is the semester that the filters look at. It must end in the
    // browse state, that is stored.
    auto nowy = [&](const QString& nazwa) {
        click(f->DBNavigator1, NavigatorButton::Insert);
        f->DBLookupComboBox1->setFocus();
        QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Down);
        type(f->DBEdit2, nazwa);
        type(f->e_ects_opis_rok, "3");
        click(f->DBNavigator1, NavigatorButton::Post);
        ASSERT_EQ(m->ZT_ects_opis.state(), DataSetState::Browse) << lines().size();
    };
    nowy("Nowy");
    // The database gives the key, so the test reads it back as the highest one. It must be above
    // the seeded 5, or nothing was added.
    const int klucz = std::atoi(queryValue("SELECT MAX(id_opisu) FROM www.ects_opis").c_str());
    ASSERT_GT(klucz, 5);
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), klucz);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), klucz);
    EXPECT_EQ(f->DBEdit2->text(), "Nowy");
    EXPECT_EQ(f->l_pozycja->text(), "3 z 3");
    f->DBEdit2->end(false);
    // Typed with no move in between. If the editor had gone back to description 1 after the save,
    // " 2" would have ended up in that name; the two queries below tell the cases apart.
    type(f->DBEdit2, " 2");
    click(f->DBNavigator1, NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = " +
                         std::to_string(klucz)),
              "Nowy 2")
        << "typing goes on in the new description";
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych");

    f->combo_semestr->setFocus();
    QTest::keyClicks(f->combo_semestr, "1");
    QTest::mouseClick(f->check_pokaz_archiwalne, Qt::LeftButton);
    // Semester 1 with archival descriptions shown leaves Algebra alone in the list.
    ASSERT_EQ(listed(), (std::vector<int>{3}));
    f->DBEdit2->setFocus();
    nowy("Inny"); // semester 3: not listed
    // "Inny" is stored with semester 3 and the filter asks for 1, so the list cannot stand on it.
    // The editor returns to description 3, and the focus goes to the grid, so further typing does
    // not change Algebra unnoticed.
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 3) << "back on the list's description";
    EXPECT_EQ(f->focusWidget(), f->grid_opisy) << "not left in a field of another description";
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = 'Inny'"), "1");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].line());
}

// A key as a person presses it, on the control that has the focus.
void naciśnij(QWidget* kontrolka, QKeyCombination klawisz) {
    kontrolka->setFocus();
    QTest::keyClick(kontrolka, klawisz.key(), klawisz.keyboardModifiers());
}

// Clicks the middle of the navigator's own button. The cases below use it in their preparation,
// where they have the window but not the fixture.
void kliknij(platform::ui::DbNavigator* n, NavigatorButton b) {
    QToolButton* przycisk = n->button(b);
    QTest::mouseClick(przycisk, Qt::LeftButton, {}, przycisk->rect().center());
}

// One key press and the state expected after it. The control is given as a function of the window
// because these values are built when the tests are registered, before any window exists.
struct KlawiszKatalogu {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* nazwa;
    // Index of the page opened before the preparation and the key.
    int strona;
    // May be left empty; the test calls it only when it is set.
    std::function<void(TForma_glowna*)> przygotuj;
    std::function<QWidget*(TForma_glowna*)> kontrolka;
    QKeyCombination klawisz;
    // Keys of the editor's description, the state of the editor, of the
    // literature list and of the prerequisites list afterwards.
    int opis;
    DataSetState stan_opisu, stan_lektur, stan_wymagan;
    // Null means that no box at all may appear, not merely that none is expected.
    const char* pytanie; // the box asked, if any
};

// Makes Google Test name the case in its output; without it the struct would be printed as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const KlawiszKatalogu& k) { return os << k.nazwa; }

class KlawiszeKatalogu : public Katalog, public ::testing::WithParamInterface<KlawiszKatalogu> {};

TEST_P(KlawiszeKatalogu, AKeyReachesTheNavigatorOfWhereTheFocusIs) {
    // Page first, then preparation, then the key: each step acts on the window as the one before
    // left it. The three states are compared together, so a key that reached the wrong navigator
    // shows up in the list it changed.
    const KlawiszKatalogu& k = GetParam();
    showAs("r");
    f->PageControl1->setCurrentIndex(k.strona);
    if (k.przygotuj)
        k.przygotuj(f);
    naciśnij(k.kontrolka(f), k.klawisz);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), k.opis);
    EXPECT_EQ(m->ZT_ects_opis.state(), k.stan_opisu);
    EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), k.stan_lektur);
    EXPECT_EQ(m->ZT_ects_wyst_wym.state(), k.stan_wymagan);
    // In none of the cases may the list move, even when the editor goes to another description.
    // This separates the navigator's keys from the list's own.
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 0) << "the list stays on its row";
    EXPECT_EQ(lines(), k.pytanie ? std::vector<std::string>{Application::instance()
                                                                ->title()
                                                                .append("|")
                                                                .append(k.pytanie)
                                                                .toStdString()}
                                 : std::vector<std::string>{});
}

using enum DataSetState;
// The keys act through the navigator of the place that has the focus. Ctrl+PgDown takes the editor
// from 1 to 2, and Ctrl+End takes it to 5, the last of the table, though the list ends at 2. A
// description of 0 means a new one without a key. Ctrl+N on the general page adds a description,
// in the literature grid a reading and in the prerequisite box a prerequisite. Ctrl+Delete asks in
// the literature grid and does nothing on the description list, whose navigator has no Delete.
INSTANTIATE_TEST_SUITE_P(
    Klawisze, KlawiszeKatalogu,
    ::testing::Values(
        KlawiszKatalogu{"CtrlPgDownInTheNameMovesTheEditorAlone",
                        0,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->DBEdit2; },
                        Qt::CTRL | Qt::Key_PageDown,
                        2,
                        Browse,
                        Browse,
                        Browse,
                        nullptr},
        KlawiszKatalogu{"CtrlPgDownInTheListMovesTheEditorAlone",
                        0,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->grid_opisy; },
                        Qt::CTRL | Qt::Key_PageDown,
                        2,
                        Browse,
                        Browse,
                        Browse,
                        nullptr},
        KlawiszKatalogu{"CtrlEndOnThePageTabsGoesToTheLastDescription",
                        2,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->PageControl1->tabBar(); },
                        Qt::CTRL | Qt::Key_End,
                        5,
                        Browse,
                        Browse,
                        Browse,
                        nullptr},
        KlawiszKatalogu{"CtrlHomeOnASemesterButtonGoesBackToTheFirst", 0,
                        [](TForma_glowna* f) { kliknij(f->DBNavigator1, NavigatorButton::Last); },
                        [](TForma_glowna* f) -> QWidget* { return f->DBRadioGroup1->button(0); },
                        Qt::CTRL | Qt::Key_Home, 1, Browse, Browse, Browse, nullptr},
        KlawiszKatalogu{"CtrlNOnTheGeneralPageAddsADescription",
                        0,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->DBLookupComboBox1; },
                        Qt::CTRL | Qt::Key_N,
                        0,
                        Insert,
                        Browse,
                        Browse,
                        nullptr},
        KlawiszKatalogu{"CtrlNInTheLiteratureGridAddsALiteratureRow",
                        3,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->DBGrid6; },
                        Qt::CTRL | Qt::Key_N,
                        1,
                        Browse,
                        Insert,
                        Browse,
                        nullptr},
        KlawiszKatalogu{"CtrlNInThePrerequisiteBoxAddsAPrerequisite",
                        1,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->DBEdit1; },
                        Qt::CTRL | Qt::Key_N,
                        1,
                        Browse,
                        Browse,
                        Insert,
                        nullptr},
        KlawiszKatalogu{"CtrlNInADetailListOfANewDescriptionDoesNothing", 3,
                        [](TForma_glowna* f) { kliknij(f->DBNavigator1, NavigatorButton::Insert); },
                        [](TForma_glowna* f) -> QWidget* { return f->DBEdit5; },
                        Qt::CTRL | Qt::Key_N, 0, Insert, Browse, Browse, nullptr},
        KlawiszKatalogu{"CtrlDeleteInTheLiteratureAsks",
                        3,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->DBGrid6; },
                        Qt::CTRL | Qt::Key_Delete,
                        1,
                        Browse,
                        Browse,
                        Browse,
                        "Delete record?"},
        KlawiszKatalogu{"CtrlDeleteOutsideTheDetailListsDeletesNoDescription",
                        0,
                        {},
                        [](TForma_glowna* f) -> QWidget* { return f->grid_opisy; },
                        Qt::CTRL | Qt::Key_Delete,
                        1,
                        Browse,
                        Browse,
                        Browse,
                        nullptr}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST_F(Katalog, F2TypingAndCtrlSStoreEscapeDrops) {
    showAs("r");
    f->PageControl1->setCurrentIndex(0);
    // F2 opens the record for editing before a letter is typed. Typing then goes on in the same
    // edit until Ctrl+S stores it.
    naciśnij(f->DBEdit2, QKeyCombination(Qt::Key_F2));
    EXPECT_EQ(m->ZT_ects_opis.state(), Edit);
    f->DBEdit2->end(false);
    type(f->DBEdit2, " I");
    naciśnij(f->DBEdit2, Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(m->ZT_ects_opis.state(), Browse);
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych I");
    EXPECT_EQ(listedCell(0, "nazwa"), "Bazy danych I");

    type(f->DBEdit2, "I");
    ASSERT_EQ(m->ZT_ects_opis.state(), Edit);
    // Only the second "I" is dropped. The first was stored by Ctrl+S, so Escape goes back to "Bazy
    // danych I" and not to the seeded name.
    naciśnij(f->DBEdit2, QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(m->ZT_ects_opis.state(), Browse);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych I") << "the typing is dropped";
    EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Bazy danych I");

    // A detail row: added, typed and stored by keys alone.
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    naciśnij(f->DBEdit5, Qt::CTRL | Qt::Key_N);
    type(f->DBEdit5, "Garcia-Molina");
    naciśnij(f->DBEdit5, Qt::CTRL | Qt::Key_S);
    // Storing the detail row leaves the description untouched in the browse state: Ctrl+S went to
    // the literature's navigator.
    EXPECT_EQ(m->ZT_ects_opis.state(), Browse);
    EXPECT_EQ(
        queryValue("SELECT id_opisu FROM www.ects_wyst_lektury WHERE lektura = 'Garcia-Molina'"),
        "1");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Katalog, TheMenuOpensWithAltAndItsUnderlinedLetter) {
    showAs("r");
    struct Polecenie {
        QAction* akcja;
        const char* widac;
        QKeySequence klawisz;
    };
    for (const Polecenie& p :
         {Polecenie{f->Sowniki1, "Słowniki", QKeySequence(Qt::ALT | Qt::Key_S)},
          Polecenie{f->Import1, "Import", QKeySequence(Qt::ALT | Qt::Key_I)}}) {
        // The visible word is compared without the "&", and the shortcut with it: the letter after
        // the "&" is the one underlined and pressed together with Alt.
        EXPECT_EQ(QString(p.akcja->text()).remove('&'), QString::fromUtf8(p.widac));
        EXPECT_EQ(QKeySequence::mnemonic(p.akcja->text()), p.klawisz);
    }
    // Pressed while a text field has the focus, so the menu has to take the key before the field
    // does. "r" has no right to institute 15 here, and the refusal is the sign that Import ran.
    QTest::keyClick(f->DBEdit2, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(boxes.size(), 1u) << "Alt+I runs Import, which this keeper may not";
    EXPECT_NE(boxes[0].text.indexOf(QString::fromUtf8("Nie masz uprawnień")), -1);
}

// The list's own Ctrl+Home and Ctrl+End move the list, and the editor
// follows it, as before the navigator had keys.
TEST_F(Katalog, TheListKeepsItsOwnCtrlHomeAndCtrlEnd) {
    showAs("r");
    naciśnij(f->grid_opisy, Qt::CTRL | Qt::Key_End);
    // The list has two rows, so its end is row 1, description 2. The same key on the page tabs
    // belongs to the navigator and goes to description 5.
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 1);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 2) << "not the table's last, 5";
    naciśnij(f->grid_opisy, Qt::CTRL | Qt::Key_Home);
    EXPECT_EQ(m->ZQ_ects_opis.recNo(), 0);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), 1);
}

// "+" in a detail list, clicked or keyed from its grid, puts the focus into
// the new row's box, and what is typed next is that row's.
TEST_F(Katalog, WhatIsTypedAfterPlusGoesIntoTheNewRow) {
    // Ties together the page, grid, box, navigator and table of one detail list. Two lists mixed
    // up in the window would show as an entry in the wrong table or the focus in the wrong box.
    struct Lista {
        QWidget* strona;
        platform::ui::DbGrid* siatka;
        platform::ui::DbEdit* edycja;
        platform::ui::DbNavigator* nawigator;
        const char* tabela;
        const char* kolumna;
    };
    showAs("r");
    const Lista listy[] = {
        {f->TabSheet2, f->DBGrid2, f->DBEdit1, f->DBNavigator2, "ects_wyst_wymagan", "wymaganie"},
        {f->TabSheet2, f->DBGrid4, f->DBEdit3, f->DBNavigator4, "ects_wyst_form_zalicz", "forma"},
        {f->TabSheet2, f->DBGrid5, f->DBEdit4, f->DBNavigator5, "ects_wyst_jezyka", "jezyk"},
        {f->TabSheet4, f->DBGrid6, f->DBEdit5, f->DBNavigator6, "ects_wyst_lektury", "lektura"},
        {f->TabSheet4, f->DBGrid7, f->DBEdit6, f->DBNavigator7, "ects_wyst_dodatkowe", "dodatkowe"},
    };
    int n = 0;
    // Five lists, each by mouse and by key, give ten entries, "Wpis 1" to "Wpis 10". Each text is
    // used once, so a count of 1 proves that this very entry was stored, in this table and for
    // description 1.
    for (const Lista& l : listy) {
        for (bool klawiszem : {false, true}) {
            SCOPED_TRACE(std::string(l.tabela) + (klawiszem ? ", Ctrl+N" : ", \"+\" clicked"));
            f->PageControl1->setCurrentWidget(l.strona);
            // The keeper was in the list's grid, or on another page's box.
            if (klawiszem)
                naciśnij(l.siatka, Qt::CTRL | Qt::Key_N);
            else
                kliknij(l.nawigator, NavigatorButton::Insert);
            // The focus reaches the new row's box once events are processed, so this has to come
            // before the check.
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), l.edycja);
            const std::string wpis = "Wpis " + std::to_string(++n);
            // Typed into whatever has the focus, not into `l.edycja` directly, so that a wrong
            // focus cannot go unnoticed.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(wpis));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www." + std::string(l.tabela) +
                                 " WHERE id_opisu = 1 AND " + l.kolumna + " = '" + wpis + "'"),
                      "1");
        }
        // Goes to another page before the next list, so that each list is reached afresh and not
        // with the focus left over from the one before.
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->DBEdit2->setFocus();
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// A new reading starts unticked, as not basic, and the box has two states;
// a reading stored empty by an earlier program shows unticked and stays
// empty until the keeper ticks it.
TEST_F(Katalog, PodstawHasTwoStatesAndANewReadingIsNotBasic) {
    test_support::runAsAdmin(
        seed::ects_wyst_lektury({"id_opisu", "lektura", "podstawowa"}, {{2, "Stara", nullptr}}));
    showAs("r");
    auto& lektury = m->ZT_ects_wyst_lektury;
    // IFNULL makes an empty mark readable as "NULL", so the test can tell it from a stored 0; the
    // box shows both as unticked.
    auto stored = [](const char* lektura) {
        return queryValue(std::string("SELECT IFNULL(podstawowa, 'NULL') FROM "
                                      "www.ects_wyst_lektury WHERE lektura = '") +
                          lektura + "'");
    };
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    kliknij(f->DBNavigator6, NavigatorButton::Insert);
    EXPECT_EQ(f->DBCheckBox1->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f->DBCheckBox1->isTristate());
    // The 0 that a new row starts with must not count as a change, or the row would no longer be
    // dropped as untouched.
    EXPECT_FALSE(lektury.modified()) << "untouched: leaving the grid would still drop it";
    QTest::keyClicks(f->DBEdit5, "Nowa");
    naciśnij(f->DBEdit5, Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(stored("Nowa"), "0");
    // The first click ticks and the second unticks. A box with three states would pass through
    // grey and not be back after two.
    QTest::mouseClick(f->DBCheckBox1, Qt::LeftButton);
    QTest::mouseClick(f->DBCheckBox1, Qt::LeftButton);
    EXPECT_EQ(f->DBCheckBox1->checkState(), Qt::Unchecked) << "two clicks: back, never grey";
    EXPECT_EQ(lektury.field("podstawowa").asText(), "0");
    kliknij(f->DBNavigator6, NavigatorButton::Cancel);

    m->ZQ_ects_opis.next(); // "Databases": "Date (en)", then "Stara"
    // The row added for this test is the second reading of description 2, so it is the last one.
    lektury.last();
    ASSERT_EQ(f->DBEdit5->text(), "Stara");
    EXPECT_EQ(f->DBCheckBox1->checkState(), Qt::Unchecked);
    f->DBEdit5->end(false);
    type(f->DBEdit5, " 2");
    naciśnij(f->DBEdit5, Qt::CTRL | Qt::Key_S);
    // Editing the reading saves the whole row, yet the mark stays NULL: showing it as unticked
    // must not write a 0.
    EXPECT_EQ(stored("Stara 2"), "NULL") << "kept while the keeper leaves the box alone";
    QTest::mouseClick(f->DBCheckBox1, Qt::LeftButton);
    naciśnij(f->DBEdit5, Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(stored("Stara 2"), "1") << "a tick of the unticked box makes it basic";
    EXPECT_EQ(f->DBCheckBox2->isTristate(), true) << "\"Pozycja archiwalna\" keeps its three";
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

// Ctrl+Delete and Ctrl+Backspace delete a word in a text box, as in any
// text box, also in a detail list whose navigator has Delete; nothing asks.
TEST_F(Katalog, CtrlDeleteInATextBoxDeletesAWordAndAsksNothing) {
    showAs("r");
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    f->DBEdit5->setFocus();
    f->DBEdit5->setCursorPosition(0);
    // At the start of "Date" the key removes the word. From the list's grid the same key asks
    // whether to delete the row, so a text field has to keep it for itself.
    QTest::keyClick(f->DBEdit5, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(m->ZT_ects_wyst_lektury.recordCount(), 2);
    EXPECT_EQ(f->DBEdit5->text(), "") << "the one word, \"Date\", is gone";
    type(f->DBEdit5, "C. J. Date");
    // Removes the last word and leaves the space before it, so "C. J. " is what gets stored, with
    // its trailing space.
    QTest::keyClick(f->DBEdit5, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(f->DBEdit5->text(), "C. J. ");
    QTest::keyClick(f->DBEdit5, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(lektura ORDER BY id) FROM www.ects_wyst_lektury"
                         " WHERE id_opisu = 1"),
              "C. J. ,Ullman");

    f->PageControl1->setCurrentWidget(f->TabSheet1);
    f->DBEdit2->setFocus();
    f->DBEdit2->setCursorPosition(0);
    QTest::keyClick(f->DBEdit2, Qt::Key_Delete, Qt::ControlModifier);
    // The deleted word takes the following space with it: "Bazy danych" becomes "danych". That is
    // a change like any typing, so the editor is in the edit state and Escape can take it back.
    EXPECT_EQ(f->DBEdit2->text(), "danych");
    EXPECT_EQ(m->ZT_ects_opis.state(), DataSetState::Edit);
    QTest::keyClick(f->DBEdit2, Qt::Key_Escape);
    EXPECT_EQ(f->DBEdit2->text(), "Bazy danych") << "Esc still drops the change";
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}


// A title click sorts the list and the editor follows its new first row; a
// pending literature edit whose row another keeper changed meanwhile stops
// that move. Once the keeper has stored or dropped the edit in answer, list
// and editor stand on the same description; going on editing keeps the
// editor on the edited one.
struct ZmianaWCzasieSortowania {
    const char* nazwa;
    Application::Button odpowiedz;
    // What the database then holds as the basic reading of description 1.
    const char* zapisana_lektura;
    // The description the editor stands on: 2, the sorted list's first row, when the answer ended
    // the edit, or 1 when the edit goes on.
    int opis_edytora;
};

class SortowanieZKonfliktem : public Katalog,
                              public ::testing::WithParamInterface<ZmianaWCzasieSortowania> {};

TEST_P(SortowanieZKonfliktem, ListAndEditorStandTogetherOnceTheAnswerEndedTheEdit) {
    const ZmianaWCzasieSortowania& c = GetParam();
    showAs("r");
    ASSERT_EQ(listed(), (std::vector<int>{1, 2}));
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    // The edit is begun before the other keeper's change below. The order matters: the conflict
    // arises because the stored "Date" becomes "Date (2019)" while the pending edit still starts
    // from "Date".
    enter(f->DBEdit5, "Date, wyd. 8");
    ASSERT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Edit);
    // A list after it merely opened for a new row holds no change.
    f->DBEdit6->setFocus();
    // Description 1 has no additional readings, so F2 opens an empty new row. It has to be passed
    // over without a question of its own, which the single box below confirms.
    QTest::keyClick(f->DBEdit6, Qt::Key_F2);
    ASSERT_EQ(m->ZT_ects_wyst_dodatkowe.state(), DataSetState::Insert);
    test_support::runAsAdmin(
        "UPDATE www.ects_wyst_lektury SET lektura = 'Date (2019)' WHERE lektura = 'Date'");
    conflictAnswer = c.odpowiedz;

    QHeaderView* tytuly = f->grid_opisy->horizontalHeader();
    // Clicks the middle of the fourth title, the points column. The click goes to the header
    // itself and not to the handler, so it takes the whole way from mouse to sort.
    QTest::mouseClick(tytuly->viewport(), Qt::LeftButton, {},
                      QPoint(tytuly->sectionViewportPosition(3) + tytuly->sectionSize(3) / 2,
                             tytuly->height() / 2));
    QApplication::processEvents();

    ASSERT_EQ(boxes.size(), 1u) << boxes[1];
    EXPECT_EQ(boxes[0].buttons, Application::Buttons::TheirsMineLater);
    // 4 points come before 5, so description 2 is first. The list is sorted whatever the answer;
    // it is the editor alone that may stay behind.
    EXPECT_EQ(listed(), (std::vector<int>{2, 1})) << "sorted by ECTS points";
    EXPECT_EQ(m->ZQ_ects_opis.field("id_opisu").asInteger(), 2);
    EXPECT_EQ(f->grid_opisy->currentIndex().row(), 0);
    EXPECT_EQ(m->ZT_ects_opis.field("id_opisu").asInteger(), c.opis_edytora);
    // "Date" is the only basic reading of description 1, "Ullman" being seeded with 0, so the
    // query gives a single row.
    EXPECT_EQ(queryValue("SELECT lektura FROM www.ects_wyst_lektury WHERE id_opisu = 1 AND"
                         " podstawowa = 1"),
              c.zapisana_lektura);
    if (c.odpowiedz == Application::Button::Later) {
        EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Edit);
        EXPECT_EQ(f->DBEdit5->text().toStdString(), "Date, wyd. 8") << "the typing is kept";
    } else {
        EXPECT_EQ(m->ZT_ects_wyst_lektury.state(), DataSetState::Browse);
        EXPECT_EQ(f->DBEdit2->text().toStdString(), "Databases");
        // The literature list has moved on with the editor and shows the reading of description 2.
        EXPECT_EQ(f->DBEdit5->text().toStdString(), "Date (en)");
    }
}

// "Mine" writes the typed text over the other keeper's, and "Theirs" gives the typing up; both end
// the edit, and the editor moves to 2. "Later" stores nothing, so the database keeps "Date (2019)"
// while the typing stays in the box on description 1.
INSTANTIATE_TEST_SUITE_P(
    Odpowiedzi, SortowanieZKonfliktem,
    ::testing::Values(
        ZmianaWCzasieSortowania{"Mine", Application::Button::Mine, "Date, wyd. 8", 2},
        ZmianaWCzasieSortowania{"Theirs", Application::Button::Theirs, "Date (2019)", 2},
        ZmianaWCzasieSortowania{"Later", Application::Button::Later, "Date (2019)", 1}),
    [](const auto& info) { return std::string(info.param.nazwa); });

} // namespace

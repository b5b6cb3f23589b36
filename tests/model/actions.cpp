/*
 * Plays a user of the catalogue program by random clicks and keys, one action per call, and notes
 * in a Step what was done and what should follow from it. perform looks at which windows are open
 * and either starts the program, logs in, works in the dictionaries window or draws a weighted
 * action on the catalogue; finish closes things one by one. The helpers set the answer for a
 * message box before the click that may raise it, and read old values and keys before the click
 * that may change them. Draws come from one seeded generator, so adding or reordering one changes
 * later steps.
 */
#include "tests/model/actions.h"

#include "data/modul_danych.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_radio_group.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/report_errors.h"
#include "tests/model/model_fixture.h"
#include "tests/model/program_view.h"
#include "tests/support/typing.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"
#include "ui/wydruk.h"

#include <QAction>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabBar>

using platform::db::DataSetState;
using platform::ui::Application;
using platform::ui::NavigatorButton;

namespace model {

namespace {

// Indexed by the numeric value of NavigatorButton, so the order must follow that enum. The number
// lists given to press use the same values, for example 4 for Insert and 5 for Delete.
const char* const buttonNames[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                   "Delete", "Edit",  "Post", "Cancel", "Refresh"};

// changeFilter draws from these with pick(4), so a change in their number has to be made there
// too.
const char* const institutes[] = {"Instytut Politechniczny", "Instytut Matematyki",
                                  "Instytut Filologii", "Instytut Języków Obcych"};

// Ties an edit box, found by its object name, to the column it writes; page is the index of its
// tab in PageControl1.
struct EditBox {
    const char* widget;
    const char* table;
    const char* column;
    int page; // 0..3
};

const EditBox descriptionBoxes[] = {
    {"DBEdit2", "ects_opis", "nazwa", 0},
    {"e_ects_opis_kod", "ects_opis", "kod_przedmiotu", 0},
    {"e_ects_opis_typ", "ects_opis", "typ_przedmiotu", 0},
    {"e_ects_opis_poziom", "ects_opis", "poziom", 0},
    {"e_ects_opis_rok", "ects_opis", "sem", 0},
    {"e_ects_opis_punkty", "ects_opis", "punkty", 0},
    {"e_ects_opis_punkty_calosc", "ects_opis", "punkty_za_przedmiot", 0},
    {"DBMemo1", "ects_opis", "cele", 2},
    {"DBMemo2", "ects_opis", "tresci", 2},
};

std::string answerName(Application::Button b) {
    switch (b) {
    case Application::Button::Ok:
        return "Ok";
    case Application::Button::Cancel:
        return "Cancel";
    case Application::Button::Yes:
        return "Yes";
    case Application::Button::No:
        return "No";
    case Application::Button::Theirs:
        return "Theirs";
    case Application::Button::Mine:
        return "Mine";
    case Application::Button::Later:
        return "Later";
    }
    // Reached only by a value outside the enumerators listed, which keeps the function from ending
    // without a result.
    return "?";
}

// A start that failed half-way leaves nothing to log in to: the keeper
// starts the program again.
bool startedInFull() { return ModulDanych->ZT_ects_wyst_dodatkowe.active(); }

} // namespace

// The conflict generator is seeded from a copy of random, so drawing its seed does not advance the
// engine passed in. Conflict answers have a sequence of their own and leave the choice of actions
// unchanged.
Actions::Actions(ModelFixture& fixture, std::mt19937_64& random, std::filesystem::path folder)
    : f_(fixture)
    , random_(random)
    , conflictRandom_(std::mt19937_64(random)() ^ 0x9e3779b97f4a7c15ULL)
    , folder_(std::move(folder)) {}

// The checks go from the least started state to the most: no program, login window, dictionaries
// window, catalogue. Each returns, so later code may rely on the earlier states being ruled out.
void Actions::perform(Step& step) {
    f_.answer = Application::Button::Ok;
    // Drawn in each step, even when no conflict turns up, so the answer for a step depends on its
    // position and not on what happened before.
    step.conflictAnswer = Conflict(std::uniform_int_distribution<int>(0, 2)(conflictRandom_));
    f_.conflictAnswer = step.conflictAnswer == Conflict::Theirs ? Application::Button::Theirs
                        : step.conflictAnswer == Conflict::Mine ? Application::Button::Mine
                                                                : Application::Button::Later;
    if (!ModulDanych || !Forma_glowna) {
        startAndLogIn(step);
        return;
    }
    // With the catalogue hidden the login window is what the user has. A program that started only
    // in part is ended here without trying to log in; otherwise about 15 in 100 steps end it.
    if (!Forma_glowna->isVisible()) {
        if (chance(0.15) || !startedInFull())
            endProgram(step);
        else
            logIn(step);
        return;
    }
    // While the dictionaries window is open, all input goes to it and the catalogue actions are
    // not drawn.
    if (Forma_slowniki->isVisible()) {
        dictionary(step);
        return;
    }
    // Taken before the action, so the row the list and the editor stood on can be compared with
    // where they end up.
    step.listRowBefore = listRow();
    step.editorRowBefore = currentKey("ects_opis");
    // Whatever the user does there, the window is the active one, as after
    // a click into it: its keys reach it.
    if (QApplication::activeWindow() != Forma_glowna)
        QApplication::setActiveWindow(Forma_glowna);
    // Weights of the actions on the catalogue window.
    struct Choice {
        // A share of the total and not a percentage: an action is drawn weight times in total on
        // average.
        int weight;
        void (Actions::*action)(Step&);
    };
    static const Choice choices[] = {
        {8, &Actions::pickInList},
        {4, &Actions::keyInList},
        {1, &Actions::letterInList},
        {9, &Actions::descriptionButton},
        {8, &Actions::detailButton},
        {5, &Actions::pickInDetailGrid},
        {14, &Actions::typeIntoDescription},
        {9, &Actions::typeIntoDetail},
        {4, &Actions::tick},
        {3, &Actions::choose},
        {4, &Actions::changeFilter},
        {2, &Actions::find},
        {1, &Actions::clickTitle},
        {2, &Actions::switchPage},
        {7, &Actions::keyCommand},
        {3, &Actions::textKey},
        {2, &Actions::print},
        {2, &Actions::import},
        {1, &Actions::dictionary},
        {3, nullptr}, // close the window
    };
    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    // The weights add up to 92, so the roll is 0 to 91. A roll of 10 passes pickInList, which
    // takes off 8, and the 2 left is below the 4 of keyInList, so that one runs.
    int roll = pick(total);
    for (const Choice& c : choices) {
        if (roll >= c.weight) {
            roll -= c.weight;
            continue;
        }
        if (c.action)
            (this->*c.action)(step);
        else
            closeCatalogue(step, pick(5));
        return;
    }
}

// Closes one thing per call, the dictionaries window first, then the catalogue, then the program,
// and returns false once the data module is gone. A program that refuses to close is tried again
// by the next call.
bool Actions::finish(Step& step) {
    f_.answer = Application::Button::Ok;
    f_.conflictAnswer = Application::Button::Later;
    if (!ModulDanych)
        return false;
    if (Forma_slowniki->isVisible()) {
        closeDictionary(step, pick(3),
                        chance(0.5) ? Application::Button::Yes : Application::Button::No);
        return true;
    }
    if (Forma_glowna->isVisible()) {
        closeCatalogue(step, pick(4)); // Yes or No, never Cancel
        return true;
    }
    endProgram(step);
    return true;
}

// After a partial start it stops without logging in; the next perform then finds the login window
// and ends the program.
void Actions::startAndLogIn(Step& step) {
    f_.startProgram();
    if (!startedInFull()) {
        step.what = "start the program";
        return;
    }
    step.what = "start the program and log in";
    logIn(step);
}

// As the login button does, without the modal loop of the catalogue.
void Actions::logIn(Step& step) {
    const User& user = users()[std::size_t(pick(int(users().size())))];
    // Completes what a start already wrote, giving "start the program and log in as ..." in that
    // case and "log in as ..." otherwise.
    step.what += std::string(step.what.empty() ? "log in" : "") + " as " + user.login;
    step.loggingIn = true;
    Forma_logowanie->e_login->setText(user.login);
    Forma_logowanie->e_haslo->setText(user.password);
    // Stays false if either check refuses or throws, and the version is checked only for an
    // accepted user. The catalogue is then not shown, so the next step begins at the login window
    // again.
    bool in = false;
    platform::ui::reportErrors(
        [&] { in = Forma_logowanie->sprawdz_uzytkownika() && Forma_logowanie->sprawdz_wersje(); });
    if (!in)
        return;
    if (loggedIn)
        loggedIn(user);
    step.listRebuilt = true;
    Forma_glowna->show();
    QApplication::setActiveWindow(Forma_glowna);
    QApplication::processEvents();
}

void Actions::endProgram(Step& step) {
    // Asked before closing, as the pending dictionary edit may be saved or lost by the time close
    // returns.
    step.dictionaryPendingBefore = dictionaryPending && dictionaryPending();
    f_.answer = chance(0.5) ? Application::Button::Yes : Application::Button::No;
    step.what = "end the program (closing the login window), answering " + answerName(f_.answer);
    step.ending = true;
    if (!Forma_logowanie->close()) {
        // It stays, as after a failed save: nothing ended.
        step.what += "; the program stayed";
        return;
    }
    // The program is taken down only after the login window agreed to close. From here on the next
    // perform finds no data module and starts anew.
    f_.end();
    step.programEnded = true;
    // Asked nothing, or "No": whatever was pending is gone with the program.
    bool asked = false;
    // A Yes/No/Cancel box among those shown is the sign that the program asked about unsaved
    // edits; the prepared answer counts only then.
    for (const model::Box& b : f_.shown())
        asked = asked || b.yesNoCancel;
    if (!asked || f_.answer == Application::Button::No)
        for (const TableDef& t : tables())
            step.declines.insert(t.name);
}

// Answers 0 and 1 mean Yes, 2 and 3 No, 4 Cancel. A caller passing pick(5) cancels one time in
// five, while finish passes pick(4) and so never cancels.
void Actions::closeCatalogue(Step& step, int answer) {
    f_.answer = answer < 2   ? Application::Button::Yes
                : answer < 4 ? Application::Button::No
                             : Application::Button::Cancel;
    step.what = "close the catalogue window, answering " + answerName(f_.answer);
    step.closing = true;
    Forma_glowna->close();
    bool asked = false;
    for (const model::Box& b : f_.shown())
        asked = asked || b.yesNoCancel;
    // The window asks for the description's edits; the dictionary's wait
    // for the end of the program.
    if (asked && f_.answer == Application::Button::No)
        for (const TableDef& t : tables())
            if (t.name != "ects_formy_zajec")
                step.declines.insert(t.name);
    step.closeCancelled = asked && f_.answer == Application::Button::Cancel;
}

void Actions::pickInList(Step& step) {
    platform::ui::DbGrid* grid = Forma_glowna->grid_opisy;
    int rows = grid->model()->rowCount();
    // An empty list has no row to click, so the step becomes a change of page.
    if (rows == 0)
        return switchPage(step);
    int row = pick(rows), column = pick(grid->model()->columnCount());
    QModelIndex index = grid->model()->index(row, column);
    // The row may lie outside the visible part, where visualRect gives no point a click could hit,
    // so it is scrolled into view first.
    grid->scrollTo(index);
    step.what = "click row " + std::to_string(row) + " of the description list";
    step.listMove = true;
    step.listRowBefore = listRow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void Actions::keyInList(Step& step) {
    platform::ui::DbGrid* grid = Forma_glowna->grid_opisy;
    bool down = chance(0.5);
    step.what = std::string("press ") + (down ? "Down" : "Up") + " in the description list";
    step.listMove = true;
    step.listRowBefore = listRow();
    grid->setFocus();
    QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up);
}

void Actions::letterInList(Step& step) {
    platform::ui::DbGrid* grid = Forma_glowna->grid_opisy;
    const char letters[] = "abdlpstx";
    // Eight letters, so pick(8) cannot reach the terminating NUL that the array also holds.
    char letter = letters[pick(8)];
    step.what = std::string("type '") + letter + "' into the description list";
    step.listLetter = true;
    step.listRowBefore = listRow();
    grid->setFocus();
    QTest::keyClick(grid, letter);
}

// Notes what a button should do to a table. It must run before the click: a delete needs its
// answer ready when the box appears, and the key of the row can be read only while the row exists.
void Actions::expectButton(NavigatorButton b, const std::string& table, Step& step) {
    if (table != "ects_opis" && table != "ects_formy_zajec")
        step.detailTouched = true;
    if (b == NavigatorButton::Post)
        step.posts.insert(table);
    // A cancel counts as a decline as well, since the pending edit of that table is expected to be
    // lost.
    if (b == NavigatorButton::Cancel) {
        step.cancels.insert(table);
        step.declines.insert(table);
    }
    if (b == NavigatorButton::Insert)
        step.inserts.insert(table);
    if (b == NavigatorButton::Delete) {
        step.deleteAsked = true;
        f_.answer = chance(0.7) ? Application::Button::Ok : Application::Button::Cancel;
        step.what += ", answering " + answerName(f_.answer);
        if (f_.answer == Application::Button::Ok) {
            // The pending edit goes first, then the row the list is on.
            step.declines.insert(table);
            // An empty table has no current key, and then no row is expected to vanish.
            if (auto key = currentKey(table))
                step.deleted = {{table, *key}};
        }
    }
}

// Draws only among the enabled buttons of the given list, as a user could not press the others.
// With none enabled the step is described but nothing is clicked or expected.
void Actions::press(platform::ui::DbNavigator* navigator, const std::string& table, Step& step,
                    std::vector<int> buttons) {
    std::vector<int> enabled;
    for (int b : buttons)
        if (navigator->button(NavigatorButton(b))->isEnabled())
            enabled.push_back(b);
    if (enabled.empty()) {
        step.what = navigator->objectName().toStdString() + ": no button enabled";
        return;
    }
    auto b = NavigatorButton(enabled[std::size_t(pick(int(enabled.size())))]);
    step.what = "click " + std::string(buttonNames[int(b)]) + " of " +
                navigator->objectName().toStdString() + " (" + table + ")";
    expectButton(b, table, step);
    f_.click(navigator, b);
}

void Actions::descriptionButton(Step& step) {
    // Delete, number 5, is left out, so this action does not remove descriptions.
    press(Forma_glowna->DBNavigator1, "ects_opis", step, {0, 1, 2, 3, 4, 6, 7, 8, 9});
}

void Actions::detailButton(Step& step) {
    const DetailList& d = detailLists()[std::size_t(pick(5))];
    showPage(Forma_glowna->PageControl1->widget(d.page));
    auto* navigator = Forma_glowna->findChild<platform::ui::DbNavigator*>(d.navigator);
    // A new row that takes a former new row's place is told from it by
    // being untouched: typing into it waits for another step.
    platform::db::DataSet* set = dataSetOf(d.table);
    // Must be read before press, because the click on Insert itself puts the set into the Insert
    // state.
    const bool adding = set && set->state() == DataSetState::Insert;
    // The moving buttons, 0 to 3, are left out: detail rows are changed by clicking in their
    // grids.
    press(navigator, d.table, step, {4, 5, 6, 7, 8, 9});
    if (step.inserts.count(d.table) && !adding && chance(0.5))
        typeAfterInsert(step, d);
}

// Switches by a real click on the tab, as a user would, and does nothing when the page is already
// in front.
void Actions::showPage(QWidget* page) {
    QTabWidget* pages = Forma_glowna->PageControl1;
    int index = pages->indexOf(page);
    if (pages->currentIndex() == index)
        return;
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void Actions::switchPage(Step& step) {
    // The page drawn may be the current one, and then showPage clicks nothing.
    int page = pick(4);
    step.what = "switch to page " + std::to_string(page + 1);
    showPage(Forma_glowna->PageControl1->widget(page));
}

void Actions::typeIntoDescription(Step& step) {
    const EditBox& b = descriptionBoxes[pick(int(std::size(descriptionBoxes)))];
    showPage(Forma_glowna->PageControl1->widget(b.page));
    QWidget* box = Forma_glowna->findChild<QWidget*>(b.widget);
    // The kind of the column, looked up in the model's table, decides whether typeInto gets a
    // numeric box or a text one.
    bool numeric = table(b.table).column(b.column).kind != Kind::Text;
    typeInto(step, b.table, b.column, box, numeric);
}

void Actions::typeIntoDetail(Step& step) {
    const DetailList& d = detailLists()[std::size_t(pick(5))];
    step.detailTouched = true;
    showPage(Forma_glowna->PageControl1->widget(d.page));
    typeInto(step, d.table, d.column, Forma_glowna->findChild<QWidget*>(d.edit), false);
}

// Draws 0 for the archival box, 1 for the box of the reading list, 2 and 3 for the two radio
// buttons. A Write is recorded only if the control is enabled and its data source may be edited.
void Actions::tick(Step& step) {
    int which = pick(4);
    Write w;
    w.typing = false;
    if (which < 2) {
        bool archival = which == 0;
        showPage(Forma_glowna->PageControl1->widget(archival ? 0 : 3));
        platform::ui::DbCheckBox* box =
            archival ? Forma_glowna->DBCheckBox2 : Forma_glowna->DBCheckBox1;
        w.table = archival ? "ects_opis" : "ects_wyst_lektury";
        w.column = archival ? "archiwalny" : "podstawowa";
        w.widget = box->objectName().toStdString();
        w.original = fieldValue(w.table, w.column);
        // A click turns the box over, so the expected value is the opposite of what it shows now:
        // a checked box should give "0", anything else "1".
        w.value = box->checkState() == Qt::Checked ? "0" : "1";
        w.expectedShown = *w.value;
        step.detailTouched = !archival;
        step.what = "tick " + w.widget;
        if (!box->isEnabled())
            return;
        QTest::mouseClick(box, Qt::LeftButton);
        // Another institute's description: the click must change nothing.
        if (box->dataSource()->readOnly())
            return;
        // The controls are picked by position: 9 is the archival box, 15 the one of the reading
        // list and, further down, 10 the radio group. Inserting into controls() ahead of them
        // shifts these numbers.
        w.shown = shownBy(controls()[w.table == "ects_opis" ? 9 : 15]);
    } else {
        showPage(Forma_glowna->TabSheet1);
        // A draw of 2 becomes button 0, Letni, stored as "0"; a draw of 3 becomes button 1,
        // Zimowy, stored as "1".
        int button = which - 2;
        w.table = "ects_opis";
        w.column = "lato_zima";
        w.widget = "DBRadioGroup1";
        w.original = fieldValue(w.table, w.column);
        w.value = button == 0 ? "0" : "1";
        w.expectedShown = *w.value;
        step.what = std::string("pick ") + (button == 0 ? "Letni" : "Zimowy");
        QRadioButton* radio = Forma_glowna->DBRadioGroup1->button(button);
        if (!radio->isEnabled())
            return;
        QTest::mouseClick(radio, Qt::LeftButton);
        if (Forma_glowna->DBRadioGroup1->dataSource()->readOnly())
            return;
        w.shown = shownBy(controls()[10]);
    }
    step.writes.push_back(w);
}

void Actions::choose(Step& step) {
    showPage(Forma_glowna->TabSheet1);
    const LookupControl& l = lookupControls()[std::size_t(pick(int(lookupControls().size())))];
    auto* combo = Forma_glowna->findChild<platform::ui::DbLookupCombo*>(l.widget);
    bool down = chance(0.6);
    step.what =
        "choose in " + combo->objectName().toStdString() + " with " + (down ? "Down" : "Up");
    if (!combo->isEnabled())
        return;
    Write w;
    w.typing = false;
    w.table = "ects_opis";
    w.column = l.column;
    w.widget = combo->objectName().toStdString();
    w.original = fieldValue(w.table, w.column);
    // Kept to tell whether the key moved the choice at all: Down on the last entry or Up on the
    // first leaves it, and then there is no write to expect.
    int before = combo->currentIndex();
    combo->setFocus();
    QTest::keyClick(combo, down ? Qt::Key_Down : Qt::Key_Up);
    if (combo->currentIndex() == before || combo->currentIndex() < 0 ||
        combo->dataSource()->readOnly())
        return;
    // The column receives the key held as the item's data, while the box shows its text, so the
    // two are recorded apart.
    w.value = combo->itemData(combo->currentIndex()).toString().toStdString();
    w.shown = combo->currentText().toStdString();
    w.expectedShown = w.shown;
    step.what += " -> " + w.shown;
    step.writes.push_back(w);
}

// Draws one of three filter boxes or the box for archival descriptions. The latter rebuilds the
// list with each click, the others only when their filter really changes.
void Actions::changeFilter(Step& step) {
    TForma_glowna& g = *Forma_glowna;
    int which = pick(4);
    if (which == 3) {
        step.what = "click \"Pokaż archiwalne\"";
        step.listRebuilt = true;
        QTest::mouseClick(g.check_pokaz_archiwalne, Qt::LeftButton);
        return;
    }
    platform::ui::FilterComboBox* combo = which == 0   ? g.combo_instytut
                                          : which == 1 ? g.Combo_jezyk
                                                       : g.combo_semestr;
    QString text;
    if (which == 0)
        text = QString::fromUtf8(institutes[pick(4)]);
    else if (which == 1)
        text = QStringList{"", "Polski", "Angielski"}[pick(3)];
    else
        text = QStringList{"", "1", "3", "5", "x", "1a"}[pick(6)];
    step.what = "filter " + combo->objectName().toStdString() + " = " + show(toStd(text));
    // Typing what the box already completes to changes nothing, and builds
    // nothing: only a change of the filter does.
    QMetaObject::Connection heard = QObject::connect(
        combo, &platform::ui::FilterComboBox::changed, [&step] { step.listRebuilt = true; });
    // Selecting the old text first makes the typed one replace it. An empty filter has no keys to
    // type, so Backspace clears the selection instead.
    combo->setFocus();
    combo->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(combo, Qt::Key_Backspace);
    else
        test_support::typeKeys(combo, text);
    // The connected function holds a reference to this step, so it must not outlive the call; a
    // later filter change would write into a step that is over.
    QObject::disconnect(heard);
}

void Actions::clickTitle(Step& step) {
    QHeaderView* titles = Forma_glowna->grid_opisy->horizontalHeader();
    int column = pick(Forma_glowna->grid_opisy->columnCount());
    step.what = "click the title of list column " + std::to_string(column);
    step.listRebuilt = true;
    // The middle of the title, taken in viewport coordinates so that it is right even when the
    // list is scrolled sideways.
    int x = titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
}

void Actions::dictionary(Step& step) {
    TForma_slowniki& d = *Forma_slowniki;
    if (!d.isVisible()) {
        step.what = "open the dictionaries window";
        // show returns at once, so the step ends with the window open and the following steps work
        // in it until it is closed.
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        return;
    }
    // A keeper looks something up in the dictionary and closes it again.
    int which = pick(9);
    if (which < 3) {
        bool english = which == 2;
        typeInto(step, "ects_formy_zajec", english ? "forma_a" : "forma",
                 english ? d.DBEdit2 : d.DBEdit1, false);
    } else if (which < 6) {
        press(d.DBNavigator1, "ects_formy_zajec", step, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    } else if (which < 8) {
        // Drawn ahead of the call, so it comes before pick(3) in whatever order the compiler
        // evaluates arguments; the same seed then gives the same step.
        const int answer = pick(5);
        closeDictionary(step, pick(3),
                        answer < 2   ? Application::Button::Yes
                        : answer < 4 ? Application::Button::No
                                     : Application::Button::Cancel);
    } else {
        // Escape where the typing is: it drops a pending edit as Cancel
        // does, else it closes the window, with nothing to ask.
        QWidget* boxes[] = {d.DBEdit1, d.DBEdit2, d.DBGrid1};
        QWidget* box = boxes[pick(3)];
        step.what = "press Escape in " + box->objectName().toStdString();
        // An enabled Cancel button tells of a pending edit, so Escape is expected to drop it and
        // leave the window open. This has to be asked before the key is sent.
        if (d.DBNavigator1->button(NavigatorButton::Cancel)->isEnabled()) {
            step.what += " (DBNavigator1)";
            expectButton(NavigatorButton::Cancel, "ects_formy_zajec", step);
        } else {
            step.dictionaryClosing = true;
        }
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
    }
}

// Closes the window in one of three ways: 0 clicks its button, 1 closes it as the title bar does,
// 2 presses Escape on the button. The answer matters only if a question about unsaved edits
// appears.
void Actions::closeDictionary(Step& step, int how, Application::Button answer) {
    TForma_slowniki& d = *Forma_slowniki;
    static const char* const ways[] = {"click \"Zamknij\"", "its title bar's close box",
                                       "Escape on \"Zamknij\""};
    f_.answer = answer;
    step.what = "close the dictionaries window (" + std::string(ways[how]) + "), answering " +
                answerName(answer);
    step.dictionaryClosing = true;
    if (how == 0) {
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    } else if (how == 1) {
        d.close();
    } else {
        d.BitBtn1->setFocus();
        QTest::keyClick(d.BitBtn1, Qt::Key_Escape);
    }
    bool asked = false;
    for (const model::Box& b : f_.shown())
        asked = asked || b.yesNoCancel;
    // Only the dictionary's own table loses its edit here; pending edits of the description are
    // not touched by this window.
    if (asked && answer == Application::Button::No)
        step.declines.insert("ects_formy_zajec");
    // After a Cancel the window is expected to stay with its edit, and the next step goes on in
    // it.
    step.closeCancelled = asked && answer == Application::Button::Cancel;
}

} // namespace model

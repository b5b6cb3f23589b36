// The keeper's further ways: detail rows picked in their grids, the find
// box, the keyboard's commands, printing and PDF, and Import with its Cancel.

#include "tests/model/actions.h"

#include "data/modul_danych.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/find_box.h"
#include "tests/model/model_fixture.h"
#include "tests/model/program_view.h"
#include "tests/support/typing.h"
#include "ui/form_glowna.h"
#include "ui/wydruk.h"

#include <QAction>
#include <QPrinter>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>

using platform::ui::Application;
using platform::ui::NavigatorButton;

namespace model {

// Shows the list's page before anything is measured, so that the grid is visible when its row is
// clicked. The click goes to the viewport because visualRect gives its rectangle in viewport
// coordinates.
void Actions::pickInDetailGrid(Step& step) {
    const DetailList& d = detailLists()[std::size_t(pick(int(detailLists().size())))];
    showPage(Forma_glowna->PageControl1->widget(d.page));
    auto* grid = Forma_glowna->findChild<platform::ui::DbGrid*>(d.grid);
    const int rows = grid->model()->rowCount();
    // An empty grid offers no row to click, and pick(0) would ask for a number between 0 and -1,
    // which the distribution does not allow. The step becomes a page switch instead.
    if (rows == 0)
        return switchPage(step);
    const int row = pick(rows);
    const QModelIndex index = grid->model()->index(row, 0);
    // Scrolled first: a row outside the view has its rectangle outside the viewport, and the click
    // would miss it.
    grid->scrollTo(index);
    step.what = "click row " + std::to_string(row) + " of " + d.grid + " (" + d.table + ")";
    step.detailTouched = true;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void Actions::find(Step& step) {
    // Pieces of names and codes, mostly in another letter case than they
    // hold; a piece of the typed markers; nothing.
    static const char* const pieces[] = {"", "baz", "alg", "poe", "A", "~s", "zz", "Nowa"};
    const QString text = QString::fromUtf8(pieces[pick(int(std::size(pieces)))]);
    QLineEdit* box = Forma_glowna->e_szukaj;
    step.what = "find " + show(toStd(text));
    // The list counts as rebuilt only when the box's text changes, which may happen several times
    // for one word typed. The lambda refers to this step, so it is disconnected before the method
    // returns; a later change could otherwise write to a step that no longer exists.
    QMetaObject::Connection heard =
        QObject::connect(box, &QLineEdit::textChanged, [&step] { step.listRebuilt = true; });
    box->setFocus();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        box->selectAll();
        test_support::typeKeys(box, text);
    }
    QObject::disconnect(heard);
}

// Foretells the result in one of two ways: where the key acts as a navigator button, expectButton
// fills the step before the key is pressed; where the box uses the key itself, the change is read
// from the box afterwards and recorded as a write.
void Actions::keyCommand(Step& step) {
    struct Key {
        NavigatorButton button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    // Ctrl+S stands twice, so that storing is drawn two times in nine and every other command once
    // in nine.
    static const Key keys[] = {
        {NavigatorButton::Edit, Qt::Key_F2, {}, "F2"},
        {NavigatorButton::Post, Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
        {NavigatorButton::Post, Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
        {NavigatorButton::Cancel, Qt::Key_Escape, {}, "Esc"},
        {NavigatorButton::Insert, Qt::Key_N, Qt::ControlModifier, "Ctrl+N"},
        {NavigatorButton::Delete, Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete"},
        {NavigatorButton::Prior, Qt::Key_PageUp, Qt::ControlModifier, "Ctrl+PgUp"},
        {NavigatorButton::Next, Qt::Key_PageDown, Qt::ControlModifier, "Ctrl+PgDown"},
        {NavigatorButton::Refresh, Qt::Key_F5, {}, "F5"},
    };
    const Key& k = keys[pick(int(std::size(keys)))];

    // Where the focus is decides whose navigator the key reaches.
    struct Place {
        const char* table;
        const char* box;
        const char* column;
        const char* navigator;
        QWidget* page;
    };
    TForma_glowna& g = *Forma_glowna;
    std::vector<Place> places{{"ects_opis", "DBEdit2", "nazwa", "DBNavigator1", g.TabSheet1},
                              {"ects_opis", "e_ects_opis_kod", "kod_przedmiotu", "DBNavigator1",
                               g.TabSheet1},
                              {"ects_opis", "e_ects_opis_punkty", "punkty", "DBNavigator1",
                               g.TabSheet1},
                              {"ects_opis", "DBMemo1", "cele", "DBNavigator1", g.TabSheet3}};
    for (const DetailList& d : detailLists())
        places.push_back({d.table, d.edit, d.column, d.navigator, g.PageControl1->widget(d.page)});
    const Place& at = places[std::size_t(pick(int(places.size())))];
    const std::string table = at.table;
    showPage(at.page);
    QWidget* box = g.findChild<QWidget*>(at.box);
    auto* navigator = g.findChild<platform::ui::DbNavigator*>(at.navigator);
    step.detailTouched = table != "ects_opis";
    step.what = std::string("press ") + k.name + " in " + box->objectName().toStdString();
    if (!box->isEnabled())
        return;
    box->setFocus();
    // A key acts as its button only while the button could be clicked and
    // the text box has no use of its own for it: Ctrl+Delete deletes a word.
    QToolButton* button = navigator->button(k.button);
    const bool boxOwns = k.key == Qt::Key_Delete;
    const bool acts = !boxOwns && !button->isHidden() && button->isEnabled();
    // The box's text and the field's value are read before the key, which may change both.
    const QString before = f_.contents(box);
    Write w;
    w.table = table;
    w.column = at.column;
    w.widget = box->objectName().toStdString();
    w.original = fieldValue(table, w.column);
    if (acts) {
        step.what += " (" + navigator->objectName().toStdString() + ")";
        expectButton(k.button, table, step);
    }
    QTest::keyClick(box, k.key, k.modifiers);
    if (acts || f_.contents(box) == before)
        return;
    // The box's own editing (Ctrl+Delete deletes the next word): a write.
    w.typing = false;
    w.expectedShown = w.shown = toStd(f_.contents(box));
    // An emptied number box means NULL, an emptied text box an empty text: deleting the "2" of
    // punkty gives NULL, deleting all of cele gives "".
    w.value = w.column == "punkty" && w.shown.empty() ? Value() : Value(w.shown);
    step.what += ", which the box took: now " + show(w.shown);
    step.writes.push_back(w);
}

void Actions::print(Step& step) {
    auto* wydruk = Forma_glowna->findChild<TWydruk*>("Wydruk");
    const int which = pick(3);
    step.print = true;
    // Choices 0 and 1 need a description, choice 2, the list, does not. The numbers are places in
    // the actions array below and must keep its order.
    step.printNeedsDescription = which < 2;
    step.printFile = (folder_ / ("wydruk-" + std::to_string(step.number) + ".pdf")).string();
    // A file left under this name goes first, so that one found afterwards was written by this
    // step.
    std::filesystem::remove(step.printFile);
    const QString file = QString::fromStdString(step.printFile);
    // Both choosers answer at once with this step's file, so neither waits for a user. They stay
    // set after the method ends, hence the copy of the name in each lambda.
    wydruk->wybierz_plik = [file](const QString&, const QString&) { return file; };
    wydruk->wybierz_drukarke = [file](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    QAction* actions[] = {wydruk->Drukuj1, wydruk->ZapiszPDF1, wydruk->ZapiszListePDF1};
    step.what = "choose " + actions[which]->text().toStdString();
    actions[which]->trigger();
}

void Actions::import(Step& step) {
    step.import = true;
    step.picked = listRow();
    // Mostly "Tak"; now and then "Nie", or the box closed another way, which
    // is no yes either.
    const int answer = pick(10);
    f_.answer = answer < 7   ? Application::Button::Yes
                : answer < 9 ? Application::Button::No
                             : Application::Button::Cancel;
    step.importYes = f_.answer == Application::Button::Yes;
    step.what = "choose Import with the list on " +
                (step.picked ? std::to_string(*step.picked) : std::string("nothing")) +
                ", answering " +
                (step.importYes                         ? "Tak"
                 : f_.answer == Application::Button::No ? "Nie"
                                                        : "neither");
    // Now and then Cancel in the progress window, after a few descriptions:
    // the window lets events in between two of them.
    QTimer canceller;
    int ticks = 0;
    const int after = chance(0.3) ? pick(4) : -1;
    if (after >= 0) {
        step.what += ", cancelling after " + std::to_string(after) + " tick(s)";
        // An interval of 0 fires whenever events are processed, so the timer gets its turn while
        // the import is still running.
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            auto* window = Forma_glowna->findChild<QProgressDialog*>();
            // ticks grows only while the window is visible, since the earlier tests end the
            // condition first. With after = 2 the first two visible ticks return and the third
            // cancels; an import that finishes sooner leaves importCancelled unset.
            if (!window || !window->isVisible() || ticks++ < after)
                return;
            window->cancel();
            step.importCancelled = true;
            canceller.stop();
        });
        canceller.start();
    }
    Forma_glowna->Import1->trigger();
    canceller.stop();
}

} // namespace model

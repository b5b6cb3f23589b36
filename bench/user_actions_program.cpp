/*
 * Plays the user on the real windows with synthetic clicks and keys, timing only the step that
 * matters. An action typically calls preparing(), brings the windows to a known state, runs its
 * step between begin() and end(), then checks the outcome and throws if the step had no effect, so
 * an idle run never passes for a fast one. Apart from log_in(), the actions work on the catalogue
 * window and its data, so they belong in the callback given to log_in(). Several finish by listing
 * one institute again, outside the timing, for whichever action comes next.
 */
#include "bench/user_actions_program.h"

#include "bench/general_log.h"
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/find_box.h"
#include "platform/ui/filter_combo_box.h"
#include "ui/form_glowna.h"
#include "ui/form_sprawdzenie.h"
#include "ui/form_logowanie.h"
#include "ui/program.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <stdexcept>

using platform::ui::Application;
using platform::ui::NavigatorButton;

namespace bench {

namespace {

constexpr const char* login = "nowak";
constexpr const char* password = "Katalog!ECTS";
// copy() lists the descriptions with id_opisu up to this number and insists on getting exactly as
// many rows.
constexpr int copied = 1000;
// The keystroke goes from "Instytut " to the first institute beginning with
// the letter; the one before it lists another institute.
constexpr const char* institute_prefix = "Instytut ";
constexpr char institute_key = 'F';       // Instytut Fizyki
constexpr char other_institute_key = 'C'; // Instytut Chemii
// The find box's keystroke narrows the institute's list to the courses
// whose name or code holds the letter.
constexpr char find_key = 'k';

void click(platform::ui::DbNavigator* navigator, NavigatorButton which) {
    QToolButton* b = navigator->button(which);
    // A click on a disabled button is silently ignored, and the run would then time nothing.
    if (!b->isEnabled())
        throw std::runtime_error("a navigator button is disabled");
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Clicks the middle of the column's title: a section starting at 100 and 60 wide is hit at x =
// 130. The position is relative to the viewport, so the viewport must receive the click.
void click_title(platform::ui::DbGrid* grid, int column) {
    QHeaderView* titles = grid->horizontalHeader();
    QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
              titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
}

int current_key(platform::db::DataSet& d) { return d.field("id_opisu").asInteger(); }

} // namespace

void record_boxes(Application& app) {
    app.setMessageBoxRecorder(
        [](const QString& caption, const QString& text, Application::Icon, Application::Buttons) {
            // The message of the day is part of a good login, the question and
            // the count part of a good Import; anything else is not.
            if (text.startsWith(QString::fromUtf8("Skopiować ")))
                return Application::Button::Yes;
            // The caption alone admits the message of the day, whatever its text; the count is
            // known by how its text begins, under whatever caption.
            if (caption != "Komunikat" && !text.startsWith("Skopiowano "))
                throw std::runtime_error(
                    ("unexpected message: " + caption + ": " + text).toStdString());
            return Application::Button::Ok;
        });
}

// Handles what is pending now and returns without waiting for later events. Called inside the
// timed steps, it makes queued work such as repainting part of the measured time.
void settle() { QCoreApplication::processEvents(); }

// Sends a query whose only purpose is to appear in the server's log, so ModulDanych must be set
// and its connection usable.
void announce(const std::string& action) {
    platform::db::Query q;
    q.setConnection(&ModulDanych->Connection_www);
    q.setSql("SELECT '" + std::string(marker) + action + "'");
    q.open();
}

// INSIDE runs while the catalogue window is open and may be empty, as when only the login is
// measured. The window is closed again before this returns, so each call is a complete login.
void Actions::log_in(const std::function<void()>& inside) {
    preparing();
    Forma_logowanie->e_login->setText(login);
    Forma_logowanie->e_haslo->setText(password);
    bool shown = false;
    std::exception_ptr error;
    // The modal loop returns only when the window closes: the end of the
    // timing and the work in the window wait in its queue.
    QTimer::singleShot(0, [&] {
        settle();
        end();
        shown = Forma_glowna->isVisible();
    });
    QTimer::singleShot(0, [&] {
        try {
            if (inside)
                inside();
        } catch (...) {
            // An exception must not pass through Qt's event loop, so it is kept here and rethrown
            // once the click has returned.
            error = std::current_exception();
        }
        // Reached even when INSIDE threw; otherwise the modal loop would go on and the click below
        // would never return.
        Forma_glowna->close();
    });
    // The clock starts after the name and password are filled in, so only the click and what
    // follows from it count.
    begin();
    QTest::mouseClick(Forma_logowanie->BitBtn1, Qt::LeftButton);
    settle();
    if (error)
        std::rethrow_exception(error);
    if (!shown)
        throw std::runtime_error("the login did not show the catalogue window");
}

// The first key, outside the timing, lists another institute, so the timed one has a real change
// to make. It turns "Instytut " into "Instytut F", which the box completes; the check therefore
// compares only the beginning of the text.
void Actions::keystroke() {
    preparing();
    auto* combo = Forma_glowna->combo_instytut;
    combo->setFocus();
    combo->setText(institute_prefix);
    QTest::keyClick(combo, other_institute_key);
    combo->setText(institute_prefix);
    timed([&] {
        QTest::keyClick(combo, institute_key);
        settle();
    });
    if (!combo->text().startsWith(QString(institute_prefix) + institute_key) ||
        ModulDanych->ZQ_ects_opis.recordCount() == 0)
        throw std::runtime_error("the keystroke did not list the institute");
}

void Actions::find() {
    preparing();
    auto* box = Forma_glowna->e_szukaj;
    box->setFocus();
    box->clear();
    timed([&] {
        QTest::keyClick(box, find_key);
        settle();
    });
    // Read while the letter is still in the box, then compared with the count after clearing it.
    // With 40 courses listed, 12 found passes, while 0 or 40 throws.
    int found = ModulDanych->ZQ_ects_opis.recordCount();
    // Called a second time so that the statements caused by clearing the box are booked as
    // preparation and not as part of the find.
    preparing();
    box->clear();
    if (found == 0 || found >= ModulDanych->ZQ_ects_opis.recordCount())
        throw std::runtime_error("the find box did not narrow the list");
}

void Actions::title() {
    preparing();
    auto* grid = Forma_glowna->grid_opisy;
    // Sorting by the first column beforehand makes the timed click a change of column in every
    // run, not a repeated click on the same title.
    click_title(grid, 0);
    timed([&] {
        click_title(grid, 1);
        settle();
    });
    if (Forma_glowna->pole_sortowania != "nazwa")
        throw std::runtime_error("the title click did not sort by name");
}

void Actions::post(int run) {
    preparing();
    auto* name = Forma_glowna->DBEdit2;
    // Remembered before the edit: after the post both the list and the table must stand on this
    // same description.
    int key = current_key(ModulDanych->ZT_ects_opis);
    name->setFocus();
    name->selectAll();
    // The run number makes the name differ between runs, so each post has a change to write. The
    // typing is outside the timing; only the Post click is measured.
    QTest::keyClicks(name, QString(changed_name) + QString::number(run));
    timed([&] {
        click(Forma_glowna->DBNavigator1, NavigatorButton::Post);
        settle();
    });
    if (current_key(ModulDanych->ZQ_ects_opis) != key ||
        current_key(ModulDanych->ZT_ects_opis) != key)
        throw std::runtime_error("the post did not come back to its row");
}

// Unlike post(), this times the typing as well, from the Insert click to the stored row.
void Actions::insert(int run) {
    preparing();
    auto* name = Forma_glowna->DBEdit2;
    timed([&] {
        click(Forma_glowna->DBNavigator1, NavigatorButton::Insert);
        name->setFocus();
        QTest::keyClicks(name, QString(new_name) + QString::number(run));
        click(Forma_glowna->DBNavigator1, NavigatorButton::Post);
        settle();
    });
    // Back in Browse the dataset has no edit pending; any other state means the new row was not
    // posted.
    if (ModulDanych->ZT_ects_opis.state() != platform::db::DataSetState::Browse)
        throw std::runtime_error("the new description was not stored");
}

namespace {

// Lists the institute the keystroke lists, by way of another one: a
// completion to the item last picked changes nothing.
void list_institute() {
    auto* combo = Forma_glowna->combo_instytut;
    combo->setFocus();
    combo->setText(institute_prefix);
    QTest::keyClick(combo, other_institute_key);
    combo->setText(institute_prefix);
    QTest::keyClick(combo, institute_key);
}

// The semester box emptied as a user would, listing every semester.
void clear_semester() {
    auto* semester = Forma_glowna->combo_semestr;
    if (semester->text().isEmpty())
        return;
    semester->setFocus();
    semester->lineEdit()->selectAll();
    QTest::keyClick(semester, Qt::Key_Backspace);
}

} // namespace

void Actions::list_all() {
    preparing();
    clear_semester();
    list_institute();
    // The baseline for the check below: with the box emptied, the list must grow beyond this one
    // institute.
    const int institute = ModulDanych->ZQ_ects_opis.recordCount();
    auto* combo = Forma_glowna->combo_instytut;
    // list_institute() left the focus in this box. With all its text selected, a single Backspace
    // empties it, so the timed step is one key.
    combo->lineEdit()->selectAll();
    timed([&] {
        QTest::keyClick(combo, Qt::Key_Backspace);
        settle();
    });
    if (!combo->text().isEmpty() || ModulDanych->ZQ_ects_opis.recordCount() <= institute)
        throw std::runtime_error("emptying the institute box did not list every description");
}

void Actions::all_keystroke() {
    preparing();
    clear_semester();
    if (!Forma_glowna->combo_instytut->text().isEmpty()) {
        auto* combo = Forma_glowna->combo_instytut;
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Backspace);
    }
    // Counted with both boxes empty, so it covers every description and the semester has to bring
    // it down.
    const int all = ModulDanych->ZQ_ects_opis.recordCount();
    auto* semester = Forma_glowna->combo_semestr;
    semester->setFocus();
    timed([&] {
        QTest::keyClick(semester, '3');
        settle();
    });
    // Both results are read before the clean-up below, which empties the semester box and changes
    // the list.
    const int listed = ModulDanych->ZQ_ects_opis.recordCount();
    const QString typed = semester->text();
    preparing();
    clear_semester();
    list_institute();
    if (typed != "3" || listed == 0 || listed >= all)
        throw std::runtime_error("the semester did not narrow the list");
}

void Actions::check() {
    preparing();
    clear_semester();
    auto* combo = Forma_glowna->combo_instytut;
    if (!combo->text().isEmpty()) {
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Backspace);
    }
    // The key is the catalogue window's: it must be the active one again
    // after the check's window of the run before.
    QApplication::setActiveWindow(Forma_glowna);
    auto* grid = Forma_glowna->grid_opisy;
    grid->setFocus();
    timed([&] {
        QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
        settle();
    });
    // Looked up only after the key, and null if no such window was made, hence the tests before
    // each use.
    auto* window = Forma_glowna->findChild<TForma_sprawdzenia*>();
    // Settled before the window closes and list_institute() changes the record count it is
    // compared with.
    const bool whole = window && window->isVisible() &&
                       window->wynik().sprawdzone == ModulDanych->ZQ_ects_opis.recordCount();
    preparing();
    if (window)
        window->close();
    list_institute();
    if (!whole)
        throw std::runtime_error("the check did not show every listed description");
}

void Actions::copy() {
    preparing();
    platform::db::Query& list = ModulDanych->ZQ_ects_opis;
    list.close();
    // Replaces the window's own list with a fixed set, so every run copies the same number of
    // descriptions whatever was listed before.
    list.setTableRead(odczyt_opisow({"id_opisu <= " + std::to_string(copied)}));
    list.open();
    if (list.recordCount() != copied)
        throw std::runtime_error("the catalogue lists fewer than " + std::to_string(copied));
    timed([&] {
        // The import asks for confirmation, and the recorder set by record_boxes() answers Yes;
        // without it the timed step would have no one to reply.
        Forma_glowna->Import1->trigger();
        settle();
    });
    preparing();
    // Runs after the clock has stopped and after preparing(), so its work is not charged to the
    // copy.
    Forma_glowna->buduj_zapytanie();
}

// The hook comes before the clock is read, so a marker query or a reading of the exchange count
// adds nothing to the time. end() mirrors this by taking the time before it calls done().
void Actions::begin() {
    ready();
    start_ = Clock::now();
}

void Actions::end() {
    took_ = ms_since(start_);
    done();
}

// If ACTION throws, end() is skipped: took_ keeps its earlier value and done() is not called.
void Actions::timed(const std::function<void()>& action) {
    begin();
    action();
    end();
}

Program::Program(int& argc, char** argv) : app_(argc, argv) {
    // Set before the windows are created, so that a message raised while they are being built
    // already meets the recorder.
    record_boxes(app_);
    utworz_program(app_);
    Forma_logowanie->show();
    settle();
}

// The body runs before the members are destroyed, so the application object still exists while the
// program is shut down.
Program::~Program() { zakoncz_program(); }

} // namespace bench

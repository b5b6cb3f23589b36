/*
 * Tests how the navigator's ten buttons follow a data set and act on it, by mouse and by keyboard.
 * Each fixture builds on the one before: a table wired through a data source to the navigator,
 * then a window with a shortcut area around it, then five data controls inside that area.
 * Parameterized tables pair a setup function with the expected result, which is a string of
 * enabled buttons, a check to run, or the owner of a key in each control. Message boxes are
 * answered from the fixture's answer and recorded in shown, so answer has to be set before the
 * action that asks.
 */
#include "platform/ui/db_navigator.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_memo.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/seed.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>

#include <array>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

using namespace platform::db;
using platform::ui::Application;
using platform::ui::DbNavigator;
using platform::ui::NavigatorButton;
using platform::ui::navigatorButtonCount;
namespace seed = test_support::seed;

namespace {

// Record numbers count from 0 while ids count from 1, so the middle row is record 1 with id 2. The
// expected record numbers and the queries for id 2 below depend on this.
const std::string threeForms = seed::ects_formy_zajec(
    {{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}, {3, "laboratorium", "laboratory"}});

// The enabled buttons, written as their first letters in button order:
// First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh
// become "FPNLIDEPCR"; a disabled button is a dot.
std::string enabledButtons(const DbNavigator& navigator) {
    // The letters must stay in the order of the NavigatorButton values, as the loop index serves
    // for both. P stands twice and only its place tells them apart: at index 1 it is Prior, at
    // index 7 Post. "..NL....CR" thus has Cancel on and Post off.
    const char* letters = "FPNLIDEPCR";
    std::string shown;
    for (int i = 0; i < navigatorButtonCount; ++i)
        shown += navigator.button(NavigatorButton(i))->isEnabled() ? letters[i] : '.';
    return shown;
}

// Wires everything together but leaves the table closed. A test calls openForms itself, so it can
// first change the server's rows or make the table read-only. The members are public because the
// setup functions in the case tables are lambdas outside the class that reach them through a
// reference.
class DbNavigatorTest : public test_support::DataControlsTest {
public:
    void openForms() { openTable(formy, "ects_formy_zajec"); }

    Table formy;
    Query query;
    DataSource source;
    DbNavigator navigator;

protected:
    // The base fixture goes first, and the rows are laid down before any data set is opened. The
    // source starts on the table; the query is made ready but drives the navigator only once a
    // case attaches it to the source.
    void SetUp() override {
        DataControlsTest::SetUp();
        test_support::resetDatabases(threeForms);
        query.setConnection(&www);
        query.setSql("SELECT * FROM ects_formy_zajec ORDER BY id");
        source.setDataSet(&formy);
        navigator.setDataSource(&source);
    }

    // Sends a real press and release to the middle of the button instead of calling its slot, so
    // the button's down state and its effect on the keyboard focus are exercised along with the
    // action.
    void click(NavigatorButton which) {
        QToolButton* button = navigator.button(which);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

// One row of the state table. arrange starts from a closed table, and enabled is compared with the
// output of enabledButtons, so it must have ten characters. The label becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct StateCase {
    const char* label;
    std::function<void(DbNavigatorTest&)> arrange;
    const char* enabled;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const StateCase& c) { return os << c.label; }

class DbNavigatorStateTest : public DbNavigatorTest,
                             public ::testing::WithParamInterface<StateCase> {};

// No events are processed between the setup and the check, so the buttons have to follow a change
// of the data set, the source or the navigator at once, not on a later pass of the event loop.
TEST_P(DbNavigatorStateTest, EnablesWhatMakesSenseForStateAndPosition) {
    GetParam().arrange(*this);
    EXPECT_EQ(enabledButtons(navigator), GetParam().enabled);
}

// In browse state on the first of three rows the result is "..NLIDE..R": there is nothing before
// the row, so First and Prior are off, and there is nothing pending, so Post and Cancel are off.
// The other strings are easiest to read as differences from this one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbNavigatorStateTest,
    ::testing::Values(StateCase{"inactive", [](DbNavigatorTest&) {}, ".........."},
                      StateCase{"firstRow", [](DbNavigatorTest& t) { t.openForms(); },
                                "..NLIDE..R"},
                      StateCase{"middleRow",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                },
                                "FPNLIDE..R"},
                      StateCase{"lastRow",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.last();
                                },
                                "FP..IDE..R"},
                      StateCase{"movedBackToTheFirstRow",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    // Going away and back shows that First and Prior are switched
                                    // off again on return, not just left off from the moment of
                                    // opening.
                                    t.formy.moveTo(2);
                                    t.formy.moveTo(0);
                                },
                                "..NLIDE..R"},
                      StateCase{"editing",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    // Edit goes off because the row is already being edited, and
                                    // Post and Cancel come on. Moving, Insert, Delete and Refresh
                                    // stay available during the edit.
                                    t.formy.edit();
                                },
                                "FPNLID.PCR"},
                      StateCase{"inserting",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    // Inserting enables the same buttons as editing does when the
                                    // insert starts from the middle row.
                                    t.formy.insert();
                                },
                                "FPNLID.PCR"},
                      StateCase{"posted",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.edit();
                                    // A field is changed so that the post has something to write.
                                    // Afterwards the buttons must be back to those of a browsed
                                    // first row.
                                    t.formy.field("forma").setText("x");
                                    t.formy.post();
                                },
                                "..NLIDE..R"},
                      StateCase{"emptyTable",
                                [](DbNavigatorTest& t) {
                                    // The rows are removed on the server before the table is
                                    // opened, so it opens with none. No move is possible and
                                    // Delete has no row to act on, but Insert and Edit both stay
                                    // enabled.
                                    test_support::runAsAdmin("DELETE FROM www.ects_formy_zajec");
                                    t.openForms();
                                },
                                "....I.E..R"},
                      StateCase{"insertingIntoAnEmptyTable",
                                [](DbNavigatorTest& t) {
                                    test_support::runAsAdmin("DELETE FROM www.ects_formy_zajec");
                                    t.openForms();
                                    // With no other rows there is still nowhere to move, and
                                    // Delete stays off even though a new row is being entered.
                                    // Only Insert, Post, Cancel and Refresh are left.
                                    t.formy.insert();
                                },
                                "....I..PCR"},
                      StateCase{"readOnlyQuery",
                                [](DbNavigatorTest& t) {
                                    // Swapping the source's data set shows that the navigator
                                    // follows whatever the source points to. Only the four moves
                                    // are on, and Refresh is off too, as for the read-only table
                                    // below.
                                    t.source.setDataSet(&t.query);
                                    t.query.open();
                                    t.query.next();
                                },
                                "FPNL......"},
                      StateCase{"readOnlyTable",
                                [](DbNavigatorTest& t) {
                                    // Set before opening. The navigator keeps only the moves, here
                                    // Next and Last from the first row. A read-only source over a
                                    // writable table differs: it leaves Refresh enabled.
                                    t.formy.setReadOnly(true);
                                    t.openForms();
                                },
                                "..NL......"},
                      StateCase{"insertBlocked",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.navigator.setButtonBlocked(NavigatorButton::Insert, true);
                                },
                                "..NL.DE..R"},
                      StateCase{"readOnlySource",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    // The table stays writable and only the source forbids
                                    // changes. Insert, Delete and Edit go off while Refresh stays
                                    // on.
                                    t.source.setReadOnly(true);
                                },
                                "FPNL.....R"},
                      StateCase{"readOnlySourceInsertKept",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    // This option exempts Insert alone from the source's read-only
                                    // state; Delete and Edit stay off.
                                    t.navigator.setInsertWhileReadOnly(true);
                                    t.source.setReadOnly(true);
                                },
                                "..NLI....R"},
                      StateCase{"readOnlySourceWhileEditing",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.edit();
                                    // The edit was begun before the source became read-only. It
                                    // can no longer be posted, but Cancel must stay on, or the
                                    // user would have no button to leave the edit with.
                                    t.source.setReadOnly(true);
                                },
                                "..NL....CR"},
                      StateCase{"writableAgain",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    // Setting and clearing the flag must restore the full set of a
                                    // first row, so the navigator has to react to both changes.
                                    t.source.setReadOnly(true);
                                    t.source.setReadOnly(false);
                                },
                                "..NLIDE..R"},
                      StateCase{"closedAgain",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    // Closing from the middle row, where the moves were on, must
                                    // switch everything off, just as before the first opening.
                                    t.formy.close();
                                },
                                ".........."}),
    [](const auto& info) { return std::string(info.param.label); });

// One long walk in which each step starts from where the last one ended: Last, Prior, First and
// Next visit records 2, 1, 0 and 1, and all that follows happens on record 1, the row with id 2.
TEST_F(DbNavigatorTest, ButtonsActOnTheDatasetAndFollowIt) {
    openForms();
    navigator.show();
    click(NavigatorButton::Last);
    EXPECT_EQ(formy.recNo(), 2);
    EXPECT_EQ(enabledButtons(navigator), "FP..IDE..R");
    click(NavigatorButton::Prior);
    EXPECT_EQ(formy.recNo(), 1);
    click(NavigatorButton::First);
    EXPECT_EQ(formy.recNo(), 0);
    click(NavigatorButton::Next);
    EXPECT_EQ(formy.recNo(), 1);

    click(NavigatorButton::Edit);
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    formy.field("forma").setText("ćwiczenia audytoryjne");
    click(NavigatorButton::Post);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    // Asks the server rather than the table, because the table would show the new text even if
    // nothing had been written.
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 2"),
              "ćwiczenia audytoryjne");

    click(NavigatorButton::Insert);
    EXPECT_EQ(formy.state(), DataSetState::Insert);
    click(NavigatorButton::Cancel);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(formy.recordCount(), 3);

    // The row is added behind the table's back, so only reading again can raise the count from 3
    // to 4. The id check that follows also shows that the cancelled insert came back to the row it
    // started from.
    test_support::runAsAdmin(seed::ects_formy_zajec({"id", "forma"}, {{4, "seminarium"}}));
    click(NavigatorButton::Refresh);
    EXPECT_EQ(formy.recordCount(), 4);
    EXPECT_EQ(formy.field("id").asInteger(), 2) << "refresh stays on the row";
}

TEST_F(DbNavigatorTest, DeleteAsksFirstAndDeletesOnlyOnOk) {
    openForms();
    navigator.show();
    // Moves to id 2, so that the queries below can tell the deletion of the current row from the
    // deletion of the first one.
    formy.next();

    answer = Application::Button::Cancel;
    click(NavigatorButton::Delete);
    // Stops the test here if no question was shown, since the next lines index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, app->title());
    EXPECT_EQ(shown[0].text, "Delete record?");
    EXPECT_EQ(shown[0].icon, Application::Icon::Question);
    EXPECT_EQ(shown[0].buttons, Application::Buttons::OkCancel);
    EXPECT_EQ(formy.recordCount(), 3);
    // The count is checked both in the table and on the server: a declined question must leave
    // both alone.
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3");

    answer = Application::Button::Ok;
    click(NavigatorButton::Delete);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(formy.recordCount(), 2);
    // Two queries are needed: this one shows that the right row is gone, the next that it is the
    // only one.
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec WHERE id = 2"),
              "0");
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "2");
}

// The text is 300 characters long, so the failure comes from the server and not from a check
// beforehand. The error has to end up in a message box, with the edit still open and its text
// still there to be corrected.
TEST_F(DbNavigatorTest, APostTheServerRefusesIsShownAndTheRowStaysBeingEdited) {
    openForms();
    navigator.show();
    formy.edit();
    formy.field("forma").setText(std::string(300, 'x')); // forma holds 255 characters

    click(NavigatorButton::Post);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, app->title());
    EXPECT_EQ(shown[0].icon, Application::Icon::Error);
    EXPECT_EQ(shown[0].buttons, Application::Buttons::Ok);
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    EXPECT_EQ(enabledButtons(navigator), "..NLID.PCR")
        << "the row can be posted again or cancelled";
    // The refusal is handled while the click is still being delivered, and it must not leave the
    // button looking pressed.
    EXPECT_FALSE(navigator.button(NavigatorButton::Post)->isDown());

    click(NavigatorButton::Cancel);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    // The count is still 1, so cancelling the refused row raised no second message.
    EXPECT_EQ(shown.size(), 1u);
}

// No shortcut area is added in this test, so a tool tip is the bare hint. Once keys are in use
// their names are appended, which HintsNameTheKeysAfterTheirOwnText covers.
TEST_F(DbNavigatorTest, EveryButtonShowsItsHintWhenThePointerRests) {
    const QStringList hints{"Pierwszy wpis",
                            "Poprzedni wpis",
                            QString::fromUtf8("Następny wpis"),
                            "Ostatni wpis",
                            "Dodaj wpis",
                            QString::fromUtf8("Usuń wpis"),
                            "Edytuj wpis",
                            QString::fromUtf8("Zatwierdź zmiany"),
                            "Cofnij zmiany",
                            QString::fromUtf8("Odświerz dane")};
    for (int i = 0; i < navigatorButtonCount; ++i)
        EXPECT_FALSE(navigator.hint(NavigatorButton(i)).isEmpty()) << "a default hint for each";
    navigator.setHints(hints);
    openForms();
    test_support::showActive(navigator);

    for (int i = 0; i < navigatorButtonCount; ++i) {
        QToolButton* button = navigator.button(NavigatorButton(i));
        EXPECT_EQ(navigator.hint(NavigatorButton(i)), hints[i]);
        QPoint at = button->rect().center();
        // The tool tip event is made by hand and sent directly, so the test need not wait for the
        // hover delay. sendEvent does not take ownership, which is why the event can live on the
        // stack.
        QHelpEvent rest(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &rest);
        EXPECT_TRUE(QToolTip::isVisible()) << i;
        EXPECT_EQ(QToolTip::text(), hints[i]);
        // Taken down after each button so that the next one has to show a tip of its own.
        QToolTip::hideText();
    }

    navigator.setShowHints(false);
    QToolButton* first = navigator.button(NavigatorButton::First);
    QHelpEvent rest(QEvent::ToolTip, first->rect().center(),
                    first->mapToGlobal(first->rect().center()));
    QApplication::sendEvent(first, &rest);
    // Fails only if the first button's own hint is showing. A tip still visible from the last
    // button of the loop has another text and is accepted.
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == hints[0]);
    EXPECT_EQ(first->toolTip(), "");
    navigator.setShowHints(true);
    // Hints are shown again by now, so a new hint must reach the button's tool tip at once.
    navigator.setHint(NavigatorButton::First, "Na początek");
    EXPECT_EQ(first->toolTip(), QString::fromUtf8("Na początek"));
}

TEST_F(DbNavigatorTest, TheVisibleButtonsShareTheWidth) {
    // These are the last six buttons in the order of NavigatorButton, which lets the loop below
    // decide visibility with a single comparison against Insert.
    navigator.setVisibleButtons({NavigatorButton::Insert, NavigatorButton::Delete,
                                 NavigatorButton::Edit, NavigatorButton::Post,
                                 NavigatorButton::Cancel, NavigatorButton::Refresh});
    navigator.setFlat(true);
    navigator.resize(348, 18);
    navigator.show();
    // Lets pending show and resize events arrive before the sizes are read.
    QApplication::processEvents();

    int total = 0;
    std::vector<int> widths;
    for (int i = 0; i < navigatorButtonCount; ++i) {
        QToolButton* button = navigator.button(NavigatorButton(i));
        bool visible = i >= int(NavigatorButton::Insert);
        EXPECT_EQ(button->isVisible(), visible) << i;
        if (!visible)
            continue;
        widths.push_back(button->width());
        total += button->width();
        EXPECT_EQ(button->height(), 18);
        EXPECT_TRUE(button->autoRaise()) << "flat";
        EXPECT_FALSE(button->icon().isNull()) << "each button has its picture";
    }
    // The visible buttons must fill the width with no gap at the end. Here 348 divided by 6 is
    // exactly 58; where a width does not divide evenly, the limit of 1 below leaves room for
    // spreading the remaining pixels.
    EXPECT_EQ(total, 348);
    EXPECT_LE(*std::max_element(widths.begin(), widths.end()) -
                  *std::min_element(widths.begin(), widths.end()),
              1);
}

// Clicking must not pull the focus out of a field the user is typing in. The test checks the focus
// policies, then a real click, and then that Tab does not lead into the navigator.
TEST_F(DbNavigatorTest, ClickingAButtonLeavesTheFocusWhereItWas) {
    platform::ui::DbEdit edit;
    QWidget window;
    edit.setParent(&window);
    navigator.setParent(&window);
    navigator.move(0, 30);
    edit.setDataSource(&source);
    edit.setFieldName("forma");
    openForms();
    test_support::showActive(window);
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());

    EXPECT_EQ(navigator.focusPolicy(), Qt::NoFocus);
    for (int i = 0; i < navigatorButtonCount; ++i)
        EXPECT_EQ(navigator.button(NavigatorButton(i))->focusPolicy(), Qt::NoFocus);
    click(NavigatorButton::Insert);
    EXPECT_EQ(formy.state(), DataSetState::Insert);
    EXPECT_TRUE(edit.hasFocus());
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_FALSE(navigator.isAncestorOf(QApplication::focusWidget())) << "no tab stop";
    // A QWidget deletes its children, but the edit is a local and the navigator a fixture member.
    // Both must be taken out before the window is destroyed, or they would be destroyed twice.
    navigator.setParent(nullptr);
    edit.setParent(nullptr);
}

// A control that holds the focus and counts the keys that reach it, not
// counting Ctrl itself.
class KeyCounter : public QWidget {
public:
    explicit KeyCounter(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        resize(40, 20);
    }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // QTest::keyClick sends a press of Ctrl itself before a key combined with it, so without
        // this test Ctrl+S would count as two keys.
        if (event->key() != Qt::Key_Control)
            ++keys;
        // Accepting the key keeps it from passing on to the parent widgets.
        event->accept();
    }
};

// The navigator and a control in the keys' area, a second control outside
// it, all in one active window.
class DbNavigatorKeysTest : public DbNavigatorTest {
protected:
    // The area and both counters are made on the heap and belong to the window, which deletes
    // them. The table is open once this returns, and the focus goes to the inner counter last,
    // after the window has been made active, since only an active window holds the keyboard focus.
    void SetUp() override {
        DbNavigatorTest::SetUp();
        area = new QWidget(&window);
        area->setGeometry(0, 0, 400, 60);
        inside = new KeyCounter(area);
        outside = new KeyCounter(&window);
        outside->move(0, 70);
        navigator.setParent(area);
        navigator.setGeometry(0, 30, 400, 25);
        navigator.addShortcutArea(area);
        openForms();
        test_support::showActive(window);
        inside->setFocus();
    }
    // The window is a member of this class and is destroyed before the navigator, a member of the
    // base class. Were the navigator still its descendant, the window would delete an object it
    // does not own.
    void TearDown() override {
        navigator.setParent(nullptr);
        DbNavigatorTest::TearDown();
    }
    // Sends the key to whichever widget has the focus at that moment, so a case changes the target
    // just by moving the focus.
    void press(QKeyCombination key) {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }

public:
    using DataControlsTest::answer;
    using DataControlsTest::shown;
    QWidget window;
    QWidget* area = nullptr;
    KeyCounter* inside = nullptr;
    KeyCounter* outside = nullptr;
};

// One key, pressed once. arrange runs on an open table standing on the first row, and check looks
// at the effect after the key. The label becomes part of the test's name under the same rules as
// in StateCase.
struct KeyCase {
    const char* label;
    std::function<void(DbNavigatorKeysTest&)> arrange;
    QKeyCombination key;
    // Whether a button took the key; if not, it reaches the focused control.
    bool taken;
    std::function<void(DbNavigatorKeysTest&)> check;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.label; }

class DbNavigatorKeyTest : public DbNavigatorKeysTest,
                           public ::testing::WithParamInterface<KeyCase> {};

// The focused counter is looked up after arrange, because a case may move the focus. A key must
// have exactly one taker: the counter sees 0 presses if a button acted and 1 if not.
TEST_P(DbNavigatorKeyTest, AKeyDoesWhatAClickOfItsButtonDoesAndOnlyThen) {
    const KeyCase& c = GetParam();
    c.arrange(*this);
    QApplication::processEvents();
    auto* focused = dynamic_cast<KeyCounter*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    press(c.key);
    EXPECT_EQ(focused->keys, c.taken ? 0 : 1) << (c.taken ? "taken by its button" : "left alone");
    c.check(*this);
}

// Stands in for cases that need no setup, as calling an empty std::function would throw.
void nothing(DbNavigatorKeysTest&) {}
// Changes a field as well as starting the edit, so that a post has something to store and a cancel
// something to undo.
void editFirst(DbNavigatorKeysTest& t) {
    t.formy.edit();
    t.formy.field("forma").setText("wykład monograficzny");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DbNavigatorKeyTest,
    ::testing::Values(
        KeyCase{"CtrlPgDownGoesToTheNextRow", nothing, Qt::CTRL | Qt::Key_PageDown, true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recNo(), 1); }},
        KeyCase{"CtrlPgUpGoesToThePriorRow", [](DbNavigatorKeysTest& t) { t.formy.last(); },
                Qt::CTRL | Qt::Key_PageUp, true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recNo(), 1); }},
        KeyCase{"CtrlHomeGoesToTheFirstRow", [](DbNavigatorKeysTest& t) { t.formy.last(); },
                Qt::CTRL | Qt::Key_Home, true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recNo(), 0); }},
        KeyCase{"CtrlEndGoesToTheLastRow", nothing, Qt::CTRL | Qt::Key_End, true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recNo(), 2); }},
        KeyCase{"CtrlNInserts", nothing, Qt::CTRL | Qt::Key_N, true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.state(), DataSetState::Insert); }},
        KeyCase{"F2Edits", nothing, QKeyCombination(Qt::Key_F2), true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.state(), DataSetState::Edit); }},
        KeyCase{"CtrlSPosts", editFirst, Qt::CTRL | Qt::Key_S, true,
                [](DbNavigatorKeysTest& t) {
                    EXPECT_EQ(t.formy.state(), DataSetState::Browse);
                    EXPECT_EQ(test_support::queryValue(
                                  "SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
                              "wykład monograficzny");
                }},
        KeyCase{"EscapeCancels", editFirst, QKeyCombination(Qt::Key_Escape), true,
                [](DbNavigatorKeysTest& t) {
                    EXPECT_EQ(t.formy.state(), DataSetState::Browse);
                    EXPECT_EQ(t.formy.field("forma").asText(), "wykład");
                }},
        KeyCase{"F5ReadsAgain",
                [](DbNavigatorKeysTest&) {
                    // The row is added on the server after the table was opened, so the count of 4
                    // can only come from reading again.
                    test_support::runAsAdmin(
                        seed::ects_formy_zajec({"id", "forma"}, {{4, "seminarium"}}));
                },
                QKeyCombination(Qt::Key_F5), true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recordCount(), 4); }},
        KeyCase{"CtrlDeleteAsksAndDeletesOnOk", nothing, Qt::CTRL | Qt::Key_Delete, true,
                [](DbNavigatorKeysTest& t) {
                    // No answer is set for this case, so the deletion relies on the fixture
                    // answering Ok unless told otherwise.
                    ASSERT_EQ(t.shown.size(), 1u);
                    EXPECT_EQ(t.shown[0].text, "Delete record?");
                    EXPECT_EQ(t.formy.recordCount(), 2);
                }},
        KeyCase{"CtrlDeleteDeclinedKeepsTheRow",
                [](DbNavigatorKeysTest& t) { t.answer = Application::Button::Cancel; },
                Qt::CTRL | Qt::Key_Delete, true,
                [](DbNavigatorKeysTest& t) {
                    EXPECT_EQ(t.shown.size(), 1u);
                    EXPECT_EQ(t.formy.recordCount(), 3);
                }},
        KeyCase{"CtrlSTheServerRefusesIsShownAndTheRowStaysBeingEdited",
                [](DbNavigatorKeysTest& t) {
                    t.formy.edit();
                    t.formy.field("forma").setText(std::string(300, 'x'));
                },
                Qt::CTRL | Qt::Key_S, true,
                [](DbNavigatorKeysTest& t) {
                    ASSERT_EQ(t.shown.size(), 1u);
                    EXPECT_EQ(t.shown[0].icon, Application::Icon::Error);
                    EXPECT_EQ(t.formy.state(), DataSetState::Edit);
                }},
        // Keys whose button cannot act.
        KeyCase{"EscapeWhileBrowsingIsTheControls", nothing, QKeyCombination(Qt::Key_Escape), false,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.state(), DataSetState::Browse); }},
        KeyCase{"CtrlSWhileBrowsingIsTheControls", nothing, Qt::CTRL | Qt::Key_S, false,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.state(), DataSetState::Browse); }},
        KeyCase{"CtrlPgUpOnTheFirstRowIsTheControls", nothing, Qt::CTRL | Qt::Key_PageUp, false,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recNo(), 0); }},
        KeyCase{"CtrlNWithInsertBlockedIsTheControls",
                [](DbNavigatorKeysTest& t) {
                    // The table could take an insert, but the button is blocked. The key obeys the
                    // button, not the table, and goes to the control.
                    t.navigator.setButtonBlocked(NavigatorButton::Insert, true);
                },
                Qt::CTRL | Qt::Key_N, false,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.state(), DataSetState::Browse); }},
        KeyCase{"CtrlDeleteWithDeleteHiddenIsTheControls",
                [](DbNavigatorKeysTest& t) {
                    t.navigator.setButtonVisible(NavigatorButton::Delete, false);
                },
                Qt::CTRL | Qt::Key_Delete, false,
                [](DbNavigatorKeysTest& t) {
                    // Neither a question nor a deletion: a hidden button's key must not work
                    // unseen.
                    EXPECT_TRUE(t.shown.empty());
                    EXPECT_EQ(t.formy.recordCount(), 3);
                }},
        KeyCase{"F2OnAReadOnlyTableIsTheControls",
                [](DbNavigatorKeysTest& t) {
                    // SetUp has already opened the table, so it is closed, made read-only and
                    // opened again.
                    t.formy.close();
                    t.formy.setReadOnly(true);
                    t.formy.open();
                },
                QKeyCombination(Qt::Key_F2), false,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.state(), DataSetState::Browse); }},
        KeyCase{"FocusOutsideTheAreaIsLeftAlone",
                [](DbNavigatorKeysTest& t) { t.outside->setFocus(); }, Qt::CTRL | Qt::Key_PageDown,
                false,
                [](DbNavigatorKeysTest& t) {
                    EXPECT_EQ(t.formy.recNo(), 0);
                    EXPECT_EQ(t.outside->keys, 1);
                }}),
    [](const auto& info) { return std::string(info.param.label); });

// The names stand in button order. The first tool tip, for example, must read "Pierwszy wpis
// (Ctrl+Home)", while hint() goes on returning the text without the key. Switching the hints off
// removes the key names with them.
TEST_F(DbNavigatorKeysTest, HintsNameTheKeysAfterTheirOwnText) {
    const char* keys[] = {"Ctrl+Home",   "Ctrl+PgUp", "Ctrl+PgDown", "Ctrl+End", "Ctrl+N",
                          "Ctrl+Delete", "F2",        "Ctrl+S",      "Esc",      "F5"};
    navigator.setHints({"Pierwszy wpis", "Poprzedni wpis", QString::fromUtf8("Następny wpis"),
                        "Ostatni wpis", "Dodaj wpis", QString::fromUtf8("Usuń wpis"), "Edytuj wpis",
                        QString::fromUtf8("Zatwierdź zmiany"), "Cofnij zmiany",
                        QString::fromUtf8("Odświerz dane")});
    for (int i = 0; i < navigatorButtonCount; ++i) {
        NavigatorButton b = NavigatorButton(i);
        EXPECT_EQ(navigator.button(b)->toolTip(),
                  navigator.hint(b) + " (" + QString::fromLatin1(keys[i]) + ")");
    }
    EXPECT_EQ(navigator.hint(NavigatorButton::Next), QString::fromUtf8("Następny wpis"))
        << "the hint itself stays as it was given";
    navigator.setShowHints(false);
    EXPECT_EQ(navigator.button(NavigatorButton::Next)->toolTip(), "");
}

// The kinds of control a keeper works in, each in the keys' area of one
// navigator that shows every button, on the middle one of three rows.
class KeysInControlsTest : public DbNavigatorKeysTest {
protected:
    void SetUp() override {
        DbNavigatorKeysTest::SetUp();
        // Two words give the word-wise keys a boundary to stop at. The table was opened by the
        // base fixture and has to read the row again, while the query is opened only afterwards.
        test_support::runAsAdmin(
            "UPDATE www.ects_formy_zajec SET forma = 'ćwiczenia audytoryjne' WHERE id = 2");
        formy.refresh();
        query.open();
        list.setDataSet(&query);
        area->setGeometry(0, 0, 600, 300);
        navigator.move(0, 270);
        line.setParent(area);
        line.setGeometry(0, 30, 200, 21);
        memo.setParent(area);
        memo.setGeometry(0, 60, 200, 80);
        lookup.setParent(area);
        lookup.setGeometry(210, 30, 150, 21);
        lookup.setListSource(&list);
        lookup.setKeyField("forma_a");
        lookup.setListFields({"forma"});
        check.setParent(area);
        check.setGeometry(210, 60, 150, 20);
        grid.setParent(area);
        grid.setGeometry(0, 150, 300, 110);
        grid.addColumn("forma", {}, 200);
        grid.setReadOnly(true);
        // Binds the four field controls alike to the text column. The lookup is given its own
        // field just below, and the grid, which has columns instead of a single field, is bound
        // separately.
        for (platform::ui::FieldControl* c :
             std::initializer_list<platform::ui::FieldControl*>{&line, &memo, &lookup, &check}) {
            c->setFieldName("forma");
            c->setDataSource(&source);
        }
        lookup.setFieldName("forma_a");
        lookup.setDataSource(&source);
        grid.setDataSource(&source);
        for (QWidget* w : std::initializer_list<QWidget*>{&line, &memo, &lookup, &check, &grid}) {
            // A child given to a parent that is already on screen stays hidden until it is shown
            // itself, and a hidden control could not take the focus.
            w->show();
            w->installEventFilter(&keysReaching);
        }
        for (int i = 0; i < navigatorButtonCount; ++i)
            QObject::connect(navigator.button(NavigatorButton(i)), &QToolButton::clicked,
                             [this, i] { clicked.push_back(NavigatorButton(i)); });
        formy.moveTo(1);
    }
    void TearDown() override {
        for (QWidget* w : std::initializer_list<QWidget*>{&line, &memo, &lookup, &check, &grid})
            w->setParent(nullptr);
        DbNavigatorKeysTest::TearDown();
    }

    // Counts the key presses that reach the control, not counting Ctrl.
    struct KeyPresses : QObject {
        int count = 0;
        // An event filter sees a key before the control does. Returning false passes the event on,
        // so counting does not disturb the control. The ShortcutOverride event that Qt sends ahead
        // of a key press has another type and is not counted.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control)
                ++count;
            return false;
        }
    };

public:
    platform::ui::DbEdit line;
    platform::ui::DbMemo memo;
    platform::ui::DbLookupCombo lookup;
    platform::ui::DbCheckBox check;
    platform::ui::DbGrid grid;
    DataSource list;
    KeyPresses keysReaching;
    std::vector<NavigatorButton> clicked;
};

// A text box's text with its cursor as "|".
QString withCursor(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return QString(line->text()).insert(line->cursorPosition(), '|');
    auto* memo = static_cast<QPlainTextEdit*>(box);
    return memo->toPlainText().insert(memo->textCursor().position(), '|');
}

// The values are used as indexes into controlNames, into the outcomes of each key and into the
// array of widgets in the test, so all four must keep the same order.
enum Control { Line, Memo, Lookup, Check, Grid };
const char* const controlNames[] = {"Line", "Memo", "Lookup", "Check", "Grid"};

// What a key does in each kind of control: "button:X" when navigator button
// X takes it; otherwise the control has it, and a text box then shows the
// text given, its cursor as "|" (it starts as "ćwiczenia |audytoryjne").
struct KeyInControls {
    const char* name;
    QKeyCombination key;
    bool editing; // pressed while the row is being edited
    std::array<const char*, 5> outcome;
};

// Marks a key that the control keeps but that has no text to compare. It is used only in the
// columns for Lookup, Check and Grid; a text box needs its expected text instead.
constexpr const char* own = "";
// Keys that move or delete in text stay with the line and the memo even where a button has the
// same key: Ctrl+Delete there removes a word, while elsewhere it presses Delete. The grid keeps
// Ctrl+Home and Ctrl+End, which the lookup and the check box leave to the navigator. Ctrl+S and
// Esc are pressed during an edit, since Post and Cancel are off while browsing.
const KeyInControls keysInControls[] = {
    {"CtrlDelete",
     Qt::CTRL | Qt::Key_Delete,
     false,
     {"ćwiczenia |", "ćwiczenia |", "button:Delete", "button:Delete", "button:Delete"}},
    {"CtrlBackspace",
     Qt::CTRL | Qt::Key_Backspace,
     false,
     {"|audytoryjne", "|audytoryjne", own, own, own}},
    {"CtrlLeft",
     Qt::CTRL | Qt::Key_Left,
     false,
     {"|ćwiczenia audytoryjne", "|ćwiczenia audytoryjne", own, own, own}},
    {"CtrlRight",
     Qt::CTRL | Qt::Key_Right,
     false,
     {"ćwiczenia audytoryjne|", "ćwiczenia audytoryjne|", own, own, own}},
    {"Home",
     QKeyCombination(Qt::Key_Home),
     false,
     {"|ćwiczenia audytoryjne", "|ćwiczenia audytoryjne", own, own, own}},
    {"End",
     QKeyCombination(Qt::Key_End),
     false,
     {"ćwiczenia audytoryjne|", "ćwiczenia audytoryjne|", own, own, own}},
    {"CtrlHome",
     Qt::CTRL | Qt::Key_Home,
     false,
     {"|ćwiczenia audytoryjne", "|ćwiczenia audytoryjne", "button:First", "button:First", own}},
    {"CtrlEnd",
     Qt::CTRL | Qt::Key_End,
     false,
     {"ćwiczenia audytoryjne|", "ćwiczenia audytoryjne|", "button:Last", "button:Last", own}},
    {"Delete",
     QKeyCombination(Qt::Key_Delete),
     false,
     {"ćwiczenia |udytoryjne", "ćwiczenia |udytoryjne", own, own, own}},
    {"Backspace",
     QKeyCombination(Qt::Key_Backspace),
     false,
     {"ćwiczenia|audytoryjne", "ćwiczenia|audytoryjne", own, own, own}},
    // One line is no page: nothing moves, but the keys are the box's.
    {"PgUp",
     QKeyCombination(Qt::Key_PageUp),
     false,
     {"ćwiczenia |audytoryjne", "ćwiczenia |audytoryjne", own, own, own}},
    {"PgDown",
     QKeyCombination(Qt::Key_PageDown),
     false,
     {"ćwiczenia |audytoryjne", "ćwiczenia |audytoryjne", own, own, own}},
    {"F2",
     QKeyCombination(Qt::Key_F2),
     false,
     {"button:Edit", "button:Edit", "button:Edit", "button:Edit", "button:Edit"}},
    {"CtrlS",
     Qt::CTRL | Qt::Key_S,
     true,
     {"button:Post", "button:Post", "button:Post", "button:Post", "button:Post"}},
    {"Esc",
     QKeyCombination(Qt::Key_Escape),
     true,
     {"button:Cancel", "button:Cancel", "button:Cancel", "button:Cancel", "button:Cancel"}},
    {"CtrlN",
     Qt::CTRL | Qt::Key_N,
     false,
     {"button:Insert", "button:Insert", "button:Insert", "button:Insert", "button:Insert"}},
    {"CtrlPgUp",
     Qt::CTRL | Qt::Key_PageUp,
     false,
     {"button:Prior", "button:Prior", "button:Prior", "button:Prior", "button:Prior"}},
    {"CtrlPgDown",
     Qt::CTRL | Qt::Key_PageDown,
     false,
     {"button:Next", "button:Next", "button:Next", "button:Next", "button:Next"}},
    {"F5",
     QKeyCombination(Qt::Key_F5),
     false,
     {"button:Refresh", "button:Refresh", "button:Refresh", "button:Refresh", "button:Refresh"}},
};

// Indexed by NavigatorButton, so the order must match it. The spelling must match what follows
// "button:" in the outcomes above.
const char* const buttonNames[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                   "Delete", "Edit",  "Post", "Cancel", "Refresh"};

class KeyInControlTest : public KeysInControlsTest,
                         public ::testing::WithParamInterface<Control> {};

// Runs the whole key table in one control, on one set of rows. Each round first undoes what the
// last key left behind, so the keys do not depend on one another, and the end of the test checks
// that the server's rows came through unchanged.
TEST_P(KeyInControlTest, TheControlKeepsTheKeysItUsesTheNavigatorTakesTheRest) {
    const Control c = GetParam();
    QWidget* control = std::array<QWidget*, 5>{&line, &memo, &lookup, &check, &grid}[c];
    // Delete asks; declined, every key starts from the same rows.
    answer = Application::Button::Cancel;
    for (const KeyInControls& k : keysInControls) {
        SCOPED_TRACE(k.name);
        // The last key may have left an edit or an insert open, as Ctrl+N does.
        if (formy.state() != DataSetState::Browse)
            formy.cancel();
        formy.moveTo(1);
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        // Placed after the focus has been set, so that nothing done on gaining it can shift the
        // start. "ćwiczenia" and the space make 10 characters, which puts the cursor just before
        // the second word.
        line.setCursorPosition(10);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(10);
        // textCursor() returns a copy, so the moved cursor has to be given back to the memo to
        // take effect.
        memo.setTextCursor(cursor);
        ASSERT_EQ(withCursor(&line), QString::fromUtf8("ćwiczenia |audytoryjne"));
        if (k.editing)
            formy.edit();
        // Cleared right before the key, so that only its own traces are judged.
        keysReaching.count = 0;
        clicked.clear();
        shown.clear();
        press(k.key);

        const std::string outcome = k.outcome[c];
        // True when the outcome starts with "button:". The prefix is 7 characters long, so
        // substr(7) leaves the button's name.
        if (outcome.rfind("button:", 0) == 0) {
            ASSERT_EQ(clicked.size(), 1u) << "taken by a button";
            EXPECT_EQ(buttonNames[int(clicked[0])], outcome.substr(7));
            EXPECT_EQ(keysReaching.count, 0) << "the control did not have it too";
            continue;
        }
        // The message reads clicked[0], which exists only when the check fails. GoogleTest
        // evaluates the streamed text only on failure, so the empty vector is not indexed.
        EXPECT_TRUE(clicked.empty())
            << "no button took it, as " << buttonNames[int(clicked[0])] << " did";
        EXPECT_EQ(keysReaching.count, 1) << "the control had it";
        EXPECT_TRUE(shown.empty()) << "nothing asked";
        if (c == Line || c == Memo) {
            EXPECT_EQ(withCursor(control).toStdString(), outcome);
            // What the box did to its text is written into the row, as typing is.
            const std::string text = QString::fromStdString(outcome).remove('|').toStdString();
            EXPECT_EQ(formy.field("forma").asText(), text);
            // A changed text puts the row into edit state and a mere cursor move does not:
            // Ctrl+Delete leaves "ćwiczenia " and Edit, Home leaves Browse. This holds for keys
            // pressed while browsing, as are those in the table that a text box keeps.
            EXPECT_EQ(formy.state(),
                      text == "ćwiczenia audytoryjne" ? DataSetState::Browse : DataSetState::Edit);
        }
    }
    if (formy.state() != DataSetState::Browse)
        formy.cancel();
    // Reads the rows again, so the count is the server's and not what the table remembers. The
    // Ctrl+S round did post, but with no field changed, so the stored texts must be the ones from
    // SetUp.
    formy.refresh();
    EXPECT_EQ(formy.recordCount(), 3) << "nothing was deleted or added";
    EXPECT_EQ(test_support::queryValue("SELECT GROUP_CONCAT(forma ORDER BY id) FROM "
                                       "www.ects_formy_zajec"),
              "wykład,ćwiczenia audytoryjne,laboratorium")
        << "nor stored";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyInControlTest, ::testing::Values(Line, Memo, Lookup, Check, Grid),
                         [](const auto& info) { return std::string(controlNames[info.param]); });

// A text box keeps its keys even when it may not be typed into: a key
// meant for its text never acts on the row.
TEST_F(KeysInControlsTest, AReadOnlyTextBoxKeepsItsKeysToo) {
    line.setReadOnly(true);
    line.setFocus();
    press(Qt::CTRL | Qt::Key_Delete);
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(shown.empty()) << "nothing asked";
    EXPECT_EQ(formy.recordCount(), 3);
    EXPECT_EQ(line.text(), QString::fromUtf8("ćwiczenia audytoryjne"));
}

} // namespace

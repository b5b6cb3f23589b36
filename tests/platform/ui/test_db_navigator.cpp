#include "platform/ui/db_navigator.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_edit.h"
#include "tests/platform/ui/data_controls_fixture.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <ostream>

using namespace platform::db;
using platform::ui::Application;
using platform::ui::DbNavigator;
using platform::ui::NavigatorButton;
using platform::ui::navigatorButtonCount;

namespace {

constexpr const char* threeForms =
    "INSERT INTO www.ects_formy_zajec (id, forma, forma_a) VALUES"
    " (1, 'wykład', 'lecture'), (2, 'ćwiczenia', 'classes'), (3, 'laboratorium', 'laboratory')";

// The enabled buttons, written as their first letters in button order:
// First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh
// become "FPNLIDEPCR"; a disabled button is a dot.
std::string enabledButtons(const DbNavigator& navigator) {
    const char* letters = "FPNLIDEPCR";
    std::string shown;
    for (int i = 0; i < navigatorButtonCount; ++i)
        shown += navigator.button(NavigatorButton(i))->isEnabled() ? letters[i] : '.';
    return shown;
}

class DbNavigatorTest : public test_support::DataControlsTest {
public:
    void openForms() { openTable(formy, "ects_formy_zajec"); }

    Table formy;
    Query query;
    DataSource source;
    DbNavigator navigator;

protected:
    void SetUp() override {
        DataControlsTest::SetUp();
        test_support::resetDatabases(threeForms);
        query.setConnection(&www);
        query.setSql("SELECT * FROM ects_formy_zajec ORDER BY id");
        source.setDataSet(&formy);
        navigator.setDataSource(&source);
    }

    void click(NavigatorButton which) {
        QToolButton* button = navigator.button(which);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

struct StateCase {
    const char* label;
    std::function<void(DbNavigatorTest&)> arrange;
    const char* enabled;
};

std::ostream& operator<<(std::ostream& os, const StateCase& c) { return os << c.label; }

class DbNavigatorStateTest : public DbNavigatorTest,
                             public ::testing::WithParamInterface<StateCase> {};

TEST_P(DbNavigatorStateTest, EnablesWhatMakesSenseForStateAndPosition) {
    GetParam().arrange(*this);
    EXPECT_EQ(enabledButtons(navigator), GetParam().enabled);
}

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
                                    t.formy.moveTo(2);
                                    t.formy.moveTo(0);
                                },
                                "..NLIDE..R"},
                      StateCase{"editing",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    t.formy.edit();
                                },
                                "FPNLID.PCR"},
                      StateCase{"inserting",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    t.formy.insert();
                                },
                                "FPNLID.PCR"},
                      StateCase{"posted",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.edit();
                                    t.formy.field("forma").setText("x");
                                    t.formy.post();
                                },
                                "..NLIDE..R"},
                      StateCase{"emptyTable",
                                [](DbNavigatorTest& t) {
                                    test_support::runAsAdmin("DELETE FROM www.ects_formy_zajec");
                                    t.openForms();
                                },
                                "....I.E..R"},
                      StateCase{"insertingIntoAnEmptyTable",
                                [](DbNavigatorTest& t) {
                                    test_support::runAsAdmin("DELETE FROM www.ects_formy_zajec");
                                    t.openForms();
                                    t.formy.insert();
                                },
                                "....I..PCR"},
                      StateCase{"readOnlyQuery",
                                [](DbNavigatorTest& t) {
                                    t.source.setDataSet(&t.query);
                                    t.query.open();
                                    t.query.next();
                                },
                                "FPNL......"},
                      StateCase{"readOnlyTable",
                                [](DbNavigatorTest& t) {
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
                                    t.source.setReadOnly(true);
                                },
                                "FPNL.....R"},
                      StateCase{"readOnlySourceInsertKept",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.navigator.setInsertWhileReadOnly(true);
                                    t.source.setReadOnly(true);
                                },
                                "..NLI....R"},
                      StateCase{"readOnlySourceWhileEditing",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.edit();
                                    t.source.setReadOnly(true);
                                },
                                "..NL....CR"},
                      StateCase{"writableAgain",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.source.setReadOnly(true);
                                    t.source.setReadOnly(false);
                                },
                                "..NLIDE..R"},
                      StateCase{"closedAgain",
                                [](DbNavigatorTest& t) {
                                    t.openForms();
                                    t.formy.next();
                                    t.formy.close();
                                },
                                ".........."}),
    [](const auto& info) { return std::string(info.param.label); });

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
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 2"),
              "ćwiczenia audytoryjne");

    click(NavigatorButton::Insert);
    EXPECT_EQ(formy.state(), DataSetState::Insert);
    click(NavigatorButton::Cancel);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(formy.recordCount(), 3);

    test_support::runAsAdmin(
        "INSERT INTO www.ects_formy_zajec (id, forma) VALUES (4, 'seminarium')");
    click(NavigatorButton::Refresh);
    EXPECT_EQ(formy.recordCount(), 4);
    EXPECT_EQ(formy.field("id").asInteger(), 2) << "refresh stays on the row";
}

TEST_F(DbNavigatorTest, DeleteAsksFirstAndDeletesOnlyOnOk) {
    openForms();
    navigator.show();
    formy.next();

    answer = Application::Button::Cancel;
    click(NavigatorButton::Delete);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, app->title());
    EXPECT_EQ(shown[0].text, "Delete record?");
    EXPECT_EQ(shown[0].icon, Application::Icon::Question);
    EXPECT_EQ(shown[0].buttons, Application::Buttons::OkCancel);
    EXPECT_EQ(formy.recordCount(), 3);
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3");

    answer = Application::Button::Ok;
    click(NavigatorButton::Delete);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(formy.recordCount(), 2);
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec WHERE id = 2"),
              "0");
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "2");
}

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
    EXPECT_FALSE(navigator.button(NavigatorButton::Post)->isDown());

    click(NavigatorButton::Cancel);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(shown.size(), 1u);
}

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
        QHelpEvent rest(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &rest);
        EXPECT_TRUE(QToolTip::isVisible()) << i;
        EXPECT_EQ(QToolTip::text(), hints[i]);
        QToolTip::hideText();
    }

    navigator.setShowHints(false);
    QToolButton* first = navigator.button(NavigatorButton::First);
    QHelpEvent rest(QEvent::ToolTip, first->rect().center(),
                    first->mapToGlobal(first->rect().center()));
    QApplication::sendEvent(first, &rest);
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == hints[0]);
    EXPECT_EQ(first->toolTip(), "");
    navigator.setShowHints(true);
    navigator.setHint(NavigatorButton::First, "Na początek");
    EXPECT_EQ(first->toolTip(), QString::fromUtf8("Na początek"));
}

TEST_F(DbNavigatorTest, TheVisibleButtonsShareTheWidth) {
    navigator.setVisibleButtons({NavigatorButton::Insert, NavigatorButton::Delete,
                                 NavigatorButton::Edit, NavigatorButton::Post,
                                 NavigatorButton::Cancel, NavigatorButton::Refresh});
    navigator.setFlat(true);
    navigator.resize(348, 18);
    navigator.show();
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
    EXPECT_EQ(total, 348);
    EXPECT_LE(*std::max_element(widths.begin(), widths.end()) -
                  *std::min_element(widths.begin(), widths.end()),
              1);
}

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
        if (event->key() != Qt::Key_Control)
            ++keys;
        event->accept();
    }
};

// The navigator and a control in the keys' area, a second control outside
// it, all in one active window.
class DbNavigatorKeysTest : public DbNavigatorTest {
protected:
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
    void TearDown() override {
        navigator.setParent(nullptr);
        DbNavigatorTest::TearDown();
    }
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

void nothing(DbNavigatorKeysTest&) {}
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
                    test_support::runAsAdmin(
                        "INSERT INTO www.ects_formy_zajec (id, forma) VALUES (4, 'seminarium')");
                },
                QKeyCombination(Qt::Key_F5), true,
                [](DbNavigatorKeysTest& t) { EXPECT_EQ(t.formy.recordCount(), 4); }},
        KeyCase{"CtrlDeleteAsksAndDeletesOnOk", nothing, Qt::CTRL | Qt::Key_Delete, true,
                [](DbNavigatorKeysTest& t) {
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
                    EXPECT_TRUE(t.shown.empty());
                    EXPECT_EQ(t.formy.recordCount(), 3);
                }},
        KeyCase{"F2OnAReadOnlyTableIsTheControls",
                [](DbNavigatorKeysTest& t) {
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

TEST_F(DbNavigatorKeysTest, ATextBoxKeepsTheKeysItClaims) {
    platform::ui::DbEdit edit(area);
    edit.move(60, 0);
    edit.setDataSource(&source);
    edit.setFieldName("forma");
    edit.show();
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());
    press(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(formy.recNo(), 1) << "a key the box has no use for goes to the navigator";
    press(Qt::CTRL | Qt::Key_End);
    EXPECT_EQ(formy.recNo(), 1) << "Ctrl+End is the box's";
    press(Qt::CTRL | Qt::Key_Home);
    EXPECT_EQ(formy.recNo(), 1) << "Ctrl+Home is the box's";
    answer = Application::Button::Cancel;
    press(Qt::CTRL | Qt::Key_Delete);
    EXPECT_EQ(shown.size(), 1u) << "Ctrl+Delete, which the box does not claim, asks";
    EXPECT_EQ(formy.recordCount(), 3);
    edit.setParent(nullptr);
}

} // namespace

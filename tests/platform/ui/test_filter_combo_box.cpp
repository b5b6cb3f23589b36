/*
 * Checks an editable combo box that completes typed text to the first item starting with it and
 * raises changed when the user, not the code, alters the text. Real key presses and mouse clicks
 * go to a shown, focused box; its text, its selected tail and a signal spy are then compared with
 * what is expected. Typing is covered by a table of cases run by one parameterised test, the rest
 * by separate tests.
 */
#include "platform/ui/filter_combo_box.h"

#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"
#include "tests/support/application_environment.h"
#include "tests/platform/ui/qt_printers.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using platform::ui::FilterComboBox;

namespace {

class FilterComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: three items start with the same word in different case, so the
        // earliest match decides a completion, and the mouse tests pick by row number.
        box.addItems({"Wydział Fizyki", "Instytut Informatyki", "instytut Chemii",
                      "Instytut Matematyki", ""});
        box.setText("");
        box.show();
        box.setFocus();
    }

    // One key per character, as typed.
    void type(const QString& text) { test_support::typeKeys(&box, text); }
    void backspace() { QTest::keyClick(&box, Qt::Key_Backspace); }

    QString selected() const { return box.lineEdit()->selectedText(); }

    FilterComboBox box;
    // Declared after box because it is built from its address. It listens before SetUp runs, so it
    // would also record a change raised while the items are added and the text is set there.
    QSignalSpy changes{&box, &FilterComboBox::changed};
};

// What the box shows after each step of typing, and whether that step
// raised a change.
struct Step {
    const char* keys; // "\b" is Backspace
    const char* text;
    const char* selection;
    bool changed;
};

struct TypingCase {
    const char* label;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& os, const TypingCase& c) { return os << c.label; }

class FilterComboBoxTypingTest : public FilterComboBoxTest,
                                 public ::testing::WithParamInterface<TypingCase> {};

TEST_P(FilterComboBoxTypingTest, CompletesAndReportsChanges) {
    int step = 0;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << step++ << " keys \"" << s.keys << '"');
        changes.clear();
        // Decoding first makes each letter one key: ł is two bytes in UTF-8 but one QChar.
        for (QChar key : QString::fromUtf8(s.keys)) {
            if (key == '\b')
                backspace();
            else
                type(key);
        }
        EXPECT_EQ(box.currentText(), QString::fromUtf8(s.text));
        EXPECT_EQ(selected(), QString::fromUtf8(s.selection));
        EXPECT_EQ(changes.count() > 0, s.changed);
    }
}

// In the first case i completes to Instytut Informatyki with the 19 characters after it selected.
// N types over the selection and still fits the same item whatever its case, so the text stays
// equal and no change is raised; only the c of the third step leads to another item. Backspace
// after "in" deletes the selected tail and the n with it, leaving I, which is not completed again.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterComboBoxTypingTest,
    ::testing::Values(TypingCase{"completesToTheFirstItemInItsOwnCase",
                                 {{"i", "Instytut Informatyki", "nstytut Informatyki", true},
                                  {"N", "Instytut Informatyki", "stytut Informatyki", false},
                                  {"stytut c", "instytut Chemii", "hemii", true},
                                  {"hemii", "instytut Chemii", "", false}}},
                      TypingCase{"aCharacterMatchingNoItemIsAdded",
                                 {{"x", "x", "", true}, {"y", "xy", "", true}}},
                      TypingCase{"typingPastAnItemLeavesIt",
                                 {{"Wydział Fizyki", "Wydział Fizyki", "", true},
                                  {"!", "Wydział Fizyki!", "", true}}},
                      TypingCase{"backspaceRemovesTheCompletionWithACharacter",
                                 {{"in", "Instytut Informatyki", "stytut Informatyki", true},
                                  {"\b", "I", "", true},
                                  {"\b", "", "", true},
                                  {"\b", "", "", false},
                                  {"i", "Instytut Informatyki", "nstytut Informatyki", true}}},
                      TypingCase{"backspaceRemovesATypedCharacter",
                                 {{"qw", "qw", "", true}, {"\b", "q", "", true}}},
                      TypingCase{"completionToAnotherItemAfterRemoving",
                                 {{"instytut m", "Instytut Matematyki", "atematyki", true},
                                  {"\b", "Instytut ", "", true},
                                  {"m", "Instytut Matematyki", "atematyki", true}}}),
    [](const auto& info) { return std::string(info.param.label); });

// Covers text that is an item, text that is none, the index, and items coming and going, down to
// an emptied and refilled box.
TEST_F(FilterComboBoxTest, NothingDoneFromCodeReportsAChange) {
    box.setText("Instytut Informatyki");
    box.setEditText("abc");
    box.setCurrentIndex(2);
    box.addItem("Katedra");
    box.insertItem(0, "Zakład");
    box.removeItem(0);
    box.clear();
    box.addItems({"", "1", "2"});
    box.setText("");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(box.currentText(), "");
}

TEST_F(FilterComboBoxTest, PickingFromTheListReportsAChange) {
    box.showPopup();
    QAbstractItemView* list = box.view();
    // The popup is opened first so that the rows are laid out. The rectangle is in the viewport's
    // coordinates, which is why the click goes to the viewport and not to the list.
    QRect item = list->visualRect(list->model()->index(3, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(box.currentText(), "Instytut Matematyki");
    EXPECT_EQ(changes.count(), 1);

    box.showPopup();
    item = list->visualRect(list->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(box.currentText(), "") << "the empty item clears the filter";
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(FilterComboBoxTest, ACompletionToTheItemLastPickedIsNoChange) {
    box.showPopup();
    QAbstractItemView* list = box.view();
    QRect item = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(box.currentText(), "Instytut Informatyki");
    ASSERT_EQ(changes.count(), 1);

    // With everything selected, the next key replaces the text instead of being added to it.
    box.lineEdit()->selectAll();
    type("I");
    EXPECT_EQ(box.currentText(), "Instytut Informatyki");
    EXPECT_EQ(changes.count(), 1) << "completed to the item picked";

    box.lineEdit()->selectAll();
    type("W");
    EXPECT_EQ(box.currentText(), QString::fromUtf8("Wydział Fizyki"));
    EXPECT_EQ(changes.count(), 2) << "another item than the one last selected";
    box.lineEdit()->selectAll();
    type("W");
    EXPECT_EQ(changes.count(), 2) << "the same item again";
}

TEST_F(FilterComboBoxTest, AnErrorOfTheChangeHandlerIsShownAndTypingGoesOn) {
    using platform::ui::Application;
    std::vector<QString> errors;
    Application::instance()->setMessageBoxRecorder(
        [&](const QString&, const QString& text, Application::Icon, Application::Buttons) {
            errors.push_back(text);
            return Application::Button::Ok;
        });
    platform::ui::onAction(&box, &FilterComboBox::changed, &box,
                           [] { throw std::runtime_error("Lost connection"); });

    type("x");
    type("y");
    // The recorder holds a reference to the local errors, so it is removed before that goes out of
    // scope.
    Application::instance()->setMessageBoxRecorder({});
    // One box for each key, with a full stop added to the exception's words. The second box shows
    // that the first failure did not cut the handler off.
    EXPECT_EQ(errors, (std::vector<QString>{"Lost connection.", "Lost connection."}));
    EXPECT_EQ(box.currentText(), "xy");
}

TEST_F(FilterComboBoxTest, ItemsStayInTheOrderAdded) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items, (QStringList{"Wydział Fizyki", "Instytut Informatyki", "instytut Chemii",
                                  "Instytut Matematyki", ""}));
    EXPECT_TRUE(box.isEditable());
    type("z");
    // Return in an editable QComboBox inserts the text as an item by default, hence this key.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.count(), 5) << "typed text is never added as an item";
}

} // namespace

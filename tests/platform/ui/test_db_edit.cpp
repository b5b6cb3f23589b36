/*
 * Checks single-line and multi-line text boxes bound to a database field, in both directions. A
 * move or a change in code travels from the dataset through the data source to the box; a
 * keystroke travels back, puts the row into edit state and reaches the server when the row is
 * posted, by post() or by a move. Much of the care goes to the moments when the two meet: typing
 * while another box follows, typing while a move is being reported, and boxes that must refuse
 * input. Typing tests first show the window as active and focus the box.
 */
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/seed.h"

#include <QLineEdit>
#include <QScrollBar>

using namespace platform::db;
using platform::ui::DbEdit;
using platform::ui::DbMemo;
namespace seed = test_support::seed;

namespace {

class DbEditTest : public test_support::DataControlsTest {
protected:
    void SetUp() override {
        DataControlsTest::SetUp();
        // The third row has NULL in the shown column, for the check that it reads as an empty
        // text. The memo tests use the two-line text of the other table.
        test_support::resetDatabases(
            seed::ects_formy_zajec(
                {{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}, {3, nullptr, "seminar"}}) +
            seed::ects_opis({"id_opisu", "nazwa", "cele"},
                            {{1, "Bazy danych", "Cel pierwszy\nCel drugi"}}));
        // Bound before the table is opened, so each test starts with a disabled, empty box and
        // opens the table when it needs to.
        source.setDataSet(&formy);
        edit.setDataSource(&source);
        edit.setFieldName("forma");
    }

    Table formy;
    DataSource source;
    DbEdit edit;
};

TEST_F(DbEditTest, ShowsTheFieldOfTheCurrentRowAndFollowsEveryMove) {
    EXPECT_FALSE(edit.isEnabled()) << "nothing to show while the dataset is closed";
    EXPECT_EQ(edit.text(), "");

    openTable(formy, "ects_formy_zajec");
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), QString::fromUtf8("wykład"));
    formy.next();
    EXPECT_EQ(edit.text(), QString::fromUtf8("ćwiczenia"));
    formy.last();
    EXPECT_EQ(edit.text(), "") << "NULL shows as an empty text";

    formy.first();
    formy.edit();
    formy.field("forma").setText("zmienione z kodu");
    EXPECT_EQ(edit.text(), "zmienione z kodu");
    // Cancelling drops the value set in code, and the box has to follow back to the stored one.
    formy.cancel();
    EXPECT_EQ(edit.text(), QString::fromUtf8("wykład"));

    formy.close();
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(edit.isEnabled());
}

TEST_F(DbEditTest, ALongValueShowsItsBeginningUnlessTheBoxIsBeingTypedIn) {
    openTable(formy, "ects_formy_zajec");
    // Narrow on purpose, so that the cursor position decides which part of the text can be seen.
    edit.resize(40, 21);
    QLineEdit elsewhere;
    // Takes the focus away from the box under test before the move.
    test_support::showActive(elsewhere);
    formy.next();
    EXPECT_EQ(edit.cursorPosition(), 0) << "not focused: from the start";
    test_support::showActive(edit);
    edit.setFocus();
    formy.first();
    EXPECT_EQ(edit.cursorPosition(), edit.text().size()) << "focused: ready to type on";
}

TEST_F(DbEditTest, TypingEntersEditStateAndPostStoresTheTextByteForByte) {
    openTable(formy, "ects_formy_zajec");
    test_support::showActive(edit);
    edit.setFocus();
    // With everything selected, the first letter typed replaces the old value instead of joining
    // it.
    edit.selectAll();

    test_support::typeKeys(&edit, QString::fromUtf8("Ł"));
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    EXPECT_EQ(formy.field("forma").asText(), "Ł") << "each keystroke reaches the field";

    const std::string typed = "Łódź — żółć gęślą jaźń";
    // The first letter is already in the box, so only the rest is typed.
    test_support::typeKeys(&edit, QString::fromUtf8(typed).mid(1));
    EXPECT_EQ(edit.text(), QString::fromUtf8(typed));
    formy.post();
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
              typed);
    // The neighbouring row must be untouched: only the current row is written.
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 2"),
              "ćwiczenia");
}

TEST_F(DbEditTest, TextBeingTypedIsNotReReadWhileAnotherEditFollowsIt) {
    DbEdit other;
    other.setDataSource(&source);
    other.setFieldName("forma");
    openTable(formy, "ects_formy_zajec");
    test_support::showActive(edit);
    edit.setFocus();
    edit.setCursorPosition(3); // "wyk|ład"

    test_support::typeKeys(&edit, "XY");
    EXPECT_EQ(edit.text(), QString::fromUtf8("wykXYład"));
    // Two letters typed at position 3 leave the cursor at 5. Had the box reloaded its text from
    // the field after a keystroke, the cursor could have jumped and the next letter landed
    // elsewhere.
    EXPECT_EQ(edit.cursorPosition(), 5) << "the cursor stays where the typing goes on";
    EXPECT_EQ(other.text(), QString::fromUtf8("wykXYład"));

    // Deletes the Y just before the cursor, so "wykXYład" becomes "wykXład" in the field and in
    // the other box.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(formy.field("forma").asText(), "wykXład");
    EXPECT_EQ(other.text(), QString::fromUtf8("wykXład"));

    formy.next();
    EXPECT_EQ(formy.state(), DataSetState::Browse) << "moving posts the typed change";
    EXPECT_EQ(edit.text(), QString::fromUtf8("ćwiczenia"));
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
              "wykXład");
}

// Text shown for one row is never written into another: while a move is
// being reported, an earlier listener runs an event loop (a message box,
// say) in which the user types into a box not yet showing the new row.
TEST_F(DbEditTest, TypingIntoABoxStillShowingTheFormerRowWritesNothing) {
    // Stands in for a listener that lets the user type in the middle of a move. It is told of the
    // new row before the box is, so its keystroke arrives while the box still shows the old text.
    struct TypesDuringTheMove : DataLink {
        DbEdit* box = nullptr;
        bool armed = false;
        bool isDetailLink() const override { return true; } // heard before the box
        void dataChanged(Field* field) override {
            // A null field means that more than a single field changed, as on a move; reports
            // about one field are ignored.
            if (field || !armed)
                return;
            // Cleared before typing, so that a report set off by the keystroke cannot type a
            // second time.
            armed = false;
            test_support::typeKeys(box, "X");
        }
    } typist;
    typist.box = &edit;
    typist.setDataSource(&source);
    openTable(formy, "ects_formy_zajec");
    test_support::showActive(edit);
    edit.setFocus();
    edit.end(false);

    // Armed only now, since opening the table sends reports too and would have used up the single
    // keystroke.
    typist.armed = true;
    formy.next();
    EXPECT_EQ(formy.state(), DataSetState::Browse) << "nothing was written";
    EXPECT_EQ(formy.field("forma").asText(), "ćwiczenia");
    EXPECT_EQ(edit.text(), QString::fromUtf8("ćwiczenia")) << "the box shows the row it is on";
    // GROUP_CONCAT skips NULL, so the third row adds nothing and two names are expected.
    EXPECT_EQ(test_support::queryValue("SELECT GROUP_CONCAT(forma ORDER BY id) FROM"
                                       " www.ects_formy_zajec"),
              "wykład,ćwiczenia");

    // The same box accepts typing once it shows the current row, so the refusal lasts no longer
    // than the move.
    test_support::typeKeys(&edit, " X");
    EXPECT_EQ(formy.field("forma").asText(), "ćwiczenia X") << "typing into what is shown works";
}

TEST_F(DbEditTest, ReadOnlyDatasetCannotBeTypedInto) {
    Query query;
    query.setConnection(&www);
    query.setSql("SELECT id, forma FROM ects_formy_zajec ORDER BY id");
    query.open();
    // Swaps the dataset under a box that is already bound; the box picks up the query's first row
    // by itself.
    source.setDataSet(&query);
    EXPECT_EQ(edit.text(), QString::fromUtf8("wykład"));
    EXPECT_TRUE(edit.isReadOnly());

    test_support::showActive(edit);
    edit.setFocus();
    test_support::typeKeys(&edit, "abc");
    EXPECT_EQ(edit.text(), QString::fromUtf8("wykład"));
    EXPECT_EQ(query.state(), DataSetState::Browse);
}

TEST_F(DbEditTest, AReadOnlyDataSourceKeepsTheBoxesFromWritingUntilItIsWritableAgain) {
    openTable(formy, "ects_formy_zajec");
    Table opis;
    openTable(opis, "ects_opis");
    // A data source of its own for the memo, which lets the two be locked and released separately.
    DataSource opisSource(&opis);
    DbMemo memo;
    memo.setDataSource(&opisSource);
    memo.setFieldName("cele");
    source.setReadOnly(true);
    opisSource.setReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(memo.isReadOnly());

    // The casts give the list one element type, as the two boxes are of different classes.
    for (QWidget* box : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&memo)}) {
        test_support::showActive(*box);
        box->setFocus();
        test_support::typeKeys(box, "abc");
        // Deleting is tried besides typing, because it changes the text without entering a
        // character.
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    EXPECT_EQ(edit.text(), QString::fromUtf8("wykład"));
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("Cel pierwszy\nCel drugi"));
    // Browse state shows that the keys did not even start an edit, let alone store one.
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(opis.state(), DataSetState::Browse);

    source.setReadOnly(false);
    EXPECT_FALSE(edit.isReadOnly());
    test_support::showActive(edit);
    edit.setFocus();
    edit.end(false);
    test_support::typeKeys(&edit, "X");
    EXPECT_EQ(formy.field("forma").asText(), "wykładX");
    EXPECT_TRUE(memo.isReadOnly()) << "each data source keeps its own state";
}

TEST_F(DbEditTest, UnknownFieldShowsNothingAndTakesNoTyping) {
    openTable(formy, "ects_formy_zajec");
    // The table is open here, so it is the missing field alone that empties the box and makes it
    // read-only.
    edit.setFieldName("nie_ma");
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(DbEditTest, MemoShowsLinesUnwrappedAndStoresWhatIsTyped) {
    Table opis;
    // Declared between the table and the memo, so that on leaving the test the memo goes first and
    // the table last.
    DataSource opisSource(&opis);
    DbMemo memo;
    memo.setDataSource(&opisSource);
    memo.setFieldName("cele");
    EXPECT_FALSE(memo.isEnabled());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    openTable(opis, "ects_opis");
    EXPECT_EQ(memo.toPlainText(), "Cel pierwszy\nCel drugi");
    EXPECT_EQ(memo.document()->blockCount(), 2);

    test_support::showActive(memo);
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    // The line break alone must already start editing, before any letter is typed.
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(opis.state(), DataSetState::Edit);
    test_support::typeKeys(&memo, QString::fromUtf8("Cel trzeci — ćma"));
    opis.post();
    EXPECT_EQ(test_support::queryValue("SELECT cele FROM www.ects_opis WHERE id_opisu = 1"),
              "Cel pierwszy\nCel drugi\nCel trzeci — ćma");

    opis.edit();
    opis.field("cele").setText("z kodu");
    EXPECT_EQ(memo.toPlainText(), "z kodu");
    opis.cancel();
    // Cancelling returns to the text posted above, with its third line, and not to the one first
    // loaded.
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("Cel pierwszy\nCel drugi\nCel trzeci — ćma"));
}

} // namespace

/*
 * Drives a DbGrid with simulated keys and clicks over a test database and checks that the grid's
 * current row and the dataset's record stay the same one. The wiring runs from grid to DataSource
 * to dataset, and the grid takes its rows once the dataset is open. Typed text goes from a cell's
 * editor into the dataset's field, and on to the server when the row is left, so the editing tests
 * check both the field and the server's own copy. Error boxes are collected in `shown`, where the
 * tests count and read them. The last tests watch when a partly read list fetches the rest of its
 * rows.
 */
#include "platform/ui/db_grid.h"

#include "platform/db/database_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid_cell_context.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/seed.h"

#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <ostream>

using namespace platform::db;
using platform::ui::DbGrid;
using platform::ui::DbGridCellContext;
namespace seed = test_support::seed;

namespace {

// Three rows per table give a first, a middle and a last one. Form 3 has no English name, so one
// test types into an empty cell; description 2 is the one with `archiwalny` set to 1, and the null
// in description 3 lets the drawing test meet a row with no value there.
const std::string gridRows =
    seed::ects_formy_zajec(
        {{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}, {3, "laboratorium", nullptr}}) +
    seed::ects_opis({"id_opisu", "kod_przedmiotu", "nazwa", "sem", "punkty", "archiwalny"},
                    {{1, "BD", "Bazy danych", 3, 5, 0},
                     {2, "AR", "Archiwum", 1, 2, 1},
                     {3, "SK", "Sieci", 2, 4, nullptr}});

// Counts strong red alone. Text edges are blended with the background: half red over white is
// about (255, 128, 128) and fails on green, while pure (255, 0, 0) passes, as does a blend of
// three quarters red, (255, 64, 64).
bool reddish(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

// How many pixels of `rect` in `image` are drawn in red.
int redPixels(const QImage& image, const QRect& rect) {
    int count = 0;
    // bottom() and right() of a QRect are the last pixels inside it (top + height - 1), so <=
    // covers the whole rectangle and < would drop a row and a column.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += reddish(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// How many pixels of `rect` are much darker than the button face.
int darkPixels(const QImage& image, const QRect& rect) {
    // qGray folds the three channels into one value from 0 to 255: a light face such as (239, 239,
    // 239) gives 239 and is passed over, a black mark gives 0 and counts.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return count;
}

class DbGridTest : public test_support::DataControlsTest {
protected:
    void SetUp() override {
        DataControlsTest::SetUp();
        // Loaded again before each test, since some tests post changed rows or add new ones that
        // would shift the row numbers and texts the others expect.
        test_support::resetDatabases(gridRows);
    }

    // Over 300 descriptions, a list that reads their names first and the
    // rest of a row when needed; the grid shows the names and the aims.
    void partialList(Query& list) {
        // Gives ids 101 to 400, so once the list is ordered by id, row r (from 0) holds id 101 + r
        // with the texts n and c followed by r + 1: row 250 is id 351 with "n251" and "c251".
        test_support::runAsAdmin("INSERT INTO www.ects_opis (id_opisu, nazwa, cele)"
                                 " SELECT 100 + seq, CONCAT('n', seq), CONCAT('c', seq)"
                                 " FROM www.seq_1_to_300");
        list.setConnection(&www);
        // `cele` is left out of the columns read first, so it stays null in a row until that row
        // is completed; the tests use it to tell whole rows from partial ones.
        list.setFetchOnDemand({"id_opisu", "nazwa"});
        // The condition keeps out the seeded descriptions 1 to 3, which would otherwise come first
        // and move every row number by three.
        list.setTableRead({"ects_opis", {"id_opisu > 100"}, "id_opisu"});
        grid.addColumn("nazwa", {}, 100);
        grid.addColumn("cele", {}, 100);
        // The list is handed over closed. The caller opens it, after any set-up that must come
        // before the first rows are read, such as a larger font.
        source.setDataSet(&list);
        grid.setDataSource(&source);
    }

    // The dictionary window's grid: two columns over the teaching forms.
    void formsGrid() {
        grid.addColumn("forma", QString::fromUtf8("Forma prowadzenia zajęć"), 208);
        grid.addColumn("forma_a", QString::fromUtf8("Odpowiednik angielski"), 155);
        grid.setDataSource(&source);
        // The table is attached while closed and opened afterwards, so the grid fills in answer to
        // the opening.
        source.setDataSet(&formy);
        openTable(formy, "ects_formy_zajec");
        // The columns take 208 + 155 = 363 pixels of the 497, so cells of both are in view and a
        // click on their centre lands on them.
        grid.resize(497, 153);
    }

    // Asks the model for its display text and not the screen; a cell without a value comes back as
    // "", the same as an empty text.
    QString cell(int row, int column) const {
        return grid.model()->index(row, column).data().toString();
    }

    // The rectangle is in viewport coordinates. Clicks and grabbed images must therefore use
    // grid.viewport(); measured from the grid itself they would be off by the size of the headers.
    QRect cellRect(int row, int column) const {
        return grid.visualRect(grid.model()->index(row, column));
    }

    void clickCell(int row, int column) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
    }

    // Whether a cell editor is open (a closed one is hidden before it goes).
    bool editing() const {
        // Item views make their editors children of the viewport. isVisible() also needs the grid
        // itself to be shown, so a test must show the grid before a true result is possible.
        for (QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return true;
        return false;
    }

    // Members are destroyed in reverse order, grid first, then source, then table, so neither the
    // grid nor the source outlives what it points at. Keep the order when adding to them.
    Table formy;
    DataSource source;
    DbGrid grid;
};

// Rows and records count from 0, so cell(2, 3) is the fourth column of the third description: the
// 4 points of "Sieci".
TEST_F(DbGridTest, ShowsItsColumnsOverTheRowsWithTitlesAndWidths) {
    grid.addColumn("kod_przedmiotu", "kod", 50);
    grid.addColumn("nazwa", {}, 200);
    grid.addColumn("sem", {}, 20);
    grid.addColumn("punkty", "punkty ECTS", 50);
    Table opis;
    source.setDataSet(&opis);
    grid.setDataSource(&source);
    EXPECT_EQ(grid.model()->rowCount(), 0) << "no rows while closed";

    openTable(opis, "ects_opis");
    ASSERT_EQ(grid.model()->rowCount(), 3);
    ASSERT_EQ(grid.columnCount(), 4);
    QStringList titles;
    // Kept until the end of the test, where the width of column 1 is compared with it after a row
    // has come and gone.
    std::vector<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c) {
        titles << grid.model()->headerData(c, Qt::Horizontal).toString();
        widths.push_back(grid.columnWidth(c));
    }
    EXPECT_EQ(titles, (QStringList{"kod", "nazwa", "sem", "punkty ECTS"}))
        << "a column without a title shows its field name";
    EXPECT_EQ(widths, (std::vector<int>{50, 200, 20, 50}));
    EXPECT_EQ(cell(1, 0), "AR");
    EXPECT_EQ(cell(1, 1), "Archiwum");
    EXPECT_EQ(cell(2, 3), "4");
    EXPECT_EQ(opis.recNo(), 0) << "showing rows never moves the dataset";

    // A child widget counts as visible only when its parents are shown. Without this call the two
    // checks for hidden headers below would pass even if the setters did nothing.
    grid.show();
    EXPECT_TRUE(grid.horizontalHeader()->isVisible());
    EXPECT_TRUE(grid.verticalHeader()->isVisible());
    EXPECT_TRUE(grid.showGrid());
    grid.setTitlesVisible(false);
    grid.setIndicatorVisible(false);
    EXPECT_FALSE(grid.horizontalHeader()->isVisible());
    EXPECT_FALSE(grid.verticalHeader()->isVisible());

    // The new row exists in the dataset alone, not yet on the server, and still takes a row in the
    // grid until cancel() drops it.
    opis.insert();
    EXPECT_EQ(grid.model()->rowCount(), 4) << "the row being inserted is shown";
    opis.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(widths[1], grid.columnWidth(1)) << "widths survive rows coming and going";
    opis.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DbGridTest, TheCurrentRowIsTheDatasetsBothWays) {
    formsGrid();
    test_support::showActive(grid);
    grid.setFocus();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // The click also makes column 1 current. first() names a row and no column, so the column
    // check further down shows that the grid keeps the column by itself.
    clickCell(2, 1);
    EXPECT_EQ(formy.recNo(), 2) << "a click moves the dataset";
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(2, 1)));
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(formy.recNo(), 1) << "so do the arrow keys";
    EXPECT_EQ(formy.field("forma").asText(), "ćwiczenia");

    formy.first();
    EXPECT_EQ(grid.currentIndex().row(), 0) << "a move of the dataset selects its row";
    EXPECT_EQ(grid.currentIndex().column(), 1) << "in the column the user was in";
    formy.last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.currentIndex()));
}

TEST_F(DbGridTest, AMoveAsksForNoCellAgainWhileAReadOfTheRowsDoes) {
    formsGrid();
    test_support::showActive(grid);
    // Set up after the table is open, so the signals of the first filling are not counted.
    QSignalSpy cellsChanged(grid.model(), &QAbstractItemModel::dataChanged);

    // Three moves of the current row, from 0 to 2, back to 0 by locating id 1, then to 1 by a
    // click, through the dataset twice and the grid once.
    formy.last();
    formy.locate("id", 1);
    clickCell(1, 0);
    EXPECT_EQ(formy.recNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(cellsChanged.count(), 0) << "the rows are the same, only the current one changed";

    // Reading again may bring other values into the same number of rows, so the cells have to be
    // announced as changed; how many signals that takes is left open.
    formy.refresh();
    EXPECT_GT(cellsChanged.count(), 0);
}

TEST_F(DbGridTest, TheIndicatorColumnMarksTheCurrentRow) {
    formsGrid();
    grid.show();
    // The middle row is chosen because marks of {0, 1, 0} tell a mark that follows the record from
    // one stuck on the first or last row.
    formy.moveTo(1);
    QImage indicator = grid.verticalHeader()->grab().toImage();
    std::vector<int> marks;
    for (int row = 0; row < 3; ++row) {
        QHeaderView* h = grid.verticalHeader();
        // One pixel is trimmed from each side so that the lines between sections are not counted
        // as a mark.
        QRect section(1, h->sectionViewportPosition(row) + 1, h->width() - 2,
                      h->sectionSize(row) - 2);
        marks.push_back(darkPixels(indicator, section) > 0 ? 1 : 0);
    }
    EXPECT_EQ(marks, (std::vector<int>{0, 1, 0}));
    EXPECT_LE(grid.verticalHeader()->width(), 14) << "a narrow column";
}

TEST_F(DbGridTest, ATitleClickReportsTheColumnAndLeavesTheRow) {
    formsGrid();
    std::vector<int> clicked;
    grid.onTitleClick = [&](int column) { clicked.push_back(column); };
    grid.show();
    // Starting away from row 0 makes a title click that wrongly moved or reset the row show up in
    // the last two checks.
    formy.moveTo(2);

    QHeaderView* titles = grid.horizontalHeader();
    // Column 1 comes twice, so a repeated click must be reported as well. The point 20 pixels into
    // the section keeps off its edge, where a press can start resizing the column instead.
    for (int column : {1, 0, 1})
        QTest::mouseClick(
            titles->viewport(), Qt::LeftButton, {},
            QPoint(titles->sectionViewportPosition(column) + 20, titles->height() / 2));
    EXPECT_EQ(clicked, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(formy.recNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST_F(DbGridTest, TheDrawingHookTurnsTheTextOfItsRowsRedOverTheUsualBackground) {
    grid.addColumn("kod_przedmiotu", "kod", 50);
    grid.addColumn("nazwa", {}, 200);
    Table opis;
    source.setDataSet(&opis);
    grid.setDataSource(&source);
    openTable(opis, "ects_opis");
    grid.resize(300, 150);
    test_support::showActive(grid);
    opis.moveTo(1); // the archival row is the selected one

    // The picture without the hook is the measure for the second one: both are taken with the same
    // size, focus and selection, so a difference comes from the hook.
    QImage plain = grid.viewport()->grab().toImage();
    std::vector<int> rowsAsked;
    // `archiwalny` is not a column of this grid, so the value comes from the dataset's row being
    // drawn and not from a cell. Leaving textColour untouched keeps the usual colour, which is
    // also the outcome for the null in the last row.
    grid.onDrawCell = [&](const DbGridCellContext& cell, QColor& textColour) {
        rowsAsked.push_back(cell.row());
        if (cell.integer("archiwalny") == 1)
            textColour = QColor(255, 0, 0);
    };
    grid.viewport()->update();
    QImage drawn = grid.viewport()->grab().toImage();

    EXPECT_EQ(opis.recNo(), 1) << "reading another row's values never moves the dataset";
    // The hook runs for cells and may list a row several times, so the check looks for row 2 among
    // the entries instead of comparing the whole list.
    EXPECT_NE(std::find(rowsAsked.begin(), rowsAsked.end(), 2), rowsAsked.end());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            // The trimmed pixel on each side leaves the grid lines out of the comparison.
            QRect r = cellRect(row, column).adjusted(1, 1, -1, -1);
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            EXPECT_EQ(redPixels(plain, r), 0);
            if (row == 1)
                EXPECT_GT(redPixels(drawn, r), 0) << "archival rows read red";
            else
                EXPECT_EQ(drawn.copy(r), plain.copy(r)) << "other rows keep their colours";
            // The corner of a cell lies outside its text, so this one pixel stands for the
            // background.
            EXPECT_EQ(drawn.pixel(r.topLeft()), plain.pixel(r.topLeft()))
                << "the background, selection included, stays";
        }
    }
    // Proves that row 1 really was drawn as selected; otherwise the background check above would
    // say nothing about the selection colour.
    QRect selected = cellRect(1, 0).adjusted(1, 1, -1, -1);
    EXPECT_NE(plain.pixel(selected.topLeft()),
              plain.pixel(cellRect(0, 0).adjusted(1, 1, 0, 0).topLeft()))
        << "the archival cell is drawn selected";
}

TEST_F(DbGridTest, TypingIntoACellEditsTheRowAndMovingOnPostsIt) {
    formsGrid();
    test_support::showActive(grid);
    grid.setFocus();

    test_support::typeKeys(nullptr, "S");
    ASSERT_TRUE(editing()) << "a typed character opens the cell's editor";
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    // The field has the text while the editor is still open: the keystroke itself writes it and
    // puts the dataset into Edit, without waiting for the cell to be left.
    EXPECT_EQ(formy.field("forma").asText(), "S") << "the typed text replaces the cell's";
    // The first letter replaced the whole text, the next ones must add to it. Were the text
    // selected again after a write to the field, "e" would wipe out "S".
    test_support::typeKeys(nullptr, QString::fromUtf8("eminarium ąę"));
    EXPECT_EQ(formy.field("forma").asText(), "Seminarium ąę");

    // The focus is in the editor now, so the key goes there. This one key closes the editor, posts
    // the row and moves to the next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_FALSE(editing());
    EXPECT_EQ(formy.recNo(), 1);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(cell(0, 0), QString::fromUtf8("Seminarium ąę"));
    // Asked of the server, since the cell would show the new text even if the row had not been
    // posted.
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
              "Seminarium ąę");

    // Row 2 is form 3, whose English name starts out null.
    clickCell(2, 1);
    test_support::typeKeys(nullptr, "lab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(formy.state(), DataSetState::Edit) << "Enter ends the cell, not the row";
    // Going to another row is what posts the change left pending by Enter.
    clickCell(0, 1);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(test_support::queryValue("SELECT forma_a FROM www.ects_formy_zajec WHERE id = 3"),
              "lab");
}

TEST_F(DbGridTest, TypingInTheMiddleOfAOneColumnCellKeepsTheCursor) {
    grid.addColumn("forma", {}, 300);
    grid.setTitlesVisible(false);
    grid.setIndicatorVisible(false);
    grid.setDataSource(&source);
    source.setDataSet(&formy);
    openTable(formy, "ects_formy_zajec");
    test_support::showActive(grid);
    grid.setFocus();

    // F2 opens the editor on the existing text, where a typed character would have replaced it.
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    // Each letter is written to the field, and the dataset reports the change back to the grid. If
    // that report set the editor's text anew, the cursor would jump to the end after "X" and the
    // result would be "XwykładY".
    test_support::typeKeys(nullptr, "XY");
    EXPECT_EQ(formy.field("forma").asText(), "XYwykład");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), 2);
}

TEST_F(DbGridTest, ARowTheServerRefusesKeepsTheGridOnIt) {
    formsGrid();
    test_support::showActive(grid);
    grid.setFocus();
    test_support::typeKeys(nullptr, QString(300, QChar('x'))); // forma holds 255 characters
    ASSERT_EQ(formy.state(), DataSetState::Edit);

    // Moving down has to post first, and the refused post must stop the move: one error box, the
    // row still in Edit, the record still 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(shown.size(), 1u) << "the error box";
    EXPECT_EQ(shown[0].icon, platform::ui::Application::Icon::Error);
    EXPECT_EQ(formy.state(), DataSetState::Edit) << "the row can be corrected and posted again";
    EXPECT_EQ(formy.recNo(), 0);
    // Lets queued work run before the grid is checked, so a late change of the current cell would
    // be caught too.
    QApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().row(), 0) << "the grid points at the row still being edited";
    EXPECT_EQ(test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
              "wykład");
}

TEST_F(DbGridTest, EscapeInACellDropsTheRowsChange) {
    formsGrid();
    test_support::showActive(grid);
    grid.setFocus();
    // By now the field already holds "xyz", so Escape has to undo the dataset's change and not
    // just close the editor; one press does both.
    test_support::typeKeys(nullptr, "xyz");
    ASSERT_EQ(formy.state(), DataSetState::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(cell(0, 0), QString::fromUtf8("wykład"));
}

TEST_F(DbGridTest, TheDeleteKeyDeletesNoRow) {
    formsGrid();
    test_support::showActive(grid);
    grid.setFocus();
    formy.moveTo(1);
    // Sent to the grid with no editor open. The checks below cover the row's removal, the clearing
    // of the cell's text and a question box alike.
    QTest::keyClick(&grid, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(formy.recordCount(), 3);
    EXPECT_EQ(cell(1, 0), QString::fromUtf8("ćwiczenia"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3");
}

TEST_F(DbGridTest, TabMovesBetweenCellsAndCtrlTabGoesOnToTheNextControl) {
    formsGrid();
    QWidget window;
    // Children take their place in the tab order as they are created, so the grid sits between the
    // two line edits. The window is their parent and deletes them.
    auto* before = new QLineEdit(&window);
    auto* inWindow = new DbGrid(&window);
    auto* after = new QLineEdit(&window);
    inWindow->addColumn("forma");
    inWindow->addColumn("forma_a");
    inWindow->setDataSource(&source);
    test_support::showActive(window);
    inWindow->setFocus();
    inWindow->setCurrentIndex(inWindow->model()->index(0, 0));

    QTest::keyClick(inWindow, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), inWindow);
    EXPECT_EQ(inWindow->currentIndex(), inWindow->model()->index(0, 1));
    // Column 1 is the last, so the next cell is (1, 0), and the dataset follows to record 1.
    QTest::keyClick(inWindow, Qt::Key_Tab);
    EXPECT_EQ(inWindow->currentIndex(), inWindow->model()->index(1, 0)) << "on to the next row";
    EXPECT_EQ(formy.recNo(), 1);

    QTest::keyClick(inWindow, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), after);
    inWindow->setFocus();
    // Qt reports Shift+Tab as the key Backtab, so the way back is Backtab with both modifiers.
    QTest::keyClick(inWindow, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
}

TEST_F(DbGridTest, ATypedLetterMovesNoReadOnlyGridWhileTheMoveKeysDo) {
    formsGrid();
    grid.setReadOnly(true);
    test_support::showActive(grid);
    grid.setFocus();
    ASSERT_EQ(grid.currentIndex().row(), 0);

    // Each of these starts another row's text.
    for (const char* typed : {"l", "L", "ć", "lab", "c"}) {
        // Item views in Qt answer typed letters with a search that jumps to a matching row. Here
        // that would take the dataset along: "lab" would land on row 2.
        test_support::typeKeys(&grid, QString::fromUtf8(typed));
        EXPECT_EQ(formy.recNo(), 0) << typed;
        EXPECT_EQ(grid.currentIndex().row(), 0) << typed;
    }
    EXPECT_FALSE(editing());

    // The rows build on one another: starting at 0 the keys lead to 1, 2, 1, 0, 2 and 0, so adding
    // or reordering an entry changes what the later ones must expect.
    struct Move {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } moves[] = {
        {Qt::Key_Down, Qt::NoModifier, 1},     {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_Up, Qt::NoModifier, 1},       {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_End, Qt::ControlModifier, 2}, {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const Move& move : moves) {
        QTest::keyClick(&grid, move.key, move.modifiers);
        EXPECT_EQ(formy.recNo(), move.row)
            << QKeySequence(move.key | move.modifiers).toString().toStdString();
        EXPECT_EQ(grid.currentIndex().row(), move.row);
    }
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.currentIndex().column(), 1) << "End goes to the row's last cell";
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.currentIndex().column(), 0);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_TRUE(shown.empty());
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
struct ReadOnlyCase {
    const char* label;
    bool query;        // a query dataset cannot be changed at all
    bool gridReadOnly; // the grid's own switch
};

// GoogleTest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const ReadOnlyCase& c) { return os << c.label; }

class DbGridReadOnlyTest : public DbGridTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(DbGridReadOnlyTest, NoCellCanBeEdited) {
    const ReadOnlyCase& c = GetParam();
    Query list;
    list.setConnection(&www);
    list.setSql("SELECT * FROM ects_formy_zajec ORDER BY id");
    grid.addColumn("forma", {}, 150);
    grid.setDataSource(&source);
    grid.setReadOnly(c.gridReadOnly);
    if (c.query) {
        source.setDataSet(&list);
        list.open();
    } else {
        source.setDataSet(&formy);
        openTable(formy, "ects_formy_zajec");
    }
    // The cast gives both branches a common type, as Query and Table do not convert to each other.
    DataSet& set = c.query ? static_cast<DataSet&>(list) : formy;
    grid.resize(300, 150);
    test_support::showActive(grid);
    grid.setFocus();

    // Three ways to start an edit are tried. Typing and F2 act on row 0; the double click then
    // selects row 1, which is why the record ends up as 1.
    test_support::typeKeys(&grid, "x");
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellRect(1, 0).center());
    EXPECT_FALSE(editing());
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(set.recNo(), 1) << "rows can still be picked";
    EXPECT_EQ(cell(0, 0), QString::fromUtf8("wykład"));

    // In the query case the flag was off already, so F2 must still open nothing; in the other case
    // it opens an editor on row 1.
    grid.setReadOnly(false);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(editing(), !c.query) << "switching the flag off allows editing again";
}

INSTANTIATE_TEST_SUITE_P(Cases, DbGridReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"query", true, false},
                                           ReadOnlyCase{"readOnlyGrid", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Over a list that reads a few columns first, the grid makes whole the rows
// it is about to show, in one statement, and painting asks the server
// nothing: a row not yet whole paints what it holds.
TEST_F(DbGridTest, RowsAreMadeWholeBeforeTheyArePaintedNeverWhilePainting) {
    Query list;
    partialList(list);
    list.open();
    grid.resize(260, 200);
    // The reads the server has run, prepared or as text, less those asking this.
    int asked = 0;
    // Each call adds a read of its own, which `asked` takes off again: if the server stood at 50,
    // the first call reads 51 and gives 50, and a second one with nothing in between reads 52 and
    // gives 50. The counters are global, so reads by other clients of the server would upset the
    // comparison.
    auto executed = [&asked] {
        return std::to_string(std::stoi(test_support::queryValue(
                                  "SELECT SUM(VARIABLE_VALUE) FROM information_schema.GLOBAL_STATUS"
                                  " WHERE VARIABLE_NAME IN ('COM_STMT_EXECUTE', 'COM_SELECT')")) -
                              ++asked);
    };
    // This is the field's place in the dataset, not the grid's column number, which is 1.
    const int cele = list.field("cele").index();
    test_support::showActive(grid);
    // The row under the lowest pixel is the last one in view. The local name hides the fixture's
    // list of message boxes for the rest of this test.
    const int shown = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(shown, 3);
    EXPECT_EQ(list.displayCell(shown, cele).text, "c" + std::to_string(shown + 1));
    EXPECT_TRUE(list.displayCell(250, cele).null);

    const std::string before = executed();
    // grab() paints at once, so the count taken afterwards includes whatever painting sent.
    grid.grab();
    EXPECT_EQ(cell(250, 1), "") << "not fetched for asking";
    EXPECT_EQ(cell(250, 0), "n251");
    EXPECT_EQ(executed(), before) << "painting and asking sent nothing";

    // Row 250 was far out of view and partial, so its whole page has to be completed by the
    // scroll, with one statement and not one per row.
    grid.scrollTo(grid.model()->index(250, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(std::stoi(executed()), std::stoi(before) + 1) << "one statement for the page";
    EXPECT_EQ(list.displayCell(250, cele).text, "c251");
    EXPECT_EQ(cell(250, 1), "c251");
    EXPECT_EQ(list.recNo(), 0) << "fetching moves nothing";
}

// Rows a smaller font brings into view are made whole before they are
// painted, as rows brought in by scrolling or resizing are.
TEST_F(DbGridTest, RowsAFontChangeBringsIntoViewAreMadeWholeBeforeTheyArePainted) {
    Query list;
    partialList(list);
    // Set before the list opens, so the first page is completed for tall rows: at 40 pixels or
    // more each, 600 pixels hold at most 15.
    QFont large = grid.font();
    large.setPixelSize(40);
    grid.setFont(large);
    list.open();
    grid.resize(260, 600);
    test_support::showActive(grid);
    const int cele = list.field("cele").index();
    const int shownLarge = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(shownLarge, 0);
    ASSERT_LT(shownLarge, 20);
    // Beyond the rows a move completes around the current one.
    ASSERT_TRUE(list.displayCell(40, cele).null);

    QFont small = grid.font();
    small.setPixelSize(6);
    // Nothing runs the event loop or paints between this call and the checks, so the rows must be
    // completed within the font change itself.
    grid.setFont(small);
    const int shownSmall = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(shownSmall, 40) << "the smaller font shows more rows";
    // The first row below the old view, a row shown above to be partial, and the last row now in
    // view.
    for (int row : {shownLarge + 1, 40, shownSmall})
        EXPECT_EQ(list.displayCell(row, cele).text, "c" + std::to_string(row + 1))
            << "row " << row << " made whole before the next paint";
}

// Qt drops an edit through the model's revert (an editor closed with its
// changes reverted): an error that raises is shown, not thrown through Qt.
TEST_F(DbGridTest, AnErrorWhileTheGridDropsAnEditIsShownInTheErrorBox) {
    formsGrid();
    // Installed after the table is open, so neither the opening nor edit() sets it off; the first
    // return to Browse comes when the edit is dropped.
    source.onStateChange = [this](DataSource&) {
        if (formy.state() == DataSetState::Browse)
            throw DatabaseError("odświeżenie nieudane");
    };
    formy.edit();
    formy.field("forma").setText("zmieniona");
    bool escaped = false;
    try {
        // The same entry point Qt calls, used directly so that a thrown exception would land in
        // this catch.
        grid.model()->revert();
    } catch (const std::exception&) {
        escaped = true;
    }
    EXPECT_FALSE(escaped) << "no exception unwinds through Qt";
    ASSERT_EQ(shown.size(), 1u);
    // The box's text ends in a full stop that the thrown message did not have.
    EXPECT_EQ(shown[0].text, QString::fromUtf8("odświeżenie nieudane."));
    EXPECT_EQ(shown[0].icon, platform::ui::Application::Icon::Error);
    EXPECT_EQ(formy.state(), DataSetState::Browse) << "the edit is dropped all the same";
    // Taken off so that no later report of the Browse state, while the fixture is torn down, can
    // throw.
    source.onStateChange = nullptr;
}

} // namespace

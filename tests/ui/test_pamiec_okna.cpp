/*
 * Checks that the catalogue window comes back as the user left it: its place, page, pane border,
 * column widths and each memo's line wrapping. A test changes the window with simulated mouse
 * input, closes it, ends the program and starts it again, then compares the new window with values
 * noted before. The settings store is what links the two runs, and one test writes unusable values
 * there directly. show() has to follow each start, since it logs in and points f at the current
 * window.
 */
#include "data/modul_danych.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace seed = test_support::seed;

namespace {

const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}}) + seed::jezyki({{1, "Polski"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                     "punkty", "archiwalny"},
                    {{1, 3, 1, "Analiza matematyczna I", "AM-1", 1, 6, 0},
                     {2, 3, 1, "Bazy danych", "BD", 3, 5, 0}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""}});

// What the program keeps for the user, where it keeps it.
QSettings remembered() {
    // QSettings cannot be copied; returning it works because the object is built directly in the
    // caller's variable. Its scope and names have to match the program's own, or values written
    // here would go unread.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "dorv", "Dorv_www");
}

class PamiecOkna : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
    }
    void show() {
        showCatalogue("k", "h");
        f = Forma_glowna;
    }
    // Closes the catalogue as its close box does, and ends the program.
    void closeAndEnd() {
        // When the window refuses to close, the assertion leaves this helper before end(), and the
        // calling test carries on with the program still running.
        ASSERT_TRUE(f->close());
        end();
    }
    void restart() {
        start();
        show();
    }

    std::vector<int> widths() const {
        std::vector<int> out;
        for (int c = 0; c < f->grid_opisy->columnCount(); ++c)
            out.push_back(f->grid_opisy->columnWidth(c));
        return out;
    }
    int widthsSum() const {
        int sum = 0;
        for (int w : widths())
            sum += w;
        return sum;
    }

    // Every title reads whole, and the columns fill the list without a
    // scroll bar across it.
    void expectFittedColumns() {
        // Titles are measured in the header's own font, and a column has to be strictly wider than
        // its text. The sum has to equal the viewport's width exactly, so a gap at the right fails
        // as an overflow does.
        platform::ui::DbGrid* g = f->grid_opisy;
        QFontMetrics fm(g->horizontalHeader()->font());
        for (int c = 0; c < g->columnCount(); ++c)
            EXPECT_GT(g->columnWidth(c), fm.horizontalAdvance(g->columnTitle(c)))
                << g->columnTitle(c).toStdString();
        EXPECT_EQ(widthsSum(), g->viewport()->width());
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    }

    // Presses on `w` at `from`, moves by `by` with the button down, lets go.
    // The hand moves over the screen, whether `w` moves along or not.
    static void drag(QWidget* w, QPoint from, QPoint by) {
        // The start is kept in screen coordinates and mapped back for each event, because a
        // splitter handle follows the pointer. Dragging by -40 first moves 20 left; once the
        // handle has followed, the end point is only 20 left of the press in its own coordinates.
        // A local offset of -40 would then land 60 left on the screen.
        const QPoint start = w->mapToGlobal(from);
        auto at = [&](QPoint offset) { return w->mapFromGlobal(start + offset); };
        QTest::mousePress(w, Qt::LeftButton, {}, at({}));
        QTest::mouseMove(w, at(by / 2));
        QTest::mouseMove(w, at(by));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at(by));
    }
    void dragBorder(int by) {
        // Handle 0 of a QSplitter is always hidden; handle 1 lies between the first two panes. A
        // negative distance moves it left and widens the editor on the right.
        QWidget* border = f->Splitter1->handle(1);
        drag(border, border->rect().center(), QPoint(by, 0));
    }
    // Drags the right edge of a column's title.
    void dragColumnEdge(int column, int by) {
        QHeaderView* titles = f->grid_opisy->horizontalHeader();
        // The last pixel inside the column, where the header takes hold of its edge: a first
        // column 50 wide, starting at 0, is gripped at 49.
        int edge = titles->sectionViewportPosition(column) + titles->sectionSize(column) - 1;
        drag(titles->viewport(), QPoint(edge, titles->height() / 2), QPoint(by, 0));
    }

    // A right click, as the window system delivers it: the button, then
    // the context menu.
    static void rightClick(QWidget* w, QPoint at) {
        // QTest sends only the mouse events it is told to, so the context menu event has to be
        // sent by hand.
        QTest::mousePress(w, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &menu);
        QTest::mouseRelease(w, Qt::RightButton, {}, at);
    }

    test_support::SettingsFolder folder_;
    TForma_glowna* f = nullptr;
};

TEST_F(PamiecOkna, TheFirstRunShowsTheDesignedWindowWithEveryColumnReadable) {
    show();
    EXPECT_EQ(f->width(), 717);
    EXPECT_EQ(f->Panel_prawy->width(), 390);
    EXPECT_EQ(f->panek_lewy->width(), 327);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(f->frameGeometry().center().x(), screen.center().x()) << "centred";
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);
    EXPECT_EQ(widths()[0], 50) << "the code keeps its width, which holds its title";
    expectFittedColumns();
}

TEST_F(PamiecOkna, TheNextRunShowsTheWindowAsTheUserLeftIt) {
    show();
    // Within the offscreen screen of 800 x 600: a window is kept within it.
    f->setGeometry(40, 50, 740, 500);
    QApplication::processEvents();
    dragBorder(-40);
    // Give or take the few pixels either side of the border that grab it.
    const int editor = f->Panel_prawy->width();
    // From the designed 390, a drag of 40 to the left gives about 430; the 23 pixels the window
    // gained over 717 went to the list.
    EXPECT_NEAR(editor, 430, 2) << "the border was dragged";
    QTabBar* pages = f->PageControl1->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(2).center());
    const int code = widths()[0];
    dragColumnEdge(0, 30);
    EXPECT_EQ(widths()[0], code + 30) << "the column was widened";
    const std::vector<int> left = widths();
    const QRect place = f->geometry();
    closeAndEnd();

    restart();
    EXPECT_EQ(f->geometry(), place);
    EXPECT_EQ(f->PageControl1->currentIndex(), 2);
    EXPECT_EQ(f->Panel_prawy->width(), editor);
    EXPECT_EQ(widths(), left);

    f->resize(1000, 640);
    QApplication::processEvents();
    EXPECT_EQ(widths(), left) << "widths set by hand stay as they are";
    EXPECT_EQ(f->Panel_prawy->width(), editor) << "a wider window widens the list";
}

TEST_F(PamiecOkna, ColumnsNobodyWidenedKeepFittingTheList) {
    show();
    const std::vector<int> first = widths();
    dragBorder(-20);
    QApplication::processEvents();
    const int editor = f->Panel_prawy->width();
    EXPECT_GT(editor, 390);
    // Uses the editor's measured growth, as the drag may end a pixel or two off: an editor of 410
    // means a name column 20 narrower.
    EXPECT_EQ(widths()[1], first[1] - (editor - 390)) << "the name column gives the room up";
    expectFittedColumns();
    closeAndEnd();

    restart();
    f->resize(900, f->height());
    QApplication::processEvents();
    EXPECT_EQ(f->Panel_prawy->width(), editor);
    expectFittedColumns();
}

// Whatever the settings hold, the window comes up usable.
TEST_F(PamiecOkna, SettingsThatDoNotFitLeaveTheDesignedLook) {
    // One bad value per round: bytes that are no geometry, pages out of range or not a number,
    // editor widths too large, too small or not a number, and column lists that are too short, too
    // long or hold an unusable width.
    struct Przypadek {
        const char* key;
        QVariant value;
    } cases[] = {
        {"geometria", QByteArray("not a window")},
        {"strona", 99},
        {"strona", -1},
        {"strona", "pierwsza"},
        {"edytor", 100000},
        {"edytor", 20},
        {"edytor", "szeroki"},
        {"kolumny", "50,200"},
        {"kolumny", "50,200,20,50,50"},
        {"kolumny", "50,x,20,50"},
        {"kolumny", "50,-200,20,50"},
        {"kolumny", "50,2000000,20,50"},
    };
    // SetUp has already started the program, and each round starts it anew after writing its
    // setting.
    end();
    for (const Przypadek& p : cases) {
        SCOPED_TRACE(std::string(p.key) + " = " + p.value.toString().toStdString());
        freshUserSettings();
        {
            // The inner block destroys the QSettings object, which writes the value out before the
            // program starts and reads it.
            QSettings s = remembered();
            s.setValue(std::string("Forma_glowna/").append(p.key).c_str(), p.value);
        }
        restart();
        EXPECT_EQ(f->width(), 717);
        EXPECT_EQ(f->PageControl1->currentIndex(), 0);
        // Limits, not exact widths: a stored 20 must not make the editor narrower than 390, and
        // 100000 must still leave the list its minimum width.
        EXPECT_GE(f->Panel_prawy->width(), 390);
        EXPECT_GE(f->panek_lewy->width(), f->panek_lewy->minimumWidth());
        expectFittedColumns();
        end();
    }
}

// "Zawijaj wiersze" in a memo's context menu: off as designed, a click turns
// it on for that memo, and the next run shows the memo so again.
TEST_F(PamiecOkna, AMemoWrapsItsLinesWhenAskedAndRemembersIt) {
    show();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QApplication::processEvents();
    auto wraps = [](platform::ui::DbMemo* memo) {
        return memo->lineWrapMode() != QPlainTextEdit::NoWrap;
    };
    // Right-clicks the memo and clicks the item; tells whether it was ticked.
    auto toggle = [](platform::ui::DbMemo* memo) {
        // Stays empty when no menu opens or the item is missing, so the comparison with true or
        // false fails in those cases as well.
        std::optional<bool> ticked;
        // Queued before the right click, because a menu that runs its own event loop would hold up
        // the code after it. If the menu does not block, processEvents() below runs the handler
        // while ticked still exists.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* item : menu->actions())
                if (item->text() == QString::fromUtf8("Zawijaj wiersze") && item->isCheckable()) {
                    // Read before the click, which changes it.
                    ticked = item->isChecked();
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(item).center());
                    return;
                }
            // Without the item nothing was clicked, so the menu has to be closed here or it would
            // stay open.
            menu->close();
        });
        rightClick(memo->viewport(), memo->viewport()->rect().center());
        QApplication::processEvents();
        return ticked;
    };
    EXPECT_FALSE(wraps(f->DBMemo1));
    EXPECT_FALSE(wraps(f->DBMemo2));
    EXPECT_EQ(toggle(f->DBMemo1), std::optional<bool>(false)) << "offered, not ticked";
    EXPECT_TRUE(wraps(f->DBMemo1));
    EXPECT_FALSE(wraps(f->DBMemo2)) << "the other memo keeps its own";
    closeAndEnd();

    restart();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    EXPECT_TRUE(wraps(f->DBMemo1)) << "remembered";
    EXPECT_FALSE(wraps(f->DBMemo2));
    EXPECT_EQ(toggle(f->DBMemo1), std::optional<bool>(true));
    EXPECT_FALSE(wraps(f->DBMemo1));
    closeAndEnd();

    // A third run shows that turning wrapping off is stored too, and not only turning it on.
    restart();
    EXPECT_FALSE(wraps(f->DBMemo1)) << "turned off again, and so remembered";
}

} // namespace

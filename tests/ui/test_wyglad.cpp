/*
 * Checks the program's windows as Qt really lays them out: captions that fit, client sizes and
 * control rectangles against tables of designed numbers, the Tab order, and the navigators'
 * buttons and hints. The fixture resets the databases and starts the program before each test; the
 * helpers then work on the global form pointers. The geometry checks show a window, step through
 * its tab pages and compare each visible control with a rectangle computed from its table row and
 * its parent. The checks that show a window hide it again and go back to its first page, so the
 * next check meets it in a known state.
 */
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_radio_group.h"
#include "tests/support/program_fixture.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/f_pasek.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using platform::ui::NavigatorButton;

namespace {

// Every window at its designed size as a person sees it: captions that fit,
// controls where they are placed, the tab order and the navigators' hints.
class Wyglad : public ProgramFixture {
protected:
    void SetUp() override {
        // The reset has to come before start(), so that the forms open on the reset data and not
        // on rows an earlier test left behind.
        test_support::resetDatabases();
        start();
    }

    // Drawn wider than it is, a box whose text fits leaves nothing but its
    // background past its own width.
    static bool inkBeyondItsWidth(QAbstractButton* b) {
        // The button is resized only for the grab, and its own size goes back before the pixels
        // are examined, because the caller measures other controls of the same window afterwards.
        // At one image pixel per unit, a box 113 wide is drawn 313 wide and columns 113 to 312 are
        // searched for ink.
        const QSize size = b->size();
        b->resize(size.width() + 200, size.height());
        const QImage wide = b->grab().toImage();
        b->resize(size);
        for (int y = 0; y < wide.height(); ++y) {
            // The background is taken anew for each row, from the rightmost pixel, so that shading
            // from top to bottom is not mistaken for text.
            const QColor background = wide.pixelColor(wide.width() - 1, y);
            for (int x = size.width(); x < wide.width(); ++x)
                if (wide.pixelColor(x, y) != background)
                    return true;
        }
        return false;
    }

    // Returns one entry for each caption that doesn't fit, as the object name and the quoted text,
    // and an empty list when everything fits. Each kind of widget has its own measure because each
    // leaves different room around its text. Widgets on a page that isn't current are passed over,
    // so the caller has to bring up each page in turn.
    std::vector<std::string> cutOff(QWidget* window) {
        std::vector<std::string> cut;
        // isVisibleTo() asks about the chain of parents up to the window, which rules out controls
        // on the other tab pages.
        auto visible = [window](QWidget* w) { return w->isVisibleTo(window); };
        auto name = [](QWidget* w, const QString& text) {
            return (w->objectName() + " \"" + text + "\"").toStdString();
        };
        // A label's size hint covers its text and its margins, so a smaller width means that some
        // of the text is lost.
        for (QLabel* l : window->findChildren<QLabel*>())
            if (visible(l) && !l->text().isEmpty() && l->width() < l->sizeHint().width())
                cut.push_back(name(l, l->text()));
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!visible(b) || b->text().isEmpty())
                continue;
            // Check boxes and radio buttons share their width with an indicator whose size depends
            // on the style, so they are judged by what they draw. Other buttons need the text's
            // advance and 6 pixels more: a caption 60 wide fits from a width of 66.
            bool cutOff =
                qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)
                    ? inkBeyondItsWidth(b)
                    : b->width() < QFontMetrics(b->font()).horizontalAdvance(b->text()) + 6;
            if (cutOff)
                cut.push_back(name(b, b->text()));
        }
        for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
            // The title is measured in the box's own font, with 12 pixels to spare for the frame
            // at its ends: a title 80 wide needs a box of at least 92.
            QFontMetrics m(g->font());
            if (visible(g) && g->width() < m.horizontalAdvance(g->title()) + 12)
                cut.push_back(name(g, g->title()));
        }
        // Every tab whole within its row, so the row needs no scroll arrows.
        for (QTabBar* t : window->findChildren<QTabBar*>()) {
            // Visibility is part of the loop condition, so a hidden tab bar adds nothing. A tab
            // counts as cut off for either of two reasons: its rectangle leaves the bar, or it is
            // narrower than its own text.
            for (int i = 0; visible(t) && i < t->count(); ++i) {
                QRect r = t->tabRect(i);
                if (!t->rect().contains(r) ||
                    r.width() < QFontMetrics(t->font()).horizontalAdvance(t->tabText(i)))
                    cut.push_back(name(t, t->tabText(i)));
            }
        }
        return cut;
    }

    // Labels placed side by side must not run into each other.
    std::vector<std::string> overlapping(QWidget* window) {
        std::vector<std::string> out;
        auto labels = window->findChildren<QLabel*>();
        // Comparing the pointers with a < b reports each pair once and keeps a label from being
        // paired with itself. Only labels with the same parent are compared, since geometry() is
        // given in the parent's coordinates and means nothing across parents.
        for (QLabel* a : labels)
            for (QLabel* b : labels)
                if (a < b && a->parentWidget() == b->parentWidget() &&
                    a->geometry().intersects(b->geometry()))
                    out.push_back((a->text() + " / " + b->text()).toStdString());
        return out;
    }

    // As a member it is constructed before SetUp() starts the program, and it outlives the test
    // body.
    test_support::SettingsFolder folder_;
};

// The pointers are read at every call and not kept in a constant, so that the list holds the
// windows as they are in the running test.
std::vector<QWidget*> okna() {
    return {Forma_pasek_postepu, Forma_logowanie, Forma_slowniki, Forma_glowna};
}

// Shows the window at its designed size with each page laid out in turn:
// pages are laid out when they are shown.
template <class F>
void naKazdejStronie(QWidget* w, F&& f) {
    w->show();
    // A window without a tab widget is handled as a single page: f is called once, with 0.
    auto* strony = w->findChild<QTabWidget*>();
    for (int s = 0; s < (strony ? strony->count() : 1); ++s) {
        if (strony)
            strony->setCurrentIndex(s);
        // Showing a page only queues part of the layout work. The pending events must run before f
        // measures anything, or it would see the geometry from before the page change.
        QApplication::processEvents();
        f(s);
    }
    // The next check may rely on the first page being current, as it is when the walk starts over.
    if (strony)
        strony->setCurrentIndex(0);
    w->hide();
}

TEST_F(Wyglad, NoCaptionIsCutOffOrRunsIntoAnother) {
    for (QWidget* window : okna()) {
        naKazdejStronie(window, [&](int page) {
            std::string where =
                window->objectName().toStdString() + " page " + std::to_string(page);
            // Comparing with an empty list, rather than asking whether the result is empty, makes
            // a failure print every offending caption at once.
            EXPECT_EQ(cutOff(window), std::vector<std::string>{}) << where;
            EXPECT_EQ(overlapping(window), std::vector<std::string>{}) << where;
        });
    }
}

// Stands for the whole inner width or height of the parent in a docked row:
// P - 120 is 120 less than it.
constexpr int P = 1 << 16;

// Flags that can be joined with |. The enum is unscoped over unsigned, so a joined value such as
// Szerszy | DalejWPrawo fits Miejsce::jak without a cast. Dokladnie, with no bit set, means
// measured from the parent's corner and compared for equality. DalejWPrawo has an effect only
// together with Szerszy, because the test looks at it after it has found Szerszy set.
enum Jak : unsigned {
    Dokladnie = 0,
    // Docked: placed in the parent's inner area (inside its bevel, frame or
    // caption) rather than from its corner.
    Wnetrze = 1,
    // Widened to fit its text in this font: at its place, at least its size.
    Szerszy = 2,
    // Moved right, where needed, to keep clear of a label before it that
    // is wider in this font.
    DalejWPrawo = 4,
};

// One control's designed rectangle, found by the object names of its window and itself.
struct Miejsce {
    const char* okno;
    const char* kontrolka;
    // Measured within the control's direct parent, not the window: BitBtn1 of Forma_logowanie at
    // (120, 4) is placed inside Panel1. A width of 0 goes with Szerszy, where it is a lower bound
    // that any label meets. With Wnetrze, values near P count from the far side.
    int x, y, w, h;
    unsigned jak = Dokladnie;
};

// Every control at the window's designed size. Labels' widths are their
// text's and not given (0); they are 13 high.
const Miejsce miejsca[] = {
    {"Forma_pasek_postepu", "pasek", 8, 8, 329, 16},

    {"Forma_logowanie", "Label1", 8, 8, 101, 13, Szerszy},
    {"Forma_logowanie", "e_login", 40, 24, 121, 21},
    {"Forma_logowanie", "Label2", 8, 48, 29, 13, Szerszy},
    {"Forma_logowanie", "e_haslo", 40, 64, 121, 21},
    {"Forma_logowanie", "Panel1", 0, 95, 286, 32},
    {"Forma_logowanie", "BitBtn1", 120, 4, 75, 25},
    {"Forma_logowanie", "BitBtn2", 200, 4, 75, 25},

    {"Forma_slowniki", "Panel1", 0, 291, 529, 41},
    {"Forma_slowniki", "BitBtn1", 448, 8, 75, 25},
    {"Forma_slowniki", "PageControl1", 0, 0, 529, 291},
    {"Forma_slowniki", "DBGrid1", 8, 8, 497, 153},
    {"Forma_slowniki", "DBEdit1", 8, 174, 497, 21},
    {"Forma_slowniki", "DBEdit2", 8, 206, 497, 21},
    {"Forma_slowniki", "DBNavigator1", 8, 232, 500, 25},

    {"Forma_glowna", "Panel_dol", 0, 502, 717, 25},
    {"Forma_glowna", "DBNavigator1", 0, 0, 717, 25},
    {"Forma_glowna", "Panel_prawy", 327, 0, 390, 502},
    {"Forma_glowna", "PageControl1", 0, 0, P, P, Wnetrze},
    {"Forma_glowna", "panek_lewy", 0, 0, 327, 502},
    {"Forma_glowna", "GroupBox9", 1, 1, 325, 73},
    {"Forma_glowna", "Label12", 8, 16, 0, 13, Szerszy},
    {"Forma_glowna", "combo_instytut", 56, 13, 233, 21},
    {"Forma_glowna", "Label13", 8, 48, 0, 13, Szerszy},
    {"Forma_glowna", "Combo_jezyk", 56, 45, 97, 21},
    {"Forma_glowna", "Label14", 183, 48, 0, 13, Szerszy},
    {"Forma_glowna", "combo_semestr", 240, 45, 49, 21},
    {"Forma_glowna", "grid_opisy", 1, 74, 325, 406},
    {"Forma_glowna", "Panel4", 1, 480, 325, 21},
    {"Forma_glowna", "check_pokaz_archiwalne", 6, 3, 113, 17, Szerszy},

    {"Forma_glowna", "Label1", 8, 8, 0, 13, Szerszy},
    {"Forma_glowna", "DBLookupComboBox1", 16, 24, 313, 21},
    {"Forma_glowna", "Label7", 232, 168, 0, 13, Szerszy},
    {"Forma_glowna", "e_ects_opis_kod", 224, 184, 81, 21},
    {"Forma_glowna", "Label4", 8, 127, 0, 13, Szerszy},
    {"Forma_glowna", "e_ects_opis_typ", 16, 143, 145, 21},
    {"Forma_glowna", "Label5", 200, 127, 0, 13, Szerszy},
    {"Forma_glowna", "e_ects_opis_poziom", 192, 143, 145, 21},
    {"Forma_glowna", "Label8", 8, 207, 0, 13, Szerszy},
    {"Forma_glowna", "e_ects_opis_rok", 16, 223, 25, 21},
    {"Forma_glowna", "Label6", 8, 167, 0, 13, Szerszy},
    {"Forma_glowna", "e_ects_opis_punkty", 16, 183, 33, 21},
    {"Forma_glowna", "Label3", 8, 87, 0, 13, Szerszy},
    {"Forma_glowna", "DBEdit2", 16, 103, 321, 21},
    {"Forma_glowna", "Label2", 8, 48, 0, 13, Szerszy},
    {"Forma_glowna", "DBLookupCombo_wersja", 14, 64, 145, 21},
    {"Forma_glowna", "DBRadioGroup1", 103, 209, 130, 41, Szerszy},
    {"Forma_glowna", "Label10", 8, 293, 0, 13, Szerszy},
    {"Forma_glowna", "DBLookupCombo_forma", 16, 312, 145, 21},
    {"Forma_glowna", "Label9", 8, 250, 0, 13, Szerszy},
    {"Forma_glowna", "RxDBLookupCombo2", 20, 271, 289, 21},
    {"Forma_glowna", "DBCheckBox2", 16, 344, 129, 17, Szerszy},
    {"Forma_glowna", "Label11", 96, 167, 0, 13, Szerszy | DalejWPrawo},
    {"Forma_glowna", "e_ects_opis_punkty_calosc", 104, 183, 33, 21},

    {"Forma_glowna", "grupa_form_zaliczania", 0, 0, P, 120, Wnetrze},
    {"Forma_glowna", "DBGrid4", 8, 16, 353, 57},
    {"Forma_glowna", "DBEdit3", 8, 76, 353, 21},
    {"Forma_glowna", "DBNavigator4", 8, 99, 348, 18},
    {"Forma_glowna", "grupa_wymagan", 0, 120, P, P - 240, Wnetrze},
    {"Forma_glowna", "DBGrid2", 0, 0, P, P - 54, Wnetrze},
    {"Forma_glowna", "pasek_wymagan", 0, P - 54, P, 36, Wnetrze},
    {"Forma_glowna", "DBEdit1", 8, 7, 361, 21},
    {"Forma_glowna", "DBNavigator2", 0, P - 18, P, 18, Wnetrze},
    {"Forma_glowna", "grupa_jezykow", 0, P - 120, P, 120, Wnetrze},
    {"Forma_glowna", "DBGrid5", 8, 16, 353, 57},
    {"Forma_glowna", "DBEdit4", 8, 76, 353, 21},
    {"Forma_glowna", "DBNavigator5", 8, 99, 348, 18},

    {"Forma_glowna", "grupa_celow", 0, 0, P, 177, Wnetrze},
    {"Forma_glowna", "DBMemo1", 0, 0, P, P, Wnetrze},
    {"Forma_glowna", "grupa_tresci", 0, 177, P, P - 177, Wnetrze},
    {"Forma_glowna", "DBMemo2", 0, 0, P, P, Wnetrze},

    {"Forma_glowna", "grupa_literatury", 0, 0, P, P - 224, Wnetrze},
    {"Forma_glowna", "DBGrid6", 0, 0, P, P - 51, Wnetrze},
    {"Forma_glowna", "pasek_literatury", 0, P - 51, P, 33, Wnetrze},
    {"Forma_glowna", "DBEdit5", 4, 6, 281, 21},
    {"Forma_glowna", "DBCheckBox1", 291, 9, 66, 17, Szerszy},
    {"Forma_glowna", "DBNavigator6", 0, P - 18, P, 18, Wnetrze},
    {"Forma_glowna", "grupa_dodatkowych", 0, P - 224, P, 224, Wnetrze},
    {"Forma_glowna", "DBGrid7", 0, 0, P, P - 51, Wnetrze},
    {"Forma_glowna", "pasek_dodatkowych", 0, P - 51, P, 33, Wnetrze},
    {"Forma_glowna", "DBEdit6", 6, 6, 363, 21},
    {"Forma_glowna", "DBNavigator7", 0, P - 18, P, 18, Wnetrze},
};

// The client area of each window at its designed size.
struct Rozmiar {
    const char* okno;
    // The height leaves out the menu bar: with a bar 22 high, a window designed 527 high is 549
    // high as a widget.
    int w, h;
};
const Rozmiar rozmiary[] = {
    {"Forma_pasek_postepu", 348, 34},
    {"Forma_logowanie", 286, 127},
    {"Forma_slowniki", 529, 332},
    {"Forma_glowna", 717, 527},
};

// Gives null when no window has that object name. The size test uses the result without a check,
// so each name in rozmiary has to be the object name of a window from okna().
QWidget* okno(const std::string& nazwa) {
    for (QWidget* w : okna())
        if (w->objectName().toStdString() == nazwa)
            return w;
    return nullptr;
}

// A window's client area lies below its menu bar.
int podMenu(QWidget* w) {
    // Only a direct child counts, and only when the widget is a window, so panels and pages get 0
    // and the callers can add this to any parent. QRect::bottom() is the last row inside the
    // rectangle, hence the 1: a bar at the top 22 high has its bottom at 21, and the client area
    // begins at 22.
    auto* menu = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    return w->isWindow() && menu ? menu->geometry().bottom() + 1 : 0;
}

// The area a docked control can fill. contentsRect() takes off the frame, the layout's margins
// come off next, and the top edge is then moved below the menu bar if it isn't there already.
// Moving only the top keeps the bottom edge where it was.
QRect wnetrze(QWidget* rodzic) {
    QRect r = rodzic->contentsRect();
    if (rodzic->layout())
        r = r.marginsRemoved(rodzic->layout()->contentsMargins());
    r.setTop(std::max(r.top(), podMenu(rodzic)));
    return r;
}

QRect oczekiwane(const Miejsce& m, QWidget* rodzic) {
    // A control that isn't docked is measured from the parent's corner, so frame and margins play
    // no part and only a menu bar shifts it.
    if (!(m.jak & Wnetrze))
        return QRect(m.x, m.y + podMenu(rodzic), m.w, m.h);
    QRect in = wnetrze(rodzic);
    // Values from P / 2 up are distances from the full length, smaller ones are plain pixels. In
    // an inner height of 300, P - 54 becomes 246, P becomes 300 and 36 stays 36, which puts
    // pasek_wymagan at 246 and its lower edge at 282, where the 18 of DBNavigator2 begin.
    auto wymiar = [](int v, int cale) { return v >= P / 2 ? cale - (P - v) : v; };
    return QRect(in.x() + wymiar(m.x, in.width()), in.y() + wymiar(m.y, in.height()),
                 wymiar(m.w, in.width()), wymiar(m.h, in.height()));
}

std::string opis(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " +
           std::to_string(r.width()) + " x " + std::to_string(r.height());
}

TEST_F(Wyglad, EveryWindowHasItsDesignedClientSize) {
    for (const Rozmiar& r : rozmiary) {
        QWidget* w = okno(r.okno);
        w->show();
        // The menu bar gets its height from the layout, so the events must be handled before
        // podMenu() is asked.
        QApplication::processEvents();
        EXPECT_EQ(w->width(), r.w) << r.okno;
        EXPECT_EQ(w->height() - podMenu(w), r.h) << r.okno;
        w->hide();
    }
    // Checked once the window has been shown and hidden, so showing it must not move it either.
    EXPECT_EQ(Forma_logowanie->pos(), QPoint(380, 284));
}

TEST_F(Wyglad, EveryControlIsWhereItsWindowPlacesIt) {
    for (QWidget* w : okna()) {
        // Names of the controls already compared in this window. A control seen on several pages,
        // such as the filters beside the page control, is compared once, and a name still absent
        // after the last page belongs to a control that no page showed.
        std::set<std::string> sprawdzone;
        naKazdejStronie(w, [&](int) {
            for (const Miejsce& m : miejsca) {
                if (w->objectName() != m.okno)
                    continue;
                auto* k = w->findChild<QWidget*>(m.kontrolka);
                // A failed ASSERT leaves only the lambda, so the rest of this page is skipped but
                // the remaining pages still run.
                ASSERT_NE(k, nullptr) << m.okno << " " << m.kontrolka;
                // Visibility is tested first, so a hidden control isn't entered in the set and is
                // compared on a later page where it shows.
                if (!k->isVisibleTo(w) || !sprawdzone.insert(m.kontrolka).second)
                    continue;
                QRect ma = oczekiwane(m, k->parentWidget()), jest = k->geometry();
                std::string gdzie = std::string(m.okno) + " " + m.kontrolka + " is at " +
                                    opis(jest) + ", designed " + opis(ma);
                // Without Szerszy the whole rectangle must match. With it the row is still exact,
                // while width and height may only grow, since the text's size depends on the font.
                if (!(m.jak & Szerszy)) {
                    EXPECT_EQ(jest, ma) << gdzie;
                    continue;
                }
                // Label11, designed at x 96, may stand at 110 behind a wider neighbour, but not at
                // 95.
                if (m.jak & DalejWPrawo) {
                    EXPECT_GE(jest.x(), ma.x()) << gdzie;
                } else {
                    EXPECT_EQ(jest.x(), ma.x()) << gdzie;
                }
                EXPECT_EQ(jest.y(), ma.y()) << gdzie;
                EXPECT_GE(jest.width(), ma.width()) << gdzie;
                EXPECT_GE(jest.height(), ma.height()) << gdzie;
            }
        });
        // Keeps the table honest: a row whose control is never visible would otherwise pass
        // without being compared.
        for (const Miejsce& m : miejsca) {
            if (w->objectName() == m.okno) {
                EXPECT_TRUE(sprawdzone.count(m.kontrolka)) << m.kontrolka << " was never shown";
            }
        }
    }
}

// What Tab reaches, by the name of the control a person sees: a page
// control for its tab row, a radio group for its buttons.
std::string nazwaPostoju(QWidget* w) {
    // The focus rests on an inner widget, the tab bar of a tab widget or one button of a group,
    // while the expected lists name the outer one. qobject_cast gives null for null, so a widget
    // without a parent goes by its own name.
    QWidget* rodzic = w->parentWidget();
    if (qobject_cast<QTabBar*>(w) && qobject_cast<QTabWidget*>(rodzic))
        return rodzic->objectName().toStdString();
    if (qobject_cast<platform::ui::DbRadioGroup*>(rodzic))
        return rodzic->objectName().toStdString();
    return w->objectName().toStdString();
}

// The controls Tab visits from `pierwszy` until it comes back to it. In a
// grid Tab moves between cells, so the walk leaves a grid with Ctrl+Tab.
std::vector<std::string> tabem(QWidget* pierwszy) {
    std::vector<std::string> postoje;
    pierwszy->setFocus(Qt::TabFocusReason);
    QWidget* w = QApplication::focusWidget();
    // The limit of 40 stops a walk that falls into a circle without `pierwszy`; the list then
    // differs from the expected one and the test fails instead of hanging. If nothing takes the
    // focus at all, the list is empty.
    while (w && postoje.size() < 40) {
        postoje.push_back(nazwaPostoju(w));
        bool siatka = qobject_cast<QAbstractItemView*>(w) != nullptr;
        QTest::keyClick(w, Qt::Key_Tab, siatka ? Qt::ControlModifier : Qt::NoModifier);
        w = QApplication::focusWidget();
        // The starting control was recorded as the first stop, so the walk ends here before it is
        // listed twice.
        if (w == pierwszy)
            break;
    }
    return postoje;
}

using Postoje = std::vector<std::string>;

TEST_F(Wyglad, TabVisitsTheControlsInTheirOrder) {
    const Postoje filtry{"combo_instytut", "Combo_jezyk", "combo_semestr", "grid_opisy",
                         "check_pokaz_archiwalne"};
    // The filters lie outside the page control and are reached after the page's own controls, on
    // every page. The page's list is taken by value and the filters are added at its end.
    auto zFiltrami = [&](Postoje strona) {
        strona.insert(strona.end(), filtry.begin(), filtry.end());
        return strona;
    };
    // The first name in postoje is also where the walk begins, and the order of the rest is the
    // order of the Tab presses.
    struct Przypadek {
        QWidget* okno;
        int strona;
        Postoje postoje;
    } przypadki[] = {
        {Forma_logowanie, 0, {"e_login", "e_haslo", "BitBtn1", "BitBtn2"}},
        {Forma_slowniki, 0, {"BitBtn1", "PageControl1", "DBGrid1", "DBEdit1", "DBEdit2"}},
        {Forma_glowna, 0,
         zFiltrami({"PageControl1", "DBLookupComboBox1", "e_ects_opis_kod", "e_ects_opis_typ",
                    "e_ects_opis_poziom", "e_ects_opis_rok", "e_ects_opis_punkty", "DBEdit2",
                    "DBLookupCombo_wersja", "DBRadioGroup1", "DBLookupCombo_forma",
                    "RxDBLookupCombo2", "DBCheckBox2", "e_ects_opis_punkty_calosc"})},
        {Forma_glowna, 1,
         zFiltrami(
             {"PageControl1", "DBGrid2", "DBEdit1", "DBGrid4", "DBEdit3", "DBGrid5", "DBEdit4"})},
        {Forma_glowna, 2, zFiltrami({"PageControl1", "DBMemo1", "DBMemo2"})},
        {Forma_glowna, 3,
         zFiltrami({"PageControl1", "DBGrid6", "DBEdit5", "DBCheckBox1", "DBGrid7", "DBEdit6"})},
    };
    for (const Przypadek& p : przypadki) {
        p.okno->show();
        // Keyboard focus belongs to the active window; without this focusWidget() could stay null
        // and the walk would be empty.
        QApplication::setActiveWindow(p.okno);
        auto* strony = p.okno->findChild<QTabWidget*>();
        if (strony)
            strony->setCurrentIndex(p.strona);
        QApplication::processEvents();
        // The tab widget is swapped for its tab bar because tabem() recognises the end of the
        // circle by comparing pointers with the widget that really has the focus.
        QWidget* pierwszy = p.okno->findChild<QWidget*>(QString::fromStdString(p.postoje.front()));
        if (auto* s = qobject_cast<QTabWidget*>(pierwszy))
            pierwszy = s->tabBar();
        EXPECT_EQ(tabem(pierwszy), p.postoje)
            << p.okno->objectName().toStdString() << " page " << p.strona;
        if (strony)
            strony->setCurrentIndex(0);
        p.okno->hide();
    }
}

TEST_F(Wyglad, EveryNavigatorButtonShowsTheHintOfItsKind) {
    // Both this list and the keys below are indexed by the numeric value of NavigatorButton, so
    // their order must follow the enum. Index 0 gives the expected hint "Pierwszy wpis
    // (Ctrl+Home)".
    const char* podpowiedzi[] = {
        "Pierwszy wpis", "Poprzedni wpis", "Następny wpis",    "Ostatni wpis",  "Dodaj wpis",
        "Usuń wpis",     "Edytuj wpis",    "Zatwierdź zmiany", "Cofnij zmiany", "Odświerz dane"};
    // Each hint names the key of its button after its own text.
    const char* klawisze[] = {"Ctrl+Home",   "Ctrl+PgUp", "Ctrl+PgDown", "Ctrl+End", "Ctrl+N",
                              "Ctrl+Delete", "F2",        "Ctrl+S",      "Esc",      "F5"};
    struct Przypadek {
        QWidget* okno;
        const char* nawigator;
        // Kinds left out of this list are checked to be hidden, so it has to be complete.
        std::vector<NavigatorButton> widoczne;
    };
    using enum NavigatorButton;
    // Shared by the five navigators of the detail lists, which show no buttons for moving between
    // rows.
    const std::vector<NavigatorButton> szczegoly{Insert, Delete, Edit, Post, Cancel, Refresh};
    const Przypadek przypadki[] = {
        {Forma_slowniki,
         "DBNavigator1",
         {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh}},
        {Forma_glowna,
         "DBNavigator1",
         {First, Prior, Next, Last, Insert, Edit, Post, Cancel, Refresh}},
        {Forma_glowna, "DBNavigator2", szczegoly},
        {Forma_glowna, "DBNavigator4", szczegoly},
        {Forma_glowna, "DBNavigator5", szczegoly},
        {Forma_glowna, "DBNavigator6", szczegoly},
        {Forma_glowna, "DBNavigator7", szczegoly},
    };
    for (const Przypadek& p : przypadki) {
        auto* n = p.okno->findChild<platform::ui::DbNavigator*>(p.nawigator);
        ASSERT_NE(n, nullptr) << p.nawigator;
        EXPECT_TRUE(n->showHints()) << p.nawigator;
        // Agrees with the Tab order test, where no navigator appears among the stops. The buttons
        // are checked for the same policy below.
        EXPECT_EQ(n->focusPolicy(), Qt::NoFocus) << p.nawigator << " is no tab stop";
        for (int i = 0; i < 10; ++i) {
            NavigatorButton b = NavigatorButton(i);
            bool widoczny = std::find(p.widoczne.begin(), p.widoczne.end(), b) != p.widoczne.end();
            EXPECT_EQ(n->isButtonVisible(b), widoczny) << p.nawigator << " button " << i;
            // Hidden buttons are checked too: DBNavigator1 of Forma_glowna doesn't show Delete,
            // yet that button must carry "Usuń wpis (Ctrl+Delete)".
            EXPECT_EQ(n->button(b)->toolTip(),
                      QString::fromUtf8(podpowiedzi[i]) + " (" + klawisze[i] + ")")
                << p.nawigator << " button " << i;
            EXPECT_EQ(n->button(b)->focusPolicy(), Qt::NoFocus) << p.nawigator << " button " << i;
        }
    }
    // No other control of the catalogue window has a hint, but the link's
    // mark, whose hint says what it means.
    for (QWidget* w : Forma_glowna->findChildren<QWidget*>()) {
        // Only the direct children of a navigator are excused. The navigator itself must have no
        // hint of its own.
        if (!qobject_cast<platform::ui::DbNavigator*>(w->parentWidget()) &&
            w != Forma_glowna->l_polaczenie) {
            EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
        }
    }
}

} // namespace

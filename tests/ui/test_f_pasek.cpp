/*
 * Checks the progress window: its look, its place on the screen, the limits of its position and
 * what a step repaints. The look is read from pixels of a grabbed image under a palette of
 * unmistakable colours. For repainting, an event filter logs each paint of the window and the bar,
 * and it is attached only after the window has been shown and has settled. A step has to paint
 * before it returns, because the tests do not run the event loop between the step and the check.
 */
#include "ui/f_pasek.h"

#include "tests/support/application_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every paint event of the watched widgets, in order: who, whether the whole
// widget was painted, and the bar's position at that moment.
struct Paint {
    // Holds the widget's object name, which is what tells the window from the bar.
    QString who;
    bool whole;
    int pozycja;
};

class PaintLog : public QObject {
public:
    // Must not outlive the form it refers to; the tests create it after the form, so it goes
    // first. Qt drops the filters by itself when this object is destroyed.
    explicit PaintLog(TForma_pasek_postepu& forma) : forma_(forma) {
        forma.installEventFilter(this);
        forma.pasek->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The filter is installed on two widgets only, so the cast holds.
            auto* widget = static_cast<QWidget*>(watched);
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            // A partial repaint has a region smaller than the widget's rectangle. The bar's value
            // is read now, so a paint made before the step still carries the old position.
            painted.push_back(
                {widget->objectName(), region == QRegion(widget->rect()), forma_.pasek->value()});
        }
        // The event goes on to the widget, which is painted as usual.
        return false;
    }

    std::vector<Paint> painted;

private:
    TForma_pasek_postepu& forma_;
};

// The whole window was painted at the new position, and after it the bar
// twice: once as part of the window, once on its own; the bar came last.
void expectWindowThenBarRepainted(const std::vector<Paint>& painted, int pozycja) {
    const auto okno = std::find_if(painted.begin(), painted.end(), [&](const Paint& p) {
        return p.who == "Forma_pasek_postepu" && p.whole && p.pozycja == pozycja;
    });
    // Ends the function here if there is no such paint, so the log read below is known not to be
    // empty.
    ASSERT_NE(okno, painted.end()) << "the whole window was not painted";
    // Counts from the window's paint onwards, so an earlier paint of the bar does not help.
    const auto paski = std::count_if(okno, painted.end(), [&](const Paint& p) {
        return p.who == "pasek" && p.whole && p.pozycja == pozycja;
    });
    EXPECT_GE(paski, 2);
    EXPECT_EQ(painted.back().who, QStringLiteral("pasek"));
}

class FormaPasekPostepu : public ::testing::Test {
protected:
    // Shown and drawn, with nothing left to paint, so that the log holds
    // only what the call under test paints.
    void showSettled() {
        forma.pokaz();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&forma));
        // Handles the paints still waiting after the window appeared, which would otherwise land
        // in the log.
        QCoreApplication::processEvents();
    }

    TForma_pasek_postepu forma;
};

// As a person sees it: a hidden window of the button face colour, its
// caption the window's name, and across it a bar that fills as it steps.
// The button face and the highlight are colours unlike any other of the
// palette, so that only the window's background and the bar's filling can
// show them.
TEST(FormaPasekPostepuWyglad, AButtonFaceWindowWithABarAcrossItThatFills) {
    const QColor tlo(12, 200, 34), wypelnienie(230, 20, 20);
    const QPalette systemowa = QApplication::palette();
    QPalette inna = systemowa;
    inna.setColor(QPalette::Button, tlo);
    inna.setColor(QPalette::Highlight, wypelnienie);
    // Set before the form is built; the inner block destroys the form before the old palette
    // returns.
    QApplication::setPalette(inna);
    {
        TForma_pasek_postepu forma;
        EXPECT_FALSE(forma.isVisible());
        EXPECT_EQ(forma.windowTitle(), QStringLiteral("Forma_pasek_postepu"));
        // Leaves room for the style's shading: the highlight (230, 20, 20) passes, the button face
        // (12, 200, 34) does not.
        auto wypelniony = [](QColor c) { return c.red() > 150 && c.green() < 100; };

        const QImage pusty = forma.grab().toImage();
        EXPECT_EQ(pusty.size(), QSize(348, 34));
        // Two corners and a point just outside the bar on each of its four sides.
        for (QPoint p : {QPoint(3, 3), QPoint(344, 30), QPoint(4, 16), QPoint(341, 16),
                         QPoint(172, 4), QPoint(172, 29)})
            EXPECT_EQ(pusty.pixelColor(p), tlo) << p.x() << "," << p.y();
        EXPECT_FALSE(wypelniony(pusty.pixelColor(172, 16))) << "empty at first";

        forma.ustaw_maksimum(13);
        forma.krok(13);
        const QImage pelny = forma.grab().toImage();
        for (QPoint p : {QPoint(12, 16), QPoint(172, 16), QPoint(332, 16)})
            EXPECT_TRUE(wypelniony(pelny.pixelColor(p))) << p.x() << "," << p.y();
        // Background at x = 4 and filling at x = 12, then filling at 332 and background at 341:
        // the ends of the bar lie in between.
        for (QPoint p : {QPoint(4, 16), QPoint(341, 16), QPoint(172, 4), QPoint(172, 29)})
            EXPECT_EQ(pelny.pixelColor(p), tlo) << "the bar ends at " << p.x() << "," << p.y();
    }
    QApplication::setPalette(systemowa);
}

TEST_F(FormaPasekPostepu, PokazShowsItCentredAndNotModal) {
    // Moved to the corner first, so a window that merely stayed where it was would fail.
    forma.move(0, 0);
    forma.pokaz();

    EXPECT_TRUE(forma.isVisible());
    EXPECT_FALSE(forma.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QPoint srodek = forma.screen()->geometry().center();
    // One pixel is allowed for rounding when a size is odd.
    EXPECT_LE((forma.frameGeometry().center() - srodek).manhattanLength(), 1);
}

TEST_F(FormaPasekPostepu, ZamknijHidesItAndPokazShowsItCentredAgain) {
    forma.pokaz();
    forma.ustaw_maksimum(13);
    forma.krok(4);
    forma.move(0, 0);

    forma.zamknij();
    EXPECT_FALSE(forma.isVisible());
    // Hiding leaves the progress as it was.
    EXPECT_EQ(forma.pasek->value(), 4);

    forma.pokaz();
    EXPECT_TRUE(forma.isVisible());
    const QPoint srodek = forma.screen()->geometry().center();
    EXPECT_LE((forma.frameGeometry().center() - srodek).manhattanLength(), 1);
}

TEST_F(FormaPasekPostepu, UstawPodpisSetsCaption) {
    forma.ustaw_podpis("Przygotowanie do pracy...");
    EXPECT_EQ(forma.windowTitle(), QStringLiteral("Przygotowanie do pracy..."));
    // Letters outside ASCII must come through, so the caption is read as UTF-8.
    forma.ustaw_podpis("Łączenie z bazą");
    EXPECT_EQ(forma.windowTitle(), QStringLiteral("Łączenie z bazą"));
}

TEST_F(FormaPasekPostepu, PositionStaysWithinRange) {
    // The position is set before the range is narrowed, and the smaller maximum has to pull it
    // down to 13.
    forma.ustaw_pozycje(50);
    forma.ustaw_maksimum(13);
    EXPECT_EQ(forma.pasek->maximum(), 13);
    EXPECT_EQ(forma.pasek->value(), 13);

    forma.ustaw_pozycje(20);
    EXPECT_EQ(forma.pasek->value(), 13);
    // A bare QProgressBar ignores a value outside its range and would stay at 13; the form has to
    // go to 0.
    forma.ustaw_pozycje(-1);
    EXPECT_EQ(forma.pasek->value(), 0);
    forma.ustaw_pozycje(7);
    EXPECT_EQ(forma.pasek->value(), 7);
}

TEST_F(FormaPasekPostepu, ThirteenStepsOfOneFillTheBar) {
    forma.ustaw_maksimum(13);
    forma.ustaw_pozycje(0);
    showSettled();
    PaintLog log(forma);

    for (int k = 1; k <= 13; ++k) {
        SCOPED_TRACE(k);
        // Emptied before each step, so a paint from the step before cannot satisfy the check.
        log.painted.clear();
        forma.krok(1);
        EXPECT_EQ(forma.pasek->value(), k);
        expectWindowThenBarRepainted(log.painted, k);
    }
}

// One step of `n` from `pozycja`, with the position expected after it and whether anything is
// painted at all.
struct KrokCase {
    const char* name;
    int maksimum;
    int pozycja;
    int n;
    int expectedPozycja;
    bool repaints;
};

// Lets a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const KrokCase& c, std::ostream* os) { *os << c.name; }

class Krok : public FormaPasekPostepu, public ::testing::WithParamInterface<KrokCase> {};

TEST_P(Krok, StepsWithinRangeAndRepaintsWindowThenBar) {
    const KrokCase& c = GetParam();
    forma.ustaw_maksimum(c.maksimum);
    forma.ustaw_pozycje(c.pozycja);
    showSettled();
    PaintLog log(forma);

    forma.krok(c.n);

    EXPECT_EQ(forma.pasek->value(), c.expectedPozycja);
    EXPECT_EQ(forma.pasek->maximum(), c.maksimum);
    if (c.repaints)
        expectWindowThenBarRepainted(log.painted, c.expectedPozycja);
    else
        EXPECT_TRUE(log.painted.empty());
}

// A step is refused when it alone exceeds the maximum: 14 over 13 does nothing, even from 12. A
// smaller step is taken and held within the range, so 10 + 5 stops at 13 and 2 - 5 at 0, and a
// step of 0 still repaints. In the last case the plain sum of position and step would not fit in
// an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, Krok,
    ::testing::Values(KrokCase{"OneStep", 13, 0, 1, 1, true},
                      KrokCase{"WholeRange", 13, 0, 13, 13, true},
                      KrokCase{"PastMaximumStopsThere", 13, 10, 5, 13, true},
                      KrokCase{"AtMaximumStaysThere", 13, 13, 1, 13, true},
                      KrokCase{"ZeroRepaintsOnly", 13, 10, 0, 10, true},
                      KrokCase{"LargerThanMaximumDoesNothing", 13, 0, 14, 0, false},
                      KrokCase{"ComparesStepNotTarget", 13, 12, 14, 12, false},
                      KrokCase{"NegativeGoesBackToMinimum", 13, 2, -5, 0, true},
                      KrokCase{"NoOverflowNearIntMax", INT_MAX, INT_MAX - 1, INT_MAX, INT_MAX,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

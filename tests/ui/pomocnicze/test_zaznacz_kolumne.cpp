/*
 * Checks that marking a column turns its title white and gives the others back the button face,
 * touching nothing else. Every test starts from a shown grid of four columns under a palette with
 * an unmistakable button colour. Colours are compared both as the grid reports them and as pixels
 * of the drawn header, so a colour that is stored but not painted fails.
 */
#include "ui/pomocnicze/biblioteka_1_ui.h"

#include "platform/ui/db_grid.h"
#include "tests/support/application_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QImage>

#include <vector>

using platform::ui::DbGrid;

namespace {

// A button face unlike any colour a grid could fall back to, so that only
// titles drawn in the palette's button face show it.
const QColor face(12, 200, 34);

class ZaznaczKolumneTest : public ::testing::Test {
protected:
    void SetUp() override {
        QPalette palette = system_;
        palette.setColor(QPalette::Button, face);
        QApplication::setPalette(palette);
        grid.addColumn("kod_przedmiotu", "kod", 50);
        grid.addColumn("nazwa", {}, 200);
        grid.addColumn("sem", {}, 20);
        grid.addColumn("punkty", "punkty ECTS", 80);
        // The columns take 50 + 200 + 20 + 80 = 350 pixels, so all four titles fit and none has to
        // be scrolled to.
        grid.resize(440, 120);
        grid.show();
    }

    // The colour a person sees in each title: a pixel near the right end of
    // the title, clear of the text and of the frame.
    std::vector<QColor> seenTitleColours() {
        QHeaderView* titles = grid.horizontalHeader();
        QImage image = titles->grab().toImage();
        std::vector<QColor> colours;
        for (int c = 0; c < grid.columnCount(); ++c) {
            // Three pixels left of the title's right edge: a title starting at 0 and 50 wide is
            // read at x = 47.
            int x = titles->sectionViewportPosition(c) + titles->sectionSize(c) - 3;
            colours.push_back(image.pixelColor(x, 2));
        }
        return colours;
    }

    std::vector<QColor> titleColours() const {
        std::vector<QColor> colours;
        for (int c = 0; c < grid.columnCount(); ++c)
            colours.push_back(grid.titleColour(c));
        return colours;
    }

    // The palette belongs to the whole application, so it is put back for the tests that follow.
    void TearDown() override { QApplication::setPalette(system_); }

    // Copied when the fixture is constructed, before SetUp replaces the palette.
    const QPalette system_ = QApplication::palette();
    DbGrid grid;
};

TEST_F(ZaznaczKolumneTest, TitlesStartInTheButtonFaceColour) {
    EXPECT_EQ(titleColours(), std::vector<QColor>(4, face));
    EXPECT_EQ(seenTitleColours(), std::vector<QColor>(4, face));
}

TEST_F(ZaznaczKolumneTest, MarkingTheSecondThenTheFourthLeavesOnlyTheFourthWhite) {
    const QColor white(Qt::white);

    // Columns are counted from 0, so 1 is the second.
    zaznacz_kolumne(grid, 1);
    EXPECT_EQ(titleColours(), (std::vector<QColor>{face, white, face, face}));
    EXPECT_EQ(seenTitleColours(), (std::vector<QColor>{face, white, face, face}));

    zaznacz_kolumne(grid, 3);
    EXPECT_EQ(titleColours(), (std::vector<QColor>{face, face, face, white}));
    EXPECT_EQ(seenTitleColours(), (std::vector<QColor>{face, face, face, white}));

    zaznacz_kolumne(grid, 3);
    EXPECT_EQ(seenTitleColours(), (std::vector<QColor>{face, face, face, white}))
        << "marking the marked title again changes nothing";
}

TEST_F(ZaznaczKolumneTest, OnlyTitleColoursChange) {
    zaznacz_kolumne(grid, 2);
    QStringList titles;
    std::vector<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c) {
        titles << grid.columnTitle(c);
        widths.push_back(grid.columnWidth(c));
    }
    EXPECT_EQ(titles, (QStringList{"kod", "nazwa", "sem", "punkty ECTS"}));
    EXPECT_EQ(widths, (std::vector<int>{50, 200, 20, 80}));
    // Marking must not show itself by a different font, such as bold.
    EXPECT_EQ(grid.horizontalHeader()->font(), grid.font());
}

} // namespace

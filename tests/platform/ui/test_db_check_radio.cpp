/*
 * Checks that a check box and a radio group bound to a numeric flag show the stored value, follow
 * the current row, and write back on a click. Four seeded rows hold 1, 0, 2 and NULL, so both
 * regular values and both odd ones are covered for each control. The controls are bound to the
 * data source while the table is still closed, and openAt() then opens it and picks the row.
 * Clicks are checked in three places: the dataset's field, the control itself and, after post(),
 * the server.
 */
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_radio_group.h"

#include "platform/db/field.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/seed.h"

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <optional>
#include <ostream>

using namespace platform::db;
using platform::ui::DbCheckBox;
using platform::ui::DbRadioGroup;
namespace seed = test_support::seed;

namespace {

// One description per stored flag value: 1, 0, 2 and NULL, in both flags.
const std::string fourFlags = seed::ects_opis(
    {"id_opisu", "nazwa", "archiwalny", "lato_zima"},
    {{1, "jeden", 1, 1}, {2, "zero", 0, 0}, {3, "dwa", 2, 2}, {4, "pusty", nullptr, nullptr}});

// The label names the test case and is what a failure prints, so it has to be a valid and unique
// test name within its suite.
struct Flag {
    int row; // position in ects_opis, from 0
    const char* label;
};

std::ostream& operator<<(std::ostream& os, const Flag& f) { return os << f.label; }

class FlagControlsTest : public test_support::DataControlsTest {
protected:
    // The base class sets up the connection and the message box recorder first. The table is
    // attached but not opened, which lets tests look at the controls of a closed dataset.
    void SetUp() override {
        DataControlsTest::SetUp();
        test_support::resetDatabases(fourFlags);
        source.setDataSet(&opis);
    }

    void openAt(int row) {
        openTable(opis, "ects_opis");
        opis.moveTo(row);
    }

    // Asks the server by SQL instead of reading the field back, for the row the table is on, so
    // the table must be open. IFNULL turns NULL into a text that can be told from an empty value.
    std::string stored(const char* column) {
        return test_support::queryValue(std::string("SELECT IFNULL(") + column +
                                        ", 'NULL') FROM www.ects_opis WHERE id_opisu = " +
                                        std::to_string(opis.field("id_opisu").asInteger()));
    }

    // Declared before the data source, so it is destroyed after it.
    Table opis;
    DataSource source;
};

// ---- check box -------------------------------------------------------------

struct CheckCase {
    Flag flag;
    Qt::CheckState shown;
    // Text of the field right after the click, and also of the column once the row is posted.
    const char* afterClick;
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.flag; }

class DbCheckBoxTest : public FlagControlsTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    void clickIndicator(DbCheckBox& box) {
        QStyleOptionButton option;
        option.initFrom(&box);
        // The style decides where the indicator lies, so its rectangle is asked for instead of
        // assuming a position inside the box.
        QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        QTest::mouseClick(&box, Qt::LeftButton, {}, indicator.center());
    }
};

TEST_P(DbCheckBoxTest, ShowsTheValueAndAClickWritesOneOrZero) {
    const CheckCase& c = GetParam();
    DbCheckBox box(QString::fromUtf8("Pozycja archiwalna"));
    box.setDataSource(&source);
    box.setFieldName("archiwalny");
    openAt(c.flag.row);
    box.show();

    EXPECT_EQ(box.text(), QString::fromUtf8("Pozycja archiwalna"));
    EXPECT_EQ(box.checkState(), c.shown);
    // From 1 the click gives 0, and from 0, 2 or NULL it gives 1. Row 2, for example, starts
    // partially checked with a 2, and the click makes it checked with a 1.
    clickIndicator(box);
    EXPECT_EQ(opis.state(), DataSetState::Edit) << "a click starts editing the row";
    EXPECT_EQ(opis.field("archiwalny").asText(), c.afterClick);
    // The partial state is for showing only: after a click the box is either checked or unchecked.
    EXPECT_EQ(box.checkState(), std::string(c.afterClick) == "1" ? Qt::Checked : Qt::Unchecked);
    opis.post();
    EXPECT_EQ(stored("archiwalny"), c.afterClick);
}

INSTANTIATE_TEST_SUITE_P(Values, DbCheckBoxTest,
                         ::testing::Values(CheckCase{{0, "one"}, Qt::Checked, "0"},
                                           CheckCase{{1, "zero"}, Qt::Unchecked, "1"},
                                           CheckCase{{2, "two"}, Qt::PartiallyChecked, "1"},
                                           CheckCase{{3, "null"}, Qt::PartiallyChecked, "1"}),
                         [](const auto& info) { return std::string(info.param.flag.label); });

TEST_F(FlagControlsTest, CheckBoxFollowsMovesAndIsGreyedWhileClosed) {
    DbCheckBox box(QStringLiteral("Podstaw."));
    box.setDataSource(&source);
    box.setFieldName("archiwalny");
    // Without an open dataset there is no value, and the box looks as it does for NULL, only
    // disabled.
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);

    openAt(0);
    std::vector<Qt::CheckState> seen;
    // Visits the four rows in key order, so the states collected belong to 1, 0, 2 and NULL.
    for (opis.first(); !opis.eof(); opis.next())
        seen.push_back(box.checkState());
    EXPECT_EQ(seen, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked,
                                                 Qt::PartiallyChecked}));

    opis.first();
    opis.edit();
    // Goes through the field and not through the box, so the box can only learn of it from the
    // data source.
    opis.field("archiwalny").setText("0");
    EXPECT_EQ(box.checkState(), Qt::Unchecked) << "a change made elsewhere shows at once";
}

// ---- radio group -----------------------------------------------------------

struct RadioCase {
    Flag flag;
    // Index of the button expected to be checked, not the stored value, though the two agree here
    // for 0 and 1.
    int selected; // -1: neither button
    int click;
    const char* written;
};

std::ostream& operator<<(std::ostream& os, const RadioCase& c) { return os << c.flag; }

class DbRadioGroupTest : public FlagControlsTest, public ::testing::WithParamInterface<RadioCase> {
protected:
    void SetUp() override {
        FlagControlsTest::SetUp();
        group.setColumns(2);
        // The second argument is the value the button stands for: it is matched against the field
        // and written when the button is picked. Button 0 stands for "0" and button 1 for "1".
        group.addItem("Letni", "0");
        group.addItem("Zimowy", "1");
        group.setDataSource(&source);
        group.setFieldName("lato_zima");
    }

    std::vector<bool> checked() const {
        return {group.button(0)->isChecked(), group.button(1)->isChecked()};
    }

    DbRadioGroup group{QStringLiteral("Semestr")};
};

TEST_P(DbRadioGroupTest, SelectsTheButtonOfTheValueAndPickingWritesItsValue) {
    const RadioCase& c = GetParam();
    openAt(c.flag.row);
    group.resize(130, 41);
    group.show();

    // With -1 both comparisons are false, which is the expected picture for 2 and NULL.
    EXPECT_EQ(checked(), (std::vector<bool>{c.selected == 0, c.selected == 1}));
    EXPECT_EQ(group.selectedIndex(), c.selected);

    QRadioButton* button = group.button(c.click);
    // Each case clicks a button that is not checked yet, so the click is a real change and must
    // put the row into edit state.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(opis.state(), DataSetState::Edit);
    EXPECT_EQ(opis.field("lato_zima").asText(), c.written);
    EXPECT_EQ(checked(), (std::vector<bool>{c.click == 0, c.click == 1}));
    opis.post();
    EXPECT_EQ(stored("lato_zima"), c.written);
}

INSTANTIATE_TEST_SUITE_P(Values, DbRadioGroupTest,
                         ::testing::Values(RadioCase{{1, "zero"}, 0, 1, "1"},
                                           RadioCase{{0, "one"}, 1, 0, "0"},
                                           RadioCase{{2, "two"}, -1, 1, "1"},
                                           RadioCase{{3, "null"}, -1, 0, "0"}),
                         [](const auto& info) { return std::string(info.param.flag.label); });

TEST_F(DbRadioGroupTest, ButtonsLieInColumnsAndFollowMoves) {
    group.resize(130, 41);
    group.show();
    EXPECT_EQ(group.title(), "Semestr");
    EXPECT_EQ(group.button(0)->text(), "Letni");
    EXPECT_EQ(group.button(1)->text(), "Zimowy");
    EXPECT_GT(group.button(1)->x(), group.button(0)->x()) << "two columns side by side";
    EXPECT_EQ(group.button(1)->y(), group.button(0)->y());
    EXPECT_FALSE(group.isEnabled());

    openAt(0);
    // Row 0 holds 1, which is the second button; the next row holds 0, the first one.
    EXPECT_EQ(checked(), (std::vector<bool>{false, true}));
    opis.next();
    EXPECT_EQ(checked(), (std::vector<bool>{true, false}));
    opis.next();
    EXPECT_EQ(checked(), (std::vector<bool>{false, false})) << "2 matches neither button";
    // Going back from a row that matched nothing must check a button again, so the empty selection
    // may not stick.
    opis.prior();
    EXPECT_EQ(checked(), (std::vector<bool>{true, false}));

    group.setColumns(1);
    QApplication::processEvents(); // the layout is redone on the next pass of the loop
    EXPECT_EQ(group.button(1)->x(), group.button(0)->x());
    EXPECT_GT(group.button(1)->y(), group.button(0)->y());
}

} // namespace

// Another keeper stored a change of the row being edited, or deleted it:
// Post asks what to do, and each answer does what it says, against the
// real server with a second client.

#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"

#include "platform/db/field.h"
#include "tests/platform/ui/data_controls_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::db;
using platform::ui::Application;
using platform::ui::DbEdit;
using platform::ui::DbNavigator;
using platform::ui::NavigatorButton;
namespace seed = test_support::seed;

namespace {

// The data layer's words; the box ends them with a full stop.
const std::string changedText =
    "Ten wpis zmienił w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane";
const std::string deletedText =
    "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane";

// Sets two keepers against each other: formy is edited through the controls on the page, while
// other stores to the same table through a connection of its own. The row held by formy is then
// out of date when Post is clicked. Tests that click it set answer beforehand and look at the
// recorded boxes in shown.
class RowConflictTest : public test_support::DataControlsTest {
protected:
    void SetUp() override {
        DataControlsTest::SetUp();
        // Row 1 is the one both keepers change; row 2 is there to become current when row 1 is
        // deleted.
        test_support::resetDatabases(
            seed::ects_formy_zajec({{1, "wykład", "lecture"}, {2, "ćwiczenia", "classes"}}));
        auto* layout = new QVBoxLayout(&page);
        edit = new DbEdit(&page);
        navigator = new DbNavigator(&page);
        layout->addWidget(edit);
        layout->addWidget(navigator);
        source.setDataSet(&formy);
        edit->setDataSource(&source);
        edit->setFieldName("forma");
        navigator->setDataSource(&source);
        openTable(formy, "ects_formy_zajec");
        test_support::configure(otherLink, "www");
        other.setConnection(&otherLink);
        other.setTableName("ects_formy_zajec");
        other.open();
        test_support::showActive(page);
    }

    // The keeper types his name for the form.
    void typeMine(const QString& text) {
        edit->setFocus();
        // Typing over the selection replaces the old text, and it is the typing that puts formy
        // into the Edit state.
        edit->selectAll();
        test_support::typeKeys(edit, text);
    }
    // The other keeper stores his own change of the first row.
    void otherStores(const std::string& forma, const std::string& formaA = {}) {
        // Reads the rows again and goes to the first, so that this edit starts from what is stored
        // now and not from an earlier read.
        other.refresh();
        other.first();
        other.edit();
        other.field("forma").setText(forma);
        if (!formaA.empty())
            other.field("forma_a").setText(formaA);
        other.post();
    }
    void post() { QTest::mouseClick(navigator->button(NavigatorButton::Post), Qt::LeftButton); }
    // Asks the server itself, as formy may hold text that was never stored.
    std::string stored(const char* column) {
        return test_support::queryValue(std::string("SELECT ") + column +
                                        " FROM www.ects_formy_zajec WHERE id = 1");
    }

    // Members are destroyed from the last to the first: other goes before otherLink, and the page,
    // which owns both controls, before the source and the table they show.
    Table formy;
    DataSource source;
    QWidget page;
    DbEdit* edit = nullptr;
    DbNavigator* navigator = nullptr;
    Connection otherLink;
    Table other;
};

TEST_F(RowConflictTest, PostAsksWhatToDoWithAnEditWhoseRowAnotherKeeperChanged) {
    // The order makes the conflict: the edit starts from the row as first read, and the other
    // change is stored before Post.
    typeMine("mój wykład");
    otherStores("ich wykład");
    answer = Application::Button::Later;
    post();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, Application::Buttons::TheirsMineLater);
    EXPECT_EQ(shown[0].icon, Application::Icon::Error);
    // Only the start is compared; what the box says after the blank line is left open.
    EXPECT_TRUE(shown[0].text.startsWith(QString::fromStdString(changedText + ".\n\n")))
        << shown[0].text.toStdString();
}

TEST_F(RowConflictTest, ShowingTheStoredVersionDropsMineAndStoresNothing) {
    typeMine("mój wykład");
    otherStores("ich wykład");
    answer = Application::Button::Theirs;
    post();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(edit->text(), QString::fromUtf8("ich wykład"));
    EXPECT_EQ(stored("forma"), "ich wykład");
}

TEST_F(RowConflictTest, StoringMineOverItKeepsWhatTheOtherChangedElsewhere) {
    typeMine("mój wykład");
    otherStores("ich wykład", "their lecture");
    answer = Application::Button::Mine;
    post();
    ASSERT_EQ(shown.size(), 1u) << "stored at once, nothing more to say";
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(stored("forma"), "mój wykład");
    EXPECT_EQ(stored("forma_a"), "their lecture") << "only the column typed goes over theirs";
    EXPECT_EQ(edit->text(), QString::fromUtf8("mój wykład"));
    // The other keeper's column has reached formy too, without a refresh by the test.
    EXPECT_EQ(formy.field("forma_a").asText(), "their lecture");
}

TEST_F(RowConflictTest, DecidingLaterKeepsTheEditPendingUntilItIsPostedAgain) {
    typeMine("mój wykład");
    otherStores("ich wykład");
    answer = Application::Button::Later;
    post();
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    EXPECT_EQ(edit->text(), QString::fromUtf8("mój wykład"));
    EXPECT_EQ(stored("forma"), "ich wykład");

    // Nothing is selected anew here, so the key is added to the text kept from the first attempt.
    test_support::typeKeys(edit, "!");
    answer = Application::Button::Mine;
    post();
    ASSERT_EQ(shown.size(), 2u) << "asked again: the row still differs from what was read";
    EXPECT_EQ(stored("forma"), "mój wykład!");
    EXPECT_EQ(formy.state(), DataSetState::Browse);
}

// Stored over knowingly: over what was stored when the keeper chose, not
// over a change stored after that.
TEST_F(RowConflictTest, StoringOverIsRefusedAgainByAChangeStoredAfterTheChoice) {
    // Works on formy directly, because a click on Post would leave the test no gap between the
    // choice and the storing in which to store a third text.
    formy.edit();
    formy.field("forma").setText("mój wykład");
    otherStores("ich wykład");
    EXPECT_EQ(test_support::errorOf([&] { formy.post(); }), changedText);
    // Takes "ich wykład" as the row that was read, so mine may go over that text and no later one.
    // The third text differs from it, hence the second refusal; taking the stored row once more
    // lets the last post through.
    ASSERT_TRUE(formy.takeStoredAsRead());
    otherStores("trzeci wykład");
    EXPECT_EQ(test_support::errorOf([&] { formy.post(); }), changedText);
    EXPECT_EQ(stored("forma"), "trzeci wykład");
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    ASSERT_TRUE(formy.takeStoredAsRead());
    formy.post();
    EXPECT_EQ(stored("forma"), "mój wykład");
}

TEST_F(RowConflictTest, ARowAnotherKeeperDeletedCannotBeStoredOver) {
    typeMine("mój wykład");
    test_support::runAsAdmin("DELETE FROM www.ects_formy_zajec WHERE id = 1");
    answer = Application::Button::Mine; // not offered: taken as "later"
    post();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, Application::Buttons::TheirsLater);
    EXPECT_TRUE(shown[0].text.startsWith(QString::fromStdString(deletedText + ".\n\n")))
        << shown[0].text.toStdString();
    EXPECT_EQ(formy.state(), DataSetState::Edit);
    EXPECT_EQ(edit->text(), QString::fromUtf8("mój wykład"));

    // The pending edit is dropped and its row leaves formy: one of the two remains, and the
    // control moves on to it.
    answer = Application::Button::Theirs;
    post();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(formy.state(), DataSetState::Browse);
    EXPECT_EQ(formy.recordCount(), 1) << "the deleted row is gone from the rows";
    EXPECT_EQ(edit->text(), QString::fromUtf8("ćwiczenia"));
    // The server is counted as well, to show that the dropped edit did not put the row back.
    EXPECT_EQ(test_support::queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "1");
}

} // namespace

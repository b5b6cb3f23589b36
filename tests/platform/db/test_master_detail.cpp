/*
 * Runs a master table and a detail table against a test server and checks that the detail holds
 * the rows of the master's current row. The fixture ties readings to courses through
 * coursesSource, so a test moves, edits, posts or closes courses and then looks at readings.
 * runAsAdmin changes the database without going through either table, which tells rows kept in
 * memory from rows read again, while queryValue shows what was really stored. Some tests rename
 * the reading table or type an overlong title to make a step fail, then check that both tables
 * still agree.
 */
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/table.h"
#include "tests/platform/db/recorder.h"
#include "tests/support/error_of.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

using namespace platform::db;
using test_support::queryValue;
using test_support::runAsAdmin;
namespace seed = test_support::seed;

namespace {

class MasterDetail : public ::testing::Test {
protected:
    void SetUp() override {
        // Course 1 owns readings 1 and 3, course 2 owns 2, 4 and 5, and course 3 owns none. The
        // expected titles, the counts and the next generated ids (course 4, reading 6) all follow
        // from these rows.
        test_support::resetPlatformDatabase(
            seed::course({"course_id", "name"}, {{1, "A"}, {2, "B"}, {3, "C"}}) +
            seed::reading({"id", "course_id", "title", "main"}, {{1, 1, "a1", 1},
                                                                 {2, 2, "b1", 1},
                                                                 {3, 1, "a2", 0},
                                                                 {4, 2, "b2", 0},
                                                                 {5, 2, "b3", 0}}));
        test_support::configure(db, test_support::platformDatabase);
        courses.setConnection(&db);
        courses.setTableName("course");
        readings.setConnection(&db);
        readings.setTableName("reading");
        // The link is made before either table opens, so readings already starts out limited to
        // course 1.
        readings.setMaster(&coursesSource, "course_id", "course_id");
        courses.open();
        readings.open();
    }

    // Walks the detail from its first row until eof, so it moves the cursor. A check on the
    // current detail row has to come before this call.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (readings.first(); !readings.eof(); readings.next())
            out.push_back(readings.field("title").asText());
        return out;
    }
    using Texts = std::vector<std::string>;

    // Members are destroyed in reverse order: readings goes first, then the source, then courses,
    // and the connection they use goes last. coursesSource must also follow courses, whose address
    // it takes.
    Connection db;
    Table courses;
    DataSource coursesSource{&courses};
    Table readings;
};

TEST_F(MasterDetail, ShowsOnlyTheMastersRowsAndFollowsItsMoves) {
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    courses.next();
    EXPECT_EQ(texts(), (Texts{"b1", "b2", "b3"}));
    // Course 3 has no readings, which covers the empty detail: reading a field there gives an
    // empty text instead of failing.
    courses.next();
    EXPECT_TRUE(readings.isEmpty());
    EXPECT_EQ(readings.field("title").asText(), "");
    courses.locate("course_id", 1);
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
}

TEST_F(MasterDetail, ReadsItsRowsWhenTheMastersKeyChangesAndOnlyThen) {
    courses.next();
    readings.locate("id", 4);
    readings.edit();
    readings.field("title").setText("b2 w toku");
    // Reading 6 is added behind the table's back. The count stays at 3 as long as the held rows
    // are used and becomes 4 once they are read again, which is how the test sees when a read
    // takes place.
    runAsAdmin(seed::reading({"id", "course_id", "title"}, {{6, 2, "b4"}}));
    courses.locate("course_id", 2); // onto the same row: nothing to read, nothing to end
    EXPECT_EQ(readings.state(), DataSetState::Edit) << "a pending change is not stored by the way";
    EXPECT_EQ(readings.field("title").asText(), "b2 w toku");
    // The edit is dropped before the master really moves; otherwise the move would store it and
    // the last check would not find "b2".
    readings.cancel();
    EXPECT_EQ(readings.recordCount(), 3);
    courses.first();
    EXPECT_EQ(readings.field("title").asText(), "a1") << "another key: its first row";
    courses.locate("course_id", 2);
    EXPECT_EQ(readings.recordCount(), 4) << "read afresh when the master comes back";
    EXPECT_EQ(queryValue("SELECT title FROM platform.reading WHERE id = 4"), "b2");
}

TEST_F(MasterDetail, EndsItsOwnPendingChangeBeforeFollowing) {
    readings.edit();
    readings.field("title").setText("a1 poprawione");
    // Moving the master posts the changed detail row by itself; no readings.post() is called here.
    courses.next();
    EXPECT_EQ(queryValue("SELECT title FROM platform.reading WHERE id = 1"), "a1 poprawione");

    readings.insert(); // untouched: dropped when the master moves
    courses.prior();
    // Still the five seeded rows: the insert nobody typed into has left nothing in the table.
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.reading"), "5");
    EXPECT_EQ(texts(), (Texts{"a1 poprawione", "a2"}));
}

// Back from a new master to the row it was started on, whose details are
// still at hand: the detail row being added to the new one is stored there
// first, and not shown among the former row's.
TEST_F(MasterDetail, BackOnTheFormerRowTheNewMastersPendingDetailIsStoredUnderItFirst) {
    courses.insert();
    courses.field("name").setText("D");
    courses.post();
    // The key was not typed, so it is read back from the posted row and kept as text to compare
    // with the query result below.
    const std::string added = courses.field("course_id").asText();
    ASSERT_TRUE(readings.isEmpty());
    readings.insert();
    readings.field("title").setText("d1");
    courses.locate("course_id", 1);
    EXPECT_EQ(readings.state(), DataSetState::Browse);
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    // The row must carry the new course's key although the master already stands on course 1 by
    // now: the key belongs to the master row it was started under, not to the one moved to.
    EXPECT_EQ(queryValue("SELECT course_id FROM platform.reading WHERE title = 'd1'"), added);
}

TEST_F(MasterDetail, NewRowsTakeTheMastersCurrentKey) {
    // The last course has no readings, so the key 3 in the new row can only come from the master
    // and not from a neighbouring detail row.
    courses.last();
    readings.insert();
    EXPECT_EQ(readings.field("course_id").asInteger(), 3);
    EXPECT_FALSE(readings.modified()) << "the key from the master is not the user's change";
    readings.field("title").setText("c1");
    readings.post();
    EXPECT_EQ(queryValue("SELECT CONCAT(course_id, title) FROM platform.reading WHERE id = 6"),
              "3c1");
    // The id was never set by the test. After the post the field holds the generated value, 6,
    // following the seeded 1 to 5.
    EXPECT_EQ(readings.field("id").asInteger(), 6);
}

TEST_F(MasterDetail, StaysPutWhileTheMasterIsEditedOrInserted) {
    courses.edit();
    // Only the name changes. The key that ties the details to the course stays 1, so their rows
    // stay too.
    courses.field("name").setText("A2");
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    courses.post();

    courses.insert();
    EXPECT_EQ(texts(), (Texts{"a1", "a2"})) << "the previous course's rows stay";
    // A new course has no key yet: its rows would belong to nothing.
    EXPECT_THROW(readings.insert(), platform::db::DatabaseError);
    // The refused insert must not leave the detail half way into the Insert state.
    EXPECT_EQ(readings.state(), DataSetState::Browse);
    courses.field("name").setText("Nowy");
    courses.post();
    int key = courses.field("course_id").asInteger();
    // The seeded courses use keys 1 to 3, so the first generated one is 4. From here on the
    // details follow it, and the insert that was refused above is accepted.
    EXPECT_EQ(key, 4);
    EXPECT_TRUE(readings.isEmpty()) << "saved with its key, it is followed";
    readings.insert();
    EXPECT_EQ(readings.field("course_id").asInteger(), 4);
}

TEST_F(MasterDetail, AClosedMasterLeavesNothingToShow) {
    courses.close();
    // The detail stays open and merely empties, so opening the master again fills it without
    // another readings.open().
    EXPECT_TRUE(readings.active());
    EXPECT_TRUE(readings.isEmpty());
    courses.open();
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
}

TEST_F(MasterDetail, DetailOpenedAfterTheMasterMovedStartsOnItsRow) {
    readings.close();
    // Both moves happen while the detail is closed: to course 3, then back to course 2. The detail
    // has to take the master's row at the time it opens, not the one it last followed.
    courses.last();
    courses.prior();
    readings.open();
    EXPECT_EQ(texts(), (Texts{"b1", "b2", "b3"}));
}

// A move that cannot be completed leaves the master, its details and
// everything that shows them on the former row.
TEST_F(MasterDetail, AMoveWhoseDetailsCannotBeReadDoesNotHappen) {
    std::vector<std::string> log;
    test_support::RecordingLink shown(log, "control");
    shown.setDataSource(&coursesSource);
    // With its table renamed away, any read of the detail rows fails on the server, while the
    // course table stays readable.
    runAsAdmin("RENAME TABLE platform.reading TO platform.reading_away");
    std::string error = test_support::errorOf([&] { courses.next(); });
    // The name is restored before the checks, so the second courses.next() below can succeed. That
    // second move shows the failed one left nothing behind that blocks the next.
    runAsAdmin("RENAME TABLE platform.reading_away TO platform.reading");
    EXPECT_NE(error.find("platform.reading"), std::string::npos) << error;
    // recNo counts from 0, so this is the first course.
    EXPECT_EQ(courses.recNo(), 0);
    EXPECT_EQ(courses.field("name").asText(), "A");
    // The streamed message is evaluated only when the check fails, that is when log has an entry,
    // so log[0] is never read from an empty vector.
    EXPECT_TRUE(log.empty()) << "nothing was told of a move that did not happen: " << log[0];
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    courses.next();
    EXPECT_EQ(texts(), (Texts{"b1", "b2", "b3"}));
}

TEST_F(MasterDetail, AFailedHandlerTakesTheMoveBackAndTheDetailsTheirRowsUnread) {
    std::vector<std::string> log;
    test_support::RecordingLink shown(log, "control");
    shown.setDataSource(&coursesSource);
    int handled = 0;
    coursesSource.onDataChange = [&](DataSource&, Field*) {
        ++handled;
        // Only the arrival on course B fails. Any other row returns early, after being counted in
        // handled.
        if (courses.field("name").asText() != "B")
            return;
        // The details' former rows can no longer be read: they must come back
        // from what they held.
        runAsAdmin("RENAME TABLE platform.reading TO platform.reading_away");
        throw DatabaseError("handler failed");
    };
    std::string error = test_support::errorOf([&] { courses.next(); });
    EXPECT_EQ(error, "handler failed");
    EXPECT_EQ(courses.recNo(), 0);
    EXPECT_EQ(courses.field("name").asText(), "A");
    EXPECT_EQ(log, (std::vector<std::string>{"control:data", "control:data"}))
        << "told of the move, then of the way back";
    EXPECT_EQ(handled, 1) << "the handler is not run for the way back";
    // Checked while the table is still renamed away: the titles can only come from rows kept in
    // memory. Restoring the name first would let a fresh read pass unnoticed.
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    runAsAdmin("RENAME TABLE platform.reading_away TO platform.reading");
}

// A new master stored whose details then could not be read shows none of
// them; a row stored there joins their rows, rather than stand alone in an
// empty list as if it were the only one. (Its key is typed: rows may name
// it already.)
TEST_F(MasterDetail, ARowAddedToDetailsThatCouldNotBeReadJoinsTheirRows) {
    courses.insert();
    courses.field("course_id").setText("40");
    courses.field("name").setText("D");
    runAsAdmin("RENAME TABLE platform.reading TO platform.reading_away");
    // This post does not throw: the course is stored even though its details cannot be read
    // afterwards. masterRowsRead() is what tells this empty list from a course that truly has no
    // readings.
    courses.post();
    runAsAdmin("RENAME TABLE platform.reading_away TO platform.reading");
    const std::string key = courses.field("course_id").asText();
    ASSERT_TRUE(readings.isEmpty());
    ASSERT_FALSE(readings.masterRowsRead());
    // A row for course 40 that the detail has not seen. It must turn up beside "d2" once the post
    // below has caused the rows to be read.
    runAsAdmin(seed::reading({"course_id", "title"}, {{std::stoi(key), "d1"}}));
    readings.insert();
    readings.field("title").setText("d2");
    readings.post();
    // Must come before texts(), which moves the cursor off the stored row.
    EXPECT_EQ(readings.field("title").asText(), "d2") << "still on the row stored";
    EXPECT_EQ(texts(), (Texts{"d1", "d2"}));
    EXPECT_TRUE(readings.masterRowsRead());
}

// A course is stored with the detail edits shown with it: one that
// cannot be stored keeps the course from being stored too.
TEST_F(MasterDetail, AMasterIsStoredOnlyTogetherWithItsDetailsPendingEdits) {
    // The first pass edits course 1, the second inserts a new course. In the second pass readings
    // still shows course 1's rows, so both passes edit reading 1.
    for (bool inserting : {false, true}) {
        if (inserting)
            courses.insert();
        else
            courses.edit();
        courses.field("name").setText("Nowa nazwa");
        readings.edit();
        // One thousand and one characters are more than the title column takes, so the server
        // refuses the detail row and with it the course's post.
        readings.field("title").setText(std::string(1001, 'x'));
        const std::string stored = queryValue("SELECT COUNT(*) FROM platform.course");
        std::string error = test_support::errorOf([&] { courses.post(); });
        EXPECT_EQ(error, "SQL Error: Data too long for column 'title' at row 1") << inserting;
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.course"), stored) << inserting;
        // In the second pass course 1 already has the new name, stored at the end of the first
        // pass; in the first it must still be "A".
        EXPECT_EQ(queryValue("SELECT name FROM platform.course WHERE course_id = 1"),
                  inserting ? "Nowa nazwa" : "A");
        EXPECT_EQ(courses.state(), inserting ? DataSetState::Insert : DataSetState::Edit);
        EXPECT_EQ(readings.state(), DataSetState::Edit) << "both edits are kept";

        // A title that fits lets the same pending edits go through on a second post. The bool is
        // written as 0 or 1, giving "a1 0" and then "a1 1".
        readings.field("title").setText("a1 " + std::to_string(inserting));
        courses.post();
        // One course has the name after the edit, two after the insert adds another.
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM platform.course WHERE name = 'Nowa nazwa'"),
                  inserting ? "2" : "1");
        EXPECT_EQ(queryValue("SELECT title FROM platform.reading WHERE id = 1"),
                  "a1 " + std::to_string(inserting));
        courses.first();
    }
}

// Dropping the edit of a course another user deleted meanwhile leaves
// it shown as it was read, with its own detail rows.
TEST_F(MasterDetail, DroppingTheEditOfADeletedMasterKeepsMasterAndDetailsTogether) {
    courses.edit();
    courses.field("name").setText("A2");
    readings.edit();
    readings.field("title").setText("a1 poprawione");
    runAsAdmin("DELETE FROM platform.course WHERE course_id = 1");
    // The Polish message says that another user has deleted the entry meanwhile and the changes
    // were not saved. The course's post fails, yet the detail's edit has already ended by then.
    EXPECT_EQ(test_support::errorOf([&] { courses.post(); }),
              "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane");
    courses.cancel();
    EXPECT_EQ(courses.field("course_id").asInteger(), 1);
    // Cancel goes back to the values read before the edit, although the row no longer exists on
    // the server.
    EXPECT_EQ(courses.field("name").asText(), "A");
    EXPECT_EQ(readings.field("course_id").asInteger(), 1);
    EXPECT_EQ(readings.state(), DataSetState::Browse) << "stored with the course's post";
    EXPECT_EQ(texts(), (Texts{"a1 poprawione", "a2"}));
}

// Reading the master again can fail on the way (a detail's pending edit
// that cannot be stored, a handler): whatever rows it then stands on, what
// its links show is what its fields hold.
TEST_F(MasterDetail, AFailedReadAgainLeavesTheLinksShowingWhatTheMasterHolds) {
    // Stands in for a control: it copies the master's name whenever it is told of a change, so a
    // missing notification leaves an old name behind. State changes are treated as data changes.
    struct Shown : DataLink {
        std::string name;
        void stateChanged() override { dataChanged(nullptr); }
        void dataChanged(Field*) override {
            name = dataSource()->dataSet()->field("name").asText();
        }
    };
    struct Case {
        const char* what;
        const char* meanwhile;
        bool detailFails;
        const char* stays; // the master's name afterwards
    } cases[] = {
        {"its row deleted, a detail edit that cannot be stored",
         "DELETE FROM platform.course WHERE course_id = 1", true, "A"},
        {"its row renamed, a handler that fails",
         "UPDATE platform.course SET name = 'A2' WHERE course_id = 1", false, "A2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called again for each case to restore the seeded rows, since the first case deletes
        // course 1 and the second expects to start from "A".
        SetUp();
        Shown shown;
        shown.setDataSource(&coursesSource);
        coursesSource.onDataChange = nullptr;
        // Fills the name by hand, so the starting value does not depend on attaching the link
        // sending a notification.
        shown.dataChanged(nullptr);
        ASSERT_EQ(shown.name, "A");
        if (c.detailFails) {
            readings.edit();
            readings.field("title").setText(std::string(1001, 'x'));
        } else {
            coursesSource.onDataChange = [](DataSource&, Field*) {
                throw DatabaseError("the handler fails");
            };
        }
        runAsAdmin(c.meanwhile);
        // The two cases fail at different points. With the unstorable detail edit the master keeps
        // its old rows and still shows the deleted course; with the failing handler the new rows
        // are already in place, hence "A2".
        EXPECT_THROW(courses.refresh(), DatabaseError);
        coursesSource.onDataChange = nullptr;
        EXPECT_EQ(courses.field("course_id").asInteger(), 1);
        EXPECT_EQ(courses.field("name").asText(), c.stays);
        EXPECT_EQ(shown.name, courses.field("name").asText()) << "the link shows what it holds";
        EXPECT_EQ(readings.state(), c.detailFails ? DataSetState::Edit : DataSetState::Browse)
            << "the detail's edit is kept";
        // Ends the overlong edit of the first case, so the titles compared next are the ones that
        // were read.
        readings.cancel();
        EXPECT_EQ(texts(), (Texts{"a1", "a2"})) << "the details stay with it";
        // The link lives for one pass only while coursesSource outlives it, so it is detached
        // before it goes out of scope.
        shown.setDataSource(nullptr);
    }
}

} // namespace

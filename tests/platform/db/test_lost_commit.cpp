#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tests/support/error_of.h"
#include "tests/support/relay.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace platform::db;
using test_support::errorOf;
using test_support::queryValue;
using test_support::Relay;
using test_support::runAsAdmin;
using namespace std::chrono_literals;
namespace seed = test_support::seed;

namespace {

// A post of a table dataset whose commit may lose its answer, and how the
// server shows it stored.
struct Change {
    const char* name;
    std::function<void(Table&)> start; // the edit, up to its post
    std::function<void(Table&)> store;
    const char* stored; // the forms the server then holds, in key order
    DataSetState pending;
    const char* verb; // of the statement that writes
};

const char* const before = "wykład,projekt";

const Change changes[] = {
    {"insert",
     [](Table& t) {
         t.insert();
         t.field("name").setText("seminarium");
     },
     [](Table& t) { t.post(); }, "wykład,projekt,seminarium", DataSetState::Insert, "INSERT"},
    {"update",
     [](Table& t) {
         t.locate("id", 2);
         t.edit();
         t.field("name").setText("projekt zespołowy");
     },
     [](Table& t) { t.post(); }, "wykład,projekt zespołowy", DataSetState::Edit, "UPDATE"},
    {"delete", [](Table& t) { t.locate("id", 2); }, [](Table& t) { t.remove(); }, "wykład",
     DataSetState::Browse, "DELETE"},
};

// The forms over a relay: the program's account, in clear.
class LostCommit : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetPlatformDatabase();
        test_support::configure(db, test_support::platformDatabase);
        db.setPort(relay.port());
        db.setTlsMode(Connection::TlsMode::Off);
        forms.setConnection(&db);
        forms.setTableName("form");
        restart();
    }
    // The two forms as at first, read afresh.
    void restart() {
        forms.close();
        runAsAdmin(std::string("DELETE FROM platform.form;") +
                   seed::form({{1, "wykład", "lecture"}, {2, "projekt", "project"}}));
        forms.open();
        relay.disarm();
        relay.struck();
    }
    static std::string held() {
        return queryValue("SELECT IFNULL(GROUP_CONCAT(name ORDER BY id), '')"
                          " FROM platform.form");
    }
    // A post that failed kept the edit for the user, and stored nothing.
    void expectPending(const Change& c) {
        EXPECT_EQ(held(), before);
        EXPECT_EQ(forms.state(), c.pending);
        EXPECT_EQ(forms.recordCount(), 2) << "a failed delete keeps the row listed";
        if (c.pending != DataSetState::Browse) {
            EXPECT_NE(forms.field("name").asText(), "projekt") << "the typing is kept";
        }
    }

    Relay relay{test_support::testServer().host, test_support::testServer().port};
    Connection db;
    Table forms;
};

TEST_F(LostCommit, ACommitThatLandedIsReportedStored) {
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        restart();
        c.start(forms);
        relay.loseCommitAnswer();
        EXPECT_EQ(errorOf([&] { c.store(forms); }), "no error");
        const auto struck = relay.struck();
        ASSERT_EQ(struck.size(), 1u);
        // A new row whose key the server gives is stored in a transaction;
        // a change of a row by its key commits itself.
        const std::string commits =
            c.pending == DataSetState::Insert ? "COMMIT" : std::string("execute: ") + c.verb;
        EXPECT_EQ(struck[0].what.substr(0, commits.size()), commits);
        EXPECT_EQ(held(), c.stored);
        EXPECT_EQ(forms.state(), DataSetState::Browse);
        if (c.pending == DataSetState::Insert) {
            EXPECT_EQ(forms.field("id").asText(), "3") << "the key the insert got";
        }
    }
}

// The update waits on a row another session holds when its answer is lost.
// Its session is not ended under it: a session ended while it opens a table
// leaves that table's triggers broken for every other session. Let end, the
// update lands, and is reported stored.
TEST_F(LostCommit, AWriteStillRunningIsLetEndBeforeItsSessionIsEnded) {
    Connection locker;
    test_support::configureAdmin(locker, test_support::platformDatabase);
    locker.setAutoCommit(false);
    locker.execute("SELECT * FROM form WHERE id = 2 FOR UPDATE");
    std::thread release([&] {
        std::this_thread::sleep_for(400ms);
        locker.rollback();
    });
    const Change& update = changes[1];
    update.start(forms);
    relay.loseCommitAnswer();
    const std::string error = errorOf([&] { update.store(forms); });
    release.join();
    EXPECT_EQ(error, "no error");
    EXPECT_EQ(held(), update.stored);
    EXPECT_EQ(forms.state(), DataSetState::Browse);
}

// A change that sends what the row holds already, to a row the keeper may
// not write: its lost answer cannot be told from the row, so the change
// goes in a transaction and is refused, not taken for stored.
TEST_F(LostCommit, AnUnchangedValueToARowOutOfReachIsNotTakenForStored) {
    runAsAdmin(seed::course({"course_id", "owner", "name"}, {{1, 5, "A"}}));
    Table courses;
    courses.setConnection(&db);
    courses.setTableName("course");
    courses.open();
    courses.setWriteLimit(Table::WriteLimit{"owner", std::nullopt, {3}, "kept out"});
    courses.edit();
    courses.field("name").setText("B");
    courses.field("name").setText("A");
    relay.loseCommitAnswer();
    EXPECT_NE(errorOf([&] { courses.post(); }), "no error");
    EXPECT_EQ(courses.state(), DataSetState::Edit) << "the typing is kept";
    EXPECT_EQ(queryValue("SELECT CONCAT(owner, name) FROM platform.course"), "5A");
}

// The commit reaches the server only after the program has looked for its
// work on a new link: whatever the program reports must still hold once
// the late commit has had its chance, and a repeated post stores once.
TEST_F(LostCommit, ACommitSentLateIsDecidedBeforeItIsLookedFor) {
    const auto late = 700ms;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        restart();
        c.start(forms);
        relay.loseCommitAnswer(late);
        const std::string error = errorOf([&] { c.store(forms); });
        std::this_thread::sleep_for(late + 500ms);
        if (error == "no error") {
            EXPECT_EQ(held(), c.stored);
            continue;
        }
        EXPECT_NE(error.find("nie zostały zapisane"), std::string::npos) << error;
        expectPending(c);
        c.store(forms);
        EXPECT_EQ(held(), c.stored);
    }
}

// Wherever in a post the link is cut, before the server does the command or
// after it, the post reports what the server holds: a failure leaves
// nothing stored and the edit pending, and the next post stores once.
TEST_F(LostCommit, ACutAtAnyCommandOfAPostIsReportedAsItEnded) {
    for (Relay::When when : {Relay::When::Before, Relay::When::After})
        for (const Change& c : changes) {
            const char* whenName = when == Relay::When::Before ? "before" : "after";
            bool commitCut = false;
            for (int k = 1;; ++k) {
                SCOPED_TRACE(std::string(c.name) + ", cut " + whenName + " command " +
                             std::to_string(k));
                ASSERT_LT(k, 40);
                restart();
                c.start(forms);
                relay.cutAtStatement(k, when);
                const std::string error = errorOf([&] { c.store(forms); });
                const auto struck = relay.struck();
                if (struck.empty()) {
                    EXPECT_EQ(error, "no error");
                    break; // the post has fewer commands than k
                }
                // A write outside a transaction commits itself.
                const std::string& what = struck[0].what;
                commitCut = commitCut || what == "COMMIT" ||
                            what.rfind(std::string("execute: ") + c.verb, 0) == 0;
                if (error == "no error") {
                    EXPECT_EQ(held(), c.stored);
                    EXPECT_EQ(forms.state(), DataSetState::Browse);
                    continue;
                }
                EXPECT_EQ(error.find("nie da się stwierdzić"), std::string::npos) << error;
                expectPending(c);
                c.store(forms);
                EXPECT_EQ(held(), c.stored) << "the next post stores once";
            }
            EXPECT_TRUE(commitCut) << c.name << ": no cut fell on the commit";
        }
}

// An account that may hold one session only: the session whose commit
// answer was lost still holds it, so no new link can look. The failure
// says the outcome is not known, and the edit stays for the user.
TEST_F(LostCommit, ACommitThatCannotBeDecidedIsReportedUnknownNotFailed) {
    runAsAdmin("DROP USER IF EXISTS 'dorv_jeden'@'%';"
               "CREATE USER 'dorv_jeden'@'%' IDENTIFIED BY 'j' WITH MAX_USER_CONNECTIONS 1;"
               "GRANT SELECT, INSERT ON platform.form TO 'dorv_jeden'@'%'");
    db.disconnect();
    db.setUser("dorv_jeden");
    db.setPassword("j");
    changes[0].start(forms);
    relay.loseCommitAnswer(5s);
    const std::string error = errorOf([&] { forms.post(); });
    EXPECT_NE(error.find("nie da się stwierdzić"), std::string::npos) << error;
    EXPECT_EQ(error.find("nie zostały zapisane"), std::string::npos) << error;
    EXPECT_EQ(forms.state(), DataSetState::Insert);
    EXPECT_EQ(forms.field("name").asText(), "seminarium");
    relay.setAway(true); // the late commit never comes
    runAsAdmin("DROP USER 'dorv_jeden'@'%'");
}

// Whatever became of a post whose outcome could not be told, the next post
// of the same edit stores it once: the session that may still commit it is
// ended first, and what it stored is not written again.
TEST_F(LostCommit, AnUntoldCommitIsDecidedBeforeThePostIsRepeated) {
    runAsAdmin("DROP USER IF EXISTS 'dorv_jeden'@'%';"
               "CREATE USER 'dorv_jeden'@'%' IDENTIFIED BY 'j' WITH MAX_USER_CONNECTIONS 1;"
               "GRANT SELECT, INSERT, UPDATE, DELETE ON platform.form TO 'dorv_jeden'@'%'");
    db.disconnect();
    db.setUser("dorv_jeden");
    db.setPassword("j");
    for (bool lands : {true, false})
        for (bool lostAgain : {false, true})
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (lands ? ", the commit landing late" :
                                                        ", the commit never landing") +
                         (lostAgain ? ", a later link lost before the repeat" : ""));
            restart();
            c.start(forms);
            relay.loseCommitAnswer(300ms);
            const std::string error = errorOf([&] { c.store(forms); });
            ASSERT_NE(error.find("nie da się stwierdzić"), std::string::npos) << error;
            if (lands)
                std::this_thread::sleep_for(800ms);
            else
                relay.setAway(true); // the session is cut before its commit comes
            relay.setAway(false);
            if (lostAgain) {
                // A new link, then lost unseen: the repeat finds out on its own.
                Query any;
                any.setConnection(&db);
                any.setSql("SELECT 1");
                any.open();
                relay.setAway(true);
                relay.setAway(false);
            }
            EXPECT_EQ(held(), lands ? c.stored : before);
            EXPECT_EQ(errorOf([&] { c.store(forms); }), "no error");
            EXPECT_EQ(held(), c.stored) << "stored once";
            EXPECT_EQ(forms.state(), DataSetState::Browse);
            EXPECT_EQ(forms.recordCount(), c.pending == DataSetState::Browse ? 1 : 2 +
                      (c.pending == DataSetState::Insert));
        }
    db.disconnect();
    runAsAdmin("DROP USER 'dorv_jeden'@'%'");
}

} // namespace

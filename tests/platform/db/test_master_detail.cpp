#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/table.h"
#include "tests/platform/db/recorder.h"
#include "tests/support/error_of.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

using namespace platform::db;
using test_support::queryValue;
using test_support::runAsAdmin;

namespace {

class MasterDetail : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            "INSERT INTO www.ects_opis (id_opisu, nazwa) VALUES (1, 'A'), (2, 'B'), (3, 'C');"
            "INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura, podstawowa) VALUES"
            " (1, 1, 'a1', 1), (2, 2, 'b1', 1), (3, 1, 'a2', 0), (4, 2, 'b2', 0), (5, 2, 'b3', 0)");
        test_support::configure(www, "www");
        opis.setConnection(&www);
        opis.setTableName("ects_opis");
        lektury.setConnection(&www);
        lektury.setTableName("ects_wyst_lektury");
        lektury.setMaster(&opisSource, "id_opisu", "id_opisu");
        opis.open();
        lektury.open();
    }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (lektury.first(); !lektury.eof(); lektury.next())
            out.push_back(lektury.field("lektura").asText());
        return out;
    }
    using Texts = std::vector<std::string>;

    Connection www;
    Table opis;
    DataSource opisSource{&opis};
    Table lektury;
};

TEST_F(MasterDetail, ShowsOnlyTheMastersRowsAndFollowsItsMoves) {
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    opis.next();
    EXPECT_EQ(texts(), (Texts{"b1", "b2", "b3"}));
    opis.next();
    EXPECT_TRUE(lektury.isEmpty());
    EXPECT_EQ(lektury.field("lektura").asText(), "");
    opis.locate("id_opisu", 1);
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
}

TEST_F(MasterDetail, ReadsItsRowsWhenTheMastersKeyChangesAndOnlyThen) {
    opis.next();
    lektury.locate("id", 4);
    lektury.edit();
    lektury.field("lektura").setText("b2 w toku");
    runAsAdmin("INSERT INTO www.ects_wyst_lektury (id, id_opisu, lektura) VALUES (6, 2, 'b4')");
    opis.locate("id_opisu", 2); // onto the same row: nothing to read, nothing to end
    EXPECT_EQ(lektury.state(), DataSetState::Edit) << "a pending change is not stored by the way";
    EXPECT_EQ(lektury.field("lektura").asText(), "b2 w toku");
    lektury.cancel();
    EXPECT_EQ(lektury.recordCount(), 3);
    opis.first();
    EXPECT_EQ(lektury.field("lektura").asText(), "a1") << "another key: its first row";
    opis.locate("id_opisu", 2);
    EXPECT_EQ(lektury.recordCount(), 4) << "read afresh when the master comes back";
    EXPECT_EQ(queryValue("SELECT lektura FROM www.ects_wyst_lektury WHERE id = 4"), "b2");
}

TEST_F(MasterDetail, EndsItsOwnPendingChangeBeforeFollowing) {
    lektury.edit();
    lektury.field("lektura").setText("a1 poprawione");
    opis.next();
    EXPECT_EQ(queryValue("SELECT lektura FROM www.ects_wyst_lektury WHERE id = 1"),
              "a1 poprawione");

    lektury.insert(); // untouched: dropped when the master moves
    opis.prior();
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_wyst_lektury"), "5");
    EXPECT_EQ(texts(), (Texts{"a1 poprawione", "a2"}));
}

TEST_F(MasterDetail, NewRowsTakeTheMastersCurrentKey) {
    opis.last();
    lektury.insert();
    EXPECT_EQ(lektury.field("id_opisu").asInteger(), 3);
    EXPECT_FALSE(lektury.modified()) << "the key from the master is not the user's change";
    lektury.field("lektura").setText("c1");
    lektury.post();
    EXPECT_EQ(
        queryValue("SELECT CONCAT(id_opisu, lektura) FROM www.ects_wyst_lektury WHERE id = 6"),
        "3c1");
    EXPECT_EQ(lektury.field("id").asInteger(), 6);
}

TEST_F(MasterDetail, StaysPutWhileTheMasterIsEditedOrInserted) {
    opis.edit();
    opis.field("nazwa").setText("A2");
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    opis.post();

    opis.insert();
    EXPECT_EQ(texts(), (Texts{"a1", "a2"})) << "the previous description's rows stay";
    // A new description has no key yet: its rows would belong to nothing.
    EXPECT_THROW(lektury.insert(), platform::db::DatabaseError);
    EXPECT_EQ(lektury.state(), DataSetState::Browse);
    opis.field("nazwa").setText("Nowy");
    opis.post();
    int key = opis.field("id_opisu").asInteger();
    EXPECT_EQ(key, 4);
    EXPECT_TRUE(lektury.isEmpty()) << "saved with its key, it is followed";
    lektury.insert();
    EXPECT_EQ(lektury.field("id_opisu").asInteger(), 4);
}

TEST_F(MasterDetail, AClosedMasterLeavesNothingToShow) {
    opis.close();
    EXPECT_TRUE(lektury.active());
    EXPECT_TRUE(lektury.isEmpty());
    opis.open();
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
}

TEST_F(MasterDetail, DetailOpenedAfterTheMasterMovedStartsOnItsRow) {
    lektury.close();
    opis.last();
    opis.prior();
    lektury.open();
    EXPECT_EQ(texts(), (Texts{"b1", "b2", "b3"}));
}

// A move that cannot be completed leaves the master, its details and
// everything that shows them on the former row.
TEST_F(MasterDetail, AMoveWhoseDetailsCannotBeReadDoesNotHappen) {
    std::vector<std::string> log;
    test_support::RecordingLink shown(log, "control");
    shown.setDataSource(&opisSource);
    runAsAdmin("RENAME TABLE www.ects_wyst_lektury TO www.ects_wyst_lektury_away");
    std::string error = test_support::errorOf([&] { opis.next(); });
    runAsAdmin("RENAME TABLE www.ects_wyst_lektury_away TO www.ects_wyst_lektury");
    EXPECT_NE(error.find("ects_wyst_lektury"), std::string::npos) << error;
    EXPECT_EQ(opis.recNo(), 0);
    EXPECT_EQ(opis.field("nazwa").asText(), "A");
    EXPECT_TRUE(log.empty()) << "nothing was told of a move that did not happen: " << log[0];
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    opis.next();
    EXPECT_EQ(texts(), (Texts{"b1", "b2", "b3"}));
}

TEST_F(MasterDetail, AFailedHandlerTakesTheMoveBackAndTheDetailsTheirRowsUnread) {
    std::vector<std::string> log;
    test_support::RecordingLink shown(log, "control");
    shown.setDataSource(&opisSource);
    int handled = 0;
    opisSource.onDataChange = [&](DataSource&, Field*) {
        ++handled;
        if (opis.field("nazwa").asText() != "B")
            return;
        // The details' former rows can no longer be read: they must come back
        // from what they held.
        runAsAdmin("RENAME TABLE www.ects_wyst_lektury TO www.ects_wyst_lektury_away");
        throw DatabaseError("handler failed");
    };
    std::string error = test_support::errorOf([&] { opis.next(); });
    EXPECT_EQ(error, "handler failed");
    EXPECT_EQ(opis.recNo(), 0);
    EXPECT_EQ(opis.field("nazwa").asText(), "A");
    EXPECT_EQ(log, (std::vector<std::string>{"control:data", "control:data"}))
        << "told of the move, then of the way back";
    EXPECT_EQ(handled, 1) << "the handler is not run for the way back";
    EXPECT_EQ(texts(), (Texts{"a1", "a2"}));
    runAsAdmin("RENAME TABLE www.ects_wyst_lektury_away TO www.ects_wyst_lektury");
}

// A new master stored whose details then could not be read shows none of
// them; a row stored there joins their rows, rather than stand alone in an
// empty list as if it were the only one. (Its key is typed: rows may name
// it already.)
TEST_F(MasterDetail, ARowAddedToDetailsThatCouldNotBeReadJoinsTheirRows) {
    opis.insert();
    opis.field("id_opisu").setText("40");
    opis.field("nazwa").setText("D");
    runAsAdmin("RENAME TABLE www.ects_wyst_lektury TO www.ects_wyst_lektury_away");
    opis.post();
    runAsAdmin("RENAME TABLE www.ects_wyst_lektury_away TO www.ects_wyst_lektury");
    const std::string key = opis.field("id_opisu").asText();
    ASSERT_TRUE(lektury.isEmpty());
    ASSERT_FALSE(lektury.masterRowsRead());
    runAsAdmin("INSERT INTO www.ects_wyst_lektury (id_opisu, lektura) VALUES (" + key + ", 'd1')");
    lektury.insert();
    lektury.field("lektura").setText("d2");
    lektury.post();
    EXPECT_EQ(lektury.field("lektura").asText(), "d2") << "still on the row stored";
    EXPECT_EQ(texts(), (Texts{"d1", "d2"}));
    EXPECT_TRUE(lektury.masterRowsRead());
}

// A description is stored with the detail edits shown with it: one that
// cannot be stored keeps the description from being stored too.
TEST_F(MasterDetail, AMasterIsStoredOnlyTogetherWithItsDetailsPendingEdits) {
    for (bool inserting : {false, true}) {
        if (inserting)
            opis.insert();
        else
            opis.edit();
        opis.field("nazwa").setText("Nowa nazwa");
        lektury.edit();
        lektury.field("lektura").setText(std::string(1001, 'x'));
        const std::string stored = queryValue("SELECT COUNT(*) FROM www.ects_opis");
        std::string error = test_support::errorOf([&] { opis.post(); });
        EXPECT_EQ(error, "SQL Error: Data too long for column 'lektura' at row 1") << inserting;
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis"), stored) << inserting;
        EXPECT_EQ(queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"),
                  inserting ? "Nowa nazwa" : "A");
        EXPECT_EQ(opis.state(), inserting ? DataSetState::Insert : DataSetState::Edit);
        EXPECT_EQ(lektury.state(), DataSetState::Edit) << "both edits are kept";

        lektury.field("lektura").setText("a1 " + std::to_string(inserting));
        opis.post();
        EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_opis WHERE nazwa = 'Nowa nazwa'"),
                  inserting ? "2" : "1");
        EXPECT_EQ(queryValue("SELECT lektura FROM www.ects_wyst_lektury WHERE id = 1"),
                  "a1 " + std::to_string(inserting));
        opis.first();
    }
}

// Dropping the edit of a description another user deleted meanwhile leaves
// it shown as it was read, with its own detail rows.
TEST_F(MasterDetail, DroppingTheEditOfADeletedMasterKeepsMasterAndDetailsTogether) {
    opis.edit();
    opis.field("nazwa").setText("A2");
    lektury.edit();
    lektury.field("lektura").setText("a1 poprawione");
    runAsAdmin("DELETE FROM www.ects_opis WHERE id_opisu = 1");
    EXPECT_EQ(
        test_support::errorOf([&] { opis.post(); }),
        "Ten wpis usunął w międzyczasie inny użytkownik - Twoje zmiany nie zostały zapisane");
    opis.cancel();
    EXPECT_EQ(opis.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(opis.field("nazwa").asText(), "A");
    EXPECT_EQ(lektury.field("id_opisu").asInteger(), 1);
    EXPECT_EQ(lektury.state(), DataSetState::Browse) << "stored with the description's post";
    EXPECT_EQ(texts(), (Texts{"a1 poprawione", "a2"}));
}

// Reading the master again can fail on the way (a detail's pending edit
// that cannot be stored, a handler): whatever rows it then stands on, what
// its links show is what its fields hold.
TEST_F(MasterDetail, AFailedReadAgainLeavesTheLinksShowingWhatTheMasterHolds) {
    struct Shown : DataLink {
        std::string name;
        void stateChanged() override { dataChanged(nullptr); }
        void dataChanged(Field*) override {
            name = dataSource()->dataSet()->field("nazwa").asText();
        }
    };
    struct Case {
        const char* what;
        const char* meanwhile;
        bool detailFails;
        const char* stays; // the master's name afterwards
    } cases[] = {
        {"its row deleted, a detail edit that cannot be stored",
         "DELETE FROM www.ects_opis WHERE id_opisu = 1", true, "A"},
        {"its row renamed, a handler that fails",
         "UPDATE www.ects_opis SET nazwa = 'A2' WHERE id_opisu = 1", false, "A2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Shown shown;
        shown.setDataSource(&opisSource);
        opisSource.onDataChange = nullptr;
        shown.dataChanged(nullptr);
        ASSERT_EQ(shown.name, "A");
        if (c.detailFails) {
            lektury.edit();
            lektury.field("lektura").setText(std::string(1001, 'x'));
        } else {
            opisSource.onDataChange = [](DataSource&, Field*) {
                throw DatabaseError("the handler fails");
            };
        }
        runAsAdmin(c.meanwhile);
        EXPECT_THROW(opis.refresh(), DatabaseError);
        opisSource.onDataChange = nullptr;
        EXPECT_EQ(opis.field("id_opisu").asInteger(), 1);
        EXPECT_EQ(opis.field("nazwa").asText(), c.stays);
        EXPECT_EQ(shown.name, opis.field("nazwa").asText()) << "the link shows what it holds";
        EXPECT_EQ(lektury.state(), c.detailFails ? DataSetState::Edit : DataSetState::Browse)
            << "the detail's edit is kept";
        lektury.cancel();
        EXPECT_EQ(texts(), (Texts{"a1", "a2"})) << "the details stay with it";
        shown.setDataSource(nullptr);
    }
}

} // namespace

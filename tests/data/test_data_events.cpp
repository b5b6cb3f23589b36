/*
 * Pins down the notifications a dataset sends through its data source: their order, when none is
 * due, and what a handler may do to the dataset while they are being sent. Most tests write each
 * notification as text to a shared log and compare the log as a whole, so an extra, missing or
 * misplaced one fails. The last fixture ties a query and a table together with handlers that move
 * or rerun each other, and its tests check that this comes to rest with both on the same row.
 */
#include "data/biblioteka_1.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tests/platform/db/recorder.h"
#include "tests/support/seed.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform::db;
using test_support::RecordingLink;
using Log = std::vector<std::string>;
namespace seed = test_support::seed;

namespace {

class DataEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Description 8 belongs to institute 2 and the others to institute 1, so a list of
        // institute 1 lacks a row that the table has.
        test_support::resetDatabases(
            seed::ects_opis({"id_opisu", "id_instytutu", "nazwa", "archiwalny"},
                            {{4, 1, "A", 0}, {7, 1, "B", 0}, {8, 2, "C", 0}, {12, 1, "D", 0}}));
        test_support::configure(www, "www");
        table.setConnection(&www);
        table.setTableName("ects_opis");
    }

    // Members are destroyed in reverse order, so the table goes before the connection it uses.
    Connection www;
    Table table;
    Log log;
};

TEST_F(DataEvents, LinksHearFirstDetailsBeforeControlsThenTheEvent) {
    DataSource source(&table);
    RecordingLink control(log, "control");
    RecordingLink detail(log, "detail", true);
    // control is attached before detail and yet has to hear after it, so the order tested is not
    // simply the order of attaching.
    control.setDataSource(&source);
    detail.setDataSource(&source);
    test_support::recordEvents(source, log, "event");

    table.open();
    EXPECT_EQ(log, (Log{"detail:state:browse", "control:state:browse", "event:state:browse",
                        "detail:data", "control:data", "event:data"}));
    log.clear();
    table.edit();
    // The field is asked for as NAZWA but logged as nazwa: the lookup ignores letter case, and the
    // notification carries the column's own name.
    table.field("NAZWA").setText("A2");
    table.post();
    EXPECT_EQ(log, (Log{"detail:state:edit", "control:state:edit", "event:state:edit",
                        "detail:data:nazwa", "control:data:nazwa", "event:data:nazwa",
                        "detail:state:browse", "control:state:browse", "event:state:browse"}));
    log.clear();
    table.close();
    EXPECT_EQ(log,
              (Log{"detail:state:inactive", "control:state:inactive", "event:state:inactive"}));
}

TEST_F(DataEvents, DataChangeAfterEveryMoveAndNothingWhenNothingHappens) {
    DataSource source(&table);
    test_support::recordEvents(source, log, "event");
    table.open();
    log.clear();
    table.open();
    EXPECT_TRUE(log.empty()) << "opening an open dataset";

    // Of the four rows, next reaches 1, last 3, prior 2 and first 0, which makes four events. The
    // second next, the second prior and moveTo(0) change nothing and must stay silent.
    table.next();
    table.last();
    table.next(); // already on the last row: no move
    table.prior();
    table.first();
    table.prior(); // already on the first row
    table.moveTo(0);
    EXPECT_EQ(log, (Log{"event:data", "event:data", "event:data", "event:data"}));

    log.clear();
    table.close();
    table.close();
    EXPECT_EQ(log, (Log{"event:state:inactive"})) << "closing a closed dataset";
}

TEST_F(DataEvents, NoDataChangeOnceAHandlerHasClosedTheDataset) {
    DataSource source(&table);
    // Links hear before the source's own handler, so the table is already closed when the
    // handler's turn for the data change comes. It must then be dropped, or the handler would read
    // fields of a closed dataset.
    struct Closer : platform::db::DataLink {
        Table* table = nullptr;
        void dataChanged(Field*) override { table->close(); }
    } closer;
    closer.table = &table;
    closer.setDataSource(&source);
    test_support::recordEvents(source, log, "event");
    table.open();
    EXPECT_EQ(log, (Log{"event:state:browse", "event:state:inactive"}));
    EXPECT_FALSE(table.active());
}

TEST_F(DataEvents, AHandlerMayReopenAndMoveItsOwnDataset) {
    DataSource source(&table);
    int reopened = 0;
    source.onDataChange = [&](DataSource&, Field*) {
        // The count goes up before the branch, so the nested calls don't reopen again and the
        // recursion ends. The outer call is the first, the nested open causes the second and the
        // move to 8 the third.
        if (reopened++ == 0) {
            table.close();
            table.open(); // raises its own events, handled by this very handler
            table.locate("id_opisu", 8);
        }
    };
    table.open();
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.field("id_opisu").asInteger(), 8);
    EXPECT_GE(reopened, 3);
}

TEST_F(DataEvents, ALinkRemovedWhileOthersAreToldIsNotCalled) {
    DataSource source(&table);
    auto second = std::make_unique<RecordingLink>(log, "second");
    struct Remover : platform::db::DataLink {
        std::unique_ptr<RecordingLink>* victim = nullptr;
        void stateChanged() override { victim->reset(); }
    } remover;
    remover.victim = &second;
    // remover is attached first, so it destroys second while the state change is still being
    // passed round. The source has to notice this, because calling second would use a freed
    // object.
    remover.setDataSource(&source);
    second->setDataSource(&source);
    table.open();
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(log.empty());
}

// The list and the editor keep each other in step, as the program's data
// module makes them: the list's moves move the table; the table's return to
// browsing runs the list again on the same row.
class ListAndEditor : public DataEvents {
protected:
    void SetUp() override {
        DataEvents::SetUp();
        list.setConnection(&www);
        list.setSql("SELECT * FROM ects_opis WHERE id_opisu > 0 AND id_instytutu = :i");
        list.setParameterInteger("i", 1);
        listSource.setDataSet(&list);
        tableSource.setDataSet(&table);
        // Moving a table that is browsing changes no state, so the chain ends here. If the table
        // has an unposted edit, the locate posts it, and the list is run again from inside this
        // call.
        listSource.onDataChange = [this](DataSource&, Field*) {
            ++listMoves;
            lokalizuj_w_tabeli("id_opisu", list.field("id_opisu").asInteger(), table);
        };
        tableSource.onStateChange = [this](DataSource&) {
            // Other state changes must not run the list again: its events would move the table,
            // and a move posts an edit that has only just begun.
            if (tableSource.state() == DataSetState::Browse)
                odswiez_zapytanie(list);
        };
    }

    Query list;
    // The sources are declared after the list they point to, so they are destroyed before it.
    DataSource listSource;
    DataSource tableSource;
    int listMoves = 0;
};

TEST_F(ListAndEditor, OpeningTheTableOpensTheListAndFollowsIt) {
    table.open();
    EXPECT_TRUE(list.active());
    EXPECT_EQ(list.field("id_opisu").asInteger(), 4);
    EXPECT_EQ(table.field("id_opisu").asInteger(), 4);

    // The list holds 4, 7 and 12. Two steps therefore reach 12, and the table has to jump over its
    // own row 8 to follow.
    list.next();
    list.next();
    EXPECT_EQ(list.field("id_opisu").asInteger(), 12);
    EXPECT_EQ(table.field("id_opisu").asInteger(), 12);
}

TEST_F(ListAndEditor, PostingRunsTheListAgainOnTheSameRow) {
    table.open();
    list.next();
    ASSERT_EQ(table.field("id_opisu").asInteger(), 7);
    table.edit();
    table.field("nazwa").setText("B zmienione");
    listMoves = 0;
    // The list reopens on 4 and takes the table there, then finds 7 again and brings the table
    // back, so both end where they began.
    table.post();
    EXPECT_EQ(list.field("id_opisu").asInteger(), 7);
    EXPECT_EQ(list.field("nazwa").asText(), "B zmienione");
    EXPECT_EQ(table.field("id_opisu").asInteger(), 7);
    EXPECT_EQ(listMoves, 2) << "the reopen and the return to the row";

    // A change that takes the row out of the list: both go to its first row.
    table.edit();
    // The list shows institute 1 only, so 7 drops out and 4 and 12 remain. Since 7 can't be found,
    // the list stays on 4 and the table follows it.
    table.field("id_instytutu").setInteger(2);
    table.post();
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_EQ(list.field("id_opisu").asInteger(), 4);
    EXPECT_EQ(table.field("id_opisu").asInteger(), 4);
}

TEST_F(ListAndEditor, MovingTheListSavesAPendingChange) {
    table.open();
    table.edit();
    table.field("nazwa").setText("A zmienione");
    list.next(); // the table's locate posts, which runs the list again...
    EXPECT_EQ(table.state(), DataSetState::Browse);
    // The server is asked directly, since the table has left row 4 and its fields can't show
    // whether the text was stored there.
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 4"),
              "A zmienione");
    // ...which returns to the row it had reached, and the table follows.
    EXPECT_EQ(list.field("id_opisu").asInteger(), 7);
    EXPECT_EQ(table.field("id_opisu").asInteger(), 7);
}

} // namespace

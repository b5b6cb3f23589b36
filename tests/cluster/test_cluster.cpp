// The catalogue on a Galera cluster of three nodes (tests/support/
// galera_fixture.sh): several servers in dorv.ini, a node that dies or is
// of no use, and two keepers' changes of one description on two nodes.
#include "data/kopiowanie.h"
#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "platform/db/connection.h"
#include "platform/db/database_error.h"
#include "platform/db/server_call.h"
#include "tests/support/error_of.h"
#include "tests/support/no_progress.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform::db;
namespace seed = test_support::seed;
using Clock = std::chrono::steady_clock;

namespace {

// The cluster as its fixture described it.
struct Cluster {
    std::string state;
    std::vector<unsigned> ports;
    std::string user, password, adminUser, adminPassword;
};

const Cluster& cluster() {
    static const Cluster c = [] {
        Cluster c;
        const char* state = std::getenv("DORV_TEST_CLUSTER");
        if (!state)
            return c;
        c.state = state;
        std::ifstream env(c.state + "/cluster.env");
        std::map<std::string, std::string> values;
        for (std::string key, value; env >> key >> value;)
            values[key] = value;
        for (int n = 0; values.count("port_" + std::to_string(n)); ++n)
            c.ports.push_back(unsigned(std::stoul(values["port_" + std::to_string(n)])));
        c.user = values["user"];
        c.password = values["password"];
        c.adminUser = values["admin_user"];
        c.adminPassword = values["admin_password"];
        return c;
    }();
    return c;
}

void fixture(const std::string& what) {
    const std::string command =
        std::string(DORV_SOURCE_DIR) + "/tests/support/galera_fixture.sh " + what;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void killNode(int n) { fixture("kill " + cluster().state + " " + std::to_string(n)); }

// The administrator's link to node `n`; its reads wait until the node has
// applied every change the cluster committed before them.
std::unique_ptr<Connection> admin(int n) {
    auto c = std::make_unique<Connection>();
    c->setHost("127.0.0.1");
    c->setPort(cluster().ports.at(std::size_t(n)));
    c->setUser(cluster().adminUser);
    c->setPassword(cluster().adminPassword);
    c->setTlsMode(Connection::TlsMode::Off);
    c->execute("SET SESSION wsrep_sync_wait = 1");
    return c;
}

std::string value(int node, const std::string& sql) {
    auto c = admin(node);
    return fetchValue(*c, sql, {}).value_or("");
}

// The descriptions 1..count of institute 1, each with a reading.
std::string catalogue(int count) {
    seed::Rows opisy, lektury;
    for (int i = 1; i <= count; ++i) {
        opisy.push_back({i, 1, 1, "Opis " + std::to_string(100 + i), "K" + std::to_string(i), 1});
        lektury.push_back({i, "L" + std::to_string(i), 1});
    }
    return seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu",
                            "sem"},
                           opisy) +
           seed::ects_wyst_lektury({"id_opisu", "lektura", "podstawowa"}, lektury);
}

// dorv.ini naming the nodes in `order`.
std::string ini(const std::vector<int>& order) {
    std::string host;
    for (int n : order)
        host += (host.empty() ? "" : ", ") + std::string("127.0.0.1:") +
                std::to_string(cluster().ports.at(std::size_t(n)));
    return "[polaczenie]\nhost=" + host + "\nuzytkownik=" + cluster().user +
           "\nhaslo=" + cluster().password + "\ntls=off\n";
}

// A keeper: the data module, started on dorv.ini naming the nodes in `order`.
struct Keeper {
    Keeper(const test_support::SettingsFolder& folder, const std::vector<int>& order) {
        std::ofstream(folder.path() / "dorv.ini") << ini(order);
        modul = std::make_unique<TModulDanych>(
            progress, [](const std::exception& e) { ADD_FAILURE() << messageOf(e); });
        modul->DataModuleCreate();
    }
    // The node its catalogue link is on, -1 for none.
    int node() const {
        const Connection& c = modul->Connection_www;
        if (!c.isConnected())
            return -1;
        const unsigned port = c.servers().at(c.serverInUse()).port;
        for (std::size_t n = 0; n < cluster().ports.size(); ++n)
            if (cluster().ports[n] == port)
                return int(n);
        return -1;
    }
    void edit(int id, const std::string& name) {
        ASSERT_TRUE(modul->ZT_ects_opis.locate("id_opisu", id));
        modul->ZT_ects_opis.edit();
        modul->ZT_ects_opis.field("nazwa").setText(name);
    }
    NoProgress progress;
    std::unique_ptr<TModulDanych> modul;
};

class Klaster : public ::testing::Test {
protected:
    void SetUp() override {
        if (cluster().ports.size() != 3)
            GTEST_SKIP() << "no cluster (DORV_TEST_CLUSTER)";
        // Whatever the test before left down comes back.
        fixture("up " + cluster().state);
        auto c = admin(0);
        c->execute("SET GLOBAL read_only = 0");
        for (const char* t : {"ects_opis", "ects_wyst_lektury", "ects_wyst_wymagan",
                              "ects_wyst_form_zalicz", "ects_wyst_jezyka", "ects_wyst_dodatkowe"})
            c->execute(std::string("DELETE FROM www.") + t);
        c->execute("ALTER TABLE www.ects_opis AUTO_INCREMENT = 1");
    }
    void seed(const std::string& rows) {
        auto c = admin(0);
        std::stringstream statements(rows);
        for (std::string s; std::getline(statements, s, ';');)
            if (s.find_first_not_of(" \n") != std::string::npos)
                c->execute(s);
    }
    test_support::SettingsFolder folder_{test_support::SettingsFolder::Empty{}};
};

// Two keepers on two nodes store the same description one after the other:
// the second is told of the first's change, keeps his typing, and may store
// it over the first's knowingly.
TEST_F(Klaster, TheSecondKeeperOnAnotherNodeGetsTheConflictAndLosesNothing) {
    seed(catalogue(1));
    Keeper a(folder_, {0, 1, 2}), b(folder_, {1, 2, 0});
    ASSERT_EQ(a.node(), 0);
    ASSERT_EQ(b.node(), 1);
    a.edit(1, "Wersja A");
    b.edit(1, "Wersja B");
    a.modul->ZT_ects_opis.post();
    bool conflict = false;
    try {
        b.modul->ZT_ects_opis.post();
    } catch (const RowChangedError& e) {
        conflict = true;
        EXPECT_FALSE(e.deleted());
    }
    EXPECT_TRUE(conflict);
    EXPECT_EQ(b.modul->ZT_ects_opis.state(), DataSetState::Edit) << "the typing kept";
    EXPECT_EQ(b.modul->ZT_ects_opis.field("nazwa").asText(), "Wersja B");
    EXPECT_EQ(value(2, "SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Wersja A");
    ASSERT_TRUE(b.modul->ZT_ects_opis.takeStoredAsRead());
    b.modul->ZT_ects_opis.post();
    EXPECT_EQ(value(0, "SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "Wersja B");
}

// The cluster's own conflict: two transactions on two nodes change one row,
// and the one that commits second fails its certification. That is
// another keeper's change, rolled back whole, not a server error.
TEST_F(Klaster, ACertificationFailureAtCommitIsAConflictAndRollsBack) {
    seed(catalogue(2));
    auto first = admin(0), second = admin(1);
    first->setAutoCommit(false);
    first->disconnect();
    first->connect();
    first->execute("UPDATE www.ects_opis SET kod_przedmiotu = 'X2' WHERE id_opisu = 2");
    first->execute("UPDATE www.ects_opis SET nazwa = 'Pierwsza' WHERE id_opisu = 1");
    second->execute("UPDATE www.ects_opis SET nazwa = 'Druga' WHERE id_opisu = 1");
    std::string error = test_support::errorOf([&] { commitChecked(*first, {}); });
    EXPECT_EQ(error, RowChangedError().message());
    EXPECT_EQ(value(2, "SELECT GROUP_CONCAT(nazwa, '/', kod_przedmiotu ORDER BY id_opisu)"
                       " FROM www.ects_opis"),
              "Druga/K1,Opis 102/K2")
        << "nothing of the transaction stored";
}

// The node in use dies with an edit pending: the post stores it through the
// next node named, once, and says nothing of the dead one.
TEST_F(Klaster, AnEditPendingWhenItsNodeDiesIsStoredThroughTheNext) {
    seed(catalogue(1));
    Keeper k(folder_, {0, 1, 2});
    ASSERT_EQ(k.node(), 0);
    k.edit(1, "Po awarii");
    killNode(0);
    const auto before = Clock::now();
    k.modul->ZT_ects_opis.post();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    std::cout << "the post through the next node took " << took.count() << " ms\n";
    EXPECT_EQ(k.node(), 1);
    EXPECT_EQ(value(2, "SELECT GROUP_CONCAT(nazwa) FROM www.ects_opis"), "Po awarii");
}

// A session's number names it on its own server only: after a failover, a
// session of the dead node is not ended on the next one, where the same
// number may be another keeper's session.
TEST_F(Klaster, ASessionOfAnotherNodeIsNeverEndedOnTheNext) {
    Connection c;
    std::vector<Connection::Server> servers;
    for (unsigned port : cluster().ports)
        servers.push_back({"127.0.0.1", port});
    c.setServers(servers);
    c.setUser(cluster().adminUser);
    c.setPassword(cluster().adminPassword);
    c.setTlsMode(Connection::TlsMode::Off);
    c.connect();
    ASSERT_EQ(c.serverInUse(), 0u);
    const unsigned long before = c.sessionId();
    killNode(0);
    c.handle();
    ASSERT_EQ(c.serverInUse(), 1u);
    EXPECT_FALSE(c.sessionOnServerInUse(before));
    EXPECT_TRUE(c.sessionOnServerInUse(c.sessionId()));
    EXPECT_EQ(test_support::errorOf([&] { endSession(c, before); }),
              "Sesja, która zatwierdzała zmiany, była na innym serwerze");
}

// A node that cannot do the work is passed over at connect; one that
// turns read-only under a link refuses the write, which is not repeated:
// the edit stays, and the next post goes to the next node.
TEST_F(Klaster, AReadOnlyOrCutOffNodeIsPassedOver) {
    seed(catalogue(1));
    struct Case {
        const char* label;
        const char* makeUnusable;
        const char* makeUsable;
    } cases[] = {
        {"read-only", "SET GLOBAL read_only = 1", "SET GLOBAL read_only = 0"},
        {"cut off from the others", "SET GLOBAL wsrep_provider_options = 'gmcast.isolate = 1'",
         "SET GLOBAL wsrep_provider_options = 'gmcast.isolate = 0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto node0 = admin(0);
        node0->execute(c.makeUnusable);
        // A node cut off finds out when the others stop answering. (A read
        // that waited for the cluster would wait in vain.)
        node0->execute("SET SESSION wsrep_sync_wait = 0");
        const char* ready = "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                            " WHERE VARIABLE_NAME = 'WSREP_READY'";
        for (int i = 0; i < 100 && fetchValue(*node0, ready, {}) == "ON"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        {
            Keeper k(folder_, {0, 1, 2});
            EXPECT_EQ(k.node(), 1);
        }
        node0->execute(c.makeUsable);
        node0.reset();
        fixture("up " + cluster().state);
    }
    Keeper k(folder_, {0, 1, 2});
    ASSERT_EQ(k.node(), 0);
    k.edit(1, "Tylko do odczytu");
    admin(0)->execute("SET GLOBAL read_only = 1");
    std::string error = test_support::errorOf([&] { k.modul->ZT_ects_opis.post(); });
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(k.modul->ZT_ects_opis.state(), DataSetState::Edit);
    k.modul->ZT_ects_opis.post();
    EXPECT_EQ(k.node(), 1);
    admin(0)->execute("SET GLOBAL read_only = 0");
    EXPECT_EQ(value(2, "SELECT GROUP_CONCAT(nazwa) FROM www.ects_opis"), "Tylko do odczytu");
}

// A node dies in the middle of Import. Between two batches nothing is
// unfinished on its link: the walk goes on through the next node. While a
// batch is being written (its reading rows held up on the node, which is
// then killed), the batch is not stored, the count told is what the
// catalogue holds, the list stands on the first description not copied,
// and Import run again from there copies the rest once.
TEST_F(Klaster, ImportThroughADyingNodeStoresWholeDescriptionsOnceAndResumes) {
    constexpr int count = 30;
    // Batches of 1, 2, 4, 8 and 15: the 16th description starts the last.
    struct Case {
        const char* label;
        bool insideBatch;
        int copied;
    } cases[] = {{"between batches", false, count}, {"inside a batch", true, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases[0])
            SetUp();
        seed(catalogue(count));
        // A trigger fires on the node that runs the statement alone.
        if (c.insideBatch)
            admin(0)->execute("CREATE OR REPLACE TRIGGER www.wstrzymanie BEFORE INSERT ON "
                          "www.ects_wyst_lektury FOR EACH ROW IF NEW.lektura = 'L20' THEN "
                          "SET @czekano = SLEEP(30); END IF");
        Keeper k(folder_, {0, 1, 2});
        ASSERT_EQ(k.node(), 0);
        TModulDanych& m = *k.modul;
        m.ZQ_ects_opis.first();
        std::thread killer;
        int asked = 0, held = -1;
        auto postep = [&](int, int) {
            if (++asked == 16) {
                if (!c.insideBatch)
                    killNode(0);
                else
                    killer = std::thread([&held] {
                        // The node whose statement is held up is killed.
                        std::vector<std::unique_ptr<Connection>> nodes;
                        for (int n = 0; n < 3; ++n) {
                            nodes.push_back(admin(n));
                            nodes.back()->execute("SET SESSION wsrep_sync_wait = 0");
                        }
                        for (held = -1; held < 0;) {
                            for (int n = 0; n < 3 && held < 0; ++n)
                                if (fetchValue(*nodes[std::size_t(n)],
                                               "SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                               " WHERE STATE = 'User sleep'",
                                               {}) != "0")
                                    held = n;
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        }
                        killNode(held);
                    });
            }
            return true;
        };
        TRaport_kopiowania raport;
        std::string error = test_support::errorOf([&] { kopiuj_opisy(m, 15, postep, &raport); });
        if (killer.joinable())
            killer.join();
        EXPECT_EQ(held, c.insideBatch ? 0 : -1) << "Import on the first node";
        admin(1)->execute("DROP TRIGGER IF EXISTS www.wstrzymanie");
        EXPECT_EQ(error == "no error", !c.insideBatch) << error;
        EXPECT_EQ(raport.skopiowane, c.copied);
        const std::string copies = "SELECT COUNT(*) FROM www.ects_opis WHERE id_instytutu = 15";
        EXPECT_EQ(value(1, copies), std::to_string(c.copied)) << "the count told";
        EXPECT_EQ(value(1, "SELECT COUNT(*) FROM www.ects_wyst_lektury WHERE id_opisu > " +
                               std::to_string(count)),
                  std::to_string(c.copied))
            << "each copy whole";
        if (!c.insideBatch)
            continue;
        EXPECT_EQ(m.ZQ_ects_opis.recNo(), c.copied) << "the list on the first not copied";
        TRaport_kopiowania reszta;
        kopiuj_opisy(m, 15, {}, &reszta);
        EXPECT_EQ(reszta.skopiowane, count - c.copied);
        EXPECT_EQ(value(1, "SELECT CONCAT(COUNT(DISTINCT nazwa), '/', COUNT(*)) FROM www.ects_opis"
                           " WHERE id_instytutu = 15"),
                  std::to_string(count) + "/" + std::to_string(count))
            << "every description once";
    }
}

// Every node down: the post fails with the lost-server message, which names
// each node and why; the edit stays, and is stored once the cluster is back.
TEST_F(Klaster, AllNodesDownTellsEachAndTheEditIsStoredWhenTheyAreBack) {
    seed(catalogue(1));
    Keeper k(folder_, {0, 1, 2});
    k.edit(1, "Po powrocie");
    for (int n : {2, 1, 0})
        killNode(n);
    std::string error = test_support::errorOf([&] { k.modul->ZT_ects_opis.post(); });
    EXPECT_EQ(error.rfind("SQL Error: Żaden z serwerów nie przyjął połączenia: ", 0), 0u) << error;
    for (unsigned port : cluster().ports)
        EXPECT_NE(error.find("127.0.0.1:" + std::to_string(port) + " - "), std::string::npos)
            << error;
    EXPECT_EQ(k.modul->ZT_ects_opis.state(), DataSetState::Edit);
    fixture("up " + cluster().state);
    k.modul->ZT_ects_opis.post();
    EXPECT_EQ(value(1, "SELECT GROUP_CONCAT(nazwa) FROM www.ects_opis"), "Po powrocie");
}

} // namespace

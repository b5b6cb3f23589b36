/*
 * Brings faults on the program under test and keeps the oracle's expectations in step with them.
 * strike() draws a fault: some act on the server before it returns, others arm the relay or take
 * the server away and strike inside later steps. afterStep() has to follow the step, because it
 * collects what struck, drops what stayed armed too long and counts down the steps without a
 * server. A second client's row is read back into the oracle's catalogue, so the next judgement
 * expects it as stored.
 */
#include "tests/model/faults.h"

#include "tests/model/catalogue.h"
#include "tests/model/oracle.h"
#include "tests/model/program_view.h"
#include "tests/model/step.h"
#include "tests/support/private_server.h"
#include "tests/support/relay.h"

#include <chrono>
#include <thread>

namespace model {

using test_support::Relay;

Faults::Faults(test_support::PrivateServer& server, Relay& relay, Oracle& oracle,
               std::mt19937_64& random)
    : server_(server)
    , relay_(relay)
    , oracle_(oracle)
    , random_(random) {}

std::string Faults::strike(int step) {
    ++count_;
    // Kept for strictModeOff(), which takes no step number. The roll gives 15 in 100 to killed
    // connections, 40 to the second client, 4 to strict mode, 2 to a restart and 39 to the relay:
    // 57 switches strict mode off.
    step_ = step;
    int roll = pick(100);
    if (roll < 15)
        return killProgramConnections();
    if (roll < 55)
        return secondClient(step);
    if (roll < 59)
        return strictModeOff();
    if (roll < 61)
        return restartServer();
    return armRelay();
}

std::string Faults::armRelay() {
    // Mostly early in an operation, where a step's few statements are.
    auto early = [this](int most) { return 1 + pick(pick(3) ? most / 3 : most); };
    // afterStep() counts down before it tests, so a fault that does not strike is dropped at the
    // fourth call. With early(12), two draws in three on average fall in 1 to 4, the others in 1
    // to 12.
    armedFor_ = 4;
    int roll = pick(100);
    if (roll < 40) {
        int k = early(12);
        bool after = pick(2);
        relay_.cutAtStatement(k, after ? Relay::When::After : Relay::When::Before);
        return "armed: cut a link at its statement " + std::to_string(k) + " from now, " +
               (after ? "after the server did it" : "before it reaches the server");
    }
    if (roll < 60) {
        int k = early(40);
        relay_.cutAtPacket(k);
        return "armed: cut a link at its packet " + std::to_string(k) + " from now";
    }
    if (roll < 90) {
        bool late = pick(2);
        relay_.loseCommitAnswer(std::chrono::milliseconds(late ? 300 : 0));
        return std::string("armed: lose the answer to the next commit") +
               (late ? ", the commit reaching the server 300 ms late" : "");
    }
    armedFor_ = 0;
    awaySteps_ = 1 + pick(3);
    relay_.setAway(true);
    return "the server is away for " + std::to_string(awaySteps_) + " step(s)";
}

void Faults::afterStep(Step& step) {
    // Indexed by the number of the relay's fault, so the order has to follow that enumeration, and
    // a new fault there needs a name here.
    static const char* const kinds[] = {"statement", "packet", "commit answer", "away"};
    for (const Relay::Strike& s : relay_.struck()) {
        std::string kind = kinds[int(s.fault)];
        step.struck.push_back(kind + ": " + s.what);
        ++inside_[kind];
    }
    // What did not strike stays armed for a few steps: many do little.
    if (!step.struck.empty() || --armedFor_ <= 0)
        relay_.disarm();
    // The step that brings the count to 0 still ran without the server, so it is marked before the
    // server returns.
    if (awaySteps_ > 0) {
        step.serverAway = true;
        ++inside_["step away"];
        if (--awaySteps_ == 0)
            relay_.setAway(false);
    }
}

// Between two steps, as between two things a person does, the links the
// server closed have been seen closed at the program's end too.
void Faults::waitForClosedLinks() {
    // Waits about 5 seconds at most (250 times 20 ms), then goes on even with links still open.
    for (int i = 0; i < 250 && relay_.openLinks() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string Faults::killProgramConnections() {
    auto ids =
        server_.rows("SELECT id FROM information_schema.PROCESSLIST WHERE user = 'dorv_app'");
    std::string kills;
    for (const auto& row : ids)
        kills += "KILL CONNECTION " + *row[0] + ";";
    if (!kills.empty())
        server_.query(kills);
    waitForClosedLinks();
    return "killed the program's " + std::to_string(ids.size()) + " connection(s)";
}

std::string Faults::restartServer() {
    server_.stop();
    waitForClosedLinks();
    server_.start();
    // SET GLOBAL does not outlast a restart, so new sessions are strict again.
    strictOffSince_ = 0;
    return "restarted the server";
}

std::string Faults::strictModeOff() {
    server_.query("SET GLOBAL sql_mode = ''");
    // Keeps the first switch: off at step 5 and again at step 9 still reports step 5. Sessions
    // already open keep their own mode.
    if (!strictOffSince_)
        strictOffSince_ = step_;
    return "switched strict mode off for new sessions (SET GLOBAL sql_mode = '')";
}

std::string Faults::serverState() const {
    return strictOffSince_
               ? "strict mode off for new sessions since step " + std::to_string(strictOffSince_)
               : "strict mode on for new sessions";
}

// Picks from the oracle's catalogue, not from the server. -1 stands for an empty table; for a
// detail list secondClient() then inserts a row instead.
long long Faults::anyKey(const std::string& table) {
    const auto& rows = oracle_.catalogue().rows(table);
    if (rows.empty())
        return -1;
    auto at = rows.begin();
    std::advance(at, pick(int(rows.size())));
    return at->first;
}

void Faults::record(const std::string& table, long long key) {
    const TableDef& def = model::table(table);
    // The key is selected first, so column i of the definition is field i + 1 of the answer.
    std::string select = "SELECT `" + def.key + "`";
    for (const ColumnDef& c : def.columns)
        select += ", `" + c.name + "`";
    auto rows = server_.rows(select + " FROM www.`" + table + "` WHERE `" + def.key +
                             "` = " + std::to_string(key));
    // This is how a delete gets recorded: as another client's, which lets the program go on
    // showing the row for now.
    if (rows.empty()) {
        oracle_.catalogue().remove(table, key, Origin::Other);
        return;
    }
    Row row;
    for (std::size_t i = 0; i < def.columns.size(); ++i)
        row[def.columns[i].name] = rows[0][i + 1];
    oracle_.catalogue().put(table, key, row, Origin::Other);
}

std::string Faults::secondClient(int step) {
    const std::string marker = "~c" + std::to_string(step) + "~";
    const char* detailTables[] = {"ects_wyst_wymagan", "ects_wyst_form_zalicz", "ects_wyst_jezyka",
                                  "ects_wyst_lektury", "ects_wyst_dodatkowe"};
    const char* detailColumns[] = {"wymaganie", "forma", "jezyk", "lektura", "dodatkowe"};
    std::string sql, what, table;
    long long key = -1;
    // Out of 20 rolls, 9 change a description, 2 insert one, 1 deletes one, 7 touch a detail list
    // and 1 a teaching form. With six descriptions or fewer, the delete's roll of 11 falls through
    // to the detail lists.
    int roll = pick(20);
    if (roll < 9) { // change a description, often the one the user has open
        table = "ects_opis";
        key = anyKey(table);
        if (auto open = currentKey(table); open && oracle_.catalogue().has(table, *open) && pick(2))
            key = *open;
        const char* columns[] = {"nazwa",  "kod_przedmiotu", "typ_przedmiotu",
                                 "poziom", "cele",           "tresci",
                                 "sem",    "punkty",         "archiwalny"};
        // One draw in three on average takes nazwa outright, the others one of the nine columns.
        // Numbers and the flag carry no marker.
        std::string column = columns[pick(3) ? pick(9) : 0];
        std::string value = column == "sem" || column == "punkty" ? std::to_string(1 + pick(7))
                            : column == "archiwalny"              ? std::to_string(pick(4) == 0)
                                                                  : "'Zmiana " + marker + "'";
        sql = "UPDATE www.ects_opis SET `" + column + "` = " + value +
              " WHERE id_opisu = " + std::to_string(key);
        what = "set ects_opis[" + std::to_string(key) + "]." + column + " = " + value;
    } else if (roll < 11) { // a new description
        table = "ects_opis";
        int institute = std::vector<int>{1, 3, 7}[std::size_t(pick(3))];
        sql = "INSERT INTO www.ects_opis (id_instytutu, id_jez, nazwa, kod_przedmiotu, sem,"
              " punkty, archiwalny) VALUES (" +
              std::to_string(institute) + ", " + std::to_string(1 + pick(2)) + ", 'Nowy " + marker +
              "', 'N" + std::to_string(step) + "', " + std::to_string(1 + pick(7)) + ", " +
              std::to_string(1 + pick(6)) + ", 0)";
        what = "inserted a description in institute " + std::to_string(institute);
    } else if (roll < 12 && oracle_.catalogue().rows("ects_opis").size() > 6) {
        table = "ects_opis";
        key = anyKey(table);
        sql = "DELETE FROM www.ects_opis WHERE id_opisu = " + std::to_string(key);
        what = "deleted ects_opis[" + std::to_string(key) + "]";
    } else if (roll < 19) { // the detail lists
        int d = pick(5);
        table = detailTables[d];
        int kind = pick(4);
        key = anyKey(table);
        if (auto open = currentKey(table); open && oracle_.catalogue().has(table, *open) && pick(2))
            key = *open;
        // Kind 0 inserts, 1 deletes, 2 and 3 update. key goes back to -1 after an insert, so that
        // the new row's key is asked for below.
        if (kind == 0 || key < 0) {
            long long owner = anyKey("ects_opis");
            sql = "INSERT INTO www.`" + table + "` (id_opisu, `" + detailColumns[d] +
                  "`) VALUES (" + std::to_string(owner) + ", 'Dodany " + marker + "')";
            what = "inserted a row of " + table + " for description " + std::to_string(owner);
            key = -1;
        } else if (kind == 1) {
            sql = "DELETE FROM www.`" + table + "` WHERE id = " + std::to_string(key);
            what = "deleted " + table + "[" + std::to_string(key) + "]";
        } else {
            sql = "UPDATE www.`" + table + "` SET `" + detailColumns[d] + "` = 'Poprawiony " +
                  marker + "' WHERE id = " + std::to_string(key);
            what = "changed " + table + "[" + std::to_string(key) + "]";
        }
    } else { // the teaching forms
        table = "ects_formy_zajec";
        key = anyKey(table);
        sql = "UPDATE www.ects_formy_zajec SET forma_a = 'form " + marker +
              "' WHERE id = " + std::to_string(key);
        what = "changed ects_formy_zajec[" + std::to_string(key) + "]";
    }
    // LAST_INSERT_ID() belongs to the connection that inserted, so it is sent together with the
    // insert.
    if (key < 0)
        key = std::stoll(server_.query(sql + "; SELECT LAST_INSERT_ID()"));
    else
        server_.query(sql);
    // Has to follow the write, to read the row as stored; the marker's note needs the key an
    // insert has just yielded.
    record(table, key);
    oracle_.noteMarker(marker, "written by the second client at step " + std::to_string(step) +
                                   " into " + table + "[" + std::to_string(key) + "]");
    return "second client: " + what;
}

} // namespace model

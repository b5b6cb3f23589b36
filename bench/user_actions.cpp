// Times the user's actions on the real windows, headless, against two
// baselines in the same run, alternating with them: the mariadb client
// running the statements each action needs at minimum, and the floor, the
// statements the action sent run over the client library alone
// (bench/floor, bench/floor_startup). The working directory holds the
// dorv.ini of the catalogue to use; the login is nowak, who sees every
// institute.
//
//   user_actions startup           start the program; print "ready" once the
//                                  login window is up
//   user_actions capture           every action once, each announced to the
//                                  server's general log by a marker query
//   user_actions scripts LOG DIR   the statements of each action from the
//                                  general log of a capture: DIR/ACTION.all.sql
//                                  (everything the program sent), DIR/ACTION.floor
//                                  (the same, for the floor) and DIR/ACTION.sql
//                                  (what the client runs)
//   user_actions measure RUNS DIR  RUNS alternating runs of every action, of
//                                  its client script and of its floor; prints
//                                  "ACTION OURS_MS CLIENT_MS FLOOR_MS OURS_X
//                                  CLIENT_X FLOOR_X" medians (X: exchanges,
//                                  counted by bench/delay_relay, "-" without),
//                                  and "memory PEAK_KIB CURRENT_KIB" after login
//                                  and "memory_all ..." after listing every
//                                  description; with ACTIONS="a b", only
//                                  those actions and the login
//
// The client's time of an in-program action is measured inside its own
// session, between two SYSDATE(6) readings, less the time between two such
// readings with nothing between them, the floor's inside its process,
// as ours is measured inside the running program; start-up is timed from
// starting the process on all three sides.
#include "bench/exchanges.h"
#include "bench/general_log.h"
#include "bench/memory.h"
#include "bench/processes.h"
#include "bench/user_actions_program.h"
#include "bench/util.h"
#include "platform/ui/application.h"
#include "ui/form_logowanie.h"
#include "ui/program.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace bench;
using platform::ui::Application;

namespace {

const char* const actions[] = {"startup", "login",    "keystroke",     "find",  "title", "post",
                               "insert",  "list_all", "all_keystroke", "check", "copy"};

int scripts(const std::string& log_path, const std::string& dir) {
    auto by_action = statements_by_action(read_file(log_path));
    for (const char* action : actions) {
        const auto& all = by_action[action];
        if (all.empty())
            throw std::runtime_error(std::string("no statements captured for ") + action);
        write_file(dir + "/" + action + ".all.sql", as_script(all));
        write_file(dir + "/" + action + ".floor", floor_file(all));
        if (std::string(action) == "copy") {
            std::printf("%-13s %5zu statements sent\n", action, all.size());
            continue; // bench/copy_client_script.sh writes the client's
        }
        std::vector<Statement> least = least_statements(action, all);
        write_file(dir + "/" + action + ".sql", as_script(least));
        std::printf("%-13s %5zu statements sent, %3zu for the client\n", action, all.size(),
                    least.size());
    }
    return 0;
}

int startup(int argc, char** argv) {
    auto start = Clock::now();
    Application app(argc, argv);
    record_boxes(app);
    double application = ms_since(start);
    utworz_program(app);
    double program = ms_since(start);
    Forma_logowanie->show();
    settle();
    std::printf("ready\n");
    std::fflush(stdout);
    // Where the start-up's time goes, after main() begins.
    std::fprintf(stderr,
                 "startup phases: application %.1f ms, windows and data %.1f ms, shown %.1f ms\n",
                 application, program, ms_since(start));
    std::_Exit(0); // the start-up ends here; tearing down is not part of it
}

int capture(int argc, char** argv) {
    Program program(argc, argv);
    std::string next;
    Actions a;
    a.preparing = [] { announce("preparing"); };
    a.ready = [&] { announce(next); };
    next = "login";
    a.log_in([&] {
        next = "keystroke";
        a.keystroke();
        next = "find";
        a.find();
        next = "list_all";
        a.list_all();
        next = "all_keystroke";
        a.all_keystroke();
        next = "check";
        a.check();
        next = "title";
        a.title();
        next = "post";
        a.post(0);
        next = "insert";
        a.insert(0);
        next = "copy";
        a.copy();
        announce("done");
    });
    return 0;
}

// One side's runs of one action.
struct Runs {
    std::vector<double> ms, exchanges;
    void add(const Timed& t) {
        ms.push_back(t.ms);
        exchanges.push_back(double(t.exchanges));
    }
};

// ACTIONS (names between spaces) measures those alone; the login, which
// every other action needs, is always measured.
bool measured(const std::string& action) {
    const char* only = std::getenv("ACTIONS");
    if (!only || !*only || action == "login")
        return true;
    return (" " + std::string(only) + " ").find(" " + action + " ") != std::string::npos;
}

int measure(int argc, char** argv, int runs, const std::string& dir) {
    Client client;
    Floor floor;
    client.calibrate(runs);
    std::map<std::string, std::string> scripts;
    for (const char* action : actions)
        scripts[action] = read_file(dir + "/" + std::string(action) + ".sql");
    std::map<std::string, Runs> ours, theirs, floors;
    auto floor_file = [&](const std::string& action) { return dir + "/" + action + ".floor"; };
    auto client_run = [&](const std::string& action, const std::string& mark, int run) {
        std::string sql = scripts[action];
        // A different name each run, so the client's writes change the row.
        if (!mark.empty())
            replace_all(sql, mark, "Opis klienta " + std::to_string(run) + " ");
        theirs[action].add(client.timed(sql));
        floors[action].add(floor.timed(floor_file(action)));
    };

    for (int run = 0; run < runs && measured("startup"); ++run) {
        ours["startup"].add(our_startup());
        theirs["startup"].add(client.whole(scripts["startup"]));
        floors["startup"].add(floor.startup(floor_file("startup")));
    }

    Program program(argc, argv);
    Actions a;
    long before = -1, after = -1;
    a.ready = [&] { before = exchanges_so_far(); };
    a.done = [&] { after = exchanges_so_far(); };
    auto our_run = [&] { return Timed{a.took(), before < 0 ? -1 : after - before}; };
    Memory after_login, after_list_all;
    for (int run = 0; run < runs; ++run) {
        a.log_in({});
        ours["login"].add(our_run());
        if (run == 0)
            after_login = memory();
        client_run("login", "", run);
    }
    auto each = [&](const char* action, const std::function<void(int)>& ours_once,
                    const char* mark = "") {
        for (int run = 0; run < runs && measured(action); ++run) {
            ours_once(run);
            ours[action].add(our_run());
            client_run(action, mark, run);
        }
    };
    a.log_in([&] {
        each("keystroke", [&](int) { a.keystroke(); });
        each("find", [&](int) { a.find(); });
        each("list_all", [&](int run) {
            a.list_all();
            if (run == 0)
                after_list_all = memory();
        });
        each("all_keystroke", [&](int) { a.all_keystroke(); });
        each("check", [&](int) { a.check(); });
        each("title", [&](int) { a.title(); });
        each(
            "post", [&](int run) { a.post(run); }, changed_name);
        each(
            "insert", [&](int run) { a.insert(run); }, new_name);
        each("copy", [&](int) { a.copy(); });
    });
    // Exchanges: a median too, "-" when uncounted.
    auto exchanges = [](const Runs& r) {
        double m = median(r.exchanges);
        if (m < 0)
            return std::string("-");
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", m);
        return std::string(text);
    };
    for (const char* action : actions) {
        if (!measured(action))
            continue;
        const Runs &o = ours[action], &c = theirs[action], &f = floors[action];
        std::printf("%s %.1f %.1f %.1f %s %s %s\n", action, median(o.ms), median(c.ms),
                    median(f.ms), exchanges(o).c_str(), exchanges(c).c_str(), exchanges(f).c_str());
        for (std::size_t i = 0; i < o.ms.size(); ++i)
            std::fprintf(stderr,
                         "%s run %zu: ours %.1f ms %.0f exchanges, client %.1f ms %.0f, "
                         "floor %.1f ms %.0f\n",
                         action, i, o.ms[i], o.exchanges[i], c.ms[i], c.exchanges[i], f.ms[i],
                         f.exchanges[i]);
    }
    std::printf("memory %ld %ld\n", after_login.peak_kib, after_login.current_kib);
    if (measured("list_all"))
        std::printf("memory_all %ld %ld\n", after_list_all.peak_kib, after_list_all.current_kib);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "startup" && argc == 2)
            return startup(argc, argv);
        if (mode == "capture" && argc == 2)
            return capture(argc, argv);
        if (mode == "scripts" && argc == 4)
            return scripts(argv[2], argv[3]);
        if (mode == "measure" && argc == 4)
            return measure(argc, argv, std::atoi(argv[2]), argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user_actions: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s startup | capture | scripts LOG DIR | measure RUNS DIR\n",
                 argv[0]);
    return 2;
}

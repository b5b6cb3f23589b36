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
//                                  "ACTION OURS_MS CLIENT_MS FLOOR_MS" medians,
//                                  and "memory PEAK_KIB CURRENT_KIB" after login
//                                  and "memory_all ..." after listing every
//                                  description
//
// The client's time of an in-program action is measured inside its own
// session, between two SYSDATE(6) readings, the floor's inside its process,
// as ours is measured inside the running program; start-up is timed from
// starting the process on all three sides.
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

const char* const actions[] = {"startup", "login",  "keystroke", "find",          "title",
                               "post",    "insert", "list_all",  "all_keystroke", "copy"};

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

int measure(int argc, char** argv, int runs, const std::string& dir) {
    Client client;
    Floor floor;
    std::map<std::string, std::string> scripts;
    for (const char* action : actions)
        scripts[action] = read_file(dir + "/" + std::string(action) + ".sql");
    std::map<std::string, std::vector<double>> ours, theirs, floors;
    auto floor_file = [&](const std::string& action) { return dir + "/" + action + ".floor"; };
    auto client_run = [&](const std::string& action, const std::string& mark, int run) {
        std::string sql = scripts[action];
        // A different name each run, so the client's writes change the row.
        if (!mark.empty())
            replace_all(sql, mark, "Opis klienta " + std::to_string(run) + " ");
        theirs[action].push_back(client.timed(sql));
        floors[action].push_back(floor.timed(floor_file(action)));
    };

    for (int run = 0; run < runs; ++run) {
        ours["startup"].push_back(our_startup());
        theirs["startup"].push_back(client.whole(scripts["startup"]));
        floors["startup"].push_back(floor.startup(floor_file("startup")));
    }

    Program program(argc, argv);
    Actions a;
    Memory after_login, after_list_all;
    for (int run = 0; run < runs; ++run) {
        a.log_in({});
        ours["login"].push_back(a.took());
        if (run == 0)
            after_login = memory();
        client_run("login", "", run);
    }
    auto each = [&](const char* action, const std::function<void(int)>& ours_once,
                    const char* mark = "") {
        for (int run = 0; run < runs; ++run) {
            ours_once(run);
            ours[action].push_back(a.took());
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
        each("title", [&](int) { a.title(); });
        each(
            "post", [&](int run) { a.post(run); }, changed_name);
        each(
            "insert", [&](int run) { a.insert(run); }, new_name);
        each("copy", [&](int) { a.copy(); });
    });
    for (const char* action : actions) {
        std::printf("%s %.1f %.1f %.1f\n", action, median(ours[action]), median(theirs[action]),
                    median(floors[action]));
        for (std::size_t i = 0; i < ours[action].size(); ++i)
            std::fprintf(stderr, "%s run %zu: ours %.1f ms, client %.1f ms, floor %.1f ms\n",
                         action, i, ours[action][i], theirs[action][i], floors[action][i]);
    }
    std::printf("memory %ld %ld\n", after_login.peak_kib, after_login.current_kib);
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

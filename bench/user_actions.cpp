// Times the user's actions on the real windows, headless, against the
// mariadb client running the statements each action needs at minimum, in
// the same run and alternating with it. The working directory holds the
// dorv.ini of the catalogue to use; the login is nowak, who sees every
// institute.
//
//   user_actions startup           start the program; print "ready" once the
//                                  login window is up
//   user_actions capture           every action once, each announced to the
//                                  server's general log by a marker query
//   user_actions scripts LOG DIR   the statements of each action from the
//                                  general log of a capture: DIR/ACTION.all.sql
//                                  (everything the program sent) and
//                                  DIR/ACTION.sql (what the client runs)
//   user_actions measure RUNS DIR  RUNS alternating runs of every action and of
//                                  its client script DIR/ACTION.sql; prints
//                                  "ACTION OURS_MS CLIENT_MS" medians and
//                                  "memory PEAK_KIB CURRENT_KIB" after login
//
// The client's time of an in-program action is measured inside its own
// session, between two SYSDATE(6) readings, as ours is measured inside the
// running program; start-up is timed from starting the process on both
// sides.
#include "ui/program.h"
#include "data/biblioteka_1.h"
#include "data/modul_danych.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/filter_combo_box.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using platform::ui::Application;
using platform::ui::NavigatorButton;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* login = "nowak";
constexpr const char* password = "Katalog!ECTS";
constexpr int copied = 1000;
// The keystroke goes from "Instytut " to the first institute beginning with
// the letter; the one before it lists another institute.
constexpr const char* institute_prefix = "Instytut ";
constexpr char institute_key = 'F'; // Instytut Fizyki
constexpr char other_institute_key = 'C'; // Instytut Chemii
// The names typed; the client's copies of the statements get their own.
constexpr const char* changed_name = "Opis zmieniony @bench";
constexpr const char* new_name = "Opis nowy @bench";
constexpr const char* marker = "bench:";

const char* const actions[] = {"startup", "login", "keystroke", "title", "post", "insert", "copy"};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// --- processes -----------------------------------------------------------------

// Starts ARGV with stdin from IN (or none) and stdout to OUT_FD.
pid_t spawn(const std::vector<std::string>& argv, const std::string& in, int out_fd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!in.empty())
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out_fd, 1);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

void wait_for(pid_t pid, const std::string& what) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(what + " failed");
}

// The mariadb client on the catalogue of dorv.ini, in batch mode.
class Client {
public:
    Client() {
        std::string ini = std::filesystem::current_path().string() + "/dorv.ini";
        host_ = czytaj_ini(ini, "polaczenie", "host");
        port_ = czytaj_ini(ini, "polaczenie", "port");
        user_ = czytaj_ini(ini, "polaczenie", "uzytkownik");
        setenv("MYSQL_PWD", czytaj_ini(ini, "polaczenie", "haslo").c_str(), 1);
        char name[] = "/tmp/user_actions.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("no temporary file");
        close(fd);
        output_ = name;
        script_ = output_ + ".sql";
    }
    ~Client() {
        std::remove(output_.c_str());
        std::remove(script_.c_str());
    }

    // Runs SQL in a new session and returns the time between its first and
    // last statement, in milliseconds.
    double timed(const std::string& sql) {
        write_file(script_, "SET @bench_t0 = SYSDATE(6);\n" + sql +
                                "\nSELECT TIMESTAMPDIFF(MICROSECOND, @bench_t0, SYSDATE(6));\n");
        run();
        std::string out = read_file(output_);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return std::atof(out.substr(out.rfind('\n') + 1).c_str()) / 1000;
    }

    // Runs SQL in a new process and returns the time from starting it to
    // its end.
    double whole(const std::string& sql) {
        write_file(script_, sql);
        auto start = Clock::now();
        run();
        return ms_since(start);
    }

private:
    void run() {
        int out = open(output_.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
        pid_t pid = spawn({"mariadb", "--no-defaults", "--batch", "--skip-column-names", "-h", host_,
                           "-P", port_, "-u", user_, "www"},
                          script_, out);
        close(out);
        wait_for(pid, "the mariadb client");
    }

    std::string host_, port_, user_, output_, script_;
};

// Starts this program in start-up mode and returns the time until it
// reports its login window ready.
double our_startup() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        throw std::runtime_error("no pipe");
    auto start = Clock::now();
    pid_t pid = spawn({"/proc/self/exe", "startup"}, "", pipe_fds[1]);
    close(pipe_fds[1]);
    std::string said;
    char c;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n')
        said += c;
    double took = ms_since(start);
    close(pipe_fds[0]);
    wait_for(pid, "the program's start-up");
    if (said != "ready")
        throw std::runtime_error("the program did not start");
    return took;
}

// --- the program -------------------------------------------------------------------

void record_boxes(Application& app) {
    app.setMessageBoxRecorder([](const QString& caption, const QString& text, Application::Icon,
                                 Application::Buttons) {
        // The message of the day is part of a good login; anything else is not.
        if (caption != "Komunikat")
            throw std::runtime_error(("unexpected message: " + caption + ": " + text).toStdString());
        return Application::Button::Ok;
    });
}

void settle() { QCoreApplication::processEvents(); }

void click(platform::ui::DbNavigator* navigator, NavigatorButton which) {
    QToolButton* b = navigator->button(which);
    if (!b->isEnabled())
        throw std::runtime_error("a navigator button is disabled");
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

int current_key(platform::db::DataSet& d) { return d.field("id_opisu").asInteger(); }

// Announces the next action in the server's general log.
void announce(const std::string& action) {
    platform::db::Query q;
    q.setConnection(&ModulDanych->Connection_www);
    q.setSql("SELECT '" + std::string(marker) + action + "'");
    q.open();
}

// The user's actions; each does its untimed preparation, then calls
// `timed` with the action itself.
class Actions {
public:
    // Clicks "Zaloguj" and runs INSIDE in the shown catalogue window, then
    // closes it. The login counts until the window is up and idle.
    void log_in(const std::function<void()>& inside) {
        preparing();
        Forma_logowanie->e_login->setText(login);
        Forma_logowanie->e_haslo->setText(password);
        bool shown = false;
        std::exception_ptr error;
        // The modal loop returns only when the window closes: the end of the
        // timing and the work in the window wait in its queue.
        QTimer::singleShot(0, [&] {
            settle();
            end();
            shown = Forma_glowna->isVisible();
        });
        QTimer::singleShot(0, [&] {
            try {
                if (inside)
                    inside();
            } catch (...) {
                error = std::current_exception();
            }
            Forma_glowna->close();
        });
        begin();
        QTest::mouseClick(Forma_logowanie->BitBtn1, Qt::LeftButton);
        settle();
        if (error)
            std::rethrow_exception(error);
        if (!shown)
            throw std::runtime_error("the login did not show the catalogue window");
    }

    void keystroke() {
        preparing();
        auto* combo = Forma_glowna->combo_instytut;
        combo->setFocus();
        combo->setText(institute_prefix);
        QTest::keyClick(combo, other_institute_key);
        combo->setText(institute_prefix);
        timed([&] {
            QTest::keyClick(combo, institute_key);
            settle();
        });
        if (!combo->text().startsWith(QString(institute_prefix) + institute_key) ||
            ModulDanych->ZQ_ects_opis.recordCount() == 0)
            throw std::runtime_error("the keystroke did not list the institute");
    }

    void title() {
        preparing();
        auto* grid = Forma_glowna->grid_opisy;
        click_title(grid, 0);
        timed([&] {
            click_title(grid, 1);
            settle();
        });
        if (Forma_glowna->pole_sortowania != "nazwa")
            throw std::runtime_error("the title click did not sort by name");
    }

    void post(int run) {
        preparing();
        auto* name = Forma_glowna->DBEdit2;
        int key = current_key(ModulDanych->ZT_ects_opis);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString(changed_name) + QString::number(run));
        timed([&] {
            click(Forma_glowna->DBNavigator1, NavigatorButton::Post);
            settle();
        });
        if (current_key(ModulDanych->ZQ_ects_opis) != key || current_key(ModulDanych->ZT_ects_opis) != key)
            throw std::runtime_error("the post did not come back to its row");
    }

    void insert(int run) {
        preparing();
        auto* name = Forma_glowna->DBEdit2;
        timed([&] {
            click(Forma_glowna->DBNavigator1, NavigatorButton::Insert);
            name->setFocus();
            QTest::keyClicks(name, QString(new_name) + QString::number(run));
            click(Forma_glowna->DBNavigator1, NavigatorButton::Post);
            settle();
        });
        if (ModulDanych->ZT_ects_opis.state() != platform::db::DataSetState::Browse)
            throw std::runtime_error("the new description was not stored");
    }

    void copy() {
        preparing();
        platform::db::Query& list = ModulDanych->ZQ_ects_opis;
        list.close();
        list.setSql(std::string(zapytanie_bazowe) + " AND id_opisu <= " + std::to_string(copied));
        list.open();
        if (list.recordCount() != copied)
            throw std::runtime_error("the catalogue lists fewer than " + std::to_string(copied));
        timed([&] {
            Forma_glowna->Import1->trigger();
            settle();
        });
        Forma_glowna->buduj_zapytanie();
    }

    // Called before an action's preparation and right before its timed
    // part: they announce them when capturing.
    std::function<void()> preparing = [] {};
    std::function<void()> ready = [] {};
    double took() const { return took_; }

private:
    void begin() {
        ready();
        start_ = Clock::now();
    }
    void end() { took_ = ms_since(start_); }
    void timed(const std::function<void()>& action) {
        begin();
        action();
        end();
    }

    static void click_title(platform::ui::DbGrid* grid, int column) {
        QHeaderView* titles = grid->horizontalHeader();
        QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                  titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    }

    Clock::time_point start_;
    double took_ = 0;
};

struct Memory {
    long peak_kib = 0, current_kib = 0;
};

Memory memory() {
    std::ifstream status("/proc/self/status");
    Memory m;
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            m.peak_kib = std::atol(line.c_str() + 6);
        else if (line.rfind("VmRSS:", 0) == 0)
            m.current_kib = std::atol(line.c_str() + 6);
    }
    return m;
}

// --- the general log -------------------------------------------------------------

struct Statement {
    std::string database, text;
};

// The Query and Execute entries of a general log, by the action announced
// before them; those before the first marker belong to start-up.
std::map<std::string, std::vector<Statement>> statements_by_action(const std::string& log) {
    static const std::regex entry(R"(^(?:\d{6}\s+\d{1,2}:\d\d:\d\d)?\t+\s*(\d+) ([A-Za-z]+(?: [a-z]+)?)\t(.*)$)");
    static const std::regex connect(R"(.* on (\w+)(?: using .*)?$)");
    std::map<std::string, std::string> database; // by thread
    std::map<std::string, std::vector<Statement>> out;
    std::string action = "startup";
    std::istringstream in(log);
    std::string line, thread, command, text;
    auto finish = [&] {
        if (command == "Connect") {
            std::smatch m;
            if (std::regex_match(text, m, connect))
                database[thread] = m[1];
        } else if (command == "Init DB") {
            database[thread] = text;
        } else if (command == "Query" || command == "Execute") {
            if (text.rfind(std::string("SELECT '") + marker, 0) == 0)
                action = text.substr(8 + std::string(marker).size(),
                                     text.size() - 9 - std::string(marker).size());
            else
                out[action].push_back({database[thread], text});
        }
        command.clear();
    };
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, entry)) {
            finish();
            thread = m[1];
            command = m[2];
            text = m[3];
        } else if (!command.empty()) {
            text += "\n" + line;
        }
    }
    finish();
    return out;
}

std::string as_script(const std::vector<Statement>& statements) {
    std::string sql, database = "www";
    for (const auto& s : statements) {
        if (s.database != database && !s.database.empty()) {
            database = s.database;
            sql += "USE `" + database + "`;\n";
        }
        sql += s.text + ";\n";
    }
    if (database != "www")
        sql += "USE `www`;\n";
    return sql;
}

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The least an action needs, from what the program sent: start-up reads the
// dictionaries, units, staff and first list; the login checks the user,
// their rights and the version, and reads the list and the first
// description's details; a filter change or title click runs the list; a
// post or insert writes the description and runs the list again.
bool needed(const std::string& action, const std::string& sql) {
    // Rows picked by key are the program's own fetching, not the list.
    bool list = contains(sql, "FROM `ects_opis` WHERE") && !contains(sql, "`id_opisu` IN") &&
                !contains(sql, "`id_opisu` =");
    bool dictionary = contains(sql, "jezyki") || contains(sql, "ects_formy_zajec") ||
                      contains(sql, "jednostki") || contains(sql, "kadra");
    if (action == "startup")
        return list || dictionary;
    if (action == "login")
        return list || contains(sql, "ects_users") ||
               (contains(sql, "ects_wyst_") && contains(sql, "WHERE"));
    if (action == "keystroke" || action == "title")
        return list && contains(sql, "id_opisu > 0");
    if (action == "post")
        return (list && contains(sql, "id_opisu > 0")) || sql.rfind("UPDATE `ects_opis`", 0) == 0;
    if (action == "insert")
        return (list && contains(sql, "id_opisu > 0")) || sql.rfind("INSERT INTO `ects_opis`", 0) == 0;
    return false;
}

int scripts(const std::string& log_path, const std::string& dir) {
    auto by_action = statements_by_action(read_file(log_path));
    for (const char* action : actions) {
        if (std::string(action) == "copy")
            continue; // bench/copy_client_script.sh writes it
        const auto& all = by_action[action];
        if (all.empty())
            throw std::runtime_error(std::string("no statements captured for ") + action);
        std::vector<Statement> least;
        for (const auto& s : all) {
            bool again = std::any_of(least.begin(), least.end(),
                                     [&](const Statement& t) { return t.text == s.text; });
            if (needed(action, s.text) && !again)
                least.push_back(s);
        }
        write_file(dir + "/" + action + ".all.sql", as_script(all));
        write_file(dir + "/" + action + ".sql", as_script(least));
        std::printf("%-10s %4zu statements sent, %3zu for the client\n", action, all.size(),
                    least.size());
    }
    return 0;
}

// --- modes -----------------------------------------------------------------------------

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
    std::fprintf(stderr, "startup phases: application %.1f ms, windows and data %.1f ms, shown %.1f ms\n",
                 application, program, ms_since(start));
    std::_Exit(0); // the start-up ends here; tearing down is not part of it
}

// The program, up to its login window, for as long as it lives.
class Program {
public:
    Program(int& argc, char** argv) : app_(argc, argv) {
        record_boxes(app_);
        utworz_program(app_);
        Forma_logowanie->show();
        settle();
    }
    ~Program() { zakoncz_program(); }

private:
    Application app_;
};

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
        next = "title";
        a.title();
        next = "post";
        a.post(0);
        next = "insert";
        a.insert(0);
        announce("done");
    });
    return 0;
}

int measure(int argc, char** argv, int runs, const std::string& dir) {
    Client client;
    std::map<std::string, std::string> scripts;
    for (const char* action : actions)
        scripts[action] = read_file(dir + "/" + std::string(action) + ".sql");
    std::map<std::string, std::vector<double>> ours, theirs;
    auto client_run = [&](const std::string& action, const std::string& mark, int run) {
        std::string sql = scripts[action];
        // A different name each run, so the client's writes change the row.
        if (!mark.empty())
            replace_all(sql, mark, "Opis klienta " + std::to_string(run) + " ");
        theirs[action].push_back(client.timed(sql));
    };

    for (int run = 0; run < runs; ++run) {
        ours["startup"].push_back(our_startup());
        theirs["startup"].push_back(client.whole(scripts["startup"]));
    }

    Program program(argc, argv);
    Actions a;
    Memory after_login;
    for (int run = 0; run < runs; ++run) {
        a.log_in({});
        ours["login"].push_back(a.took());
        if (run == 0)
            after_login = memory();
        theirs["login"].push_back(client.timed(scripts["login"]));
    }
    auto each = [&](const char* action, const std::function<void(int)>& ours_once, const char* mark = "") {
        for (int run = 0; run < runs; ++run) {
            ours_once(run);
            ours[action].push_back(a.took());
            client_run(action, mark, run);
        }
    };
    a.log_in([&] {
        each("keystroke", [&](int) { a.keystroke(); });
        each("title", [&](int) { a.title(); });
        each("post", [&](int run) { a.post(run); }, changed_name);
        each("insert", [&](int run) { a.insert(run); }, new_name);
        each("copy", [&](int) { a.copy(); });
    });
    for (const char* action : actions) {
        std::printf("%s %.1f %.1f", action, median(ours[action]), median(theirs[action]));
        for (std::size_t i = 0; i < ours[action].size(); ++i)
            std::fprintf(stderr, "%s run %zu: ours %.1f ms, client %.1f ms\n", action, i,
                         ours[action][i], theirs[action][i]);
        std::printf("\n");
    }
    std::printf("memory %ld %ld\n", after_login.peak_kib, after_login.current_kib);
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
    std::fprintf(stderr, "usage: %s startup | capture | scripts LOG DIR | measure RUNS DIR\n", argv[0]);
    return 2;
}

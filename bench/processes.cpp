/*
 * Starts the benchmark's child processes and pairs each run's time with the server exchanges it
 * caused, read from the relay's counter before and after. Every child goes through spawn() and is
 * reaped by wait_for(). The client takes its SQL from a script file and leaves its answer in an
 * output file, while the floor programs and the start-up mode report over pipes. Connection
 * settings come from dorv.ini in the working directory, and the constructors put the password in
 * this process's environment, which spawn() hands on.
 */
#include "bench/processes.h"

#include "bench/exchanges.h"
#include "bench/util.h"
#include "data/biblioteka_1.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// The caller keeps ownership of both descriptors and closes its own copies afterwards. A bare name
// such as "mariadb" is looked up on PATH; one with a slash is used as it stands.
pid_t spawn(const std::vector<std::string>& argv, int in_fd, int out_fd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (in_fd >= 0)
        posix_spawn_file_actions_adddup2(&files, in_fd, 0);
    posix_spawn_file_actions_adddup2(&files, out_fd, 1);
    // These pointers lead into ARGV's own strings, which outlive the call; the list must end in a
    // null.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// Blocks until the child ends. Death by a signal counts as failure just as a non-zero exit code
// does.
void wait_for(pid_t pid, const std::string& what) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(what + " failed");
}

namespace {

// What the program's settings file says of the catalogue.
std::string setting(const char* key) {
    std::string ini = std::filesystem::current_path().string() + "/dorv.ini";
    return czytaj_ini(ini, "polaczenie", key);
}

// The relay's count since BEFORE, or -1 without a relay.
long since(long before) { return before < 0 ? -1 : exchanges_so_far() - before; }

// Reads byte by byte so that nothing after the newline is taken from the pipe: Floor::timed()
// reads two lines with two calls. End of file ends the line too, so a child that died silently
// gives "".
std::string read_line(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

Client::Client() : host_(setting("host")), port_(setting("port")), user_(setting("uzytkownik")) {
    setenv("MYSQL_PWD", setting("haslo").c_str(), 1);
    char name[] = "/tmp/user_actions.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("no temporary file");
    // Only the unique name is wanted here; run() opens the file again for each session.
    close(fd);
    output_ = name;
    script_ = output_ + ".sql";
}

Client::~Client() {
    std::remove(output_.c_str());
    std::remove(script_.c_str());
}

// The start time lives in a session variable, so the whole script must run over one connection.
// SQL must end its own last statement, since the closing SELECT follows directly.
Timed Client::session(const std::string& sql) {
    write_file(script_, "SET @bench_t0 = SYSDATE(6);\n" + sql +
                            "\nSELECT TIMESTAMPDIFF(MICROSECOND, @bench_t0, SYSDATE(6));\n");
    long before = exchanges_so_far();
    run();
    long exchanges = since(before);
    std::string out = read_file(output_);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    // The last line holds the microseconds: "7\n1234" gives 1.234 ms. With a single line rfind()
    // finds nothing, and npos + 1 wraps to 0, taking the whole text.
    return {std::atof(out.substr(out.rfind('\n') + 1).c_str()) / 1000, exchanges};
}

// Uses session(), not timed(), as nothing may be taken off yet. The median keeps one slow run from
// shifting every later result.
void Client::calibrate(int runs) {
    std::vector<double> ms, exchanges;
    for (int run = 0; run < runs; ++run) {
        Timed t = session("");
        ms.push_back(t.ms);
        exchanges.push_back(double(t.exchanges));
    }
    empty_ = {median(ms), long(median(exchanges))};
}

// A 12.5 ms session against an empty one of 0.5 ms gives 12.0 ms. The result is not clamped, so a
// very short statement can come out below zero.
Timed Client::timed(const std::string& sql) {
    Timed t = session(sql);
    return {t.ms - empty_.ms, t.exchanges < 0 ? -1 : t.exchanges - empty_.exchanges};
}

Timed Client::whole(const std::string& sql) {
    write_file(script_, sql);
    long before = exchanges_so_far();
    auto start = Clock::now();
    run();
    return {ms_since(start), since(before)};
}

void Client::run() {
    int in = open(script_.c_str(), O_RDONLY);
    // Truncating drops the previous run's answer, so session() parses only its own.
    int out = open(output_.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
    if (in < 0 || out < 0)
        throw std::runtime_error("cannot open the client's files");
    pid_t pid = spawn({"mariadb", "--no-defaults", "--batch", "--skip-column-names", "-h", host_,
                       "-P", port_, "-u", user_, "www"},
                      in, out);
    close(in);
    close(out);
    wait_for(pid, "the mariadb client");
}

namespace {

// Starts ARGV and returns the time until it says "ready", and the
// exchanges until then.
Timed until_ready(const std::vector<std::string>& argv, const std::string& what) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        throw std::runtime_error("no pipe");
    long before = exchanges_so_far();
    auto start = Clock::now();
    pid_t pid = spawn(argv, -1, pipe_fds[1]);
    // While this copy of the write end stayed open, read_line() would never see end of file from a
    // child that died without a word.
    close(pipe_fds[1]);
    std::string said = read_line(pipe_fds[0]);
    // Taken before wait_for(), so the child's shutdown is not in the time.
    Timed took{ms_since(start), since(before)};
    close(pipe_fds[0]);
    wait_for(pid, what);
    if (said != "ready")
        throw std::runtime_error(what + " did not start");
    return took;
}

} // namespace

Timed our_startup() { return until_ready({"/proc/self/exe", "startup"}, "the program's start-up"); }

// The symlink is resolved to find the floor programs beside this executable, whatever the working
// directory is.
Floor::Floor()
    : dir_(std::filesystem::read_symlink("/proc/self/exe").parent_path().string())
    , host_(setting("host"))
    , port_(setting("port"))
    , user_(setting("uzytkownik")) {
    setenv("MYSQL_PWD", setting("haslo").c_str(), 1);
}

std::vector<std::string> Floor::command(const char* program, const std::string& file) const {
    return {dir_ + "/" + program, host_, port_, user_, file};
}

// The child says "connected", waits for a newline, runs its statements and prints its own
// milliseconds. Holding it at the newline lets the count be read after its links open and before
// its first statement.
Timed Floor::timed(const std::string& file) {
    int to_floor[2], from_floor[2];
    if (pipe(to_floor) != 0 || pipe(from_floor) != 0)
        throw std::runtime_error("no pipe");
    pid_t pid = spawn(command("floor", file), to_floor[0], from_floor[1]);
    close(to_floor[0]);
    close(from_floor[1]);
    // Its links are open when it says so; the count starts there.
    bool connected = read_line(from_floor[0]) == "connected";
    long before = connected ? exchanges_so_far() : -1;
    if (connected && write(to_floor[1], "\n", 1) != 1)
        connected = false;
    close(to_floor[1]);
    std::string said = read_line(from_floor[0]);
    close(from_floor[0]);
    wait_for(pid, "the floor");
    // Checked only after wait_for(), so the child is reaped first and a failing exit code is
    // reported in preference to this.
    if (!connected)
        throw std::runtime_error("the floor did not connect");
    return {std::atof(said.c_str()), since(before)};
}

Timed Floor::startup(const std::string& file) {
    return until_ready(command("floor_startup", file), "the floor's start-up");
}

} // namespace bench

/*
 * Starts the mariadb client, the floor programs and this program itself as child processes, and
 * turns what they print or how long they take into milliseconds. Children go through spawn and
 * wait_for, which throw if one cannot start or does not exit with status 0. A timing comes from
 * inside the child where it reports its own figure, and otherwise from a clock read here before it
 * starts. Connection settings are read from dorv.ini in the working directory, and the password
 * reaches the children through the environment.
 */
#include "bench/processes.h"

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

pid_t spawn(const std::vector<std::string>& argv, const std::string& in, int out_fd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // With no input file the child keeps this process's stdin.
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

namespace {

// What the program's settings file says of the catalogue.
std::string setting(const char* key) {
    std::string ini = std::filesystem::current_path().string() + "/dorv.ini";
    return czytaj_ini(ini, "polaczenie", key);
}

} // namespace

Client::Client() : host_(setting("host")), port_(setting("port")), user_(setting("uzytkownik")) {
    setenv("MYSQL_PWD", setting("haslo").c_str(), 1);
    char name[] = "/tmp/user_actions.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("no temporary file");
    close(fd);
    output_ = name;
    script_ = output_ + ".sql";
}

Client::~Client() {
    std::remove(output_.c_str());
    std::remove(script_.c_str());
}

double Client::timed(const std::string& sql) {
    // Both readings are taken on the server in one session, which leaves the client's start and
    // connection out of the result.
    write_file(script_, "SET @bench_t0 = SYSDATE(6);\n" + sql +
                            "\nSELECT TIMESTAMPDIFF(MICROSECOND, @bench_t0, SYSDATE(6));\n");
    run();
    std::string out = read_file(output_);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    // Only the last line is the elapsed time: 12500 microseconds give 12.5. If it is the sole
    // line, rfind returns npos and adding 1 wraps to 0, the start of the text.
    return std::atof(out.substr(out.rfind('\n') + 1).c_str()) / 1000;
}

double Client::whole(const std::string& sql) {
    write_file(script_, sql);
    auto start = Clock::now();
    run();
    return ms_since(start);
}

void Client::run() {
    // Truncated so that rows of an earlier run cannot trail the new output.
    int out = open(output_.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
    pid_t pid = spawn({"mariadb", "--no-defaults", "--batch", "--skip-column-names", "-h", host_,
                       "-P", port_, "-u", user_, "www"},
                      script_, out);
    close(out);
    wait_for(pid, "the mariadb client");
}

namespace {

// Starts ARGV and returns the time until it says "ready".
double until_ready(const std::vector<std::string>& argv, const std::string& what) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        throw std::runtime_error("no pipe");
    auto start = Clock::now();
    pid_t pid = spawn(argv, "", pipe_fds[1]);
    // With this copy of the write end open, read would never see the end of the pipe if the child
    // died before printing a line.
    close(pipe_fds[1]);
    std::string said;
    char c;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n')
        said += c;
    // Taken before waiting, so the child's exit is not counted.
    double took = ms_since(start);
    close(pipe_fds[0]);
    wait_for(pid, what);
    if (said != "ready")
        throw std::runtime_error(what + " did not start");
    return took;
}

} // namespace

double our_startup() {
    return until_ready({"/proc/self/exe", "startup"}, "the program's start-up");
}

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

double Floor::timed(const std::string& file) {
    char name[] = "/tmp/floor.XXXXXX";
    int out = mkstemp(name);
    if (out < 0)
        throw std::runtime_error("no temporary file");
    pid_t pid = spawn(command("floor", file), "", out);
    close(out);
    wait_for(pid, "the floor");
    // The output is read only after the process has ended and flushed its buffer.
    std::string said = read_file(name);
    std::remove(name);
    return std::atof(said.c_str());
}

double Floor::startup(const std::string& file) {
    return until_ready(command("floor_startup", file), "the floor's start-up");
}

} // namespace bench

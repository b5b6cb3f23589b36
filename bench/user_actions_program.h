#pragma once

// The program driven as its user would: the real windows, headless, and the
// timed user actions on them.
#include "bench/util.h"
#include "platform/ui/application.h"

#include <functional>
#include <string>

namespace bench {

// The names typed; the client's copies of the statements get their own.
inline constexpr const char* changed_name = "Opis zmieniony @bench";
inline constexpr const char* new_name = "Opis nowy @bench";

void record_boxes(platform::ui::Application& app);

void settle();

// Announces the next action in the server's general log.
void announce(const std::string& action);

// The user's actions; each does its untimed preparation, then calls
// `timed` with the action itself.
class Actions {
public:
    // Clicks "Zaloguj" and runs INSIDE in the shown catalogue window, then
    // closes it. The login counts until the window is up and idle.
    void log_in(const std::function<void()>& inside);
    void keystroke();
    void find();
    void title();
    void post(int run);
    void insert(int run);
    // The institute box emptied: every current description listed.
    void list_all();
    // A semester typed while every description is listed.
    void all_keystroke();
    // "Sprawdź listę..." (Ctrl+L) while every description is listed, until
    // its window shows every finding.
    void check();
    void copy();

    // Called before an action's preparation, right before its timed part
    // and right after it: they announce them when capturing, and count
    // the exchanges when measuring.
    std::function<void()> preparing = [] {};
    std::function<void()> ready = [] {};
    std::function<void()> done = [] {};
    double took() const { return took_; }

private:
    void begin();
    void end();
    void timed(const std::function<void()>& action);

    Clock::time_point start_;
    double took_ = 0;
};

// The program, up to its login window, for as long as it lives.
class Program {
public:
    Program(int& argc, char** argv);
    ~Program();

private:
    platform::ui::Application app_;
};

} // namespace bench

// Long random sequences of user actions on the real windows, with faults
// between them, each step judged by an oracle with its own account of the
// catalogue. DORV_MODEL_SEEDS (comma-separated) and DORV_MODEL_STEPS choose
// other runs than the fixed ones; a seed gives the same run every time.
// DORV_MODEL_TRACE=1 prints every step and fault as it happens.

#include "data/modul_danych.h"
#include "tests/model/actions.h"
#include "tests/model/catalogue.h"
#include "tests/model/faults.h"
#include "tests/model/model_fixture.h"
#include "tests/model/oracle.h"
#include "tests/support/private_server.h"
#include "tests/support/relay.h"
#include "tests/support/settings_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// Chosen so that the fixed runs take under a minute under the sanitizers
// and catch every fault that scripts/mutants.sh plants; each of them caught
// one that others missed when chosen.
const std::uint64_t fixedSeeds[] = {1, 2, 4, 7, 10, 12, 24, 29, 41};
constexpr int fixedSteps = 200;
// Rolled once before each random step: 200 steps give about 24 such faults on average. Those that
// strike inside a step are counted separately.
constexpr double faultChance = 0.12;
// Counts lines, not steps: faults have lines of their own, so a failure may show fewer than 20
// steps.
constexpr std::size_t logLength = 20;

// An empty variable counts as unset. Empty pieces are skipped, so "3,,5" gives the seeds 3 and 5,
// while a piece that does not start with a number makes stoull throw.
std::vector<std::uint64_t> seeds() {
    const char* given = std::getenv("DORV_MODEL_SEEDS");
    if (!given || !*given)
        return {std::begin(fixedSeeds), std::end(fixedSeeds)};
    std::vector<std::uint64_t> out;
    std::stringstream in(given);
    for (std::string s; std::getline(in, s, ',');)
        if (!s.empty())
            out.push_back(std::stoull(s));
    return out;
}

int steps() {
    const char* given = std::getenv("DORV_MODEL_STEPS");
    return given && *given ? std::atoi(given) : fixedSteps;
}

// Puts a step's boxes on one log line, each text cut after 120 bytes. The keeper's answer is added
// only for conflict questions, where it decides what the oracle expects.
std::string boxesOf(const model::Step& step) {
    std::string out;
    for (const model::Box& b : step.boxes) {
        std::string text = b.text.size() > 120 ? b.text.substr(0, 120) + "..." : b.text;
        out += (out.empty() ? "" : "; ") + std::string(b.question ? "question " : "box ") + "\"" +
               text + "\"";
        if (b.conflict)
            out += step.conflictAnswer == model::Conflict::Theirs ? ", answered Theirs"
                   : step.conflictAnswer == model::Conflict::Mine ? ", answered Mine"
                                                                  : ", answered Later";
    }
    return out.empty() ? "" : " -> " + out;
}

class Model : public ModelFixture {
protected:
    // What one seed's run came to. steps includes those that close the program, inside counts the
    // faults that struck within operations and insideKinds breaks them down by kind; failure stays
    // empty when the run passed.
    struct Outcome {
        bool passed = true;
        int steps = 0;
        int faults = 0;
        model::Stored stored;
        int inside = 0;
        std::string insideKinds;
        std::string failure;
    };

    // One server serves all seeds and is started at first use. Its sql_mode is read right then,
    // before any run has touched it, because run puts that value back each time.
    static test_support::PrivateServer& server() {
        static std::unique_ptr<test_support::PrivateServer> s;
        if (!s) {
            s = std::make_unique<test_support::PrivateServer>();
            defaultMode() = s->query("SELECT @@GLOBAL.sql_mode");
        }
        return *s;
    }
    // Empty until server() has been called, so run fetches the server before it uses this.
    static std::string& defaultMode() {
        static std::string mode;
        return mode;
    }

    // Plays one seed from a fresh catalogue to the program's end. The catalogue must be reset
    // before the oracle reads it, and the settings must name the relay before the program starts,
    // or its links would go around the relay.
    Outcome run(std::uint64_t seed, int count) {
        test_support::PrivateServer& s = server();
        // The history starts with the run: the seed is no keeper's change.
        s.query(std::string(model::emptyCatalogue) + model::startingCatalogue() +
                "TRUNCATE www.ects_opis_historia;"
                "SET GLOBAL sql_mode = '" + defaultMode() + "'");
        // The program's links go through the relay, which cuts them inside
        // its operations.
        test_support::Relay relay("127.0.0.1", s.port());
        s.writeSettings(folder_.path() / "dorv.ini", relay.port());
        // Refers to the relay, a local of this run, so it has to be cleared before run returns.
        boxContext = [&relay] { return relay.lastUpdatedTable(); };

        // The rolls, the faults and the actions all draw from this one generator. One draw more or
        // less anywhere shifts every later choice, so a changed draw makes an old seed a different
        // run.
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> roll(0, 1);
        // The account starts from what the server holds right after the reset; from here on the
        // oracle keeps its own.
        model::Oracle oracle(s, model::Catalogue::read(s));
        model::Faults faults(s, relay, oracle, random);
        model::Actions actions(*this, random, folder_.path());
        // The actions learn of a pending dictionary edit from the oracle and tell it of each
        // login, as it must know whose institutes limit the list.
        actions.dictionaryPending = [&] { return oracle.dictionaryPending(); };
        actions.loggedIn = [&](const model::User& user) { oracle.loggedIn(user); };
        std::deque<std::string> log;
        const bool trace = std::getenv("DORV_MODEL_TRACE") != nullptr;
        auto note = [&](const std::string& line) {
            if (trace)
                std::fprintf(stderr, "%s\n", line.c_str());
            log.push_back(line);
            if (log.size() > logLength)
                log.pop_front();
        };

        Outcome o;
        // Gathers the boxes before asking the oracle, which judges by them. A failure clears
        // o.passed, which ends both loops below, so the first one is what gets reported.
        auto judge = [&](model::Step& step) {
            step.boxes = shown();
            note("step " + std::to_string(step.number) + ": " + step.what + boxesOf(step));
            for (const std::string& s : step.struck)
                note("  struck inside step " + std::to_string(step.number) + ": " + s);
            std::string failure = oracle.judge(step);
            if (failure.empty())
                return true;
            std::string last;
            for (const std::string& line : log)
                last += "\n    " + line;
            o.passed = false;
            // Seed and step count both go into the line for repeating, since the run depends on
            // the two together.
            o.failure = "seed " + std::to_string(seed) + ", step " + std::to_string(step.number) +
                        ": " + failure + "\n  server: " + faults.serverState() +
                        "\n  the last actions and faults:" + last +
                        "\n  to repeat: DORV_MODEL_SEEDS=" + std::to_string(seed) +
                        " DORV_MODEL_STEPS=" + std::to_string(count) +
                        " QT_QPA_PLATFORM=offscreen " + program();
            return false;
        };

        // Counts on through the closing steps, so that each step of a run has its own number.
        int n = 1;
        for (; n <= count && o.passed; ++n) {
            if (roll(random) < faultChance)
                note("fault before step " + std::to_string(n) + ": " + faults.strike(n));
            model::Step step;
            step.number = n;
            // Emptied right before the action, after any fault has struck, so that the boxes
            // judged belong to this step.
            boxes.clear();
            actions.perform(step);
            faults.afterStep(step);
            judge(step);
        }
        // The user leaves: the catalogue closed, then the program ended.
        for (int more = 0; o.passed && more < 6; ++more, ++n) {
            model::Step step;
            step.number = n;
            boxes.clear();
            // Leaves the loop before n is raised, which keeps the count right: 200 steps and two
            // to close leave n at 203, and o.steps becomes 202.
            if (!actions.finish(step))
                break;
            faults.afterStep(step);
            judge(step);
        }
        // Still running after a failed step or when the closing steps ran out; it must be gone
        // before the next seed starts.
        if (ModulDanych)
            end();
        boxContext = nullptr; // the relay goes with this run
        o.steps = n - 1;
        o.faults = faults.count();
        o.stored = oracle.stored();
        for (const auto& [kind, n] : faults.inside()) {
            o.inside += n;
            o.insideKinds += (o.insideKinds.empty() ? "" : ", ") + std::to_string(n) + " " + kind;
        }
        // A run that asked to store and stored nothing proves nothing.
        if (o.passed && o.stored.posts > 0 && o.stored.total() == 0) {
            o.passed = false;
            o.failure = "seed " + std::to_string(seed) + ": " + std::to_string(o.stored.posts) +
                        " steps asked to store, yet nothing was stored";
        }
        return o;
    }

    // The path of this test binary for the line that repeats a run; empty if the link cannot be
    // read.
    static std::string program() {
        std::error_code ignored;
        return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
    }

    // Shared by all seeds of the test; each run writes dorv.ini again with the port of its own
    // relay.
    test_support::SettingsFolder folder_{test_support::SettingsFolder::Empty{}};
};

TEST_F(Model, RandomActionsAndFaultsKeepTheCatalogueAsTheUserLeftIt) {
    const int count = steps();
    int runs = 0, allSteps = 0, allFaults = 0, failed = 0;
    for (std::uint64_t seed : seeds()) {
        Outcome o = run(seed, count);
        ++runs;
        allSteps += o.steps;
        allFaults += o.faults;
        std::printf("model: seed %llu: %d steps, %d faults, %d inside (%s), stored %d edits, %d "
                    "inserts, %d deletes, %d copies: %s\n",
                    (unsigned long long)seed, o.steps, o.faults, o.inside, o.insideKinds.c_str(),
                    o.stored.edits, o.stored.inserts, o.stored.deletes, o.stored.copies,
                    o.passed ? "passed" : "FAILED");
        // ADD_FAILURE does not stop the test, so the remaining seeds still run and one call
        // reports every seed that fails.
        if (!o.passed) {
            ++failed;
            ADD_FAILURE() << o.failure;
        }
    }
    std::printf("model: %d runs, %d steps, %d faults, %d failed\n", runs, allSteps, allFaults,
                failed);
}

} // namespace

#pragma once

#include "tests/model/step.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

class ModelFixture;
class QWidget;

#include "platform/ui/application.h"

namespace platform::ui {
class DbNavigator;
enum class NavigatorButton;
} // namespace platform::ui

namespace model {

struct DetailList;

// The user: one random action on the real windows per step, each a mouse
// click, key press or typing, filled into the step for the oracle.
class Actions {
public:
    Actions(ModelFixture& fixture, std::mt19937_64& random, std::filesystem::path folder);

    // Whether a teaching-forms edit is pending: asked before the program ends.
    std::function<bool()> dictionaryPending;
    // Told who logged in, once the catalogue window is shown for him.
    std::function<void(const User&)> loggedIn;

    void perform(Step& step);
    // What a run ends with: the catalogue closed with Yes or No, then the
    // program ended. Each is a step of its own; false when nothing was left to do.
    bool finish(Step& step);

private:
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random_)); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    void startAndLogIn(Step& step);
    void logIn(Step& step);
    void endProgram(Step& step);
    void closeCatalogue(Step& step, int answer);
    // By "Zamknij" (0), the title bar's box (1) or Escape on "Zamknij" (2).
    void closeDictionary(Step& step, int how, platform::ui::Application::Button answer);

    void pickInList(Step& step);
    void keyInList(Step& step);
    void letterInList(Step& step);
    void descriptionButton(Step& step);
    void detailButton(Step& step);
    void pickInDetailGrid(Step& step);
    void typeIntoDescription(Step& step);
    void typeIntoDetail(Step& step);
    void tick(Step& step);
    void choose(Step& step);
    void changeFilter(Step& step);
    void find(Step& step);
    void clickTitle(Step& step);
    void switchPage(Step& step);
    void keyCommand(Step& step);
    void textKey(Step& step);
    // After "+" in a detail list the keeper types at once, wherever the
    // focus went: the new row must take it.
    void typeAfterInsert(Step& step, const DetailList& list);
    void print(Step& step);
    void import(Step& step);
    void dictionary(Step& step);

    void showPage(QWidget* page);
    void press(platform::ui::DbNavigator* navigator, const std::string& table, Step& step,
               std::vector<int> buttons);
    // Fills the step with what the button about to act on `table` does.
    void expectButton(platform::ui::NavigatorButton button, const std::string& table, Step& step);
    // Types `text` into a box as the user would (see ProgramFixture::enter),
    // or, when `append`, after what the box holds.
    void typeInto(Step& step, const std::string& table, const std::string& column, QWidget* box,
                  bool numeric);
    std::string textFor(const std::string& table, const std::string& column, int step,
                        std::string& marker, bool& append);

    ModelFixture& f_;
    std::mt19937_64& random_;
    // The answers to conflict boxes, drawn apart from random_ so that the
    // run's other choices stay as each seed made them.
    std::mt19937_64 conflictRandom_;
    std::filesystem::path folder_;
};

} // namespace model

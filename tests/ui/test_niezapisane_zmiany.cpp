// The one question asked when a closing would lose typing not yet stored,
// as each window that asks it asks it: the catalogue and the dictionaries
// when they close, the login window when the program ends.

#include "data/modul_danych.h"
#include "platform/ui/db_edit.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using platform::db::DataSetState;
using platform::ui::Application;
using test_support::queryValue;
namespace seed = test_support::seed;

namespace {

const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}}) + seed::jezyki({{1, "Polski"}}) +
    seed::ects_formy_zajec({{1, "wykład", "lecture"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu"},
                    {{1, 3, 1, "Bazy danych", "BD"}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""}});

class NiezapisaneZmiany : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(catalogue);
        start();
    }

    // A window with typing left pending in one box, and how it is closed.
    struct Window {
        const char* name;
        // Shows the window, or the one whose typing it asks about, and types
        // `text`, when given, into the box in place of what it holds.
        std::function<void(const QString* text)> type;
        // Closes it as its close box or "Zamknij" does; whether it closed.
        std::function<bool()> close;
        std::string question; // caption|text
        platform::db::Table& (*table)();
        const char* stored; // the SELECT of what the box's column holds
        const char* before; // what it holds before any change
    };
    void typeInTheCatalogue(const QString* text) {
        if (!Forma_glowna->isVisible())
            showCatalogue("k", "h");
        if (text)
            enter(Forma_glowna->e_ects_opis_kod, *text);
    }
    std::vector<Window> windows() {
        auto description = []() -> platform::db::Table& { return ModulDanych->ZT_ects_opis; };
        const char* code = "SELECT kod_przedmiotu FROM www.ects_opis WHERE id_opisu = 1";
        return {
            {"catalogue", [this](const QString* text) { typeInTheCatalogue(text); },
             [] { return Forma_glowna->close(); },
             "Rivorur ARO|Opis ma niezapisane zmiany. Czy zapisać je przed zamknięciem okna?",
             description, code, "BD"},
            {"dictionaries",
             [](const QString* text) {
                 Forma_slowniki->show();
                 QApplication::setActiveWindow(Forma_slowniki);
                 if (text)
                     enter(Forma_slowniki->DBEdit1, *text);
             },
             [] {
                 QTest::mouseClick(Forma_slowniki->BitBtn1, Qt::LeftButton);
                 return !Forma_slowniki->isVisible();
             },
             "Słowniki|Słownik form prowadzenia zajęć ma niezapisane zmiany. Czy zapisać je "
             "przed zamknięciem okna?",
             []() -> platform::db::Table& { return ModulDanych->ZT_ects_formy_zajec; },
             "SELECT forma FROM www.ects_formy_zajec WHERE id = 1", "wykład"},
            // The catalogue hidden, not closed, leaves its typing to the end.
            {"login (the program ends)",
             [this](const QString* text) {
                 typeInTheCatalogue(text);
                 Forma_glowna->hide();
                 Forma_logowanie->show();
             },
             [] { return endsTheLoop([] { Forma_logowanie->close(); }); },
             "Logowanie|Opis ma niezapisane zmiany. Czy zapisać je przed zamknięciem programu?",
             description, code, "BD"},
        };
    }

    test_support::SettingsFolder folder_;
};

// "Tak" stores, "Nie" drops, "Anuluj" stays with the typing kept; a store
// the server refuses shows its error after the question and stays, the
// typing kept; with nothing typed nothing is asked.
TEST_F(NiezapisaneZmiany, EachWindowAsksTheSameQuestionAndDoesWhatTheAnswerSays) {
    const QString changed = "X1", tooLong(300, QChar('x'));
    struct Case {
        const char* label;
        const QString* typed; // none: nothing typed
        Application::Button answer;
        bool closes;
        bool stores;
        bool refused; // the store's error comes after the question
    } cases[] = {
        {"Anuluj", &changed, Application::Button::Cancel, false, false, false},
        {"Nie", &changed, Application::Button::No, true, false, false},
        {"Tak", &changed, Application::Button::Yes, true, true, false},
        {"Tak, refused", &tooLong, Application::Button::Yes, false, false, true},
        {"nothing typed", nullptr, Application::Button::Yes, true, false, false},
    };
    for (const Window& w : windows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.label);
            test_support::runAsAdmin("UPDATE www.ects_opis SET kod_przedmiotu = 'BD';"
                                     "UPDATE www.ects_formy_zajec SET forma = 'wykład'");
            w.table().refresh();
            w.type(c.typed);
            boxes.clear();
            answer = c.answer;
            EXPECT_EQ(w.close(), c.closes);

            if (!c.typed) {
                EXPECT_TRUE(boxes.empty());
            } else if (c.refused) {
                ASSERT_EQ(boxes.size(), 2u);
                EXPECT_EQ(boxes[0].line(), w.question);
                EXPECT_EQ(boxes[1].icon, Application::Icon::Error);
                EXPECT_TRUE(boxes[1].text.contains("Data too long")) << boxes[1];
            } else {
                EXPECT_EQ(lines(), std::vector<std::string>{w.question});
                EXPECT_EQ(boxes[0].icon, Application::Icon::Question);
                EXPECT_EQ(boxes[0].buttons, Application::Buttons::YesNoCancel);
            }
            EXPECT_EQ(queryValue(w.stored), c.stores ? "X1" : w.before);
            const bool kept = c.typed && !c.closes;
            EXPECT_EQ(w.table().state(), kept ? DataSetState::Edit : DataSetState::Browse);
            w.table().cancel();
        }
    }
}

} // namespace

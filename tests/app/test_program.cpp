/*
 * Runs the program with its real windows and a test database, and checks what it creates, shows,
 * asks and stores from start to end. The databases are filled before start() is called; after it
 * the tests work through the program's global window pointers. Message boxes are collected in
 * `boxes` and get `answer` as their reply, and endsTheLoop() tells whether an action made the
 * program end. The later tests leave a change pending in the data module first, to see what
 * becomes of it as the program closes.
 */
#include "data/modul_danych.h"
#include "tests/support/next_modal_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/f_pasek.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ui::Application;
namespace seed = test_support::seed;

namespace {

// These two ways of ending the program capture nothing, so the table of cases below can hold them
// as plain function pointers.
void pressZamknij() { QTest::mouseClick(Forma_logowanie->BitBtn2, Qt::LeftButton); }
void closeTheLoginWindow() { Forma_logowanie->close(); }

// The texts on the buttons of a real box as the program shows it, sorted.
std::string buttonsOfARealBox(Application::Buttons buttons) {
    QStringList texts;
    QObject guard;
    // Set up before messageBox() is called, as that call waits for the box: the click at the end
    // of the callback is what closes it and lets the helper go on.
    onNextModalBox(guard, [&texts](QMessageBox& box) {
        // The & in a button's text marks its shortcut key and is no part of the word compared.
        for (QAbstractButton* b : box.buttons())
            texts << b->text().remove('&');
        box.buttons().front()->click();
    });
    Application::instance()->messageBox("Pytanie", "Zapisać?", Application::Icon::Question,
                                        buttons);
    // The order of a box's buttons depends on the platform's style, so it is taken out of the
    // comparison.
    texts.sort();
    return texts.join(", ").toStdString();
}

class Program : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            seed::ects_opis({"id_opisu", "id_instytutu", "nazwa"}, {{1, 1, "A"}}) +
            seed::jezyki({{1, "Polski"}}));
    }
    // The settings of one test: a test may remove its dorv.ini before start() to see the program
    // without them.
    test_support::SettingsFolder folder_;
};

TEST_F(Program, CreatesItsFiveObjectsInOrderAndDestroysThemInReverse) {
    std::vector<std::string> created;
    // The callback gets each object's name, so the vector holds the order of creation.
    start([&](const char* name) { created.push_back(name); });
    EXPECT_EQ(created, (std::vector<std::string>{"Forma_logowanie", "Forma_pasek_postepu",
                                                 "ModulDanych", "Forma_slowniki", "Forma_glowna"}));
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(Forma_logowanie, nullptr);
    ASSERT_NE(Forma_pasek_postepu, nullptr);
    ASSERT_NE(ModulDanych, nullptr);
    ASSERT_NE(Forma_slowniki, nullptr);
    ASSERT_NE(Forma_glowna, nullptr);
    EXPECT_FALSE(Forma_pasek_postepu->isVisible()) << "closed after the last step";
    // The test without settings finds the bar's maximum to be 13 as well, so here the bar is full.
    EXPECT_EQ(Forma_pasek_postepu->pasek->value(), 13);
    EXPECT_TRUE(ModulDanych->ZT_ects_wyst_dodatkowe.active());
    EXPECT_TRUE(ModulDanych->zmiana_opisu_w_oknie) << "the catalogue window is known to exist";
    for (QWidget* w :
         std::initializer_list<QWidget*>{Forma_logowanie, Forma_slowniki, Forma_glowna})
        EXPECT_FALSE(w->isVisible()) << "creating a window does not show it";
    EXPECT_EQ(Forma_logowanie->windowTitle(), "Logowanie");
    EXPECT_EQ(Forma_glowna->windowTitle(), "Rivorur ARO");
    EXPECT_EQ(Forma_slowniki->windowTitle(), QString::fromUtf8("Słowniki"));

    // Each window, as it goes, tells which of the others are still there;
    // the data module stands between the dictionaries and the progress window.
    std::vector<std::string> destroyed;
    // The signal comes while the window is being destroyed, so testing ModulDanych at that moment
    // shows whether the data module is still there. The vector is captured by reference: end() has
    // to be called before this test returns.
    auto watch = [&](QWidget* w, const char* name) {
        QObject::connect(w, &QObject::destroyed, [&destroyed, name] {
            destroyed.push_back(std::string(name) + (ModulDanych ? " (data module there)" : ""));
        });
    };
    watch(Forma_logowanie, "Forma_logowanie");
    watch(Forma_pasek_postepu, "Forma_pasek_postepu");
    watch(Forma_slowniki, "Forma_slowniki");
    watch(Forma_glowna, "Forma_glowna");
    end();
    // The note on the data module is missing from the last two, which places its end between
    // Forma_slowniki and Forma_pasek_postepu.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Forma_glowna (data module there)",
                                                   "Forma_slowniki (data module there)",
                                                   "Forma_pasek_postepu", "Forma_logowanie"}));
    EXPECT_EQ(Forma_glowna, nullptr);
    EXPECT_EQ(ModulDanych, nullptr);
    EXPECT_EQ(Forma_logowanie, nullptr);
}

// Qt's own words come out in Polish, whatever the system's language.
TEST_F(Program, QtsOwnButtonsAndMenusSpeakPolish) {
    start();
    // Real boxes are wanted here, so the recorder is taken off before the first one is shown.
    Application::instance()->setMessageBoxRecorder(nullptr);
    EXPECT_EQ(buttonsOfARealBox(Application::Buttons::YesNoCancel), "Anuluj, Nie, Tak");
    EXPECT_EQ(buttonsOfARealBox(Application::Buttons::OkCancel), "Anuluj, OK");
    EXPECT_EQ(buttonsOfARealBox(Application::Buttons::Ok), "OK");

    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList entries;
    // A menu entry's text may carry its shortcut after a tab: "Cofnij\tCtrl+Z" is cut to "Cofnij".
    // Separators have no text to compare.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << a->text().remove('&').section('\t', 0, 0);
    EXPECT_EQ(entries.join(", ").toStdString(),
              "Cofnij, Przywróć, Wytnij, Skopiuj, Wklej, Usuń, Zaznacz wszystko");
}

TEST_F(Program, WithoutSettingsOneErrorBoxAndTheLoginWindowStillComes) {
    // The file has to go before start(), so that the program comes up without it.
    fs::remove(folder_.path() / "dorv.ini");
    start();
    // An ASSERT, because the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("SQL Error: ")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("'Brak'")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon, Application::Icon::Error);
    EXPECT_EQ(boxes[0].buttons, Application::Buttons::Ok);
    EXPECT_EQ(boxes[0].caption, Application::instance()->title());
    EXPECT_TRUE(Forma_pasek_postepu->isVisible()) << "left on screen with its steps";
    EXPECT_EQ(Forma_pasek_postepu->windowTitle(), "Przygotowanie do pracy...");
    EXPECT_EQ(Forma_pasek_postepu->pasek->value(), 0);
    EXPECT_EQ(Forma_pasek_postepu->pasek->maximum(), 13);
    ASSERT_NE(Forma_glowna, nullptr);

    // The login window is shown and ends the program when it is closed.
    Forma_logowanie->show();
    EXPECT_TRUE(endsTheLoop(closeTheLoginWindow));
}

TEST_F(Program, ZamknijEndsTheEventLoop) {
    start();
    Forma_logowanie->show();
    EXPECT_TRUE(endsTheLoop(pressZamknij));
}

const QString dictionaryQuestion = QString::fromUtf8(
    "Słownik form prowadzenia zajęć ma niezapisane zmiany. Czy zapisać je przed zamknięciem "
    "programu?");

// A teaching-forms edit still pending in the data module as the program ends.
class KoniecProgramu : public Program {
protected:
    // The row goes in after the base class has reset the databases and before the program starts.
    // Its id 1 is the one stored() reads.
    void SetUp() override {
        Program::SetUp();
        test_support::runAsAdmin(seed::ects_formy_zajec({{1, "wykład", "lecture"}}));
        start();
    }
    void editTheDictionary(const QString& typed) {
        Forma_slowniki->show();
        // With everything selected the typed text replaces the old value instead of joining it.
        Forma_slowniki->DBEdit1->selectAll();
        QTest::keyClicks(Forma_slowniki->DBEdit1, typed);
        // The dictionary's own closing asks about the edit; the end of the
        // program asks again about whatever is still pending.
        Forma_slowniki->hide();
        // A failed ASSERT leaves this helper alone; the test that called it goes on.
        ASSERT_EQ(forms().state(), platform::db::DataSetState::Edit);
        Forma_logowanie->show();
    }
    platform::db::Table& forms() { return ModulDanych->ZT_ects_formy_zajec; }
    // Asks the database itself, so a change still held in the data module's table does not show
    // here.
    std::string stored() {
        return test_support::queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1");
    }
};

TEST_F(KoniecProgramu, APendingDictionaryEditIsAskedAboutAsTheProgramEnds) {
    using platform::db::DataSetState;
    // Each way of closing meets each answer. Cancel keeps the program running and the edit open,
    // No ends the program and leaves "wykład" stored, Yes ends it with "seminarium" stored.
    struct Case {
        const char* label;
        void (*how)();
        Application::Button answer;
        bool ends;
        const char* stored;
        DataSetState state;
    } cases[] = {
        {"Zamknij, Cancel", pressZamknij, Application::Button::Cancel, false, "wykład",
         DataSetState::Edit},
        {"close box, Cancel", closeTheLoginWindow, Application::Button::Cancel, false, "wykład",
         DataSetState::Edit},
        {"close box, No", closeTheLoginWindow, Application::Button::No, true, "wykład",
         DataSetState::Browse},
        {"Zamknij, No", pressZamknij, Application::Button::No, true, "wykład",
         DataSetState::Browse},
        {"Zamknij, Yes", pressZamknij, Application::Button::Yes, true, "seminarium",
         DataSetState::Browse},
        {"close box, Yes", closeTheLoginWindow, Application::Button::Yes, true, "seminarium",
         DataSetState::Browse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A case answered Yes leaves "seminarium" in the row, and typing the same word in the next
        // case would change nothing. So the old value is put back in the database, and refresh()
        // brings it into the table.
        test_support::runAsAdmin("UPDATE www.ects_formy_zajec SET forma = 'wykład'");
        forms().refresh();
        editTheDictionary("seminarium");
        // Cleared after the edit and just before the end, so that the count below holds only what
        // the ending itself asks.
        boxes.clear();
        answer = c.answer;
        EXPECT_EQ(endsTheLoop(c.how), c.ends);
        ASSERT_EQ(boxes.size(), 1u) << "asked once";
        EXPECT_EQ(boxes[0].caption, "Logowanie");
        EXPECT_EQ(boxes[0].text, dictionaryQuestion);
        EXPECT_EQ(boxes[0].icon, Application::Icon::Question);
        EXPECT_EQ(boxes[0].buttons, Application::Buttons::YesNoCancel);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(forms().state(), c.state);
        // The login window stays on screen exactly when the program goes on.
        EXPECT_EQ(Forma_logowanie->isVisible(), !c.ends);
        // After Cancel the edit is still open; it is dropped here so that the next case starts
        // from a table without one.
        forms().cancel();
    }
}

TEST_F(KoniecProgramu, AFailedSaveIsShownAndTheProgramGoesOn) {
    // One character too many, so the server refuses the value and the answer Yes cannot be carried
    // out.
    editTheDictionary(QString(256, QChar('x'))); // forma holds 255 characters
    answer = Application::Button::Yes;
    EXPECT_FALSE(endsTheLoop(pressZamknij));
    // The question comes first and the server's error second, which is why boxes[1] is looked at.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].icon, Application::Icon::Error);
    EXPECT_TRUE(boxes[1].text.contains("Data too long")) << boxes[1].text.toStdString();
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Edit) << "the edit is still there";
    EXPECT_TRUE(Forma_logowanie->isVisible());

    // The second try shows that the failed save does not trap the user: No gives up the edit, the
    // program ends, and the row is as it was.
    answer = Application::Button::No;
    EXPECT_TRUE(endsTheLoop(pressZamknij));
    EXPECT_EQ(stored(), "wykład");
}

TEST_F(KoniecProgramu, NothingIsAskedWithoutAChangedEdit) {
    // First an ending with no edit at all, then one with an edit opened by the navigator's button
    // but nothing typed into it.
    Forma_logowanie->show();
    EXPECT_TRUE(endsTheLoop(pressZamknij));
    Forma_slowniki->show();
    QToolButton* edit = Forma_slowniki->DBNavigator1->button(platform::ui::NavigatorButton::Edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_EQ(forms().state(), platform::db::DataSetState::Edit);
    // Closed with close() and not hidden as in editTheDictionary(), so the window's own closing is
    // tried as well.
    Forma_slowniki->close();
    Forma_logowanie->show();
    EXPECT_TRUE(endsTheLoop(closeTheLoginWindow));
    // `boxes` is not cleared in this test, so the check covers both endings and the closing of the
    // dictionaries' window.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(KoniecProgramu, EveryPendingChangeOfTheDataModuleIsNamedAndSaved) {
    editTheDictionary("seminarium");
    // The second change is made straight in the data module, with no window taking part: the
    // question has to come from the state of the tables.
    ModulDanych->ZT_ects_opis.edit();
    ModulDanych->ZT_ects_opis.field("nazwa").setText("B");
    answer = Application::Button::Yes;
    EXPECT_TRUE(endsTheLoop(pressZamknij));
    // Two pending changes still make one box, which names both, and its single Yes stores both, as
    // the two queries below confirm.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("Opis i słownik form prowadzenia zajęć mają "
                                               "niezapisane zmiany. Czy zapisać je przed "
                                               "zamknięciem programu?"));
    EXPECT_EQ(stored(), "seminarium");
    EXPECT_EQ(test_support::queryValue("SELECT nazwa FROM www.ects_opis WHERE id_opisu = 1"), "B");
}

} // namespace

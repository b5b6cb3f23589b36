#include "app/program.h"
#include "data/modul_danych.h"
#include "tests/platform/ui/application_environment.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/f_pasek.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ui::Application;

namespace {

struct Box {
    QString caption, text;
    Application::Icon icon;
    Application::Buttons buttons;
};

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetDatabases(
            "INSERT INTO www.ects_opis (id_opisu, id_instytutu, nazwa) VALUES (1, 1, 'A');"
            "INSERT INTO www.jezyki VALUES (1, 'Polski')");
        Application::instance()->setMessageBoxRecorder(
            [this](const QString& c, const QString& t, Application::Icon i, Application::Buttons b) {
                boxes_.push_back({c, t, i, b});
                return Application::Button::Ok;
            });
    }
    void TearDown() override {
        zakoncz_program();
        Application::instance()->setMessageBoxRecorder(nullptr);
    }
    test_support::SettingsFolder folder_;
    std::vector<Box> boxes_;
};

TEST_F(Program, CreatesItsFiveObjectsInOrderAndDestroysThem) {
    utworz_program(*Application::instance());
    EXPECT_TRUE(boxes_.empty());
    ASSERT_NE(Forma_logowanie, nullptr);
    ASSERT_NE(Forma_pasek_postepu, nullptr);
    ASSERT_NE(ModulDanych, nullptr);
    ASSERT_NE(Forma_slowniki, nullptr);
    ASSERT_NE(Forma_glowna, nullptr);
    EXPECT_FALSE(Forma_pasek_postepu->isVisible()) << "closed after the last step";
    EXPECT_EQ(Forma_pasek_postepu->pasek->value(), 13);
    EXPECT_TRUE(ModulDanych->ZT_ects_wyst_dodatkowe.active());
    EXPECT_TRUE(ModulDanych->zmiana_opisu_w_oknie) << "the catalogue window is known to exist";
    for (QWidget* w : std::initializer_list<QWidget*>{Forma_logowanie, Forma_slowniki, Forma_glowna})
        EXPECT_FALSE(w->isVisible()) << "creating a window does not show it";
    EXPECT_EQ(Forma_logowanie->windowTitle(), "Logowanie");
    EXPECT_EQ(Forma_glowna->windowTitle(), "Rivorur ARO");
    EXPECT_EQ(Forma_slowniki->windowTitle(), QString::fromUtf8("Słowniki"));

    zakoncz_program();
    EXPECT_EQ(Forma_glowna, nullptr);
    EXPECT_EQ(ModulDanych, nullptr);
    EXPECT_EQ(Forma_logowanie, nullptr);
}

TEST_F(Program, WithoutSettingsOneErrorBoxAndTheLoginWindowStillComes) {
    fs::remove(folder_.path() / "dorv.ini");
    utworz_program(*Application::instance());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].text.startsWith("SQL Error: ")) << boxes_[0].text.toStdString();
    EXPECT_TRUE(boxes_[0].text.contains("'Brak'")) << boxes_[0].text.toStdString();
    EXPECT_EQ(boxes_[0].icon, Application::Icon::Error);
    EXPECT_EQ(boxes_[0].buttons, Application::Buttons::Ok);
    EXPECT_EQ(boxes_[0].caption, Application::instance()->title());
    EXPECT_TRUE(Forma_pasek_postepu->isVisible()) << "left on screen with its steps";
    EXPECT_EQ(Forma_pasek_postepu->windowTitle(), "Przygotowanie do pracy...");
    EXPECT_EQ(Forma_pasek_postepu->pasek->value(), 0);
    EXPECT_EQ(Forma_pasek_postepu->pasek->maximum(), 13);
    ASSERT_NE(Forma_glowna, nullptr);

    // The login window is shown and ends the program when it is closed.
    Forma_logowanie->show();
    QTimer::singleShot(0, [] { Forma_logowanie->close(); });
    EXPECT_EQ(Application::instance()->exec(), 0);
}

TEST_F(Program, ZamknijEndsTheEventLoop) {
    utworz_program(*Application::instance());
    Forma_logowanie->show();
    QTimer::singleShot(0, [] { QTest::mouseClick(Forma_logowanie->BitBtn2, Qt::LeftButton); });
    EXPECT_EQ(Application::instance()->exec(), 0);
}

} // namespace

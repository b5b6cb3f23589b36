// Every window of the program within the screen's available area, on a
// small screen at a large scale: 1366 x 768 at 200 % (QT_SCALE_FACTOR, 2
// unless the test run sets another) leaves 683 x 384 to lay windows out in,
// at 150 % 910 x 512.

#include "data/modul_danych.h"
#include "platform/ui/modal.h"
#include "tests/support/program_fixture.h"
#include "tests/support/seed.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/f_pasek.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace seed = test_support::seed;

namespace {

// The offscreen screen this program's windows are shown on, set before the
// application object is made.
const bool smallScreen = [] {
    const QString config = QDir::tempPath() + "/dorv_test_na_ekranie.json";
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"windowFrameMargins": true, "screens": [{"name": "maly", "x": 0, "y": 0,
                   "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

const std::string catalogue =
    seed::jednostki({{3, "Instytut Matematyki"}}) + seed::jezyki({{1, "Polski"}}) +
    seed::ects_opis({"id_opisu", "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "sem",
                     "punkty", "archiwalny"},
                    {{1, 3, 1, "Analiza matematyczna I", "AM-1", 1, 6, 0}}) +
    seed::ects_users({{1, "k", seed::sql("PASSWORD('h')"), "2.1", 1, ""}});

class NaEkranie : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(smallScreen);
        test_support::resetDatabases(catalogue);
        start();
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The whole window, frame and title bar, and the buttons a keeper needs.
    static void expectOnScreen(QWidget* window) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_TRUE(available().contains(window->frameGeometry()))
            << "the frame at " << window->frameGeometry().x() << "," << window->frameGeometry().y()
            << " " << window->frameGeometry().width() << "x" << window->frameGeometry().height()
            << " on " << available().width() << "x" << available().height();
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->isVisible()) {
                EXPECT_TRUE(available().contains(QRect(b->mapToGlobal(QPoint()), b->size())))
                    << b->text().toStdString();
            }
        }
    }

    // The catalogue is whole on the screen when its least size allows; on
    // a screen smaller than that it is as small as it may be, its corner,
    // title bar and menu at the corner of the area.
    static void expectCatalogueOnScreen() {
        QWidget* w = Forma_glowna;
        const QSize least = w->frameGeometry().size() - w->size() + w->minimumSize();
        if (least.width() <= available().width() && least.height() <= available().height()) {
            expectOnScreen(w);
            return;
        }
        EXPECT_EQ(w->frameGeometry().topLeft(), available().topLeft());
        EXPECT_EQ(w->size(), w->minimumSize());
    }

    test_support::SettingsFolder folder_;
};

TEST_F(NaEkranie, TheScreenIsSmall) {
    EXPECT_EQ(available().height(),
              qRound(768 / qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()))
        << "the scale is in force";
}

TEST_F(NaEkranie, TheLoginWindowComesUpWholeAndEnterLogsIn) {
    Forma_logowanie->show();
    expectOnScreen(Forma_logowanie);
    EXPECT_FALSE(
        Forma_logowanie->frameGeometry().topLeft() == QPoint(380, 284) &&
        !available().contains(QRect(QPoint(380, 284), Forma_logowanie->frameGeometry().size())))
        << "moved where the designed place would not do";
    Forma_logowanie->e_login->setText("k");
    Forma_logowanie->e_haslo->setText("h");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = Forma_glowna->isVisible();
        expectCatalogueOnScreen();
        Forma_glowna->close();
    });
    QTest::keyClick(Forma_logowanie->e_haslo, Qt::Key_Return);
    EXPECT_TRUE(shown) << "the catalogue came up";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NaEkranie, TheProgressAndDictionaryWindowsComeUpWhole) {
    expectOnScreen(Forma_pasek_postepu);
    Forma_pasek_postepu->pokaz();
    expectOnScreen(Forma_pasek_postepu);
    Forma_pasek_postepu->zamknij();

    Forma_slowniki->show();
    expectOnScreen(Forma_slowniki);
    Forma_slowniki->close();
}

// A window remembered from a larger screen is brought back within this one.
TEST_F(NaEkranie, TheCatalogueLeftOnALargerScreenComesBackWhole) {
    showCatalogue("k", "h");
    expectCatalogueOnScreen();
    Forma_glowna->setGeometry(900, 600, 1200, 900);
    Forma_glowna->close();
    end();
    start();
    showCatalogue("k", "h");
    expectCatalogueOnScreen();
}

} // namespace

#include "data/modul_danych.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "tests/support/program_fixture.h"
#include "tests/support/settings_folder.h"
#include "tests/support/test_server.h"
#include "ui/form_slowniki.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ui::Application;
using platform::ui::NavigatorButton;
using test_support::queryValue;

namespace {

class Slowniki : public ProgramFixture {
protected:
    void SetUp() override {
        test_support::resetDatabases("INSERT INTO www.ects_formy_zajec VALUES"
                                     " (1, 'wykład', 'lecture'), (2, 'ćwiczenia', 'classes')");
        start();
        f = Forma_slowniki;
        f->show();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }
    void click(NavigatorButton which) { ProgramFixture::click(f->DBNavigator1, which); }
    platform::db::Table& forms() { return ModulDanych->ZT_ects_formy_zajec; }

    test_support::SettingsFolder folder_;
    TForma_slowniki* f = nullptr;
};

TEST_F(Slowniki, WindowAsAPersonSeesIt) {
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Słowniki"));
    EXPECT_EQ(f->BitBtn1->text(), "Zamknij");
    EXPECT_EQ(f->PageControl1->tabText(0), QString::fromUtf8("Formy prow. zajeć"));
    EXPECT_EQ(f->DBGrid1->columnTitle(0), QString::fromUtf8("Forma prowadzenia zajęć"));
    EXPECT_EQ(f->DBGrid1->columnTitle(1), QString::fromUtf8("Odpowiednik angielski"));
    EXPECT_EQ(f->DBGrid1->columnWidth(0), 208);
    EXPECT_EQ(f->DBGrid1->columnWidth(1), 155);
    EXPECT_EQ(f->DBEdit1->text(), QString::fromUtf8("wykład"));
    EXPECT_EQ(f->DBEdit2->text(), "lecture");
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn1);
}

TEST_F(Slowniki, InsertEditAndDeleteForms) {
    click(NavigatorButton::Last);
    click(NavigatorButton::Insert);
    QTest::keyClicks(f->DBEdit1, QString::fromUtf8("seminarium"));
    QTest::keyClicks(f->DBEdit2, "seminar");
    click(NavigatorButton::Post);
    EXPECT_EQ(queryValue("SELECT CONCAT(id, ':', forma, ':', forma_a) FROM www.ects_formy_zajec"
                         " WHERE forma = 'seminarium'"),
              "3:seminarium:seminar");
    EXPECT_EQ(forms().field("id").asInteger(), 3) << "the key the server gave";

    click(NavigatorButton::First);
    f->DBEdit2->selectAll();
    QTest::keyClicks(f->DBEdit2, "lecture (English)");
    click(NavigatorButton::Next); // moving posts the change
    EXPECT_EQ(queryValue("SELECT forma_a FROM www.ects_formy_zajec WHERE id = 1"),
              "lecture (English)");

    answer = Application::Button::Cancel;
    click(NavigatorButton::Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].line().ends_with("|Delete record?"));
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3") << "declined";
    answer = Application::Button::Ok;
    click(NavigatorButton::Delete);
    // The new row went in before the row it was started on: the next one was it.
    EXPECT_EQ(queryValue("SELECT GROUP_CONCAT(id ORDER BY id) FROM www.ects_formy_zajec"), "1,2");
}

TEST_F(Slowniki, AGridCellEditIsPostedOnMovingToAnotherRow) {
    f->DBGrid1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, f->DBGrid1);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, " monograficzny");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"),
              "wykład monograficzny");
    EXPECT_EQ(forms().field("id").asInteger(), 2);
}

TEST_F(Slowniki, ClosingNeitherPostsNorCancels) {
    QTest::keyClicks(f->DBEdit1, "x");
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Edit);
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Edit);
    EXPECT_EQ(queryValue("SELECT forma FROM www.ects_formy_zajec WHERE id = 1"), "wykład");
}

TEST_F(Slowniki, KeysWorkTheFormsAsTheButtonsDo) {
    auto press = [](QWidget* on, QKeyCombination key) {
        on->setFocus();
        QTest::keyClick(on, key.key(), key.keyboardModifiers());
    };
    press(f->DBEdit1, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(forms().field("id").asInteger(), 2);
    press(f->DBEdit1, Qt::CTRL | Qt::Key_N);
    ASSERT_EQ(forms().state(), platform::db::DataSetState::Insert);
    QTest::keyClicks(f->DBEdit1, "seminarium");
    press(f->DBEdit1, Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec WHERE forma = 'seminarium'"),
              "1");

    press(f->DBEdit2, QKeyCombination(Qt::Key_F2));
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Edit);
    QTest::keyClicks(f->DBEdit2, "x");
    press(f->DBEdit2, QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(forms().state(), platform::db::DataSetState::Browse);
    EXPECT_TRUE(f->isVisible());

    answer = Application::Button::Cancel;
    press(f->DBGrid1, Qt::CTRL | Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].line().ends_with("|Delete record?"));
    EXPECT_EQ(queryValue("SELECT COUNT(*) FROM www.ects_formy_zajec"), "3") << "declined";
}

} // namespace

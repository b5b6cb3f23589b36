#pragma once

#include "data/modul_danych.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "tests/support/application_environment.h"
#include "tests/support/typing.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/program.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The whole program on the offscreen screen. Its message boxes are recorded
// instead of shown, and answered with `answer`; the settings file must be in
// place before start().
class ProgramFixture : public ::testing::Test {
protected:
    using Application = platform::ui::Application;
    using NavigatorButton = platform::ui::NavigatorButton;

    struct Box {
        QString caption, text;
        Application::Icon icon;
        Application::Buttons buttons;
        std::string context; // what boxContext said when the box came
        // "caption|text", the form a test compares.
        std::string line() const { return (caption + "|" + text).toStdString(); }
        friend std::ostream& operator<<(std::ostream& out, const Box& b) { return out << b.line(); }
    };

    ProgramFixture() { freshUserSettings(); }

    // Creates the program's objects; `created` hears each one's name. What
    // the windows remember for the user lasts from one start to the next
    // within a test.
    void start(const std::function<void(const char*)>& created = {}) {
        Application::instance()->setMessageBoxRecorder([this](const QString& c, const QString& t,
                                                              Application::Icon i,
                                                              Application::Buttons b) {
            boxes.push_back({c, t, i, b, boxContext ? boxContext() : std::string()});
            if (b == Application::Buttons::TheirsMineLater ||
                b == Application::Buttons::TheirsLater)
                return conflictAnswer;
            return answer;
        });
        started_ = true;
        utworz_program(*Application::instance(), created);
    }
    void end() {
        zakoncz_program();
        started_ = false;
    }
    void TearDown() override {
        if (started_)
            end();
        Application::instance()->setMessageBoxRecorder(nullptr);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Box& b : boxes)
            out.push_back(b.line());
        return out;
    }

    // The keys of the descriptions the catalogue lists, in its order.
    static std::vector<int> listed() {
        std::vector<int> keys;
        for (int row = 0; row < ModulDanych->ZQ_ects_opis.recordCount(); ++row)
            keys.push_back(std::atoi(listedCell(row, "id_opisu").c_str()));
        return keys;
    }
    // What the list holds in `column` on `row`, fetched or not.
    static std::string listedCell(int row, const char* column) {
        auto& list = ModulDanych->ZQ_ects_opis;
        return std::string(list.displayCell(row, list.field(column).index()).text);
    }

    // Clicks the row of the listed description `key`, as the keeper would.
    static void clickListed(int key) {
        std::vector<int> keys = listed();
        const int row = int(std::find(keys.begin(), keys.end(), key) - keys.begin());
        ASSERT_LT(row, int(keys.size())) << key << " is not listed";
        platform::ui::DbGrid* grid = Forma_glowna->grid_opisy;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        QApplication::processEvents();
    }

    // Logs in and shows the catalogue as the login does, without its modal
    // loop, so that the test can drive it.
    void showCatalogue(const char* login, const char* password) {
        Forma_logowanie->e_login->setText(login);
        Forma_logowanie->e_haslo->setText(password);
        ASSERT_TRUE(Forma_logowanie->sprawdz_uzytkownika());
        Forma_glowna->show();
        QApplication::setActiveWindow(Forma_glowna);
        QApplication::processEvents();
    }
    // Ends the program as `how` does, inside the event loop; tells whether
    // the loop ended there.
    static bool endsTheLoop(const std::function<void()>& how) {
        QObject guard; // takes the second step with it when the loop is over
        bool goesOn = false;
        QTimer::singleShot(0, &guard, [&] {
            how();
            QTimer::singleShot(0, &guard, [&] {
                goesOn = true;
                QApplication::exit(0);
            });
        });
        Application::instance()->exec();
        return !goesOn;
    }
    static void click(platform::ui::DbNavigator* n, NavigatorButton b) {
        QToolButton* button = n->button(b);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Any characters, key by key at the cursor, as a keyboard layout would
    // send them.
    static void type(QWidget* box, const QString& text) {
        box->setFocus();
        test_support::typeKeys(box, text);
    }
    // Replaces the box's text by `text` the way a user would: typed on the
    // keyboard when it is short and every character can be typed, else
    // pasted from the clipboard. Returns what the box then holds.
    static QString enter(QWidget* box, const QString& text) {
        box->setFocus();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            memo->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->lineEdit()->selectAll();
        else
            qobject_cast<QLineEdit*>(box)->selectAll();
        if (typeable(text) && !qobject_cast<QPlainTextEdit*>(box)) {
            type(box, text);
        } else if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Delete);
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        return contents(box);
    }
    static QString contents(QWidget* box) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            return memo->toPlainText();
        if (auto* combo = qobject_cast<QComboBox*>(box))
            return combo->currentText();
        return qobject_cast<QLineEdit*>(box)->text();
    }

    std::vector<Box> boxes;
    // Asked as each box comes, for what the test must know of that moment.
    std::function<std::string()> boxContext;
    Application::Button answer = Application::Button::Ok;
    // The answer when another user changed or deleted the row being stored.
    Application::Button conflictAnswer = Application::Button::Later;

private:
    static bool typeable(const QString& text) {
        if (text.size() > 40)
            return false;
        for (QChar c : text)
            if (!c.isPrint() && !c.isSurrogate())
                return false;
        return !text.isEmpty();
    }

    bool started_ = false;
};

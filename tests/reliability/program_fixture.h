#pragma once

#include "ui/program.h"
#include "data/modul_danych.h"
#include "platform/ui/application.h"
#include "platform/ui/db_navigator.h"
#include "tests/support/application_environment.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The whole program on the offscreen screen, with its message boxes
// recorded instead of shown; the settings file must be in place before start().
class ProgramFixture : public ::testing::Test {
protected:
    using Application = platform::ui::Application;
    using NavigatorButton = platform::ui::NavigatorButton;

    void start() {
        Application::instance()->setMessageBoxRecorder(
            [this](const QString& c, const QString& t, Application::Icon, Application::Buttons) {
                boxes.push_back((c + "|" + t).toStdString());
                return answer;
            });
        utworz_program(*Application::instance());
        started_ = true;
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
    void click(platform::ui::DbNavigator* n, NavigatorButton b) {
        QToolButton* button = n->button(b);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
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
            for (int i = 0; i < text.size(); ++i) {
                int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, n),
                                    Qt::NoModifier);
                i += n - 1;
            }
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
    static bool typeable(const QString& text) {
        if (text.size() > 40)
            return false;
        for (QChar c : text)
            if (!c.isPrint() && !c.isSurrogate())
                return false;
        return !text.isEmpty();
    }

    std::vector<std::string> boxes;
    Application::Button answer = Application::Button::Ok;

private:
    bool started_ = false;
};

#pragma once

#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/application.h"
#include "tests/support/application_environment.h"
#include "tests/platform/ui/qt_printers.h"
#include "tests/support/test_server.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace test_support {

// A message box the application was asked to show.
struct ShownBox {
    QString caption;
    QString text;
    platform::ui::Application::Icon icon;
    platform::ui::Application::Buttons buttons;
};

// Shows a widget in its own active window, so that it can take the focus.
inline void showActive(QWidget& widget) {
    widget.show();
    QApplication::setActiveWindow(widget.window());
    widget.activateWindow();
    QApplication::processEvents();
}

// A test against the private server: the catalogue connection, and the
// message boxes recorded instead of shown.
class DataControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = platform::ui::Application::instance();
        ASSERT_NE(app, nullptr);
        app->setMessageBoxRecorder([this](const QString& caption, const QString& text,
                                          platform::ui::Application::Icon icon,
                                          platform::ui::Application::Buttons buttons) {
            shown.push_back({caption, text, icon, buttons});
            return answer;
        });
        test_support::configure(www, "www");
    }
    void TearDown() override { app->setMessageBoxRecorder({}); }

    // Opens `table` on the catalogue's table `name`.
    void openTable(platform::db::Table& table, const std::string& name) {
        table.setConnection(&www);
        table.setTableName(name);
        table.open();
    }

    platform::ui::Application* app = nullptr;
    platform::db::Connection www;
    std::vector<ShownBox> shown;
    platform::ui::Application::Button answer = platform::ui::Application::Button::Ok;
};

} // namespace test_support

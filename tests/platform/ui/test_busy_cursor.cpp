/*
 * Checks when the wait cursor appears and goes away while the program talks to a real server. Each
 * case runs its work inside one event of a local loop, and both the database exchanges and the
 * recorded message box append the cursor of that moment to a shared log. The log is then compared
 * as a whole, so the order of the entries counts as much as the cursor in them.
 */
#include "platform/db/connection.h"
#include "platform/ui/application.h"
#include "tests/support/application_environment.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using platform::db::Connection;
using platform::ui::Application;

namespace {

// What the cursor is, as a person would see it over the program's windows.
std::string cursorNow() {
    // Null when no override cursor is set, which counts as normal.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor ? "wait" : "normal";
}

class BusyCursor : public ::testing::Test {
public:
    void SetUp() override {
        app = Application::instance();
        ASSERT_NE(app, nullptr);
        // The cases depend on this limit: SLEEP(0.4) goes 100 ms past it, while a plain DO is
        // expected to stay well below.
        app->setBusyAfter(std::chrono::milliseconds(300));
        // The recorder answers at once in place of a real box, so the test does not wait for a
        // user, and it notes the cursor while the box would be up.
        app->setMessageBoxRecorder([this](const QString&, const QString&, Application::Icon,
                                          Application::Buttons) {
            seen.push_back("box over a " + cursorNow() + " cursor");
            return Application::Button::Ok;
        });
        test_support::configure(db, test_support::platformDatabase);
        db.connect();
    }
    // Runs even when the assertion in SetUp has failed, hence the null check. The recorder holds
    // this fixture's pointer and must be gone before the fixture is.
    void TearDown() override {
        if (app)
            app->setMessageBoxRecorder({});
    }

    void exchange(const char* sql) {
        db.execute(sql);
        // The cursor is read after the exchange has returned, so a long exchange itself still logs
        // "normal" and the next one is the first to log "wait".
        seen.push_back(std::string(sql) + ": " + cursorNow());
    }

    // Runs `work` as the handler of one event, as a click would.
    void handleAsAnEvent(const std::function<void()>& work) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            work();
            // Quitting is an event of its own, so the handler that did the work has fully returned
            // before the loop ends.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        loop.exec();
    }

    Application* app = nullptr;
    Connection db;
    std::vector<std::string> seen;
};

// Work still waiting on the server after 300 ms shows it, from its next
// exchange on; the cursor comes back when the event is handled, and over a
// box that asks the user something.
TEST_F(BusyCursor, WorkWaitingLongOnTheServerShowsTheWaitCursorUntilItEndsOrAsks) {
    struct Case {
        const char* label;
        std::function<void(BusyCursor&)> work;
        std::vector<std::string> seen;
    } cases[] = {
        {"quick work",
         [](BusyCursor& t) {
             t.exchange("DO 1");
             t.exchange("DO 2");
         },
         {"DO 1: normal", "DO 2: normal"}},
        {"long work",
         [](BusyCursor& t) {
             t.exchange("DO SLEEP(0.4)");
             t.exchange("DO 1");
             t.exchange("DO 2");
         },
         {"DO SLEEP(0.4): normal", "DO 1: wait", "DO 2: wait"}},
        {"long work that asks, then goes on briefly",
         [](BusyCursor& t) {
             t.exchange("DO SLEEP(0.4)");
             t.exchange("DO 1");
             // The box comes after "wait" has been logged, and the brief exchange after it must
             // log "normal" again: the wait before the box no longer counts.
             Application::instance()->showError(QString("?"));
             t.exchange("DO 2");
         },
         {"DO SLEEP(0.4): normal", "DO 1: wait", "box over a normal cursor", "DO 2: normal"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        seen.clear();
        handleAsAnEvent([&] { k.work(*this); });
        EXPECT_EQ(seen, k.seen);
        EXPECT_EQ(cursorNow(), "normal") << "once the event is handled";
        // Stricter than the check above, since cursorNow() also says "normal" for a leftover
        // override of another shape.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "nothing left on the stack";
    }
}

} // namespace

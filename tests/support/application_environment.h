#pragma once

#include "platform/ui/application.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A new, empty place for what the program keeps for the user between runs,
// so that no test sees another's or the real user's remembered windows.
// The settings stay until the next call.
inline void freshUserSettings() {
    static std::unique_ptr<QTemporaryDir> folder;
    folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
}

// The one application object of a test program, alive for all its tests as
// in the real program; widgets need it, and the error box goes through it.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        application_ = std::make_unique<platform::ui::Application>(argc_, argv_);
        freshUserSettings();
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<platform::ui::Application> application_;
};

inline ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

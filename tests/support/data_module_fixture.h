#pragma once

#include "data/modul_danych.h"
#include "tests/support/no_progress.h"
#include "tests/support/settings_folder.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>

// The data module without windows, over the test server's catalogue; an
// error its start reports fails the test.
class DataModuleFixture : public ::testing::Test {
protected:
    void startDataModule() {
        modul_ = std::make_unique<TModulDanych>(
            postep_, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
        modul_->DataModuleCreate();
        m = modul_.get();
    }
    void TearDown() override { modul_.reset(); }

    test_support::SettingsFolder folder_;
    TModulDanych* m = nullptr;

private:
    NoProgress postep_;
    std::unique_ptr<TModulDanych> modul_;
};

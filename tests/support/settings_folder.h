#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A fresh working folder holding a dorv.ini that points at the test server
// (plus `extra` lines), made the process's working directory while it lives.
class SettingsFolder {
public:
    explicit SettingsFolder(const std::string& extra = "");
    // The folder alone, for a test that writes its own dorv.ini (one of a
    // server of its own): needs no test server.
    struct Empty {};
    explicit SettingsFolder(Empty);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // Writes dorv.ini afresh: the server's settings, then `extra`.
    void write(const std::string& extra = "");

private:
    std::filesystem::path dir_;
    std::filesystem::path former_;
};

} // namespace test_support

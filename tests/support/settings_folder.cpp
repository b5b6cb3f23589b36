/*
 * Moves the process into a fresh temporary directory, where write() puts a dorv.ini for the test
 * server, and on destruction moves back and deletes it.
 */
#include "tests/support/settings_folder.h"

#include "tests/support/test_server.h"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

SettingsFolder::SettingsFolder(const std::string& extra) : SettingsFolder(Empty{}) { write(extra); }

SettingsFolder::SettingsFolder(Empty) {
    static int made = 0;
    dir_ = fs::temp_directory_path() /
           ("dorv_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    fs::create_directories(dir_);
    former_ = fs::current_path();
    fs::current_path(dir_);
}

SettingsFolder::~SettingsFolder() {
    // Errors are dropped because a destructor must not throw. The process leaves the directory
    // before it is deleted.
    std::error_code ignored;
    fs::current_path(former_, ignored);
    fs::remove_all(dir_, ignored);
}

void SettingsFolder::write(const std::string& extra) {
    const TestServer& s = testServer();
    std::ofstream(dir_ / "dorv.ini")
        << "[polaczenie]\nhost=" << s.host << "\nport=" << s.port << "\nuzytkownik=" << s.user
        << "\nhaslo=" << s.password << "\n"
        << extra;
}

} // namespace test_support

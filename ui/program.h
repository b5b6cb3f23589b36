#pragma once

#include <functional>

namespace platform::ui {
class Application;
}

// Creates the program's five objects in their order: the login window (the
// main window), the progress window, the data module (which connects and
// opens everything), the dictionaries window and the catalogue window.
// `utworzony`, when given, hears each one's name as soon as it exists.
void utworz_program(platform::ui::Application& aplikacja,
                    const std::function<void(const char*)>& utworzony = {});

// Destroys them in the reverse order.
void zakoncz_program();

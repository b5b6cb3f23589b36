#pragma once

namespace platform::ui {
class Application;
}

// Creates the program's five objects in their order: the login window (the
// main window), the progress window, the data module (which connects and
// opens everything), the dictionaries window and the catalogue window.
void utworz_program(platform::ui::Application& aplikacja);

// Destroys them in the reverse order.
void zakoncz_program();

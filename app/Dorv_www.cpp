/*
 * Builds the windows and data, shows the login window and tears down after the event loop.
 */
#include "ui/program.h"
#include "platform/ui/application.h"
#include "ui/form_logowanie.h"

int main(int argc, char** argv) {
    platform::ui::Application aplikacja(argc, argv);
    utworz_program(aplikacja);
    Forma_logowanie->show();
    aplikacja.exec();
    zakoncz_program();
    return 0;
}

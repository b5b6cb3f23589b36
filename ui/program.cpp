#include "ui/program.h"

#include "data/modul_danych.h"
#include "platform/ui/application.h"
#include "ui/f_pasek.h"
#include "ui/form_glowna.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"
#include "ui/pomocnicze/czcionka_programu.h"

void utworz_program(platform::ui::Application& aplikacja,
                    const std::function<void(const char*)>& utworzony) {
    auto zglos = [&](const char* nazwa) {
        if (utworzony)
            utworzony(nazwa);
    };
    // The login window ends the program itself; the progress window may
    // still be on screen when it closes.
    aplikacja.setQuitOnLastWindowClosed(false);
    aplikacja.setFont(czcionka_programu());
    // Qt's own buttons and menus speak the program's language; without the
    // translation installed they stay English and the program works on.
    aplikacja.loadQtTranslation("pl");
    new TForma_logowanie;
    zglos("Forma_logowanie");
    new TForma_pasek_postepu;
    zglos("Forma_pasek_postepu");
    ModulDanych = new TModulDanych(*Forma_pasek_postepu, [&aplikacja](const std::exception& blad) {
        aplikacja.showError(blad);
    });
    Forma_logowanie->ustaw_modul_danych(ModulDanych);
    ModulDanych->DataModuleCreate();
    zglos("ModulDanych");
    // The windows reach the data module through the reference given here.
    new TForma_slowniki(*ModulDanych);
    zglos("Forma_slowniki");
    new TForma_glowna(*ModulDanych);
    zglos("Forma_glowna");
}

void zakoncz_program() {
    delete Forma_glowna;
    delete Forma_slowniki;
    Forma_logowanie->ustaw_modul_danych(nullptr);
    delete ModulDanych;
    ModulDanych = nullptr;
    delete Forma_pasek_postepu;
    Forma_pasek_postepu = nullptr;
    delete Forma_logowanie;
}

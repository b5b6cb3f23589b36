/*
 * Asks about pending edits before a window or the program closes and turns the answer into whether
 * closing may go on. Both entry points return true without asking when nothing is pending;
 * otherwise pytanie() words the question and zapytaj() shows it. Cancel returns false before any
 * table is posted or cancelled.
 */
#include "ui/pomocnicze/niezapisane_zmiany.h"

#include "data/modul_danych.h"
#include "platform/db/table.h"
#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"

#include <algorithm>

using platform::ui::Application;

namespace {

// "Opis ma niezapisane zmiany. ...", "Opis i słownik form prowadzenia zajęć
// mają niezapisane zmiany. ..."; `zamykane` is what is closing.
QString pytanie(const QStringList& co, const QString& zamykane) {
    // Names are joined by commas, with " i " before the last: "a", "b", "c" become "A, b i c
    // mają". One name takes the singular "ma".
    QString podmiot;
    for (qsizetype i = 0; i < co.size(); ++i) {
        if (i > 0)
            podmiot += i + 1 == co.size() ? QString(" i ") : QString(", ");
        podmiot += co[i];
    }
    if (!podmiot.isEmpty())
        podmiot[0] = podmiot[0].toUpper();
    return podmiot + (co.size() == 1 ? " ma" : " mają") +
           " niezapisane zmiany. Czy zapisać je przed zamknięciem " + zamykane + "?";
}

Application::Button zapytaj(const QString& podpis, const QString& tresc) {
    return Application::instance()->messageBox(podpis, tresc, Application::Icon::Question,
                                               Application::Buttons::YesNoCancel);
}

} // namespace

bool zapytaj_o_zmiany(const QString& podpis, const std::vector<platform::db::Table*>& zbiory,
                      const QString& co) {
    if (std::none_of(zbiory.begin(), zbiory.end(), [](auto* z) { return zmieniany(*z); }))
        return true;
    Application::Button odpowiedz = zapytaj(podpis, pytanie({co}, "okna"));
    if (odpowiedz == Application::Button::Cancel)
        return false;
    // A post() that throws ends the loop: earlier tables are already stored or cancelled, later
    // ones are untouched. After Yes, a table whose modified() is false is cancelled, not posted.
    return platform::ui::reportErrors([&] {
        for (auto* z : zbiory) {
            if (odpowiedz == Application::Button::Yes && z->modified())
                z->post();
            else
                z->cancel();
        }
    });
}

bool zapytaj_o_zmiany_programu(const QString& podpis, TModulDanych& modul) {
    QStringList co;
    for (const std::string& nazwa : modul.niezapisane_zmiany())
        co << platform::ui::fromUtf8(nazwa);
    if (co.isEmpty())
        return true;
    Application::Button odpowiedz = zapytaj(podpis, pytanie(co, "programu"));
    if (odpowiedz == Application::Button::Cancel)
        return false;
    // A failed store gives false here and keeps the program open, unlike a failed drop below.
    if (odpowiedz == Application::Button::Yes)
        return platform::ui::reportErrors([&] { modul.zapisz_zmiany(); });
    // Dropped as asked: the program ends even when dropping failed.
    platform::ui::reportErrors([&] { modul.porzuc_zmiany(); });
    return true;
}

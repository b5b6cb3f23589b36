#include "ui/import_opisow.h"

#include "data/kopiowanie.h"
#include "data/liczebniki.h"
#include "platform/ui/application.h"
#include "platform/ui/error_box_format.h"
#include "platform/ui/utf8.h"
#include "ui/pomocnicze/okno_postepu.h"

#include <QProgressDialog>
#include <QStringList>

#include <algorithm>
#include <memory>

using platform::ui::Application;

namespace {

// The institute whose descriptions "Import" copies into.
constexpr int instytut_importu = 15;
// From this many descriptions on, Import shows its progress and Cancel.
constexpr int kilka_opisow = 5;

QString do_instytutu(int skopiowane) {
    return QString::fromStdString(liczba_opisow(skopiowane)) + " do instytutu " +
           QString::number(instytut_importu) + ".";
}

// Asked before Import copies anything, which no keeper can delete later;
// "Nie" is the default.
bool potwierdz_import(const TZakres_kopiowania& z) {
    const QString opisy = QString::fromStdString(liczba_opisow(z.opisy));
    const QString pierwszy = QString::fromStdString(z.pierwszy);
    const QString zakres =
        z.opisy == 1 ? pierwszy : "od " + pierwszy + " do " + QString::fromStdString(z.ostatni);
    const QString instytut =
        QString::number(z.instytut) + (z.nazwa_instytutu
                                           ? " „" + QString::fromStdString(*z.nazwa_instytutu) + "”"
                                           : " (nie ma go w spisie jednostek)");
    const QString pytanie =
        "Skopiować " + opisy + " z listy, " + zakres + ", do instytutu " + instytut + "?\n\n" +
        "Kopii nie można potem usunąć w programie, można je tylko oznaczyć jako "
        "archiwalne.";
    return Application::instance()->messageBox(
               Application::instance()->title(), pytanie, Application::Icon::Question,
               Application::Buttons::YesNo) == Application::Button::Yes;
}

// What else a keeper must know of a walk before running Import again: the
// descriptions skipped, and where it stopped (always after an error, else
// when the list could not be put there).
QString uwagi_kopiowania(const TRaport_kopiowania& raport, bool po_bledzie) {
    QString uwagi;
    const QString zatrzymany = QString::fromStdString(raport.zatrzymany);
    if (!zatrzymany.isEmpty() && (po_bledzie || raport.lista_nie_przesunieta)) {
        uwagi += " Kopiowanie zatrzymało się na opisie " + zatrzymany;
        if (!raport.zatrzymany_niepewny)
            uwagi += ", który nie został skopiowany";
        else if (raport.niepewne > 1)
            uwagi += ", o którym nie wiadomo, czy został skopiowany; zapisywany był razem z "
                     "następnymi (razem " +
                     QString::fromStdString(liczba_opisow(raport.niepewne)) + ", do " +
                     QString::fromStdString(raport.ostatni_niepewny) +
                     "), więc skopiowane zostały albo wszystkie, albo żaden z nich: sprawdź to "
                     "w instytucie docelowym";
        else
            uwagi += ", o którym nie wiadomo, czy został skopiowany: sprawdź to w instytucie "
                     "docelowym";
        uwagi += raport.lista_nie_przesunieta
                     ? ". Listy nie udało się na nim ustawić: stoi na opisie, "
                       "od którego zaczął się Import. Przed ponownym Importem "
                       "wybierz na liście opis " +
                           zatrzymany +
                           ", inaczej skopiowane już opisy zostaną skopiowane "
                           "drugi raz."
                     : "; lista stoi na nim.";
    } else if (raport.lista_nie_przesunieta) {
        uwagi += " Listy nie udało się ustawić na ostatnim opisie: stoi na "
                 "opisie, od którego zaczął się Import, a opisy od niego do "
                 "końca listy są już skopiowane.";
    }
    if (!raport.pominiete.empty()) {
        QStringList opisy;
        for (const std::string& opis : raport.pominiete)
            opisy << QString::fromStdString(opis);
        uwagi += " Pominięto opisy usunięte w międzyczasie przez innego "
                 "użytkownika: " +
                 opisy.join(", ") + ".";
    }
    return uwagi;
}

void informuj(const QString& tekst) {
    Application::instance()->messageBox(Application::instance()->title(), tekst,
                                        Application::Icon::Information, Application::Buttons::Ok);
}

} // namespace

void importuj_opisy(QWidget& okno, TModulDanych& modul) {
    bool cokolwiek = false; // false: nothing was listed to copy
    bool przerwane = false;
    std::unique_ptr<QProgressDialog> postep_okno;
    int pokazane = -1;
    // Asked before each description with the count stored, which moves a
    // batch at a time.
    auto postep = [&](int zrobione, int wszystkie) {
        cokolwiek = true;
        if (wszystkie < kilka_opisow)
            return true;
        if (!postep_okno) {
            postep_okno = okno_postepu(&okno, "Import", wszystkie);
            postep_okno->setAutoClose(false);
            postep_okno->setAutoReset(false);
        }
        // A hundred steps at most: each lets events in (the Cancel click
        // among them) and redraws the window, which a long copy would feel.
        const int krok = std::max(1, wszystkie / 100);
        if (pokazane >= 0 && zrobione - pokazane < krok && zrobione < wszystkie)
            return true;
        pokazane = zrobione;
        postep_okno->setLabelText(QString("Kopiowanie do instytutu %1: %2 z %3")
                                      .arg(instytut_importu)
                                      .arg(zrobione)
                                      .arg(wszystkie));
        postep_okno->setValue(zrobione);
        przerwane = postep_okno->wasCanceled() && zrobione < wszystkie;
        return !przerwane;
    };
    TRaport_kopiowania raport;
    TWynik_kopiowania wynik = TWynik_kopiowania::wykonane;
    try {
        wynik = kopiuj_opisy(modul, instytut_importu, postep, &raport, potwierdz_import);
    } catch (const TBlad_kopiowania& blad) {
        // Not left to the error guard: the error's own words first, then
        // what was copied before it and where the copy stopped, so that
        // Import is not run again from the start unaware.
        postep_okno.reset();
        QString tekst = platform::ui::errorBoxText(platform::ui::fromUtf8(blad.message())) +
                        "\n\n" + "Przed błędem skopiowano " + do_instytutu(blad.raport.skopiowane);
        Application::instance()->showError(tekst + uwagi_kopiowania(blad.raport, true));
        return;
    }
    postep_okno.reset();
    switch (wynik) {
    case TWynik_kopiowania::wykonane:
        if (cokolwiek)
            informuj((przerwane ? QString("Przerwano. ") : QString()) + "Skopiowano " +
                     do_instytutu(raport.skopiowane) + uwagi_kopiowania(raport, false));
        return;
    case TWynik_kopiowania::niepotwierdzone:
        return;
    case TWynik_kopiowania::wybrany_poza_lista:
        informuj("Wybranego opisu nie ma już na liście, np. zapisana zmiana "
                 "wyprowadziła go poza filtr. Nic nie zostało skopiowane.");
        return;
    case TWynik_kopiowania::brak_uprawnien:
        informuj("Nie masz uprawnień do instytutu, do którego Import kopiuje "
                 "opisy. Nic nie zostało skopiowane.");
        return;
    }
}

/*
 * Follows the description on screen and hands its language's dictionary to the edits and memos of
 * Panel_prawy. Row moves, state changes, edits of id_jez and the window's Show event lead to
 * sprawdz_jezyk(), which acts only when the language's name differs from jezyk_. Dictionaries are
 * built at first need and kept in slowniki_.
 */
#include "ui/pisownia_opisu.h"

#include "data/modul_danych.h"
#include "platform/db/field.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spelling_dictionary.h"
#include "platform/ui/spelling_line_edit.h"
#include "platform/ui/spelling_menu.h"
#include "platform/ui/utf8.h"
#include "ui/form_glowna.h"
#include "ui/pomocnicze/ustawienia_uzytkownika.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QSettings>

#include <string>

using namespace platform::ui;

TPisownia_opisu::TPisownia_opisu(TForma_glowna& okno, TModulDanych& modul)
    : QObject(&okno)
    , okno_(okno)
    , modul_(modul) {
    spellingMenuTexts() = {"Ignoruj", "Dodaj do słownika", "(brak podpowiedzi)"};
    setDataSource(&modul.DS_ZT_ects_opis);
    okno.installEventFilter(this);
}

// A dictionary is read once the window is shown, not while the program
// opens: the login window comes up without waiting for it.
bool TPisownia_opisu::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
    if (obiekt == &okno_ && zdarzenie->type() == QEvent::Show)
        sprawdz_jezyk();
    return QObject::eventFilter(obiekt, zdarzenie);
}

QString TPisownia_opisu::plik_wlasnych_slow(const QString& slownik) {
    const QString folder = QFileInfo(ustawienia_uzytkownika("")->fileName()).path();
    return QDir(folder).filePath("slownik_" + slownik + ".txt");
}

void TPisownia_opisu::dataChanged(platform::db::Field* pole) {
    if (!pole || pole->name() == "id_jez")
        sprawdz_jezyk();
}

// The language's name as the dictionary of language versions gives it.
QString TPisownia_opisu::jezyk_opisu() const {
    platform::db::DataSet* opis = dataSource() ? dataSource()->dataSet() : nullptr;
    platform::db::Table& jezyki = modul_.ZT_jezyki;
    // Without an open row or an open language table the name is empty, and slownik_jezyka()
    // answers an empty name with no dictionary.
    if (!opis || !opis->active() || opis->recNo() < 0 || !jezyki.active())
        return {};
    platform::db::Field* id_jez = opis->findField("id_jez");
    platform::db::Field* klucz = jezyki.findField("id_jez");
    platform::db::Field* nazwa = jezyki.findField("jezyk");
    if (!id_jez || id_jez->isNull() || !klucz || !nazwa)
        return {};
    auto wiersz = jezyki.heldRowWithKey(klucz->index(), id_jez->asText());
    if (!wiersz)
        return {};
    return fromUtf8((*wiersz)[std::size_t(nazwa->index())].value_or(std::string()));
}

void TPisownia_opisu::sprawdz_jezyk() {
    // Changes that arrive while the window is hidden are passed over; the Show event catches up
    // with them.
    if (!okno_.isVisible())
        return;
    const QString jezyk = jezyk_opisu();
    if (jezyk == jezyk_)
        return;
    // Stored even when no dictionary is found, so moving between rows of one language does not
    // walk the boxes again.
    jezyk_ = jezyk;
    biezacy_ = slownik_jezyka(jezyk);
    for (DbEdit* pole : okno_.Panel_prawy->findChildren<DbEdit*>())
        LineEditSpelling::set(*pole, biezacy_);
    for (DbMemo* memo : okno_.Panel_prawy->findChildren<DbMemo*>())
        memo->setSpelling(biezacy_);
}

std::shared_ptr<SpellingDictionary> TPisownia_opisu::slownik_jezyka(const QString& jezyk) {
    auto znany = slowniki_.find(jezyk);
    if (znany != slowniki_.end())
        return znany->second;
    QStringList nazwy;
    if (jezyk == "Polski")
        nazwy = {"pl_PL"};
    else if (jezyk == "Angielski")
        nazwy = {"en_US", "en_GB"};
    std::shared_ptr<SpellingDictionary> slownik;
    const QStringList foldery = SpellingDictionary::systemFolders();
    for (const QString& nazwa : nazwy) {
        // Names are tried in order, en_US before en_GB. One that is not available is dropped, so a
        // null pointer means none was found.
        slownik = std::make_shared<SpellingDictionary>(nazwa, foldery, plik_wlasnych_slow(nazwa));
        if (slownik->available())
            break;
        slownik.reset();
    }
    // A null result is kept too: the folders are not searched again for that language while this
    // object lives.
    slowniki_[jezyk] = slownik;
    return slownik;
}

// What the catalogue window tells of the description in reach: where the
// list stands, whether the description is being edited, whether it is the
// keeper's to change; and where a description just stored as new is shown.

#include "ui/form_glowna.h"

#include "ui/form_historia.h"
#include "ui/pomocnicze/stan_polaczenia.h"

#include "data/modul_danych.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/find_box.h"
#include "platform/ui/utf8.h"

#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <string>
#include <utility>

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::DataSource;

namespace {

// Hears every change of a data source's state and rows, not of single fields.
class TSluchacz_zrodla : public platform::db::DataLink {
public:
    explicit TSluchacz_zrodla(std::function<void()> zmiana) : zmiana_(std::move(zmiana)) {}
    void stateChanged() override { zmiana_(); }
    void dataChanged(platform::db::Field* pole) override {
        if (!pole)
            zmiana_();
    }
    void rowMoved() override { zmiana_(); }

private:
    std::function<void()> zmiana_;
};

std::optional<long long> klucz(platform::db::DataSet& zbior, const char* kolumna) {
    if (!zbior.active() || zbior.recNo() < 0)
        return std::nullopt;
    platform::db::Field* pole = zbior.findField(kolumna);
    if (!pole || pole->isNull())
        return std::nullopt;
    return pole->asInteger();
}

// From every unit held, also those the keeper may not pick.
QString nazwa_instytutu(TModulDanych& modul, std::optional<long long> instytut) {
    platform::db::Table& jednostki = modul.ZT_jednostki;
    platform::db::Field* id = jednostki.active() ? jednostki.findField("id_j") : nullptr;
    platform::db::Field* nazwa = jednostki.active() ? jednostki.findField("nazwa") : nullptr;
    if (!instytut || !id || !nazwa)
        return {};
    auto wiersz = jednostki.heldRowWithKey(id->index(), std::to_string(*instytut));
    if (!wiersz)
        return {};
    return fromUtf8((*wiersz)[std::size_t(nazwa->index())].value_or(std::string()));
}

} // namespace

class TForma_glowna::Znaczniki : public QObject {
public:
    explicit Znaczniki(TForma_glowna& okno)
        : lista([&okno] { okno.pokaz_pozycje(); })
        , opis([&okno] { okno.pokaz_stan_opisu(); })
        , okno_(okno) {}

    // The find box keeps to the menu bar's right end, and the marks to it.
    bool eventFilter(QObject* obserwowany, QEvent* zdarzenie) override {
        if (obserwowany == okno_.MainMenu1 && zdarzenie->type() == QEvent::Resize) {
            okno_.e_szukaj->move(okno_.MainMenu1->width() - okno_.e_szukaj->width() - 2, 1);
            okno_.uloz_pasek_menu();
        }
        return QObject::eventFilter(obserwowany, zdarzenie);
    }

    TSluchacz_zrodla lista;
    TSluchacz_zrodla opis;
    // The description shown the last time the editor was not inserting:
    // an insert that ends elsewhere was stored.
    std::optional<long long> przegladany;
    bool wstawia = false;
    // A description just stored as new, until the Post that stored it is over.
    std::optional<long long> nowy;

private:
    TForma_glowna& okno_;
};

void TForma_glowna::Usun_znaczniki::operator()(Znaczniki* z) const { delete z; }

void TForma_glowna::buduj_znaczniki() {
    TModulDanych& m = modul_;
    auto znacznik = [this](const char* nazwa) {
        auto* l = new QLabel(MainMenu1);
        l->setObjectName(nazwa);
        l->setFixedHeight(e_szukaj->height());
        l->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        l->hide();
        return l;
    };
    l_pozycja = znacznik("l_pozycja");
    l_edycja = znacznik("l_edycja");
    l_polaczenie = znacznik("l_polaczenie");
    QFont pogrubiona = l_edycja->font();
    pogrubiona.setBold(true);
    l_edycja->setFont(pogrubiona);

    l_tylko_do_odczytu = new QLabel(Panel_prawy);
    l_tylko_do_odczytu->setObjectName("l_tylko_do_odczytu");
    l_tylko_do_odczytu->setWordWrap(true);
    l_tylko_do_odczytu->setMargin(3);
    l_tylko_do_odczytu->setFrameStyle(QFrame::Box | QFrame::Plain);
    l_tylko_do_odczytu->setAutoFillBackground(true);
    QPalette kolory = l_tylko_do_odczytu->palette();
    kolory.setColor(QPalette::Window, QColor(255, 255, 225));
    kolory.setColor(QPalette::WindowText, Qt::black);
    l_tylko_do_odczytu->setPalette(kolory);
    l_tylko_do_odczytu->hide();
    static_cast<QVBoxLayout*>(Panel_prawy->layout())->insertWidget(0, l_tylko_do_odczytu);

    // A new description may be started from one the keeper may only read.
    DBNavigator1->setInsertWhileReadOnly(true);
    DBNavigator1->afterAction = [this](NavigatorButton przycisk) { po_przycisku_opisu(przycisk); };

    znaczniki_.reset(new Znaczniki(*this));
    znaczniki_->lista.setDataSource(&m.DS_ZQ_ects_opisy);
    znaczniki_->opis.setDataSource(&m.DS_ZT_ects_opis);
    MainMenu1->installEventFilter(znaczniki_.get());
    pokaz_pozycje();
    pokaz_stan_opisu();
}

// Right to left from the find box; a further mark goes on the left end.
void TForma_glowna::uloz_pasek_menu() {
    if (!znaczniki_)
        return;
    int x = e_szukaj->x();
    for (QLabel* l : {l_polaczenie, l_pozycja, l_edycja}) {
        if (l->isHidden())
            continue;
        x -= 8 + l->width();
        l->move(x, e_szukaj->y());
    }
}

// Read from the rows the list holds: nothing is asked of the server.
void TForma_glowna::pokaz_pozycje() {
    platform::db::Query& lista = modul_.ZQ_ects_opis;
    QString tekst;
    if (lista.active()) {
        const int wszystkie = lista.recordCount();
        const int biezacy = wszystkie > 0 ? lista.recNo() + 1 : 0;
        tekst = QString::number(biezacy) + " z " + QString::number(wszystkie);
    }
    l_pozycja->setText(tekst);
    l_pozycja->setVisible(!tekst.isEmpty());
    l_pozycja->setFixedWidth(l_pozycja->sizeHint().width());
    uloz_pasek_menu();
}

void TForma_glowna::pokaz_stan_opisu() {
    platform::db::Table& opis = modul_.ZT_ects_opis;
    Znaczniki& z = *znaczniki_;
    const DataSetState stan = opis.state();
    if (stan == DataSetState::Insert) {
        z.wstawia = true;
        z.nowy.reset();
    } else if (stan == DataSetState::Edit) {
        z.nowy.reset();
    } else if (stan == DataSetState::Browse) {
        std::optional<long long> teraz = klucz(opis, "id_opisu");
        if (z.wstawia && teraz && teraz != z.przegladany)
            z.nowy = teraz;
        else if (z.wstawia)
            z.nowy.reset();
        z.wstawia = false;
        z.przegladany = teraz;
    }
    const char* znak = stan == DataSetState::Edit     ? "edycja"
                       : stan == DataSetState::Insert ? "nowy opis"
                                                      : "";
    l_edycja->setText(QString::fromUtf8(znak));
    l_edycja->setVisible(*znak != '\0');
    l_edycja->setFixedWidth(l_edycja->sizeHint().width());
    // A link made again after a loss may be protected otherwise.
    pokaz_stan_polaczenia(*l_polaczenie, modul_.Connection_www);
    pokaz_stan_historii(*l_polaczenie, modul_.historia_wlaczona);
    uloz_pasek_menu();
    ustaw_dostep();
}

// A description outside the keeper's institutes is shown, not changed: by
// what was read of it, so that an edit begun on it keeps its state. A new
// description is the keeper's until stored; storing still checks the rights.
void TForma_glowna::ustaw_dostep() {
    TModulDanych& m = modul_;
    platform::db::Table& opis = m.ZT_ects_opis;
    const DataSetState stan = opis.state();
    bool obcy = m.DS_ZT_ects_opis.readOnly();
    std::optional<long long> instytut;
    if (stan == DataSetState::Browse && opis.recNo() >= 0) {
        instytut = klucz(opis, "id_instytutu");
        obcy = !m.uprawniony_do(instytut);
    } else if (stan != DataSetState::Edit) {
        obcy = false;
    }
    for (DataSource* zrodlo :
         {&m.DS_ZT_ects_opis, &m.DS_ZT_ects_wyst_wymag, &m.DS_ZT_ects_wyst_form_zalicz,
          &m.DS_ZT_ects_wyst__jezyka, &m.DS_ZT_ects_wyst_lektury, &m.DS_ZT_ects_wyst_dodatkowe})
        zrodlo->setReadOnly(obcy);
    if (obcy && stan == DataSetState::Browse) {
        const QString nazwa = nazwa_instytutu(m, instytut);
        l_tylko_do_odczytu->setText(
            nazwa.isEmpty() ? "Opis bez instytutu — tylko do odczytu: możesz zmieniać tylko opisy "
                              "swoich instytutów."
                            : "Opis instytutu " + nazwa +
                                  " — tylko do odczytu: nie masz uprawnień do tego instytutu.");
    }
    l_tylko_do_odczytu->setVisible(obcy);
}

// A description stored as new is where the keeper goes on working: the list
// and the editor stand on it when the list shows it. When the filters keep
// it out, both stay on the list's description, and the focus leaves the
// editor, so that typing meant for the new one goes into no other.
void TForma_glowna::po_przycisku_opisu(NavigatorButton przycisk) {
    std::optional<long long> nowy = std::exchange(znaczniki_->nowy, std::nullopt);
    if (przycisk != NavigatorButton::Post || !nowy)
        return;
    platform::db::Query& lista = modul_.ZQ_ects_opis;
    if (lista.active() && lista.locate("id_opisu", int(*nowy)))
        return;
    if (Panel_prawy->isAncestorOf(focusWidget()))
        grid_opisy->setFocus(Qt::OtherFocusReason);
}

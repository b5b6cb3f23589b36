#include "ui/form_logowanie.h"

#include "data/biblioteka_1.h"
#include "data/lista_opisow.h"
#include "data/logowanie.h"
#include "data/modul_danych.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"
#include "ui/form_glowna.h"
#include "ui/pomocnicze/etykieta.h"
#include "ui/pomocnicze/niezapisane_zmiany.h"
#include "ui/pomocnicze/panel_wpuszczony.h"
#include "ui/pomocnicze/srodek_ekranu.h"
#include "ui/pomocnicze/stan_polaczenia.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::Application;

TForma_logowanie* Forma_logowanie = nullptr;

namespace {

// Used when dorv.ini names no administrator.
constexpr const char* domyslny_email_administratora = "katalog.ects@uczelnia.edu.pl";

// Typed passwords show one "*" per character, whatever the style's habit.
class TStyl_gwiazdek : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

Application::Button komunikat(const char* podpis, const QString& tresc, Application::Icon ikona) {
    return Application::instance()->messageBox(QString::fromUtf8(podpis), tresc, ikona,
                                               Application::Buttons::Ok);
}

} // namespace

TForma_logowanie::TForma_logowanie() {
    Forma_logowanie = this;
    setObjectName("Forma_logowanie");
    setWindowTitle("Logowanie");
    resize(286, 127);
    move(380, 284);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Panel1 = panel_wpuszczony(this, "Panel1", 32);
    BitBtn1 = new QPushButton("Zaloguj", Panel1);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(120, 4, 75, 25);
    BitBtn2 = new QPushButton("Zamknij", Panel1);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(200, 4, 75, 25);
    // Enter or Space on a button that has the focus presses that button;
    // Enter in a box presses "Zaloguj" (below).
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setDefault(false);
        b->setAutoDefault(true);
    }

    e_haslo = new QLineEdit(this);
    e_haslo->setObjectName("e_haslo");
    e_haslo->setGeometry(40, 64, 121, 21);
    e_haslo->setEchoMode(QLineEdit::Password);
    auto* styl = new TStyl_gwiazdek;
    styl->setParent(e_haslo);
    e_haslo->setStyle(styl);
    e_login = new QLineEdit(this);
    e_login->setObjectName("e_login");
    e_login->setGeometry(40, 24, 121, 21);
    for (QLineEdit* e : {e_login, e_haslo})
        e->setMaxLength(32767);

    Label1 = etykieta(this, "Label1", "Nazwa użytkownika :", 8, 8, 101);
    Label2 = etykieta(this, "Label2", "Hasło", 8, 48, 29);
    // Beside the password box, to be read before the password is typed.
    l_polaczenie = new QLabel(this);
    l_polaczenie->setObjectName("l_polaczenie");
    l_polaczenie->move(168, 64);
    l_polaczenie->setFixedHeight(21);
    l_polaczenie->hide();

    // The panel is docked to the bottom edge; the rest stays where it is.
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->addStretch();
    uklad->addWidget(Panel1);

    setTabOrder(e_login, e_haslo);
    setTabOrder(e_haslo, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    e_login->setFocus();

    platform::ui::onAction(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    for (QLineEdit* e : {e_login, e_haslo})
        connect(e, &QLineEdit::returnPressed, BitBtn1, &QPushButton::click);
    platform::ui::onAction(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

TForma_logowanie::~TForma_logowanie() { Forma_logowanie = nullptr; }

void TForma_logowanie::ustaw_modul_danych(TModulDanych* modul) { modul_ = modul; }

// The window exists before the data module, so its queries meet their
// connection at first use.
void TForma_logowanie::polacz_zapytania() {
    Zq_logowanie.setConnection(&modul_->Connection_www);
    ZQ_uprawnienia.setConnection(&modul_->Connection_www);
}

bool TForma_logowanie::sprawdz_uzytkownika() {
    polacz_zapytania();
    if (!sprawdz_dane_logowania(Zq_logowanie, ZQ_uprawnienia, e_login->text().toStdString(),
                                e_haslo->text().toStdString()))
        return false;
    modul_->ustaw_uzytkownika(Zq_logowanie.field("id_user").asInteger());
    modul_->ustaw_uprawnienia(instytuty_z_uprawnien(ZQ_uprawnienia));
    return true;
}

bool TForma_logowanie::sprawdz_wersje() {
    polacz_zapytania();
    TPrzelaczniki_katalogu katalog = czytaj_przelaczniki(Zq_logowanie);
    modul_->historia_wlaczona = katalog.historia;
    bool wynik = true;
    if (katalog.wersja != wersja_programu) {
        std::string email = czytaj_ini_tekst(modul_->katalog_startowy + "/dorv.ini", "polaczenie",
                                             "email_administratora");
        if (email == brak_wartosci || email.empty())
            email = domyslny_email_administratora;
        komunikat("Błąd wersji ...",
                  "Ta wersja programu jest już nie aktualna - proszę "
                  "skontaktować sie z administratorem katalogu: " +
                      platform::ui::fromUtf8(email),
                  Application::Icon::None);
        wynik = false;
    } else if (!katalog.wlaczony) {
        komunikat("Informacja ...", "Katalog jest chwilowo wyłączony - proszę spróbować później",
                  Application::Icon::None);
        wynik = false;
    }
    if (wynik && !katalog.komentarz.empty())
        komunikat("Komunikat", platform::ui::fromUtf8(katalog.komentarz), Application::Icon::None);
    return wynik;
}

void TForma_logowanie::BitBtn1Click() {
    if (!sprawdz_uzytkownika()) {
        komunikat("Błąd logowania ...", "Podany użytkownik lub hasło jest nieprawidłowe",
                  Application::Icon::Error);
        return;
    }
    if (!sprawdz_wersje())
        return;
    platform::ui::showModal(Forma_glowna);
}

// The windows ask when they close; whatever is still pending when the
// program ends is asked for here, the last moment to keep it.
bool TForma_logowanie::zakoncz_zmiany() {
    return !modul_ || zapytaj_o_zmiany_programu(windowTitle(), *modul_);
}

void TForma_logowanie::BitBtn2Click() {
    if (zakoncz_zmiany())
        QApplication::quit();
}

// At its designed place when the screen has room for it there; else, on a
// small screen or at a large scale, moved and made smaller into the screen.
void TForma_logowanie::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        zmiesc_na_ekranie(*this);
    if (modul_)
        pokaz_stan_polaczenia(*l_polaczenie, modul_->Connection_www);
}

// Ending the event loop closes the windows, this one too: by then nothing
// is pending, and nothing is asked twice.
void TForma_logowanie::closeEvent(QCloseEvent* event) {
    if (!zakoncz_zmiany()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

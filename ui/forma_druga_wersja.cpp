/*
 * Shows, read-only, the other-language version of the description in the editor, and creates that
 * version when it is missing. The editor's data events reach zaplanuj, which sets the menu at once
 * and, while the window is visible, leaves one odswiez to the event loop. There the second
 * language is worked out, the version read, and pokaz given either the version or null with the
 * reason as a heading. z_wersja_ carries the outcome of the last read to ustaw_menu, so the menu
 * is set again after it changes. Utworz1Click stores open edits, asks for the lists, saves the new
 * version and moves the list to it.
 */
#include "ui/forma_druga_wersja.h"

#include "data/druga_wersja.h"
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/db/data_source.h"
#include "platform/db/number_text.h"
#include "platform/ui/application.h"
#include "platform/ui/error_box_format.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"
#include "ui/form_glowna.h"
#include "ui/pomocnicze/srodek_ekranu.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

using namespace platform::ui;
using platform::db::DataSet;
using platform::db::DataSetState;
using platform::db::Table;

namespace {

// The editor's names for the detail lists, in the order of TRodzaj_szczegolow.
const char* const nazwy_list[] = {"Wymagania wstępne", "Formy zaliczania",
                                  "Języki prowadzenia zajęć", "Literatura towarzysząca",
                                  "Informacje dodatkowe"};

QString u(const char* tekst) { return QString::fromUtf8(tekst); }

// Three grammatical cases of one phrase: the nominative for titles and headings, wersji for the
// genitive after "Brak" and "Nie udało się odczytać", wersje for the accusative after "Utwórz".
QString wersja(bool angielska) { return u(angielska ? "Wersja angielska" : "Wersja polska"); }
QString wersji(bool angielska) { return u(angielska ? "wersji angielskiej" : "wersji polskiej"); }
QString wersje(bool angielska) { return u(angielska ? "wersję angielską" : "wersję polską"); }

// The name a dictionary the data module holds gives `id`: its `kolumny`
// joined by spaces; empty when it holds no such row.
QString nazwa(DataSet& slownik, const char* klucz, std::initializer_list<const char*> kolumny,
              const std::string& id) {
    // A dictionary that is not open gives no field, and so an empty name instead of an error.
    platform::db::Field* k = slownik.active() ? slownik.findField(klucz) : nullptr;
    if (!k || id.empty())
        return {};
    std::optional<platform::db::RowValues> wiersz = slownik.heldRowWithKey(k->index(), id);
    if (!wiersz)
        return {};
    QStringList czesci;
    // A column the dictionary lacks is left out, while a null value still takes part as empty text
    // and keeps its separating space.
    for (const char* kolumna : kolumny)
        if (platform::db::Field* f = slownik.findField(kolumna))
            czesci << fromUtf8((*wiersz)[std::size_t(f->index())].value_or(std::string()));
    return czesci.join(' ');
}

// The keeper picks the lists whose rows the new version takes; the
// literature, whose titles are the same in either language, is picked.
std::optional<std::vector<TRodzaj_szczegolow>> zapytaj_o_listy(QWidget* rodzic,
                                                               const TDrugi_jezyk& jezyk) {
    QDialog okno(rodzic);
    okno.setObjectName("Wybor_list");
    okno.setWindowTitle("Utwórz " + wersje(jezyk.angielski));
    auto* l = new QVBoxLayout(&okno);
    auto* opis = new QLabel(
        "Nowy opis dostanie instytut, kod przedmiotu, punkty, semestr, wykładowcę i formę "
        "zajęć tego opisu; nazwę, typ, poziom, cele i treści zostaną puste do przetłumaczenia."
        "\n\nKtóre listy skopiować?",
        &okno);
    opis->setWordWrap(true);
    l->addWidget(opis);
    // Filled in the order of tabele_szczegolow() but read back below by the number of the kind, so
    // that table must list the kinds in enum order, starting from 0.
    std::vector<QCheckBox*> pola;
    for (const TTabela_szczegolow& t : tabele_szczegolow()) {
        auto* c = new QCheckBox(u(nazwy_list[std::size_t(t.rodzaj)]), &okno);
        c->setObjectName(t.nazwa);
        c->setChecked(t.rodzaj == TRodzaj_szczegolow::lektury);
        l->addWidget(c);
        pola.push_back(c);
    }
    auto* przyciski = new QDialogButtonBox(&okno);
    przyciski->addButton("Utwórz", QDialogButtonBox::AcceptRole)->setObjectName("b_utworz");
    przyciski->addButton("Anuluj", QDialogButtonBox::RejectRole)->setObjectName("b_anuluj");
    QObject::connect(przyciski, &QDialogButtonBox::accepted, &okno, &QDialog::accept);
    QObject::connect(przyciski, &QDialogButtonBox::rejected, &okno, &QDialog::reject);
    l->addWidget(przyciski);
    // Nothing returned means the keeper gave up, be it by "Anuluj" or by closing the dialog. An
    // empty vector is a different answer: accepted with no list ticked, and the creation goes on.
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<TRodzaj_szczegolow> wybrane;
    for (const TTabela_szczegolow& t : tabele_szczegolow())
        if (pola[std::size_t(t.rodzaj)]->isChecked())
            wybrane.push_back(t.rodzaj);
    return wybrane;
}

QLineEdit* pole_tylko_do_odczytu(QWidget* rodzic, const char* nazwa) {
    auto* e = new QLineEdit(rodzic);
    e->setObjectName(nazwa);
    e->setReadOnly(true);
    return e;
}

// The editor's description, when it is a stored one.
std::optional<int> opis_edytora(TModulDanych& modul) {
    // A row being inserted is not stored yet and does not count, nor does a missing current row or
    // a null key. A stored row being edited does count.
    Table& opis = modul.ZT_ects_opis;
    if (!opis.active() || opis.state() == DataSetState::Insert || opis.recNo() < 0 ||
        opis.field("id_opisu").isNull())
        return std::nullopt;
    return opis.field("id_opisu").asInteger();
}

std::optional<long long> jezyk_edytora(TModulDanych& modul) {
    // Unlike opis_edytora this accepts a row being inserted, so the menu can name the right
    // language for a new description while the missing id keeps the creation disabled.
    Table& opis = modul.ZT_ects_opis;
    if (!opis.active() || opis.recNo() < 0 || opis.field("id_jez").isNull())
        return std::nullopt;
    return opis.field("id_jez").asInteger();
}

} // namespace

// Hears the editor's moves, reads and state changes, not its typing.
class TForma_druga_wersja::Sluchacz : public platform::db::DataLink {
public:
    explicit Sluchacz(TForma_druga_wersja& okno) : okno_(okno) {}
    void stateChanged() override { okno_.zaplanuj(); }
    void dataChanged(platform::db::Field* pole) override {
        // A given field means a change to that field alone; only a null one, for the record as a
        // whole, calls for another read.
        if (!pole)
            okno_.zaplanuj();
    }
    void rowMoved() override { okno_.zaplanuj(); }
    // Only the menu depends on read-only state; the version on show stays the same, so nothing is
    // read.
    void readOnlyChanged() override { okno_.ustaw_menu(); }

private:
    TForma_druga_wersja& okno_;
};

TForma_druga_wersja::TForma_druga_wersja(TForma_glowna& okno, QMenu& menu, TModulDanych& modul)
    // Kept above the catalogue window, which a click in it would raise.
    : QWidget(&okno, Qt::Tool)
    , okno_(okno)
    , modul_(modul) {
    setObjectName("Forma_druga_wersja");
    // Without this the window would count among those whose closing decides whether the
    // application quits.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The texts given to both actions here are provisional: ustaw_menu at the end of the
    // constructor replaces them to suit the current description.
    Pokaz1 = menu.addAction(wersja(true));
    Pokaz1->setObjectName("Pokaz1");
    Pokaz1->setCheckable(true);
    Pokaz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    Utworz1 = menu.addAction("Utwórz " + wersje(true) + "...");
    Utworz1->setObjectName("Utworz1");
    Utworz1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
    // The keys work in this window too.
    addAction(Pokaz1);
    addAction(Utworz1);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l_naglowek = new QLabel(this);
    l_naglowek->setObjectName("l_naglowek");
    l_naglowek->setWordWrap(true);
    QFont pogrubiona = l_naglowek->font();
    pogrubiona.setBold(true);
    l_naglowek->setFont(pogrubiona);
    l->addWidget(l_naglowek);
    b_utworz = new QPushButton(this);
    b_utworz->setObjectName("b_utworz");
    b_utworz->hide();
    l->addWidget(b_utworz, 0, Qt::AlignLeft);
    strony = new QTabWidget(this);
    strony->setObjectName("strony");
    l->addWidget(strony, 1);
    buduj_strony();
    // showEvent takes this width when it decides on which side of the editor the window fits.
    resize(TForma_glowna::szerokosc_edytora + 20, okno.height());

    // Bound to triggered, not toggled: showEvent and hideEvent call setChecked to keep the tick
    // true to the window, and with toggled that would run Pokaz1Click again and flip the window
    // back.
    onAction(Pokaz1, &QAction::triggered, this, [this] { Pokaz1Click(); });
    onAction(Utworz1, &QAction::triggered, this, [this] { Utworz1Click(); });
    onAction(b_utworz, &QPushButton::clicked, this, [this] { Utworz1Click(); });
    // Page for page, whichever of the two the keeper turns.
    connect(okno.PageControl1, &QTabWidget::currentChanged, strony, &QTabWidget::setCurrentIndex);
    // The two connections do not chase each other, because currentChanged comes only when the
    // index really changes: page 2 chosen here sets page 2 there, and the answering call finds
    // page 2 already current. Pages are matched by index alone, so buduj_strony must add them in
    // the editor's order.
    connect(strony, &QTabWidget::currentChanged, okno.PageControl1, &QTabWidget::setCurrentIndex);
    wybierz_listy = [this](const TDrugi_jezyk& j) { return zapytaj_o_listy(this, j); };

    okno.installEventFilter(this);
    // Attached once the actions and widgets exist, since its callbacks lead to ustaw_menu, which
    // uses Pokaz1, Utworz1 and b_utworz.
    sluchacz_ = std::make_unique<Sluchacz>(*this);
    sluchacz_->setDataSource(&modul.DS_ZT_ects_opis);
    ustaw_menu();
}

// Defined here, where Sluchacz is a complete type, as the unique_ptr to it needs for deletion; the
// header only declares the class.
TForma_druga_wersja::~TForma_druga_wersja() = default;

void TForma_druga_wersja::buduj_strony() {
    auto strona = [this](const char* tytul) {
        // Made without a parent: addTab passes it to the tab widget, which owns it from then on.
        auto* s = new QWidget;
        strony->addTab(s, u(tytul));
        return s;
    };
    QWidget* ogolna = strona("Inf. ogólne");
    auto* f = new QFormLayout(ogolna);
    auto wiersz = [&](const char* etykieta, const char* nazwa) {
        QLineEdit* e = pole_tylko_do_odczytu(ogolna, nazwa);
        f->addRow(u(etykieta), e);
        return e;
    };
    w_instytut = wiersz("Instytut", "w_instytut");
    w_jezyk = wiersz("Wersja językowa", "w_jezyk");
    w_nazwa = wiersz("Nazwa przedmiotu", "w_nazwa");
    w_typ = wiersz("Typ przedmiotu", "w_typ");
    w_poziom = wiersz("Poziom", "w_poziom");
    w_punkty = wiersz("Punkty za formę", "w_punkty");
    w_punkty_calosc = wiersz("Punkty za przedmiot", "w_punkty_calosc");
    w_kod = wiersz("Kod przedmiotu", "w_kod");
    w_sem = wiersz("Semestr studiów", "w_sem");
    w_semestr = wiersz("Semestr", "w_semestr");
    w_wykladowca = wiersz("Wykładowca", "w_wykladowca");
    w_forma = wiersz("Forma prowadzenia zajęć", "w_forma");
    w_archiwalny = new QCheckBox("Pozycja archiwalna", ogolna);
    w_archiwalny->setObjectName("w_archiwalny");
    // A check box has no read-only mode as the line edits have, so it is disabled to keep clicks
    // from changing it.
    w_archiwalny->setEnabled(false);
    f->addRow(w_archiwalny);

    // Sized beforehand because the lists are created in page order but stored by kind. pokaz goes
    // through every kind in tabele_szczegolow() and uses its pointer unchecked, so each kind must
    // get a list below.
    w_listy.resize(tabele_szczegolow().size());
    auto lista = [&](QWidget* s, QVBoxLayout* uklad, TRodzaj_szczegolow rodzaj, int rozciagnij) {
        auto* g = new QGroupBox(u(nazwy_list[std::size_t(rodzaj)]), s);
        auto* w = new QListWidget(g);
        w->setObjectName(QString("w_") + tabela_szczegolow(rodzaj).nazwa);
        (new QVBoxLayout(g))->addWidget(w);
        uklad->addWidget(g, rozciagnij);
        w_listy[std::size_t(rodzaj)] = w;
    };
    // The lists on the editor's pages, in its order.
    QWidget* organizacyjna = strona("Inf. organizacyjne");
    auto* o = new QVBoxLayout(organizacyjna);
    // The last argument is the stretch factor: with 1, 2 and 1 the prerequisites get about half of
    // the spare height.
    lista(organizacyjna, o, TRodzaj_szczegolow::formy_zaliczenia, 1);
    lista(organizacyjna, o, TRodzaj_szczegolow::wymagania, 2);
    lista(organizacyjna, o, TRodzaj_szczegolow::jezyki, 1);

    QWidget* cele = strona("Cele / Treści");
    auto* c = new QVBoxLayout(cele);
    auto memo = [&](const char* tytul, const char* nazwa, int rozciagnij) {
        auto* g = new QGroupBox(u(tytul), cele);
        auto* m = new QPlainTextEdit(g);
        m->setObjectName(nazwa);
        m->setReadOnly(true);
        (new QVBoxLayout(g))->addWidget(m);
        c->addWidget(g, rozciagnij);
        return m;
    };
    w_cele = memo("Cele nauczania", "w_cele", 1);
    w_tresci = memo("Treści nauczania", "w_tresci", 2);

    QWidget* dodatkowa = strona("Inf. dodatkowe");
    auto* d = new QVBoxLayout(dodatkowa);
    lista(dodatkowa, d, TRodzaj_szczegolow::lektury, 2);
    lista(dodatkowa, d, TRodzaj_szczegolow::dodatkowe, 1);
}

void TForma_druga_wersja::ustaw_menu() {
    std::optional<TDrugi_jezyk> drugi = drugi_jezyk(modul_, jezyk_edytora(modul_));
    // Without a second language the flag falls back to English, which only words the disabled
    // "Utwórz" item; Pokaz1 gets a neutral text instead.
    const bool angielska = !drugi || drugi->angielski;
    Pokaz1->setText(drugi ? wersja(angielska) : u("Druga wersja językowa"));
    Utworz1->setText("Utwórz " + wersje(angielska) + "...");
    // As every change of a description: not of one outside the keeper's
    // institutes, which the editor shows read-only. Nor where the window
    // shows that there is a version; elsewhere storing it tells.
    const std::optional<int> opis = opis_edytora(modul_);
    // With description 7 in the editor and z_wersja_ at 7, a visible window disables the item.
    // After a move to 8, z_wersja_ is still 7 until the delayed read, so the item is enabled
    // meanwhile if the other conditions hold. In a hidden window z_wersja_ is not considered.
    Utworz1->setEnabled(drugi && opis && !modul_.DS_ZT_ects_opis.readOnly() &&
                        !(isVisible() && z_wersja_ == opis));
    b_utworz->setText("Utwórz " + wersje(angielska));
    // The button shares the item's state, but whether it is seen at all is up to pokaz.
    b_utworz->setEnabled(Utworz1->isEnabled());
    setWindowTitle(Pokaz1->text());
}

void TForma_druga_wersja::zaplanuj() {
    // Done even when the window is hidden, because the menu and its shortcuts must suit the new
    // description. The read itself can wait: showEvent does it when the window opens.
    ustaw_menu();
    if (!isVisible() || zaplanowane_)
        return;
    // Once the move is over, whatever it took: a read that fails here must
    // not undo the editor's move. Moves in quick succession read once.
    zaplanowane_ = true;
    // With this as the context object, the call is dropped if the window is destroyed before the
    // event loop gets to it.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the read, so that an event arriving during odswiez, or an exception out
        // of it, does not block later reads.
        zaplanowane_ = false;
        odswiez();
    });
}

void TForma_druga_wersja::odswiez() {
    // Forgotten before any of the early returns, so an id from the previous description cannot
    // outlive it; it is set again only after a read that found a version.
    z_wersja_.reset();
    ustaw_menu();
    if (!isVisible())
        return;
    Table& opis = modul_.ZT_ects_opis;
    // Tested before opis_edytora, which returns nothing both for a new description and for none,
    // so that each case gets its own message.
    if (opis.active() && opis.state() == DataSetState::Insert)
        return pokaz(nullptr, u("Nowy opis: jego druga wersja pokaże się, gdy go zapiszesz."),
                     false);
    std::optional<int> id = opis_edytora(modul_);
    if (!id)
        return pokaz(nullptr, u("Brak opisu."), false);
    std::optional<TDrugi_jezyk> drugi = drugi_jezyk(modul_, jezyk_edytora(modul_));
    if (!drugi)
        return pokaz(nullptr,
                     u("Drugą wersję mają tylko opisy w wersji polskiej i angielskiej."), false);
    if (opis.field("kod_przedmiotu").asText().empty())
        return pokaz(nullptr,
                     u("Opis nie ma kodu przedmiotu, a po nim rozpoznaje się jego drugą "
                       "wersję językową."),
                     false);
    std::optional<TDruga_wersja> w;
    // A failed read becomes the heading and leaves all fields empty, so the window never shows the
    // previous description's version beside the current one.
    try {
        w = czytaj_druga_wersje(modul_, *id, drugi->id_jez);
    } catch (const std::exception& blad) {
        return pokaz(nullptr,
                     "Nie udało się odczytać " + wersji(drugi->angielski) + ": " +
                         fromUtf8(platform::db::messageOf(blad)),
                     false);
    }
    // The only outcome that shows the button. It can still be disabled, for instance when the
    // description is read-only.
    if (!w)
        return pokaz(nullptr, "Brak " + wersji(drugi->angielski) + " tego opisu.", true);
    // The menu was set above with z_wersja_ empty; now that a version is known to exist it must be
    // set again, which disables the creation.
    z_wersja_ = id;
    ustaw_menu();
    const QString nazwa_wersji = fromUtf8(w->pole("nazwa"));
    pokaz(&*w,
          wersja(drugi->angielski) + ": " +
              (nazwa_wersji.isEmpty() ? u("bez nazwy") : "„" + nazwa_wersji + "”") + " (" +
              fromUtf8(w->pole("kod_przedmiotu")) + ")",
          false);
}

void TForma_druga_wersja::pokaz(const TDruga_wersja* w, const QString& naglowek,
                                bool do_utworzenia) {
    l_naglowek->setText(naglowek);
    b_utworz->setVisible(do_utworzenia);
    // With no version every value comes out as empty text, and nazwa returns nothing for an empty
    // id, so the same assignments below also clear the window.
    auto p = [w](const char* k) { return w ? w->pole(k) : std::string(); };
    auto t = [&](const char* k) { return fromUtf8(p(k)); };
    TModulDanych& m = modul_;
    // Looked up before the other fields because the choice between the columns forma_a and forma
    // below goes by this name.
    const QString jezyk = nazwa(m.ZT_jezyki, "id_jez", {"jezyk"}, p("id_jez"));
    w_instytut->setText(nazwa(m.ZT_jednostki, "id_j", {"nazwa"}, p("id_instytutu")));
    w_jezyk->setText(jezyk);
    w_nazwa->setText(t("nazwa"));
    w_typ->setText(t("typ_przedmiotu"));
    w_poziom->setText(t("poziom"));
    w_punkty->setText(t("punkty"));
    w_punkty_calosc->setText(fromUtf8(platform::db::shownNumber(p("punkty_za_przedmiot"))));
    w_kod->setText(t("kod_przedmiotu"));
    w_sem->setText(t("sem"));
    const std::string lato_zima = p("lato_zima");
    // Anything but "0" or "1", a missing value included, leaves the field empty.
    w_semestr->setText(lato_zima == "0" ? "Letni" : lato_zima == "1" ? "Zimowy" : "");
    w_wykladowca->setText(nazwa(m.ZQ_kadra, "ID", {"nazwisko", "imie"}, p("wykladowca")));
    // In the version's own language, as the editor shows it.
    w_forma->setText(nazwa(m.ZT_ects_formy_zajec, "id",
                           {jezyk == "Angielski" ? "forma_a" : "forma"}, p("forma_zajec")));
    w_archiwalny->setChecked(p("archiwalny") == "1");
    w_cele->setPlainText(t("cele"));
    w_tresci->setPlainText(t("tresci"));
    for (const TTabela_szczegolow& s : tabele_szczegolow()) {
        QListWidget* lista = w_listy[std::size_t(s.rodzaj)];
        // Cleared before the test for a version, so rows of the previous description go even when
        // there is nothing to show.
        lista->clear();
        if (!w)
            continue;
        for (const platform::db::RowValues& r : w->szczegoly.at(std::size_t(s.rodzaj))) {
            auto* element = new QListWidgetItem(fromUtf8(r.at(0).value_or(std::string())), lista);
            if (s.rodzaj == TRodzaj_szczegolow::lektury) {
                // Taking the flag away stops the keeper from changing the tick, while
                // setCheckState still makes the box appear. The second column is read for
                // literature only, and a null there counts as unticked.
                element->setFlags(element->flags() & ~Qt::ItemIsUserCheckable);
                element->setCheckState(r.at(1) == "1" ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
}

void TForma_druga_wersja::Pokaz1Click() {
    // Goes by the window's real visibility, not by the action's tick, so Utworz1Click can call it
    // as well. Showing leads through showEvent to odswiez.
    setVisible(!isVisible());
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void TForma_druga_wersja::Utworz1Click() {
    TModulDanych& m = modul_;
    // Stored from what the editor shows: a change still being typed first.
    for (Table* tabela : m.tabele_opisu())
        tabela->checkBrowseMode();
    // Taken only after the loop above, since storing can turn a new description into one with an
    // id or change its language. The conditions of the menu item are tested afresh for the same
    // reason.
    std::optional<int> id = opis_edytora(m);
    std::optional<TDrugi_jezyk> drugi = drugi_jezyk(m, jezyk_edytora(m));
    if (!id || !drugi || m.DS_ZT_ects_opis.readOnly())
        return;
    // Giving up here creates nothing, but whatever the loop above stored stays stored.
    std::optional<std::vector<TRodzaj_szczegolow>> listy = wybierz_listy(*drugi);
    if (!listy)
        return;
    int nowy = 0;
    try {
        nowy = zapisz_druga_wersje(m, *id, drugi->id_jez, *listy);
    } catch (const std::exception& blad) {
        Application::instance()->showError(
            errorBoxText(fromUtf8(platform::db::messageOf(blad))) + "\n\n" +
            u("Nic nie zostało zapisane: ") + wersja(drugi->angielski).toLower() +
            u(" nie powstała."));
        return;
    }
    // The keeper goes on with the new version, its original beside it.
    const bool na_liscie = pokaz_na_liscie(m, nowy);
    if (!isVisible())
        Pokaz1Click();
    // If the list could not move to the new version, there may be no move to schedule a read, and
    // the window would go on saying that the version is missing.
    odswiez();
    if (!na_liscie)
        Application::instance()->messageBox(
            Application::instance()->title(),
            wersja(drugi->angielski) +
                u(" została zapisana, ale filtry listy jej nie pokazują (np. „Wer. jęz.”)."),
            Application::Icon::Information, Application::Buttons::Ok);
}

void TForma_druga_wersja::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Beside the catalogue window, right of it where the screen has
        // room, else over its list, up to the editor.
        if (!umieszczone_) {
            // Placed on the first showing only; later ones keep the position the keeper gave the
            // window.
            umieszczone_ = true;
            const QRect o = okno_.frameGeometry();
            const QRect ekran = okno_.screen() ? okno_.screen()->availableGeometry() : QRect();
            const int edytor = okno_.Panel_prawy->mapToGlobal(QPoint(0, 0)).x();
            // With the screen's right edge at 1919 and a width of 500, a frame ending at 1199
            // leaves room (1699), and the window starts at 1200. A frame ending at 1599 does not
            // (2099), so with the editor starting at 1100 the window goes to 600, but never left
            // of the screen's edge. An unknown screen counts as having room.
            const bool z_prawej = ekran.isNull() || o.right() + width() <= ekran.right();
            // Its frame is not known before it is shown: placed by its inside.
            setGeometry(z_prawej ? o.right() + 1 : std::max(ekran.left(), edytor - width()),
                        okno_.geometry().top(), width(), okno_.height());
        }
        zmiesc_na_ekranie(*this);
        // The signals carry only changes of page, so this catches up with an editor that was
        // already on another page when the window was built.
        strony->setCurrentIndex(okno_.PageControl1->currentIndex());
        Pokaz1->setChecked(true);
        // Qt already counts the widget as visible during its show event, which odswiez needs to
        // get past its own test. Errors are reported here because an exception must not leave a Qt
        // event handler.
        reportErrors([this] { odswiez(); });
    }
    QWidget::showEvent(event);
}

void TForma_druga_wersja::hideEvent(QHideEvent* event) {
    // A spontaneous hide comes from the window system, such as minimising, and keeps the tick. Any
    // other, including the window's own close button, clears it.
    if (!event->spontaneous())
        Pokaz1->setChecked(false);
    QWidget::hideEvent(event);
}

bool TForma_druga_wersja::eventFilter(QObject* watched, QEvent* event) {
    // Minimising the catalogue window is spontaneous and does not close this one. The event is
    // only observed: it goes on to the base class and then to the catalogue window.
    if (watched == &okno_ && event->type() == QEvent::Hide && !event->spontaneous())
        hide();
    return QWidget::eventFilter(watched, event);
}

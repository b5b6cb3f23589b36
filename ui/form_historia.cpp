/*
 * Shows the recorded changes of the description open in the editor and puts earlier values back
 * into it. The menu action checks that there can be a history, then has the one reused dialog read
 * and list it. Picking a change fills the field combo, and picking a field redraws the before and
 * after panes with the differing words marked. Row i of the list stands for zmiany_[i], so both
 * must be refilled together and in the same order. The naming functions turn table and column
 * names into captions, and restoring is left to functions that work on the data module.
 */
#include "ui/form_historia.h"

#include "data/liczebniki.h"
#include "data/modul_danych.h"
#include "platform/text/word_diff.h"
#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::ui::Application;
using platform::ui::fromUtf8;
using platform::ui::onAction;

namespace {

// Captions for the columns of ects_opis. A column with no entry here still appears, under its own
// name.
const std::pair<const char*, const char*> nazwy_pol[] = {
    {"id_instytutu", "Instytut"},
    {"id_jez", "Wersja językowa"},
    {"nazwa", "Nazwa przedmiotu"},
    {"kod_przedmiotu", "Kod przedmiotu"},
    {"typ_przedmiotu", "Typ przedmiotu"},
    {"poziom", "Poziom"},
    {"sem", "Semestr studiów"},
    {"punkty", "Punkty za formę"},
    {"punkty_za_przedmiot", "Punkty za przedmiot"},
    {"wykladowca", "Wykładowca"},
    {"cele", "Cele nauczania"},
    {"tresci", "Treści nauczania"},
    {"semestr", "Semestr"},
    {"lato_zima", "Semestr letni / zimowy"},
    {"forma_zajec", "Forma prowadzenia zajęć"},
    {"archiwalny", "Pozycja archiwalna"},
    {"podstawowa", "Podstaw."},
};

// Captions for the detail tables. One caption serves a whole table, so nazwa_pola gives it to
// nearly every column there.
const std::pair<const char*, const char*> nazwy_list[] = {
    {"ects_wyst_wymagan", "Wymagania wstępne"},      {"ects_wyst_form_zalicz", "Formy zaliczania"},
    {"ects_wyst_jezyka", "Języki wykładowe"},        {"ects_wyst_lektury", "Literatura"},
    {"ects_wyst_dodatkowe", "Informacje dodatkowe"},
};

// An insert reads differently for the description itself and for a row of its lists. A copy names
// its source, so zrodlo 12 gives "kopia z opisu 12", with "?" when the source is not recorded. An
// unknown kind is shown as stored.
QString rodzaj_zmiany(const TZmiana_opisu& z) {
    if (z.rodzaj == "insert")
        return z.tabela == "ects_opis" ? "nowy opis" : "dodanie";
    if (z.rodzaj == "update")
        return "zmiana";
    if (z.rodzaj == "delete")
        return "usunięcie";
    if (z.rodzaj == "copy")
        return "kopia z opisu " + (z.zrodlo ? QString::number(*z.zrodlo) : QString("?"));
    return fromUtf8(z.rodzaj);
}

// A missing value and a null one both become empty text, so the panes show them alike.
QString tekst(const platform::db::Value* v) { return v && *v ? fromUtf8(**v) : QString(); }

} // namespace

QString nazwa_pola(const std::string& tabela, const std::string& kolumna) {
    // The two named columns must be tested before the loop, which answers for any column once the
    // table matches: in ects_wyst_lektury, podstawowa gives "Podstaw." and any other column but
    // id_opisu gives "Literatura". A table without a caption falls through to the column captions
    // below.
    if (tabela != "ects_opis") {
        if (kolumna == "id_opisu")
            return "Opis";
        if (kolumna == "podstawowa")
            return "Podstaw.";
        for (const auto& [t, n] : nazwy_list)
            if (tabela == t)
                return QString::fromUtf8(n);
    }
    for (const auto& [k, n] : nazwy_pol)
        if (kolumna == k)
            return QString::fromUtf8(n);
    return fromUtf8(kolumna);
}

QString nazwa_zmiany(const TZmiana_opisu& z) {
    if (z.tabela != "ects_opis") {
        for (const auto& [t, n] : nazwy_list)
            if (z.tabela == t)
                return QString::fromUtf8(n);
        return fromUtf8(z.tabela);
    }
    // Only an update lists its fields: one that changed poziom and sem reads "Poziom, Semestr
    // studiów", in the order pola() gives them. Other kinds concern the description as a whole.
    if (z.rodzaj != "update")
        return "cały opis";
    QStringList pola;
    for (const std::string& p : z.pola())
        pola << nazwa_pola(z.tabela, p);
    return pola.join(", ");
}

// Builds one pane of the comparison. Both panes run the same diff, and each leaves out the parts
// that belong to the other side: where "3" was replaced by "4", the before pane has "3" struck
// through on red and the after pane has "4" on green.
QString roznice_html(const std::string& przed, const std::string& po, bool strona_po) {
    using Kind = platform::text::DiffPart::Kind;
    // Without pre-wrap, HTML would fold the line breaks and repeated spaces of the stored texts.
    QString html = "<div style='white-space: pre-wrap'>";
    for (const auto& czesc : platform::text::wordDiff(przed, po)) {
        // Escaped before the spans are put round it, so that a "<" in a description is shown as
        // typed and not read as markup.
        const QString t = fromUtf8(czesc.text).toHtmlEscaped();
        if (czesc.kind == Kind::Same)
            html += t;
        else if (czesc.kind == Kind::Removed && !strona_po)
            html += "<span style='background-color:#f6c0c0; text-decoration:line-through'>" + t +
                    "</span>";
        else if (czesc.kind == Kind::Added && strona_po)
            html += "<span style='background-color:#bfe8bf'>" + t + "</span>";
    }
    return html + "</div>";
}

void pokaz_stan_historii(QLabel& znak, std::optional<bool> historia_wlaczona) {
    // An optional without a value also differs from false, so the mark is added only when history
    // is known to be off, not while that is still undecided.
    if (historia_wlaczona != false || znak.isHidden())
        return;
    // Appends to whatever the label holds, so the label's text and tooltip must be set anew before
    // each call, or the suffix would pile up.
    znak.setText(znak.text() + ", bez historii");
    znak.setToolTip(znak.toolTip() +
                    "\nHistoria zmian opisów jest wyłączona: katalog nie ma tabeli "
                    "ects_opis_historia albo konto programu nie może jej czytać. "
                    "Administrator włącza ją skryptem scripts/add_history.sh.");
    // The width is fixed, so it must follow the longer text; uloz_pasek_menu then places the marks
    // by it.
    znak.setFixedWidth(znak.sizeHint().width());
}

TForma_historia::TForma_historia(QWidget* rodzic, TModulDanych& modul)
    : QDialog(rodzic)
    , modul_(modul) {
    setObjectName("Forma_historia");
    setWindowTitle("Historia zmian opisu");
    // The editor waits while it is open: what it restores goes to the
    // description it was opened for.
    setWindowModality(Qt::WindowModal);
    resize(760, 560);

    l_opis = new QLabel(this);
    l_opis->setObjectName("l_opis");

    lista_zmian = new QTreeWidget(this);
    lista_zmian->setObjectName("lista_zmian");
    lista_zmian->setHeaderLabels({"Kiedy", "Kto", "Co", "Rodzaj"});
    lista_zmian->setRootIsDecorated(false);
    lista_zmian->setUniformRowHeights(true);
    lista_zmian->header()->resizeSection(0, 170);
    lista_zmian->header()->resizeSection(1, 90);
    lista_zmian->header()->resizeSection(2, 300);

    combo_pole = new QComboBox(this);
    combo_pole->setObjectName("combo_pole");
    m_przed = new QTextEdit(this);
    m_przed->setObjectName("m_przed");
    m_przed->setReadOnly(true);
    m_po = new QTextEdit(this);
    m_po->setObjectName("m_po");
    m_po->setReadOnly(true);

    b_przywroc = new QPushButton("Przywróć", this);
    b_przywroc->setObjectName("b_przywroc");
    b_przywroc->setToolTip("Wstawia do edytora wartość sprzed wybranej zmiany (pole albo wiersz "
                           "listy); zapisuje się ją jak każdą zmianę");
    b_przywroc_opis = new QPushButton("Przywróć cały opis", this);
    b_przywroc_opis->setObjectName("b_przywroc_opis");
    b_przywroc_opis->setToolTip("Wstawia do edytora wszystkie pola opisu takie, jakie były przed "
                                "wybraną zmianą");
    b_zamknij = new QPushButton("Zamknij", this);
    b_zamknij->setObjectName("b_zamknij");

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(l_opis);
    auto* podzial = new QSplitter(Qt::Vertical, this);
    podzial->addWidget(lista_zmian);
    auto* dol = new QWidget(podzial);
    auto* uklad_dolu = new QVBoxLayout(dol);
    uklad_dolu->setContentsMargins(0, 0, 0, 0);
    auto* wiersz_pola = new QHBoxLayout;
    wiersz_pola->addWidget(new QLabel("Pole", dol));
    wiersz_pola->addWidget(combo_pole, 1);
    uklad_dolu->addLayout(wiersz_pola);
    auto* strony = new QHBoxLayout;
    for (auto [napis, pole] : {std::pair{"Przed zmianą", m_przed}, {"Po zmianie", m_po}}) {
        auto* kolumna = new QVBoxLayout;
        kolumna->addWidget(new QLabel(napis, dol));
        kolumna->addWidget(pole);
        strony->addLayout(kolumna);
    }
    uklad_dolu->addLayout(strony, 1);
    podzial->addWidget(dol);
    uklad->addWidget(podzial, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(b_przywroc);
    przyciski->addWidget(b_przywroc_opis);
    przyciski->addStretch();
    przyciski->addWidget(b_zamknij);
    uklad->addLayout(przyciski);

    // Connected once every widget exists, because the handlers use the combo, the panes and the
    // buttons together.
    onAction(lista_zmian, &QTreeWidget::currentItemChanged, this, [this] { lista_zmianChange(); });
    onAction(combo_pole, &QComboBox::currentIndexChanged, this, [this] { combo_poleChange(); });
    onAction(b_przywroc, &QPushButton::clicked, this, [this] { b_przywrocClick(); });
    onAction(b_przywroc_opis, &QPushButton::clicked, this, [this] { b_przywroc_opisClick(); });
    connect(b_zamknij, &QPushButton::clicked, this, &QDialog::close);
}

// Needs an active table standing on a stored description, which Historia1Click checks first. The
// history is read again at each opening, so changes saved since the last one are included.
void TForma_historia::pokaz_historie() {
    platform::db::Table& opis = modul_.ZT_ects_opis;
    const long long id = opis.field("id_opisu").asInteger();
    zmiany_ = czytaj_historie(modul_.Connection_www, id);
    // The Polish noun changes its ending with the number, hence three forms.
    const TForma_liczby forma = forma_liczby((long long)zmiany_.size());
    l_opis->setText("„" + fromUtf8(opis.field("nazwa").asText()) + "” (" + QString::number(id) +
                    "): " + QString::number(zmiany_.size()) +
                    (forma == TForma_liczby::jeden   ? " zmiana"
                     : forma == TForma_liczby::kilka ? " zmiany"
                                                     : " zmian") +
                    (modul_.DS_ZT_ects_opis.readOnly() ? " (tylko do odczytu)" : ""));
    lista_zmian->clear();
    // Nineteen characters hold a date, a separator and a time to the second (10 + 1 + 8), so
    // fractions and a zone after them are dropped. A shorter text is kept whole.
    for (const TZmiana_opisu& z : zmiany_)
        lista_zmian->addTopLevelItem(
            new QTreeWidgetItem({fromUtf8(z.kiedy.substr(0, 19)), fromUtf8(z.login),
                                 nazwa_zmiany(z), rodzaj_zmiany(z)}));
    // Making the first row current runs lista_zmianChange through its signal. An empty list may
    // send none, so the direct call clears the combo and the panes and disables the restore
    // buttons.
    if (lista_zmian->topLevelItemCount() > 0)
        lista_zmian->setCurrentItem(lista_zmian->topLevelItem(0));
    else
        lista_zmianChange();
}

// Null when no row is current. The pointer leads into zmiany_ and is good only until
// pokaz_historie replaces that vector. The upper bound matters while the vector is already new and
// the list still old.
const TZmiana_opisu* TForma_historia::wybrana() const {
    const int i = lista_zmian->indexOfTopLevelItem(lista_zmian->currentItem());
    return i >= 0 && std::size_t(i) < zmiany_.size() ? &zmiany_[std::size_t(i)] : nullptr;
}

void TForma_historia::lista_zmianChange() {
    const TZmiana_opisu* z = wybrana();
    // Clearing and filling the combo moves its current index, which would redraw the panes for a
    // half-built list. With the signals held back, the call at the end redraws them once.
    combo_pole->blockSignals(true);
    combo_pole->clear();
    // Each entry shows the caption but carries the column name as its data, which the panes and
    // the restore read back. The key id_opisu is left out.
    if (z)
        for (const std::string& p : z->pola())
            if (p != "id_opisu")
                combo_pole->addItem(nazwa_pola(z->tabela, p), fromUtf8(p));
    combo_pole->blockSignals(false);
    // Another institute's description is shown, not changed: nothing to put back into it.
    const bool tylko_odczyt = modul_.DS_ZT_ects_opis.readOnly();
    // A change without old values, such as an addition, has nothing to put back. Restoring the
    // whole description needs only a chosen change, since it works from the full history and a
    // position in it.
    b_przywroc->setEnabled(!tylko_odczyt && z && !z->stare.empty());
    b_przywroc_opis->setEnabled(!tylko_odczyt && z != nullptr);
    combo_poleChange();
}

void TForma_historia::combo_poleChange() {
    const TZmiana_opisu* z = wybrana();
    const std::string pole = combo_pole->currentData().toString().toStdString();
    // The column name is empty when the combo has no entries, as for a change with no field to
    // show.
    if (!z || pole.empty()) {
        m_przed->clear();
        m_po->clear();
        return;
    }
    const std::string przed = tekst(TZmiana_opisu::wartosc(z->stare, pole)).toStdString(),
                      po = tekst(TZmiana_opisu::wartosc(z->nowe, pole)).toStdString();
    m_przed->setHtml(roznice_html(przed, po, false));
    m_po->setHtml(roznice_html(przed, po, true));
}

void TForma_historia::b_przywrocClick() {
    const TZmiana_opisu* z = wybrana();
    if (!z)
        return;
    // For the description itself only the field chosen in the combo goes back; for a detail list
    // the whole row does, whatever the combo shows.
    if (z->tabela == "ects_opis")
        przywroc_pole(modul_, *z, combo_pole->currentData().toString().toStdString());
    else
        przywroc_wiersz(modul_, *z);
    // Reached only if the restore returned normally; an exception leaves the window open on the
    // same change.
    close();
}

void TForma_historia::b_przywroc_opisClick() {
    const int i = lista_zmian->indexOfTopLevelItem(lista_zmian->currentItem());
    if (i < 0)
        return;
    przywroc_opis(modul_, zmiany_, std::size_t(i));
    close();
}

THistoria_menu::THistoria_menu(QWidget& okno, QMenuBar& pasek, TModulDanych& modul)
    : QObject(&okno)
    , okno_(okno)
    , modul_(modul) {
    setObjectName("Historia");
    Historia1 = pasek.addAction("&Historia...");
    Historia1->setObjectName("Historia1");
    Historia1->setShortcut(QKeySequence("Ctrl+H"));
    // Added to the window as well as to the bar, so that the shortcut belongs to the window too.
    okno.addAction(Historia1);
    onAction(Historia1, &QAction::triggered, this, [this] { Historia1Click(); });
}

void THistoria_menu::Historia1Click() {
    platform::db::Table& opis = modul_.ZT_ects_opis;
    QString powod;
    // An undecided state does not stop the opening, only a known false. Below, active() is tested
    // before the state and the row count, and a description still being inserted is refused
    // because its history is looked up by its stored id.
    if (modul_.historia_wlaczona == false)
        powod = "Historia zmian opisów nie jest prowadzona w tym katalogu.";
    else if (!opis.active() || opis.state() == platform::db::DataSetState::Insert ||
             opis.recordCount() == 0)
        powod = "Nowy opis nie ma jeszcze historii - najpierw go zapisz.";
    if (!powod.isEmpty()) {
        Application::instance()->messageBox(Application::instance()->title(), powod,
                                            Application::Icon::Information,
                                            Application::Buttons::Ok);
        return;
    }
    // Made at first use and kept, since closing the dialog only hides it. Its parent window owns
    // it.
    if (!Forma_historia)
        Forma_historia = new TForma_historia(&okno_, modul_);
    // Filled before it is shown, so the previous description's changes are never seen. show()
    // returns at once; the window modality set in the constructor is what holds the editor back.
    Forma_historia->pokaz_historie();
    Forma_historia->show();
    Forma_historia->raise();
}

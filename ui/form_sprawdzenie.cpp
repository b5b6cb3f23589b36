/*
 * Checks the descriptions that the catalogue's current filters select and shows the findings in a
 * window, from which the user can go to a description or save the result as CSV or PDF. The menu
 * object creates that window at first use and runs sprawdz(), which puts the result into wynik_;
 * the list model reads it there through a pointer, and both exports are made from it too. Data
 * links on four data sources start a new check after a row is stored while the window is visible.
 * The result has to be in place before the model rebuilds its lines, since these are only indexes
 * into it.
 */
#include "ui/form_sprawdzenie.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "platform/db/data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"
#include "ui/pomocnicze/niezapisane_zmiany.h"
#include "ui/wydruk.h"

#include <QAbstractListModel>
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using platform::db::DataSetState;
using platform::db::DataSource;
using platform::ui::Application;
using platform::ui::fromUtf8;
using platform::ui::onAction;

// Hears a description or a detail row stored: the row is ended for a post
// and its data source is back to browsing.
class TForma_sprawdzenia::Nasluch : public platform::db::DataLink {
public:
    Nasluch(DataSource& zrodlo, std::function<void()> zapisany) : zapisany_(std::move(zapisany)) {
        setDataSource(&zrodlo);
    }
    void rowEnding() override { konczony_ = true; }
    // A return to Browse alone does not prove that a row was stored, so it counts only after
    // rowEnding(). The flag is cleared before the callback, so one ended row is reported once even
    // if the callback changes the state again.
    void stateChanged() override {
        if (konczony_ && dataSource()->state() == DataSetState::Browse) {
            konczony_ = false;
            zapisany_();
        }
    }

private:
    std::function<void()> zapisany_;
    bool konczony_ = false;
};

namespace {

// With the name Fizyka and the code F1 this gives „Fizyka” (F1); with an empty code, only the
// quoted name.
QString nazwa_opisu(const TUwagi_opisu& opis) {
    QString nazwa = "„" + fromUtf8(opis.nazwa) + "”";
    return opis.kod_przedmiotu.empty() ? nazwa : nazwa + " (" + fromUtf8(opis.kod_przedmiotu) + ")";
}

} // namespace

// The lines of a result: each description's line (in bold), then its
// findings, indented; every line knows its description's key.
class TForma_sprawdzenia::Model_uwag : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Flattens the result into lines. Two descriptions with two findings and none give {0,-1},
    // {0,0}, {0,1}, {1,-1}. Only the address of the result is kept, so the caller's object must
    // outlive its use here, and a changed result needs another call.
    void pokaz(const TWynik_sprawdzenia& wynik) {
        beginResetModel();
        wynik_ = &wynik;
        wiersze_.clear();
        for (std::size_t o = 0; o < wynik.opisy.size(); ++o) {
            wiersze_.push_back({int(o), -1});
            for (std::size_t u = 0; u < wynik.opisy[o].uwagi.size(); ++u)
                wiersze_.push_back({int(o), int(u)});
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& rodzic) const override {
        // A flat list: only the invisible root has rows, no line has children.
        return rodzic.isValid() ? 0 : int(wiersze_.size());
    }
    QVariant data(const QModelIndex& i, int rola) const override {
        if (!i.isValid() || i.row() >= int(wiersze_.size()))
            return {};
        const auto [o, u] = wiersze_[std::size_t(i.row())];
        const TUwagi_opisu& opis = wynik_->opisy[std::size_t(o)];
        switch (rola) {
        case Qt::DisplayRole:
            return u < 0 ? nazwa_opisu(opis) : "    " + fromUtf8(opis.uwagi[std::size_t(u)].tekst);
        case Qt::FontRole:
            if (u < 0) {
                QFont pogrubiona;
                pogrubiona.setBold(true);
                return pogrubiona;
            }
            return {};
        case Qt::UserRole:
            // The same key for the description's line and for its findings, so activating either
            // leads to the same description.
            return opis.id_opisu;
        default:
            return {};
        }
    }

private:
    // Not owned. Null until the first pokaz(), which data() never notices, because there are no
    // lines before it either.
    const TWynik_sprawdzenia* wynik_ = nullptr;
    // Per line: its description, and its finding (-1: the description's line).
    std::vector<std::pair<int, int>> wiersze_;
};

// The catalogue window is the parent, so it owns this one and idz_do_opisu() can reach it;
// Qt::Window still makes this a window of its own.
TForma_sprawdzenia::TForma_sprawdzenia(QWidget& okno, TModulDanych& modul,
                                       std::function<TFiltry_listy()> filtry)
    : QWidget(&okno, Qt::Window)
    , modul_(modul)
    , filtry_(std::move(filtry)) {
    setObjectName("Forma_sprawdzenia");
    setWindowTitle("Sprawdzenie listy opisów");
    resize(560, 420);

    l_podsumowanie = new QLabel(this);
    l_podsumowanie->setObjectName("l_podsumowanie");
    l_podsumowanie->setWordWrap(true);
    lista_uwag = new QListView(this);
    lista_uwag->setObjectName("lista_uwag");
    lista_uwag->setUniformItemSizes(true);
    lista_uwag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new Model_uwag(lista_uwag);
    lista_uwag->setModel(model_);
    b_sprawdz = new QPushButton("Sprawdź ponownie", this);
    b_sprawdz->setObjectName("b_sprawdz");
    b_zapisz_pdf = new QPushButton("Zapisz PDF...", this);
    b_zapisz_pdf->setObjectName("b_zapisz_pdf");
    b_zapisz_csv = new QPushButton("Zapisz CSV...", this);
    b_zapisz_csv->setObjectName("b_zapisz_csv");
    b_zamknij = new QPushButton("Zamknij", this);
    b_zamknij->setObjectName("b_zamknij");

    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(b_sprawdz);
    przyciski->addStretch(1);
    przyciski->addWidget(b_zapisz_pdf);
    przyciski->addWidget(b_zapisz_csv);
    przyciski->addWidget(b_zamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(l_podsumowanie);
    uklad->addWidget(lista_uwag, 1);
    uklad->addLayout(przyciski);

    // Called through the member at each click, so a function assigned later takes its place. An
    // empty path means the user cancelled, and nothing is saved.
    wybierz_plik = [this](const QString& tytul, const QString& filtr) {
        return QFileDialog::getSaveFileName(this, tytul, QDir::currentPath(), filtr);
    };
    onAction(b_sprawdz, &QPushButton::clicked, this, [this] { sprawdz(); });
    onAction(b_zamknij, &QPushButton::clicked, this, [this] { close(); });
    onAction(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
             [this] { close(); });
    // The file the user picks, given the suffix when he typed none.
    auto zapis = [this](QPushButton* przycisk, const QString& rodzaj,
                        void (TForma_sprawdzenia::*zapisz)(const QString&)) {
        // For "CSV" the filter reads "CSV (*.csv)"; a typed "lista" becomes "lista.csv", while
        // "lista.txt" stays as it is.
        onAction(przycisk, &QPushButton::clicked, this, [this, rodzaj, zapisz] {
            QString sciezka =
                wybierz_plik("Zapisz " + rodzaj, rodzaj + " (*." + rodzaj.toLower() + ")");
            if (!sciezka.isEmpty() && QFileInfo(sciezka).suffix().isEmpty())
                sciezka += "." + rodzaj.toLower();
            if (!sciezka.isEmpty())
                (this->*zapisz)(sciezka);
        });
    };
    zapis(b_zapisz_csv, "CSV", &TForma_sprawdzenia::zapisz_csv);
    zapis(b_zapisz_pdf, "PDF", &TForma_sprawdzenia::zapisz_pdf);
    // A double click, or Enter, on a line.
    onAction(lista_uwag, &QListView::activated, this,
             [this](const QModelIndex& wiersz) { idz_do_opisu(wiersz); });

    for (DataSource* zrodlo : {&modul.DS_ZT_ects_opis, &modul.DS_ZT_ects_wyst_lektury,
                               &modul.DS_ZT_ects_wyst_form_zalicz, &modul.DS_ZT_ects_wyst__jezyka})
        nasluchy_.push_back(std::make_unique<Nasluch>(*zrodlo, [this] { po_zapisie(); }));
}

// Defined here, where Nasluch is a complete type, because destroying the links held in nasluchy_
// needs its definition.
TForma_sprawdzenia::~TForma_sprawdzenia() = default;

void TForma_sprawdzenia::po_zapisie() {
    // Several stores before the timer fires lead to one check. A hidden window needs none, as the
    // menu item runs the check before showing it.
    if (!isVisible() || zaplanowane_)
        return;
    // After the post the list is run again: the check waits for it.
    zaplanowane_ = true;
    // A zero timer fires once control is back in the event loop; with this window as its context
    // it is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        zaplanowane_ = false;
        // The timer's slot is called by Qt's event loop, which exceptions must not reach.
        platform::ui::reportErrors([this] { sprawdz(); });
    });
}

void TForma_sprawdzenia::sprawdz() {
    // The line the keeper stood on stays chosen when its description keeps it.
    const QModelIndex byl = lista_uwag->currentIndex();
    // Key and text are copied out now, because the new result replaces what the index refers to
    // and the model reset invalidates the index.
    const QVariant klucz = byl.data(Qt::UserRole);
    const QString tekst = byl.data().toString();
    // Nothing asks the model between the two: no event is handled there.
    wynik_ = sprawdz_liste(modul_, zakres_listy(modul_, filtry_()));
    model_->pokaz(wynik_);
    l_podsumowanie->setText(fromUtf8(podsumowanie(wynik_)));
    // No line was chosen, as at the first check, so there is none to restore.
    if (!klucz.isValid())
        return;
    for (int w = 0; w < model_->rowCount({}); ++w) {
        const QModelIndex i = model_->index(w);
        // All lines of one description share its key, so the text has to match as well. When the
        // finding is gone, no line is chosen.
        if (i.data(Qt::UserRole) == klucz && i.data().toString() == tekst) {
            lista_uwag->setCurrentIndex(i);
            break;
        }
    }
}

void TForma_sprawdzenia::idz_do_opisu(const QModelIndex& wiersz) {
    if (!wiersz.isValid())
        return;
    const int klucz = wiersz.data(Qt::UserRole).toInt();
    QWidget* okno = parentWidget();
    // Asked before locate() moves the query to another row; a refusal leaves the catalogue where
    // it is.
    if (!zapytaj_o_zmiany(okno->windowTitle(), modul_.tabele_opisu(), "Opis"))
        return;
    // The list may have been closed or filtered anew since the check, so a key found then can be
    // missing now.
    if (!modul_.ZQ_ects_opis.active() || !modul_.ZQ_ects_opis.locate("id_opisu", klucz)) {
        Application::instance()->messageBox(
            windowTitle(), "Tego opisu nie ma już na liście. Sprawdź listę ponownie.",
            Application::Icon::Information, Application::Buttons::Ok);
        return;
    }
    okno->raise();
}

void TForma_sprawdzenia::zapisz_csv(const QString& sciezka) {
    QSaveFile plik(sciezka);
    const std::string csv = csv_uwag(wynik_);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open, a short write or a failed commit leaves an earlier file untouched. The first failing
    // step skips the rest and throws with the file's error text.
    if (!plik.open(QIODevice::WriteOnly) ||
        plik.write(csv.data(), qint64(csv.size())) != qint64(csv.size()) || !plik.commit())
        throw std::runtime_error(
            ("Nie można zapisać pliku " + sciezka + ": " + plik.errorString()).toStdString());
}

// Built from the last result without checking again. Names and findings are escaped, so a "<" in
// them prints as a character instead of starting a tag.
QString TForma_sprawdzenia::html() const {
    QString h = "<h2>" + windowTitle().toHtmlEscaped() + "</h2><p>" +
                fromUtf8(podsumowanie(wynik_)).toHtmlEscaped() + "</p>";
    for (const TUwagi_opisu& opis : wynik_.opisy) {
        h += "<p><b>" + nazwa_opisu(opis).toHtmlEscaped() + "</b></p><ul>";
        for (const TUwaga& uwaga : opis.uwagi)
            h += "<li>" + fromUtf8(uwaga.tekst).toHtmlEscaped() + "</li>";
        h += "</ul>";
    }
    return h;
}

void TForma_sprawdzenia::zapisz_pdf(const QString& sciezka) {
    zapisz_dokument_pdf(sciezka, windowTitle(), html());
}

TSprawdzanie_listy::TSprawdzanie_listy(QWidget& okno, QMenu& menu, TModulDanych& modul,
                                       std::function<TFiltry_listy()> filtry)
    : QObject(&okno)
    , okno_(okno)
    , modul_(modul)
    , filtry_(std::move(filtry)) {
    setObjectName("Sprawdzanie");
    SprawdzListe1 = menu.addAction("Sprawdź listę...");
    SprawdzListe1->setObjectName("SprawdzListe1");
    SprawdzListe1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    SprawdzListe1->setShortcutContext(Qt::WindowShortcut);
    // Added to the window itself as well as the menu, which ties Ctrl+L to the catalogue window.
    okno.addAction(SprawdzListe1);
    onAction(SprawdzListe1, &QAction::triggered, this, [this] { SprawdzListe1Click(); });
    okno.installEventFilter(this);
}

// Closing the catalogue window (back to the login) closes the check too:
// another login would find the findings of the one before.
bool TSprawdzanie_listy::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
    // forma_ is null until the first opening. The event is only observed and goes on to the window
    // as usual.
    if (obiekt == &okno_ && zdarzenie->type() == QEvent::Hide && forma_)
        forma_->close();
    return QObject::eventFilter(obiekt, zdarzenie);
}

// The window is created once and reused, as closing only hides it. The check runs before show(),
// so the window opens with fresh findings.
void TSprawdzanie_listy::SprawdzListe1Click() {
    if (!forma_)
        forma_ = new TForma_sprawdzenia(okno_, modul_, filtry_);
    forma_->sprawdz();
    forma_->show();
    forma_->raise();
}

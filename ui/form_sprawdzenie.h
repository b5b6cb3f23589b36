#pragma once

#include "data/sprawdzenie_listy.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QListView;
class QModelIndex;
class TModulDanych;
struct TFiltry_listy;

// "Sprawdź listę": what each listed description lacks or does not share
// with its other-language version, one line a finding, under a line naming
// its description. Stays open beside the catalogue window and checks again
// when a description or one of its detail rows is stored; a double click
// or Enter on a line puts the list and the editor on its description.
class TForma_sprawdzenia : public QWidget {
    Q_OBJECT

public:
    // `filtry` tells what the catalogue window's list is built from now.
    TForma_sprawdzenia(QWidget& okno, TModulDanych& modul, std::function<TFiltry_listy()> filtry);
    ~TForma_sprawdzenia() override;

    QLabel* l_podsumowanie;
    // A flat list over the result, made no bigger by its lines: a check of
    // the whole catalogue gives a few hundred thousand of them.
    QListView* lista_uwag;
    QPushButton* b_sprawdz;
    QPushButton* b_zapisz_pdf;
    QPushButton* b_zapisz_csv;
    QPushButton* b_zamknij;

    // How the user picks the file; tests answer for him. Empty: he gave up.
    std::function<QString(const QString& tytul, const QString& filtr)> wybierz_plik;

    void sprawdz();
    const TWynik_sprawdzenia& wynik() const { return wynik_; }
    // The description of a line into the list and the editor, after the
    // question about typing not yet stored.
    void idz_do_opisu(const QModelIndex& wiersz);
    void zapisz_csv(const QString& sciezka);
    void zapisz_pdf(const QString& sciezka);

private:
    class Nasluch;
    class Model_uwag;
    // Checks again once the events of the store are over, when shown.
    void po_zapisie();
    QString html() const;

    TModulDanych& modul_;
    std::function<TFiltry_listy()> filtry_;
    TWynik_sprawdzenia wynik_;
    Model_uwag* model_;
    std::vector<std::unique_ptr<Nasluch>> nasluchy_;
    bool zaplanowane_ = false;
};

// The item "Sprawdź listę..." of the catalogue window's menu "Publikacja"
// (Ctrl+L), which opens the window, or brings it up and checks again.
class TSprawdzanie_listy : public QObject {
    Q_OBJECT

public:
    // Adds its item to `menu`.
    TSprawdzanie_listy(QWidget& okno, QMenu& menu, TModulDanych& modul,
                       std::function<TFiltry_listy()> filtry);

    QAction* SprawdzListe1;
    void SprawdzListe1Click();
    TForma_sprawdzenia* okno_sprawdzenia() const { return forma_; }

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    QWidget& okno_;
    TModulDanych& modul_;
    std::function<TFiltry_listy()> filtry_;
    TForma_sprawdzenia* forma_ = nullptr;
};

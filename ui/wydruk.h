#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QPagedPaintDevice;
class QPrinter;
class QWidget;
class TModulDanych;
struct TArkusz;

// The catalogue window's "Wydruk" menu: the description shown printed,
// previewed or saved as a PDF, and every listed description saved into one
// PDF, one course sheet after another.
class TWydruk : public QObject {
    Q_OBJECT

public:
    // Adds the menu to `pasek`, after its items; `okno` owns it and the
    // dialogs. What it prints comes from `modul`.
    TWydruk(QWidget& okno, QMenuBar& pasek, TModulDanych& modul);

    QMenu* Wydruk1;
    QAction* Drukuj1;
    QAction* ZapiszPDF1;
    QAction* ZapiszListePDF1;
    QAction* PodgladWydruku1;

    // How the user picks the file and the printer; tests answer for him.
    // `propozycja` is the file name offered (may be empty). An empty path,
    // or false, means he gave up.
    std::function<QString(const QString& tytul, const QString& propozycja)> wybierz_plik;
    std::function<bool(QPrinter& drukarka)> wybierz_drukarke;

    void Drukuj1Click();
    void ZapiszPDF1Click();
    void ZapiszListePDF1Click();
    void PodgladWydruku1Click();
    // The description the editor shows, into the file `sciezka`.
    void zapisz_pdf(const QString& sciezka);
    // Every listed description into the file `sciezka`; false when the user
    // cancelled, and then the file is not there.
    bool zapisz_liste_pdf(const QString& sciezka);

private:
    bool sprawdz_opis();
    void komunikat(const QString& tekst);

    QWidget& okno_;
    TModulDanych& modul_;
    // Where the last PDF went, so the next file is offered beside it.
    QString katalog_;
};

// Paints course sheets one after another onto a paged device, each from a
// new page, each page headed by its course and footed by its number.
class TMalarz_arkuszy {
public:
    explicit TMalarz_arkuszy(QPagedPaintDevice& urzadzenie);
    ~TMalarz_arkuszy();
    TMalarz_arkuszy(const TMalarz_arkuszy&) = delete;
    TMalarz_arkuszy& operator=(const TMalarz_arkuszy&) = delete;

    void dodaj(const TArkusz& arkusz);
    // Finishes the device's output; false when it could not be written.
    bool zakoncz();

private:
    struct Stan;
    QPagedPaintDevice& urzadzenie_;
    std::unique_ptr<Stan> stan_;
};

// A report in HTML into the PDF `sciezka` (the same A4 pages as the
// sheets, numbered), put in place only when whole.
void zapisz_dokument_pdf(const QString& sciezka, const QString& tytul, const QString& html);

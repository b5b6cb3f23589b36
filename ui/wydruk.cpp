/*
 * Prints descriptions, previews them and saves them as PDF. The menu's handlers read a TArkusz
 * from the data module, and TMalarz_arkuszy lays its HTML out for the device and paints it page by
 * page with a header and footer. A caller creates the device, then the painter, calls dodaj() for
 * each sheet and zakoncz() at the end. For a PDF, zatwierdz() must follow zakoncz(), because the
 * writer completes the document when painting ends. zapisz_dokument_pdf() instead lets
 * QTextDocument page its own HTML.
 */
#include "ui/wydruk.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"
#include "ui/arkusz.h"
#include "ui/pomocnicze/okno_postepu.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>

#include <optional>
#include <stdexcept>
#include <string>

using platform::ui::Application;
using platform::ui::fromUtf8;
using platform::ui::onAction;

namespace {

// A PDF is written beside its place under another name and put in place
// only when it is whole: a failed or cancelled one leaves nothing behind,
// and an earlier file of that name stays as it was.
class TPlik_pdf {
public:
    // The writer is built only after the file is open, which is why pdf_ is optional. A4 less 15
    // mm on each side leaves 180 by 267 mm, about 2126 by 3154 pixels at 300 dots per inch.
    explicit TPlik_pdf(const QString& sciezka, const QString& tytul) : plik_(sciezka) {
        if (!plik_.open(QIODevice::WriteOnly))
            throw std::runtime_error(blad());
        pdf_.emplace(&plik_);
        pdf_->setResolution(300);
        pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        pdf_->setTitle(tytul);
        pdf_->setCreator("Dorv_www");
    }
    QPdfWriter& urzadzenie() { return *pdf_; }
    // Call it once painting has ended; until then the PDF lacks its closing part. An object
    // destroyed without this call leaves the target file as it was.
    void zatwierdz() {
        if (!plik_.commit())
            throw std::runtime_error(blad());
    }
    void porzuc() { plik_.cancelWriting(); }

private:
    std::string blad() const {
        return ("Nie można zapisać pliku " + plik_.fileName() + ": " + plik_.errorString())
            .toStdString();
    }
    // Declared before pdf_, so it is destroyed after the writer that holds a pointer to it.
    QSaveFile plik_;
    std::optional<QPdfWriter> pdf_;
};

// A text frame's margins are given in the text layout's own units, which it
// scales by the device's resolution against the screen's; an empty frame
// shows by how much.
qreal skala_marginesow(QPaintDevice& urzadzenie) {
    // The first block's top is where a margin of 1000 really ended up. If it lies at 3125, the
    // scale is 3.125, and dodaj() divides its pixel margins by that.
    QTextDocument proba;
    proba.documentLayout()->setPaintDevice(&urzadzenie);
    proba.setPlainText("x");
    proba.setDocumentMargin(1000);
    return proba.documentLayout()->blockBoundingRect(proba.begin()).top() / 1000;
}

} // namespace

// Lasts across dodaj() calls: one painter serves all sheets, and pierwsza_strona stays false after
// the first page, so the next sheet starts on a new one.
struct TMalarz_arkuszy::Stan {
    QPainter malarz;
    bool pierwsza_strona = true;
    qreal skala_marginesow = 1;
};

TMalarz_arkuszy::TMalarz_arkuszy(QPagedPaintDevice& urzadzenie)
    : urzadzenie_(urzadzenie)
    , stan_(std::make_unique<Stan>()) {
    stan_->skala_marginesow = skala_marginesow(urzadzenie_);
}

// Ends a painting that an exception or an early return left open. The device must still exist
// then, so callers declare it before the painter.
TMalarz_arkuszy::~TMalarz_arkuszy() {
    if (stan_->malarz.isActive())
        stan_->malarz.end();
}

void TMalarz_arkuszy::dodaj(const TArkusz& arkusz) {
    QPainter& p = stan_->malarz;
    // Painting begins with the first sheet, not in the constructor, so a painter given no sheets
    // starts no document.
    if (!p.isActive() && !p.begin(&urzadzenie_))
        throw std::runtime_error("Nie można rozpocząć wydruku.");
    // Only the size is used: the painter's origin is already the corner of the printable area.
    const QSizeF strona =
        urzadzenie_.pageLayout().paintRectPixels(urzadzenie_.logicalDpiX()).size();
    // The running header and the footer take a line each, with a rule and
    // a line's gap between them and the sheet's text.
    const QFont czcionka("DejaVu Sans", 8);
    // Measured for the device, so line heights come in its pixels, like strona.
    const QFontMetricsF miara(czcionka, &urzadzenie_);
    const qreal wiersz = miara.height(), odstep = miara.height();

    QTextDocument dokument;
    // Laid out in the device's own resolution, so that what is measured is
    // what is painted.
    dokument.documentLayout()->setPaintDevice(&urzadzenie_);
    dokument.setDefaultFont(QFont("DejaVu Sans", 10));
    dokument.setHtml(html_arkusza(arkusz));
    // The header's and footer's room is every page's margin. The layout
    // paints with each page the last line of the page before (clipped away,
    // yet its text lands in the PDF): a page's height left empty below each
    // page's text puts that line far off the page.
    const qreal przerwa = strona.height();
    QTextFrameFormat ramka = dokument.rootFrame()->frameFormat();
    // With a page of 3154 pixels and wiersz and odstep of 40 each, the top margin is 80 and the
    // bottom 80 + 3154. The document's page is 6308 high, which leaves 2994 for text, the
    // printable height less both strips.
    ramka.setTopMargin((wiersz + odstep) / stan_->skala_marginesow);
    ramka.setBottomMargin((wiersz + odstep + przerwa) / stan_->skala_marginesow);
    dokument.rootFrame()->setFrameFormat(ramka);
    dokument.setPageSize(QSizeF(strona.width(), strona.height() + przerwa));
    // Counted after the margins and page size are set, since both change where pages break; the
    // footer needs the total before the first page is painted.
    const int stron = dokument.pageCount();

    // The right header gets at most 45% of the width, and the left what remains less a gap of four
    // average characters. With a width of 2000, a right text of 900 and characters of 10, the left
    // may take 1060.
    const QString prawy =
        miara.elidedText(naglowek_prawy(arkusz), Qt::ElideRight, strona.width() * 0.45);
    const QString lewy = miara.elidedText(naglowek_lewy(arkusz), Qt::ElideRight,
                                          strona.width() - miara.horizontalAdvance(prawy) -
                                              miara.averageCharWidth() * 4);
    for (int i = 0; i < stron; ++i) {
        // begin() has already opened the first page; a newPage() before it would leave a blank
        // one.
        if (!stan_->pierwsza_strona)
            urzadzenie_.newPage();
        stan_->pierwsza_strona = false;
        p.save();
        p.setFont(czcionka);
        p.setPen(QPen(Qt::darkGray, miara.lineWidth()));
        const QRectF gora(0, 0, strona.width(), wiersz),
            dol(0, strona.height() - wiersz, strona.width(), wiersz);
        p.drawText(gora, Qt::AlignLeft | Qt::AlignVCenter, lewy);
        p.drawText(gora, Qt::AlignRight | Qt::AlignVCenter, prawy);
        p.drawLine(QLineF(0, wiersz + odstep / 2, strona.width(), wiersz + odstep / 2));
        p.drawLine(QLineF(0, dol.top() - odstep / 2, strona.width(), dol.top() - odstep / 2));
        p.drawText(dol, Qt::AlignHCenter | Qt::AlignVCenter, stopka(arkusz, i + 1, stron));
        p.restore();

        // Page i of the document starts at i times the height with its gap: with 3154 for each,
        // the second page starts at 6308. The clip takes 3154 from there, and the translation
        // brings it to the top of the device's page.
        const QRectF wycinek(0, i * (strona.height() + przerwa), strona.width(), strona.height());
        p.save();
        p.translate(0, -wycinek.top());
        dokument.drawContents(&p, wycinek);
        p.restore();
    }
}

// True as well when no sheet was added, since there is nothing to end. Otherwise the result is
// that of QPainter::end(), and the destructor then finds the painter inactive.
bool TMalarz_arkuszy::zakoncz() { return !stan_->malarz.isActive() || stan_->malarz.end(); }

TWydruk::TWydruk(QWidget& okno, QMenuBar& pasek, TModulDanych& modul)
    : QObject(&okno)
    , okno_(okno)
    , modul_(modul) {
    setObjectName("Wydruk");
    Wydruk1 = pasek.addMenu("&Wydruk");
    Wydruk1->setObjectName("Wydruk1");
    Drukuj1 = Wydruk1->addAction("Drukuj...");
    Drukuj1->setObjectName("Drukuj1");
    ZapiszPDF1 = Wydruk1->addAction("Zapisz PDF...");
    ZapiszPDF1->setObjectName("ZapiszPDF1");
    ZapiszListePDF1 = Wydruk1->addAction("Zapisz listę PDF...");
    ZapiszListePDF1->setObjectName("ZapiszListePDF1");
    PodgladWydruku1 = Wydruk1->addAction("Podgląd wydruku...");
    PodgladWydruku1->setObjectName("PodgladWydruku1");

    // Returns an empty path when the dialog is cancelled. A name without a suffix gets one, "opis"
    // becoming "opis.pdf", and the chosen folder is where the next dialog opens.
    wybierz_plik = [this](const QString& tytul, const QString& propozycja) {
        const QString katalog = katalog_.isEmpty() ? QDir::currentPath() : katalog_;
        QString sciezka = QFileDialog::getSaveFileName(
            &okno_, tytul, propozycja.isEmpty() ? katalog : QDir(katalog).filePath(propozycja),
            "PDF (*.pdf)");
        if (!sciezka.isEmpty() && QFileInfo(sciezka).suffix().isEmpty())
            sciezka += ".pdf";
        if (!sciezka.isEmpty())
            katalog_ = QFileInfo(sciezka).absolutePath();
        return sciezka;
    };
    wybierz_drukarke = [this](QPrinter& drukarka) {
        QPrintDialog okno(&drukarka, &okno_);
        return okno.exec() == QDialog::Accepted;
    };

    onAction(Drukuj1, &QAction::triggered, this, [this] { Drukuj1Click(); });
    onAction(ZapiszPDF1, &QAction::triggered, this, [this] { ZapiszPDF1Click(); });
    onAction(ZapiszListePDF1, &QAction::triggered, this, [this] { ZapiszListePDF1Click(); });
    onAction(PodgladWydruku1, &QAction::triggered, this, [this] { PodgladWydruku1Click(); });
}

void TWydruk::komunikat(const QString& tekst) {
    Application::instance()->messageBox(Application::instance()->title(), tekst,
                                        Application::Icon::Information, Application::Buttons::Ok);
}

bool TWydruk::sprawdz_opis() {
    if (jest_opis_w_edytorze(modul_))
        return true;
    komunikat("Nie wybrano opisu do wydrukowania.");
    return false;
}

void TWydruk::Drukuj1Click() {
    if (!sprawdz_opis())
        return;
    QPrinter drukarka(QPrinter::HighResolution);
    if (!wybierz_drukarke(drukarka))
        return;
    TSlowniki_arkusza slowniki(modul_);
    TMalarz_arkuszy malarz(drukarka);
    malarz.dodaj(arkusz_edytora(modul_, slowniki));
    // Ended explicitly, as the destructor would discard the result and a failure would go
    // unreported.
    if (!malarz.zakoncz())
        komunikat("Nie udało się wydrukować opisu.");
}

void TWydruk::PodgladWydruku1Click() {
    if (!sprawdz_opis())
        return;
    TSlowniki_arkusza slowniki(modul_);
    // Read once: the preview lays the same sheet out again whenever its page
    // set-up changes, and printing from it prints what was shown.
    const TArkusz arkusz = arkusz_edytora(modul_, slowniki);
    QPrinter drukarka(QPrinter::HighResolution);
    QPrintPreviewDialog podglad(&drukarka, &okno_);
    podglad.setObjectName("podglad");
    podglad.setWindowTitle("Podgląd wydruku");
    // Capturing the sheet by reference works because exec() returns only when the preview closes.
    // Each request gets a new painter, so the first-page flag and the margin scale start afresh
    // for the device.
    onAction(&podglad, &QPrintPreviewDialog::paintRequested, this, [&arkusz](QPrinter* d) {
        TMalarz_arkuszy malarz(*d);
        malarz.dodaj(arkusz);
        malarz.zakoncz();
    });
    podglad.exec();
}

void TWydruk::ZapiszPDF1Click() {
    if (!sprawdz_opis())
        return;
    auto& opis = modul_.ZT_ects_opis;
    QString sciezka =
        wybierz_plik("Zapisz PDF", nazwa_pliku_pdf(fromUtf8(opis.field("kod_przedmiotu").asText()),
                                                   fromUtf8(opis.field("nazwa").asText())));
    if (!sciezka.isEmpty())
        zapisz_pdf(sciezka);
}

void TWydruk::ZapiszListePDF1Click() {
    const auto& lista = modul_.ZQ_ects_opis;
    // Asked before the file dialog, so the keeper does not choose a place for an empty list.
    if (!lista.active() || lista.recordCount() == 0) {
        komunikat("Lista nie zawiera opisów.");
        return;
    }
    QString sciezka = wybierz_plik("Zapisz listę PDF", QString());
    if (!sciezka.isEmpty())
        zapisz_liste_pdf(sciezka);
}

void TWydruk::zapisz_pdf(const QString& sciezka) {
    TSlowniki_arkusza slowniki(modul_);
    // The sheet is read before the file is opened, so a failed read creates no file. A throw
    // further down skips zatwierdz(), and nothing replaces an earlier PDF.
    TArkusz arkusz = arkusz_edytora(modul_, slowniki);
    TPlik_pdf plik(sciezka, arkusz.nazwa);
    TMalarz_arkuszy malarz(plik.urzadzenie());
    malarz.dodaj(arkusz);
    if (!malarz.zakoncz())
        throw std::runtime_error("Nie udało się zapisać opisu do PDF.");
    plik.zatwierdz();
}

// Returns true only when the file was put in place; an empty list, a cancel or a list deleted
// entirely gives false, while failed writing throws.
bool TWydruk::zapisz_liste_pdf(const QString& sciezka) {
    TSlowniki_arkusza slowniki(modul_);
    TArkusze_listy lista(modul_, slowniki);
    const int ile = lista.ile();
    if (ile == 0) {
        komunikat("Lista nie zawiera opisów.");
        return false;
    }
    TPlik_pdf plik(sciezka, "Opisy przedmiotów");
    TMalarz_arkuszy malarz(plik.urzadzenie());
    auto postep = okno_postepu(&okno_, "Zapisz listę PDF", ile);
    postep->setLabelText("Zapisywanie opisów do PDF...");
    QStringList pominiete;
    for (int w = 0; w < ile; ++w) {
        // Cancel is heard here, between two sheets.
        postep->setValue(w);
        // setValue() on a modal progress dialog processes events, which lets the click arrive. The
        // painter is ended before the file is dropped, while its device is still open.
        if (postep->wasCanceled()) {
            malarz.zakoncz();
            plik.porzuc();
            return false;
        }
        // Deleted by another user since it was listed: no blank sheet.
        if (lista.usuniety(w))
            pominiete << QString::fromStdString(opis_z_listy(modul_, w));
        else
            malarz.dodaj(lista.arkusz(w));
    }
    postep->setValue(ile);
    // This resets the unique_ptr, not the dialog's count: the progress window is destroyed before
    // any message appears.
    postep.reset();
    // With three listed and three deleted no sheet was painted, so no file is kept. With one of
    // three deleted, two sheets are saved and the missing one is named after the commit.
    if (pominiete.size() == ile) {
        malarz.zakoncz();
        plik.porzuc();
        komunikat("Opisy z listy zostały w międzyczasie usunięte przez innego "
                  "użytkownika: " +
                  pominiete.join(", ") + ". Nie zapisano pliku.");
        return false;
    }
    if (!malarz.zakoncz())
        throw std::runtime_error("Nie udało się zapisać opisów do PDF.");
    plik.zatwierdz();
    if (!pominiete.isEmpty())
        komunikat("Pominięto opisy usunięte w międzyczasie przez innego "
                  "użytkownika: " +
                  pominiete.join(", ") + ".");
    return true;
}

// print() runs its own painter and ends it before returning, so the file can be committed straight
// after.
void zapisz_dokument_pdf(const QString& sciezka, const QString& tytul, const QString& html) {
    TPlik_pdf plik(sciezka, tytul);
    QTextDocument dokument;
    dokument.documentLayout()->setPaintDevice(&plik.urzadzenie());
    dokument.setDefaultFont(QFont("DejaVu Sans", 10));
    dokument.setHtml(html);
    // Paged and numbered by the document itself, on the sheets' A4 layout.
    dokument.print(&plik.urzadzenie());
    plik.zatwierdz();
}

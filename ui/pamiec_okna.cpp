/*
 * Carries the window's look between runs through the settings group named after its objectName().
 * Both functions must agree on the keys and on the comma-separated form of the column widths.
 * Geometry is restored first, because the splitter's limits depend on the window's width.
 */
#include "ui/pamiec_okna.h"

#include "platform/ui/db_grid.h"
#include "ui/form_glowna.h"
#include "ui/pomocnicze/srodek_ekranu.h"
#include "ui/pomocnicze/ustawienia_uzytkownika.h"

#include <QFrame>
#include <QHeaderView>
#include <QLayout>
#include <QSettings>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>

#include <algorithm>
#include <vector>

void przywroc_wyglad(TForma_glowna& okno) {
    auto u = ustawienia_uzytkownika(okno.objectName());
    if (!okno.restoreGeometry(u->value("geometria").toByteArray()))
        wysrodkuj(okno);
    bool ok = false;
    const int strona = u->value("strona").toInt(&ok);
    if (ok && strona >= 0 && strona < okno.PageControl1->count())
        okno.PageControl1->setCurrentIndex(strona);

    // The parts get their widths from the window's.
    okno.layout()->activate();
    const int cale = okno.Splitter1->width();
    const int najwezszy = okno.Panel_prawy->minimumWidth();
    int edytor = u->value("edytor").toInt(&ok);
    if (!ok)
        edytor = TForma_glowna::szerokosc_edytora;
    // std::clamp needs a lower bound no greater than the upper, hence the inner max. With cale
    // 1000, a right minimum of 300 and a left minimum of 400, a stored 800 becomes 600 and the
    // left part keeps 400.
    edytor =
        std::clamp(edytor, najwezszy, std::max(najwezszy, cale - okno.panek_lewy->minimumWidth()));
    okno.Splitter1->setSizes({cale - edytor, edytor});

    platform::ui::DbGrid& lista = *okno.grid_opisy;
    const QStringList kolumny = u->value("kolumny").toString().split(',');
    std::vector<int> szerokosci;
    for (const QString& k : kolumny) {
        const int w = k.trimmed().toInt(&ok);
        if (ok && w >= lista.horizontalHeader()->minimumSectionSize() && w <= 10000)
            szerokosci.push_back(w);
    }
    // Both counts are needed: "80,x,120" yields two usable widths and would pass for a two-column
    // list, but it has three parts.
    if (static_cast<int>(szerokosci.size()) != lista.columnCount() ||
        kolumny.size() != lista.columnCount())
        return;
    // Fitting is switched off here, so the next zapamietaj_wyglad() finds a negative fillColumn()
    // and stores the widths.
    lista.setFillColumn(-1);
    for (int c = 0; c < lista.columnCount(); ++c)
        lista.setColumnWidth(c, szerokosci[c]);
}

void zapamietaj_wyglad(const TForma_glowna& okno) {
    auto u = ustawienia_uzytkownika(okno.objectName());
    u->setValue("geometria", okno.saveGeometry());
    u->setValue("strona", okno.PageControl1->currentIndex());
    u->setValue("edytor", okno.Panel_prawy->width());
    // Widths the user never set stay fitted to the list, run after run.
    const platform::ui::DbGrid& lista = *okno.grid_opisy;
    if (lista.fillColumn() >= 0) {
        u->remove("kolumny");
        return;
    }
    QStringList kolumny;
    for (int c = 0; c < lista.columnCount(); ++c)
        kolumny << QString::number(lista.columnWidth(c));
    u->setValue("kolumny", kolumny.join(','));
}

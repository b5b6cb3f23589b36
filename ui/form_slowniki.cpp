#include "ui/form_slowniki.h"

#include "data/modul_danych.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/report_errors.h"
#include "ui/pomocnicze/etykieta.h"
#include "ui/pomocnicze/niezapisane_zmiany.h"
#include "ui/pomocnicze/panel_wpuszczony.h"
#include "ui/pomocnicze/podpowiedzi.h"
#include "ui/pomocnicze/srodek_ekranu.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace platform::ui;

TForma_slowniki* Forma_slowniki = nullptr;

TForma_slowniki::TForma_slowniki(TModulDanych& modul) : modul_(modul) {
    Forma_slowniki = this;
    setObjectName("Forma_slowniki");
    setWindowTitle("Słowniki");
    resize(529, 332);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    platform::db::DataSource* formy = &modul_.DS_ZT_ects_formy_zajec;

    Panel1 = panel_wpuszczony(this, "Panel1", 41);
    BitBtn1 = new QPushButton("Zamknij", Panel1);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(448, 8, 75, 25);
    // Enter, like Space, presses it while it has the focus.
    BitBtn1->setAutoDefault(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, "Formy prow. zajeć");

    DBGrid1 = new DbGrid(TabSheet1);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setGeometry(8, 8, 497, 153);
    DBGrid1->addColumn("forma", "Forma prowadzenia zajęć", 208);
    DBGrid1->addColumn("forma_a", "Odpowiednik angielski", 155);
    DBGrid1->setDataSource(formy);

    DBNavigator1 = new DbNavigator(TabSheet1);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setGeometry(8, 232, 500, 25);
    DBNavigator1->setHints(podpowiedzi_nawigatora());
    DBNavigator1->setShowHints(true);
    DBNavigator1->setDataSource(formy);
    // One list in the window: its keys act wherever the focus is.
    DBNavigator1->addShortcutArea(this);

    DBEdit1 = new DbEdit(TabSheet1);
    DBEdit1->setObjectName("DBEdit1");
    DBEdit1->setGeometry(8, 174, 497, 21);
    DBEdit1->setFieldName("forma");
    DBEdit1->setDataSource(formy);
    DBEdit2 = new DbEdit(TabSheet1);
    DBEdit2->setObjectName("DBEdit2");
    DBEdit2->setGeometry(8, 206, 497, 21);
    DBEdit2->setFieldName("forma_a");
    DBEdit2->setDataSource(formy);
    // In the gaps above the boxes, which stay where they were; the lower
    // gap is two pixels short of a line, which only a descender feels.
    Label1 = etykieta(TabSheet1, "Label1", DBGrid1->columnTitle(0), 8, 161, 200, 13);
    Label2 = etykieta(TabSheet1, "Label2", DBGrid1->columnTitle(1), 8, 195, 200, 11);
    Label1->setFixedHeight(13);
    Label2->setFixedHeight(11);
    Label1->setBuddy(DBEdit1);
    Label2->setBuddy(DBEdit2);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(PageControl1);
    uklad->addWidget(Panel1);

    // "Zamknij" comes first, so it has the focus when the window opens.
    setTabOrder(BitBtn1, PageControl1);
    setTabOrder(PageControl1, DBGrid1);
    setTabOrder(DBGrid1, DBEdit1);
    setTabOrder(DBEdit1, DBEdit2);

    platform::ui::onAction(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    BitBtn1->installEventFilter(this);
}

TForma_slowniki::~TForma_slowniki() { Forma_slowniki = nullptr; }

void TForma_slowniki::BitBtn1Click() { close(); }

// A changed form is not left pending for the catalogue, whose teaching-form
// list shares the dataset: store it, drop it, or stay.
void TForma_slowniki::closeEvent(QCloseEvent* event) {
    if (!zapytaj_o_zmiany(windowTitle(), {&modul_.ZT_ects_formy_zajec},
                          "Słownik form prowadzenia zajęć")) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Escape that no control used closes the window. While a form is being
// edited, the navigator takes it for "Cofnij zmiany" in the list and the
// boxes, where the typing is; on "Zamknij" it closes, through the question.
void TForma_slowniki::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForma_slowniki::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BitBtn1 && event->type() == QEvent::ShortcutOverride) {
        auto* klawisz = static_cast<QKeyEvent*>(event);
        if (klawisz->key() == Qt::Key_Escape && klawisz->modifiers() == Qt::NoModifier)
            event->accept();
    }
    return QWidget::eventFilter(watched, event);
}

void TForma_slowniki::showEvent(QShowEvent* event) {
    if (!pokazane_ && !event->spontaneous()) {
        pokazane_ = true;
        wysrodkuj(*this);
        BitBtn1->setFocus();
    }
    QWidget::showEvent(event);
}

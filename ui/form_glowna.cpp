#include "ui/form_glowna.h"

#include "data/lista_opisow.h"
#include "data/modul_danych.h"
#include "data/tabele_szczegolow.h"
#include "platform/ui/application.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_cell_context.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_radio_group.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/find_box.h"
#include "platform/ui/modal.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"
#include "ui/form_slowniki.h"
#include "ui/forma_druga_wersja.h"
#include "ui/import_opisow.h"
#include "ui/pamiec_okna.h"
#include "ui/pisownia_opisu.h"
#include "ui/pomocnicze/biblioteka_1_ui.h"
#include "ui/form_historia.h"
#include "ui/pomocnicze/etykieta.h"
#include "ui/pomocnicze/niezapisane_zmiany.h"
#include "ui/pomocnicze/panel_wpuszczony.h"
#include "ui/pomocnicze/stan_polaczenia.h"
#include "ui/pomocnicze/podpowiedzi.h"
#include "ui/pomocnicze/srodek_ekranu.h"
#include "ui/pomocnicze/zawijanie_wierszy.h"
#include "ui/form_sprawdzenie.h"
#include "ui/wydruk.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::DataSource;

TForma_glowna* Forma_glowna = nullptr;

namespace {

// The list's column that takes the room the other three leave.
constexpr int kolumna_nazwy = 1;

QVBoxLayout* pionowo(QWidget* w, int margines = 0) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margines, margines, margines, margines);
    l->setSpacing(0);
    return l;
}

// Less room beside each tab title, so that the four titles fit in the
// 390-pixel part in this font without scroll arrows.
class TWezsze_zakladki : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 16;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

DbEdit* pole(QWidget* rodzic, const char* nazwa, DataSource* zrodlo, const char* kolumna, int x,
             int y, int w) {
    auto* e = new DbEdit(rodzic);
    e->setObjectName(nazwa);
    e->setGeometry(x, y, w, 21);
    e->setFieldName(kolumna);
    e->setDataSource(zrodlo);
    return e;
}

DbLookupCombo* wybor(QWidget* rodzic, const char* nazwa, DataSource* zrodlo, const char* kolumna,
                     DataSource* lista, const char* klucz, std::vector<std::string> pokazywane,
                     int x, int y, int w) {
    auto* c = new DbLookupCombo(rodzic);
    c->setObjectName(nazwa);
    c->setGeometry(x, y, w, 21);
    c->setFieldName(kolumna);
    c->setListSource(lista);
    c->setKeyField(klucz);
    c->setListFields(std::move(pokazywane));
    c->setDataSource(zrodlo);
    return c;
}

} // namespace

// Keeps the detail lists from taking rows while the description itself is new.
class TForma_glowna::Stan_opisu : public platform::db::DataLink {
public:
    explicit Stan_opisu(TForma_glowna& okno) : okno_(okno) {}
    void stateChanged() override {
        okno_.blokuj_dodawanie(dataSource()->state() == DataSetState::Insert);
    }

private:
    TForma_glowna& okno_;
};

struct TForma_glowna::Lista {
    QGroupBox* grupa;
    DbGrid* siatka;
    DbEdit* edycja;
    DbNavigator* nawigator;

    void nazwij(const char* g, const char* s, const char* e, const char* n) {
        grupa->setObjectName(g);
        siatka->setObjectName(s);
        edycja->setObjectName(e);
        nawigator->setObjectName(n);
    }
};

TForma_glowna::TForma_glowna(TModulDanych& modul) : modul_(modul) {
    Forma_glowna = this;
    setObjectName("Forma_glowna");
    setWindowTitle("Rivorur ARO");
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    TModulDanych& m = modul_;

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    // Alt with the underlined letter opens them; the letter is only marked.
    Sowniki1 = MainMenu1->addAction("&Słowniki");
    Sowniki1->setObjectName("Sowniki1");
    Import1 = MainMenu1->addAction("&Import");
    Import1->setObjectName("Import1");
    // The designed client area lies below the menu bar.
    resize(717, 527 + MainMenu1->sizeHint().height());
    // At the menu bar's right end, no higher than the bar, so that nothing
    // of the window moves for it.
    // Laid on the bar by hand, not as its corner widget: a corner widget
    // would make the bar, and so the window, taller.
    e_szukaj = new FindBox(MainMenu1);
    e_szukaj->setObjectName("e_szukaj");
    e_szukaj->setPlaceholderText("Szukaj");
    e_szukaj->setFixedSize(170, MainMenu1->sizeHint().height() - 2);
    // Reached by Ctrl+F or a click; Tab keeps its designed round.
    e_szukaj->setFocusPolicy(Qt::ClickFocus);
    auto* do_szukania = new QShortcut(QKeySequence::Find, this);
    onAction(do_szukania, &QShortcut::activated, e_szukaj, [this] {
        e_szukaj->setFocus(Qt::ShortcutFocusReason);
        e_szukaj->selectAll();
    });

    Panel_dol = panel_wpuszczony(this, "Panel_dol", 25);
    Panel_dol->setFrameStyle(QFrame::NoFrame);
    DBNavigator1 = new DbNavigator(Panel_dol);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setVisibleButtons(
        {NavigatorButton::First, NavigatorButton::Prior, NavigatorButton::Next,
         NavigatorButton::Last, NavigatorButton::Insert, NavigatorButton::Edit,
         NavigatorButton::Post, NavigatorButton::Cancel, NavigatorButton::Refresh});
    DBNavigator1->setHints(podpowiedzi_nawigatora());
    DBNavigator1->setFlat(false);
    DBNavigator1->setDataSource(&m.DS_ZT_ects_opis);
    pionowo(Panel_dol)->addWidget(DBNavigator1);

    Panel_prawy = new QFrame(this);
    Panel_prawy->setObjectName("Panel_prawy");
    // The border may widen the editor; narrower, its pages would cut controls off.
    Panel_prawy->setMinimumWidth(szerokosc_edytora);
    PageControl1 = new QTabWidget(Panel_prawy);
    PageControl1->setObjectName("PageControl1");
    pionowo(Panel_prawy)->addWidget(PageControl1);
    auto* zakladki = new TWezsze_zakladki;
    zakladki->setParent(PageControl1->tabBar());
    PageControl1->tabBar()->setStyle(zakladki);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3->setObjectName("TabSheet3");
    TabSheet4->setObjectName("TabSheet4");
    PageControl1->addTab(TabSheet1, "Inf. ogólne");
    PageControl1->addTab(TabSheet2, "Inf. organizacyjne");
    PageControl1->addTab(TabSheet3, "Cele / Treści");
    PageControl1->addTab(TabSheet4, "Inf. dodatkowe");
    buduj_strone_ogolna();
    buduj_strone_organizacyjna();
    buduj_strone_celow();
    buduj_strone_dodatkowa();

    buduj_lewa_strone();
    // The description's keys act wherever the focus is outside the detail
    // lists, whose groups take the same keys for their own navigators.
    for (QWidget* obszar :
         std::initializer_list<QWidget*>{panek_lewy, PageControl1->tabBar(), TabSheet1, TabSheet3})
        DBNavigator1->addShortcutArea(obszar);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    // No room of its own between the two parts: Qt then lets the border be
    // grabbed a few pixels either side of it.
    Splitter1->setHandleWidth(0);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(panek_lewy);
    Splitter1->addWidget(Panel_prawy);
    // A wider window widens the list; the editor keeps the width it was given.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto* uklad = pionowo(this);
    uklad->setMenuBar(MainMenu1);
    uklad->addWidget(Splitter1, 1);
    uklad->addWidget(Panel_dol);

    stan_opisu_ = std::make_unique<Stan_opisu>(*this);
    stan_opisu_->setDataSource(&m.DS_ZT_ects_opis);
    buduj_znaczniki();

    onAction(Sowniki1, &QAction::triggered, this, [this] { Sowniki1Click(); });
    onAction(Import1, &QAction::triggered, this, [this] { Import1Click(); });
    onAction(e_szukaj, &QLineEdit::textChanged, this, [this] { e_szukajChange(); });
    // The "Wydruk" menu, after the items above, with its own handlers.
    new TWydruk(*this, *MainMenu1, m);
    new TPisownia_opisu(*this, m);
    // "Publikacja": the check of the list, then the other-language version
    // beside the editor.
    Publikacja1 = MainMenu1->addMenu("&Publikacja");
    Publikacja1->setObjectName("Publikacja1");
    new TSprawdzanie_listy(*this, *Publikacja1, m, [this] { return filtry_listy(); });
    Publikacja1->addSeparator();
    Forma_druga_wersja = new TForma_druga_wersja(*this, *Publikacja1, m);
    // "Historia...", after the menus above.
    new THistoria_menu(*this, *MainMenu1, m);
    m.zmiana_opisu_w_oknie = [this] { DS_ZT_ects_opisDataChange(); };
    FormCreate();
}

TForma_glowna::~TForma_glowna() {
    modul_.zmiana_opisu_w_oknie = nullptr;
    Forma_glowna = nullptr;
}

void TForma_glowna::buduj_strone_ogolna() {
    TModulDanych& m = modul_;
    DataSource* opis = &m.DS_ZT_ects_opis;
    QWidget* s = TabSheet1;
    etykieta(s, "Label1", "Instytut", 8, 8, 41);
    DBLookupComboBox1 = wybor(s, "DBLookupComboBox1", opis, "id_instytutu", &m.DS_ZT_jednostki,
                              "ID_J", {"nazwa"}, 16, 24, 313);
    etykieta(s, "Label7", "Kod przedmiotu", 232, 168, 72);
    e_ects_opis_kod = pole(s, "e_ects_opis_kod", opis, "kod_przedmiotu", 224, 184, 81);
    etykieta(s, "Label4", "Typ przedmiotu", 8, 127, 73);
    e_ects_opis_typ = pole(s, "e_ects_opis_typ", opis, "Typ_przedmiotu", 16, 143, 145);
    etykieta(s, "Label5", "Poziom", 200, 127, 34);
    e_ects_opis_poziom = pole(s, "e_ects_opis_poziom", opis, "poziom", 192, 143, 145);
    QLabel* semestr_studiow = etykieta(s, "Label8", "Semestr studiów", 8, 207, 79);
    e_ects_opis_rok = pole(s, "e_ects_opis_rok", opis, "sem", 16, 223, 25);
    QLabel* punkty_za_forme = etykieta(s, "Label6", "Punkty za formę", 8, 167, 78);
    e_ects_opis_punkty = pole(s, "e_ects_opis_punkty", opis, "punkty", 16, 183, 33);
    etykieta(s, "Label3", "Nazwa przedmiotu", 8, 87, 87);
    DBEdit2 = pole(s, "DBEdit2", opis, "nazwa", 16, 103, 321);
    etykieta(s, "Label2", "Wersja językowa", 8, 48, 80);
    DBLookupCombo_wersja = wybor(s, "DBLookupCombo_wersja", opis, "id_jez", &m.DS_ZT_jezyki,
                                 "id_jez", {"jezyk"}, 14, 64, 145);
    DBRadioGroup1 = new DbRadioGroup("Semestr", s);
    DBRadioGroup1->setObjectName("DBRadioGroup1");
    DBRadioGroup1->setGeometry(103, 209, 130, 41);
    DBRadioGroup1->setColumns(2);
    DBRadioGroup1->addItem("Letni", "0");
    DBRadioGroup1->addItem("Zimowy", "1");
    DBRadioGroup1->setFieldName("lato_zima");
    DBRadioGroup1->setDataSource(opis);
    zmiesc_tekst(DBRadioGroup1);
    etykieta(s, "Label10", "Forma prowadzenia zajęć", 8, 293, 119);
    DBLookupCombo_forma = wybor(s, "DBLookupCombo_forma", opis, "forma_zajec",
                                &m.DS_ZT_ects_formy_zajec, "id", {"forma"}, 16, 312, 145);
    // The forms' names follow the language shown also where no data change
    // comes: a language taken back by Cancel while the list cannot be run.
    onAction(DBLookupCombo_wersja, &QComboBox::currentTextChanged, this,
             [this] { DS_ZT_ects_opisDataChange(); });
    etykieta(s, "Label9", "Wykładowca", 8, 250, 57);
    RxDBLookupCombo2 = wybor(s, "RxDBLookupCombo2", opis, "wykladowca", &m.DS_ZQ_kadra, "ID",
                             {"nazwisko", "imie"}, 20, 271, 289);
    RxDBLookupCombo2->setFieldDelimiter(" ");
    RxDBLookupCombo2->setMaxVisibleItems(8);
    DBCheckBox2 = new DbCheckBox("Pozycja archiwalna", s);
    DBCheckBox2->setObjectName("DBCheckBox2");
    DBCheckBox2->setGeometry(16, 344, 129, 17);
    DBCheckBox2->setFieldName("archiwalny");
    DBCheckBox2->setDataSource(opis);
    zmiesc_tekst(DBCheckBox2);
    QLabel* punkty_calosc = etykieta(s, "Label11", "Punkty za przedmiot", 96, 167, 96);
    // In this font the label to the left is wider: keep the two apart.
    if (punkty_calosc->x() <= punkty_za_forme->geometry().right())
        punkty_calosc->move(punkty_za_forme->geometry().right() + 6, punkty_calosc->y());
    e_ects_opis_punkty_calosc =
        pole(s, "e_ects_opis_punkty_calosc", opis, "punkty_za_przedmiot", 104, 183, 33);
    // A number box's refusal names the field by its label.
    semestr_studiow->setBuddy(e_ects_opis_rok);
    punkty_za_forme->setBuddy(e_ects_opis_punkty);
    punkty_calosc->setBuddy(e_ects_opis_punkty_calosc);

    QWidget* kolejnosc[] = {DBLookupComboBox1,
                            e_ects_opis_kod,
                            e_ects_opis_typ,
                            e_ects_opis_poziom,
                            e_ects_opis_rok,
                            e_ects_opis_punkty,
                            DBEdit2,
                            DBLookupCombo_wersja,
                            DBRadioGroup1,
                            DBLookupCombo_forma,
                            RxDBLookupCombo2,
                            DBCheckBox2,
                            e_ects_opis_punkty_calosc};
    for (std::size_t i = 1; i < std::size(kolejnosc); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);
}

TForma_glowna::Lista TForma_glowna::lista(QWidget* rodzic, const char* podpis, TModulDanych& modul,
                                          TRodzaj_szczegolow rodzaj) {
    const TTabela_szczegolow& szczegoly = tabela_szczegolow(rodzaj);
    DataSource* zrodlo = &(modul.*szczegoly.zrodlo);
    const char* kolumna = szczegoly.kolumna_listy();
    Lista l;
    l.grupa = new QGroupBox(fromUtf8(podpis), rodzic);
    l.siatka = new DbGrid(l.grupa);
    l.siatka->addColumn(kolumna, {}, 300);
    l.siatka->setTitlesVisible(false);
    l.siatka->setIndicatorVisible(false);
    l.siatka->setReadOnly(true);
    l.siatka->setDataSource(zrodlo);
    l.siatka->installEventFilter(this);
    l.edycja = new DbEdit(l.grupa);
    l.edycja->setFieldName(kolumna);
    l.edycja->setDataSource(zrodlo);
    l.nawigator = new DbNavigator(l.grupa);
    l.nawigator->setVisibleButtons({NavigatorButton::Insert, NavigatorButton::Delete,
                                    NavigatorButton::Edit, NavigatorButton::Post,
                                    NavigatorButton::Cancel, NavigatorButton::Refresh});
    l.nawigator->setHints(podpowiedzi_nawigatora());
    l.nawigator->setFlat(true);
    l.nawigator->setDataSource(zrodlo);
    // The group, not the page: a page holds two or three lists, and the keys
    // must reach the navigator of the list being worked on, from its grid,
    // its edit field or the check box beside it.
    l.nawigator->addShortcutArea(l.grupa);
    // The keys and the click both press the button: the act is done by then.
    connect(l.nawigator->button(NavigatorButton::Insert), &QToolButton::clicked, this,
            [this, l] { do_nowego_wiersza(l.siatka, l.edycja); });
    siatki_szczegolow_.push_back(l.siatka);
    nawigatory_szczegolow_.push_back(l.nawigator);
    return l;
}

namespace {

// A list whose grid fills the group above a strip with its edit box and the
// navigator along the bottom.
QFrame* uloz_wypelniajaco(QGroupBox* grupa, QWidget* siatka, QWidget* nawigator,
                          const char* nazwa_paska, int pasek_wys) {
    auto* l = new QVBoxLayout(grupa);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(0);
    l->addWidget(siatka, 1);
    QFrame* p = panel_wpuszczony(grupa, nazwa_paska, pasek_wys);
    l->addWidget(p);
    nawigator->setFixedHeight(18);
    l->addWidget(nawigator);
    return p;
}

// A list of fixed height with its parts at fixed places.
void uloz_stale(QGroupBox* grupa, QWidget* siatka, QWidget* edycja, QWidget* nawigator) {
    grupa->setFixedHeight(120);
    siatka->setGeometry(8, 16, 353, 57);
    edycja->setGeometry(8, 76, 353, 21);
    nawigator->setGeometry(8, 99, 348, 18);
}

} // namespace

void TForma_glowna::buduj_strone_organizacyjna() {
    TModulDanych& m = modul_;
    Lista wym = lista(TabSheet2, "Wymagania wstępne", m, TRodzaj_szczegolow::wymagania);
    Lista formy = lista(TabSheet2, "Formy zaliczania", m, TRodzaj_szczegolow::formy_zaliczenia);
    Lista jezyki = lista(TabSheet2, "Języki prowadzenia zajęć", m, TRodzaj_szczegolow::jezyki);
    wym.nazwij("grupa_wymagan", "DBGrid2", "DBEdit1", "DBNavigator2");
    formy.nazwij("grupa_form_zaliczania", "DBGrid4", "DBEdit3", "DBNavigator4");
    jezyki.nazwij("grupa_jezykow", "DBGrid5", "DBEdit4", "DBNavigator5");
    DBGrid2 = wym.siatka, DBEdit1 = wym.edycja, DBNavigator2 = wym.nawigator;
    DBGrid4 = formy.siatka, DBEdit3 = formy.edycja, DBNavigator4 = formy.nawigator;
    DBGrid5 = jezyki.siatka, DBEdit4 = jezyki.edycja, DBNavigator5 = jezyki.nawigator;

    uloz_stale(formy.grupa, DBGrid4, DBEdit3, DBNavigator4);
    uloz_stale(jezyki.grupa, DBGrid5, DBEdit4, DBNavigator5);
    QFrame* p = uloz_wypelniajaco(wym.grupa, DBGrid2, DBNavigator2, "pasek_wymagan", 36);
    DBEdit1->setParent(p);
    DBEdit1->setGeometry(8, 7, 361, 21);

    auto* l = pionowo(TabSheet2);
    l->addWidget(formy.grupa);
    l->addWidget(wym.grupa, 1);
    l->addWidget(jezyki.grupa);
    setTabOrder(DBGrid2, DBEdit1);
    setTabOrder(DBEdit1, DBGrid4);
    setTabOrder(DBGrid4, DBEdit3);
    setTabOrder(DBEdit3, DBGrid5);
    setTabOrder(DBGrid5, DBEdit4);
}

void TForma_glowna::buduj_strone_celow() {
    DataSource* opis = &modul_.DS_ZT_ects_opis;
    auto memo = [&](const char* podpis, const char* nazwa, const char* kolumna) {
        auto* g = new QGroupBox(QString::fromUtf8(podpis), TabSheet3);
        auto* pole = new DbMemo(g);
        pole->setObjectName(nazwa);
        pole->setFieldName(kolumna);
        pole->setDataSource(opis);
        zawijanie_wierszy(*pole, objectName());
        pionowo(g, 2)->addWidget(pole);
        return std::pair{g, pole};
    };
    auto [cele, m1] = memo("Cele nauczania", "DBMemo1", "cele");
    auto [tresci, m2] = memo("Treści nauczania", "DBMemo2", "tresci");
    cele->setObjectName("grupa_celow");
    tresci->setObjectName("grupa_tresci");
    DBMemo1 = m1;
    DBMemo2 = m2;
    cele->setFixedHeight(177);
    auto* l = pionowo(TabSheet3);
    l->addWidget(cele);
    l->addWidget(tresci, 1);
}

void TForma_glowna::buduj_strone_dodatkowa() {
    TModulDanych& m = modul_;
    Lista lek = lista(TabSheet4, "Literatura towarzysząca", m, TRodzaj_szczegolow::lektury);
    Lista dod = lista(TabSheet4, "Informacje dodatkowe", m, TRodzaj_szczegolow::dodatkowe);
    lek.nazwij("grupa_literatury", "DBGrid6", "DBEdit5", "DBNavigator6");
    dod.nazwij("grupa_dodatkowych", "DBGrid7", "DBEdit6", "DBNavigator7");
    DBGrid6 = lek.siatka, DBEdit5 = lek.edycja, DBNavigator6 = lek.nawigator;
    DBGrid7 = dod.siatka, DBEdit6 = dod.edycja, DBNavigator7 = dod.nawigator;

    QFrame* p = uloz_wypelniajaco(lek.grupa, DBGrid6, DBNavigator6, "pasek_literatury", 33);
    DBEdit5->setParent(p);
    DBEdit5->setGeometry(4, 6, 281, 21);
    DBCheckBox1 = new DbCheckBox("Podstaw.", p);
    DBCheckBox1->setObjectName("DBCheckBox1");
    DBCheckBox1->setGeometry(291, 9, 66, 17);
    DBCheckBox1->setFieldName("podstawowa");
    // Basic or not: a row stored empty by an earlier program reads as not.
    DBCheckBox1->setShowsGreyed(false);
    DBCheckBox1->setDataSource(&m.DS_ZT_ects_wyst_lektury);
    zmiesc_tekst(DBCheckBox1);
    QFrame* q = uloz_wypelniajaco(dod.grupa, DBGrid7, DBNavigator7, "pasek_dodatkowych", 33);
    DBEdit6->setParent(q);
    DBEdit6->setGeometry(6, 6, 363, 21);
    dod.grupa->setFixedHeight(224);

    auto* l = pionowo(TabSheet4);
    l->addWidget(lek.grupa, 1);
    l->addWidget(dod.grupa);
    setTabOrder(DBGrid6, DBEdit5);
    setTabOrder(DBEdit5, DBCheckBox1);
    setTabOrder(DBCheckBox1, DBGrid7);
    setTabOrder(DBGrid7, DBEdit6);
}

void TForma_glowna::buduj_lewa_strone() {
    TModulDanych& m = modul_;
    // A panel with a one-pixel raised bevel, which its docked contents keep clear of.
    panek_lewy = new QFrame(this);
    panek_lewy->setObjectName("panek_lewy");
    panek_lewy->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // No narrower than the filters, which stand at fixed places.
    panek_lewy->setMinimumWidth(299);

    GroupBox9 = new QGroupBox("Filtry", panek_lewy);
    GroupBox9->setObjectName("GroupBox9");
    GroupBox9->setFixedHeight(73);
    etykieta(GroupBox9, "Label12", "Instytut", 8, 16, 41);
    combo_instytut = new FilterComboBox(GroupBox9);
    combo_instytut->setObjectName("combo_instytut");
    combo_instytut->setGeometry(56, 13, 233, 21);
    etykieta(GroupBox9, "Label13", "Wer. jęz.", 8, 48, 45);
    Combo_jezyk = new FilterComboBox(GroupBox9);
    Combo_jezyk->setObjectName("Combo_jezyk");
    Combo_jezyk->setGeometry(56, 45, 97, 21);
    etykieta(GroupBox9, "Label14", "Semestr", 183, 48, 41);
    combo_semestr = new FilterComboBox(GroupBox9);
    combo_semestr->setObjectName("combo_semestr");
    combo_semestr->setGeometry(240, 45, 49, 21);
    combo_semestr->addItems({"", "1", "2", "3", "4", "5", "6", "7"});
    combo_semestr->setText("");

    grid_opisy = new DbGrid(panek_lewy);
    grid_opisy->setObjectName("grid_opisy");
    grid_opisy->addColumn("kod_przedmiotu", "kod", 50);
    grid_opisy->addColumn("nazwa", {}, 200);
    grid_opisy->addColumn("sem", {}, 20);
    grid_opisy->addColumn("punkty", "punkty ECTS", 50);
    grid_opisy->setDataSource(&m.DS_ZQ_ects_opisy);
    grid_opisy->setFillColumn(kolumna_nazwy);
    grid_opisy->onTitleClick = [this](int kolumna) { grid_opisyTitleClick(kolumna); };
    grid_opisy->onDrawCell = [](const DbGridCellContext& komorka, QColor& kolor) {
        if (komorka.integer("archiwalny") == 1)
            kolor = QColor(255, 0, 0);
    };

    Panel4 = panel_wpuszczony(panek_lewy, "Panel4", 21);
    check_pokaz_archiwalne = new QCheckBox("Pokaż archiwalne", Panel4);
    check_pokaz_archiwalne->setObjectName("check_pokaz_archiwalne");
    check_pokaz_archiwalne->setGeometry(6, 3, 113, 17);
    zmiesc_tekst(check_pokaz_archiwalne);

    auto* l = pionowo(panek_lewy);
    l->addWidget(GroupBox9);
    l->addWidget(grid_opisy, 1);
    l->addWidget(Panel4);
    setTabOrder(combo_instytut, Combo_jezyk);
    setTabOrder(Combo_jezyk, combo_semestr);
    setTabOrder(combo_semestr, grid_opisy);
    setTabOrder(grid_opisy, check_pokaz_archiwalne);

    onAction(combo_instytut, &FilterComboBox::changed, this, [this] { combo_instytutChange(); });
    onAction(Combo_jezyk, &FilterComboBox::changed, this, [this] { Combo_jezykChange(); });
    onAction(combo_semestr, &FilterComboBox::changed, this, [this] { combo_semestrChange(); });
    onAction(check_pokaz_archiwalne, &QCheckBox::clicked, this,
             [this] { check_pokaz_archiwalneClick(); });
}

void TForma_glowna::FormCreate() { pole_sortowania.clear(); }

void TForma_glowna::FormShow() {
    wypelnij_filtry();
    buduj_zapytanie();
    // The keeper who has just logged in may hold other institutes.
    ustaw_dostep();
    // Only on showing: after a filter change the focus stays where the user types.
    if (!combo_instytut->text().isEmpty() && PageControl1->currentWidget() == TabSheet1 &&
        DBLookupComboBox1->isEnabled())
        DBLookupComboBox1->setFocus();
}

void TForma_glowna::wypelnij_filtry() {
    combo_instytut->clear();
    combo_instytut->setText("");
    Combo_jezyk->clear();
    Combo_jezyk->setText("");
    Combo_jezyk->addItem("");
    for (const std::string& nazwa : instytuty_uzytkownika(modul_))
        combo_instytut->addItem(QString::fromStdString(nazwa));
    combo_instytut->setText(combo_instytut->count() > 0 ? combo_instytut->itemText(0) : QString());
    for (const std::string& nazwa : wersje_jezykowe(modul_))
        Combo_jezyk->addItem(QString::fromStdString(nazwa));
}

TFiltry_listy TForma_glowna::filtry_listy() const {
    TFiltry_listy filtry;
    filtry.instytut = combo_instytut->text().toStdString();
    filtry.jezyk = Combo_jezyk->text().toStdString();
    filtry.semestr = combo_semestr->text().toStdString();
    filtry.archiwalne = check_pokaz_archiwalne->isChecked();
    filtry.pole_sortowania = pole_sortowania;
    filtry.szukane = e_szukaj->text().toStdString();
    return filtry;
}

void TForma_glowna::buduj_zapytanie() {
    const TFiltry_listy filtry = filtry_listy();
    // The list built anew cannot go back to its former rows: when another
    // keeper's change keeps a pending edit from being stored, the editor
    // stays behind, and follows once the answer has stored or dropped it.
    if (!askOnConflict([&] { buduj_liste_opisow(modul_, filtry); }))
        dogon_liste(modul_);
}

void TForma_glowna::combo_instytutChange() { buduj_zapytanie(); }
void TForma_glowna::Combo_jezykChange() { buduj_zapytanie(); }
void TForma_glowna::combo_semestrChange() { buduj_zapytanie(); }
void TForma_glowna::e_szukajChange() { buduj_zapytanie(); }
void TForma_glowna::check_pokaz_archiwalneClick() { buduj_zapytanie(); }

void TForma_glowna::grid_opisyTitleClick(int kolumna) {
    zaznacz_kolumne(*grid_opisy, kolumna);
    pole_sortowania = grid_opisy->column(kolumna).fieldName;
    buduj_zapytanie();
}

void TForma_glowna::Sowniki1Click() { showModal(Forma_slowniki); }

void TForma_glowna::Import1Click() { importuj_opisy(*this, modul_); }

void TForma_glowna::DS_ZT_ects_opisDataChange() {
    QString jezyk = DBLookupCombo_wersja->currentText();
    if (jezyk == "Polski")
        DBLookupCombo_forma->setListField("forma");
    else if (jezyk == "Angielski")
        DBLookupCombo_forma->setListField("forma_a");
}

void TForma_glowna::blokuj_dodawanie(bool blokuj) {
    for (DbNavigator* n : nawigatory_szczegolow_)
        n->setButtonBlocked(NavigatorButton::Insert, blokuj);
}

void TForma_glowna::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // As the user left it in an earlier run, else centred at the
        // designed size; later in the run, where the user left it.
        if (!pokazane_) {
            pokazane_ = true;
            przywroc_wyglad(*this);
        }
        // A screen smaller than the one the window was left on, or a larger scale.
        zmiesc_na_ekranie(*this);
        reportErrors([this] { FormShow(); });
        // Another keeper may have logged in since: his rights, not the last one's.
        ustaw_dostep();
        pokaz_stan_polaczenia(*l_polaczenie, modul_.Connection_www);
        pokaz_stan_historii(*l_polaczenie, modul_.historia_wlaczona);
        uloz_pasek_menu();
    }
    QWidget::showEvent(event);
}

bool TForma_glowna::zakoncz_zmiany() {
    return zapytaj_o_zmiany(windowTitle(), modul_.tabele_opisu(), "Opis");
}

void TForma_glowna::closeEvent(QCloseEvent* event) {
    if (!zakoncz_zmiany()) {
        event->ignore();
        return;
    }
    event->accept();
    zapamietaj_wyglad(*this);
}

// What is typed after "+" goes into the new row: the focus goes to its box.
void TForma_glowna::do_nowego_wiersza(DbGrid* siatka, DbEdit* edycja) {
    platform::db::DataSet* zbior = siatka->dataSource() ? siatka->dataSource()->dataSet() : nullptr;
    if (!zbior || zbior->state() != DataSetState::Insert || !edycja->isVisible() ||
        !edycja->isEnabled())
        return;
    // Leaving the grid for the new row's own box keeps the row.
    const bool bylo = do_nowego_wiersza_;
    do_nowego_wiersza_ = true;
    edycja->setFocus(Qt::OtherFocusReason);
    do_nowego_wiersza_ = bylo;
}

// An untouched new detail row is dropped when the focus leaves its grid:
// once the event that moved the focus is over, so that a click which took
// the focus away is aimed at what was shown when it began.
bool TForma_glowna::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !do_nowego_wiersza_) {
        for (DbGrid* siatka : siatki_szczegolow_) {
            if (watched != siatka || !siatka->dataSource())
                continue;
            platform::db::DataSet* zbior = siatka->dataSource()->dataSet();
            auto nietkniety = [zbior] {
                return zbior && zbior->state() == DataSetState::Insert && !zbior->modified();
            };
            if (nietkniety())
                QTimer::singleShot(0, this, [zbior, nietkniety] {
                    if (nietkniety())
                        reportErrors([zbior] { zbior->cancel(); });
                });
        }
    }
    return QWidget::eventFilter(watched, event);
}

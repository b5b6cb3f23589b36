#include "ui/form_glowna.h"

#include "data/kopiowanie.h"
#include "data/liczebniki.h"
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
#include "platform/ui/error_box_format.h"
#include "platform/ui/filter_combo_box.h"
#include "platform/ui/find_box.h"
#include "platform/ui/modal.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"
#include "ui/form_logowanie.h"
#include "ui/form_slowniki.h"
#include "ui/pomocnicze/biblioteka_1_ui.h"
#include "ui/pomocnicze/etykieta.h"
#include "ui/pomocnicze/niezapisane_zmiany.h"
#include "ui/pomocnicze/okno_postepu.h"
#include "ui/pomocnicze/pasek.h"
#include "ui/pomocnicze/stan_polaczenia.h"
#include "ui/pomocnicze/podpowiedzi.h"
#include "ui/pomocnicze/srodek_ekranu.h"
#include "ui/pomocnicze/zawijanie_wierszy.h"
#include "ui/wydruk.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QProxyStyle>
#include <QShortcut>
#include <QSettings>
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

// The institute whose descriptions "Import" copies into.
constexpr int instytut_importu = 15;
// From this many descriptions on, Import shows its progress and Cancel.
constexpr int kilka_opisow = 5;
// The editor's designed width; the list has the rest of the window.
constexpr int szerokosc_edytora = 390;
// The list's column that takes the room the other three leave.
constexpr int kolumna_nazwy = 1;

// The user's own settings, in the desktop's usual place for a program's
// settings; the connection's settings file is only ever read.
std::unique_ptr<QSettings> ustawienia_uzytkownika() {
    auto u = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "dorv",
                                         "Dorv_www");
    u->beginGroup("Forma_glowna");
    return u;
}

QVBoxLayout* pionowo(QWidget* w, int margines = 0) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margines, margines, margines, margines);
    l->setSpacing(0);
    return l;
}

// Less room beside each tab title, so that the four titles fit in the
// 390-pixel part in this font without scroll arrows.
class WezszeZakladki : public QProxyStyle {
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
class TForma_glowna::StanOpisu : public platform::db::DataLink {
public:
    explicit StanOpisu(TForma_glowna& okno) : okno_(okno) {}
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

TForma_glowna::TForma_glowna() {
    Forma_glowna = this;
    setObjectName("Forma_glowna");
    setWindowTitle("Rivorur ARO");
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    TModulDanych& m = *ModulDanych;

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    // Alt with the underlined letter opens them; the letter is only marked.
    Sowniki1 = MainMenu1->addAction(fromUtf8("&Słowniki"));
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
    MainMenu1->installEventFilter(this);
    auto* doSzukania = new QShortcut(QKeySequence::Find, this);
    connect(doSzukania, &QShortcut::activated, e_szukaj, [this] {
        e_szukaj->setFocus(Qt::ShortcutFocusReason);
        e_szukaj->selectAll();
    });

    Panel_dol = pasek(this, "Panel_dol", 25);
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
    auto* zakladki = new WezszeZakladki;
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
    PageControl1->addTab(TabSheet1, fromUtf8("Inf. ogólne"));
    PageControl1->addTab(TabSheet2, fromUtf8("Inf. organizacyjne"));
    PageControl1->addTab(TabSheet3, fromUtf8("Cele / Treści"));
    PageControl1->addTab(TabSheet4, fromUtf8("Inf. dodatkowe"));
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

    stan_opisu_ = std::make_unique<StanOpisu>(*this);
    stan_opisu_->setDataSource(&m.DS_ZT_ects_opis);
    buduj_znaczniki();

    onAction(Sowniki1, &QAction::triggered, this, [this] { Sowniki1Click(); });
    onAction(Import1, &QAction::triggered, this, [this] { Import1Click(); });
    onAction(e_szukaj, &QLineEdit::textChanged, this, [this] { e_szukajChange(); });
    // The "Wydruk" menu, after the items above, with its own handlers.
    new TWydruk(*this, *MainMenu1);
    m.zmiana_opisu_w_oknie = [this] { DS_ZT_ects_opisDataChange(); };
    FormCreate();
}

TForma_glowna::~TForma_glowna() {
    if (ModulDanych)
        ModulDanych->zmiana_opisu_w_oknie = nullptr;
    Forma_glowna = nullptr;
}

void TForma_glowna::buduj_strone_ogolna() {
    TModulDanych& m = *ModulDanych;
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
    QLabel* semestr_studiow = etykieta(s, "Label8", fromUtf8("Semestr studiów"), 8, 207, 79);
    e_ects_opis_rok = pole(s, "e_ects_opis_rok", opis, "sem", 16, 223, 25);
    QLabel* punkty_za_forme = etykieta(s, "Label6", fromUtf8("Punkty za formę"), 8, 167, 78);
    e_ects_opis_punkty = pole(s, "e_ects_opis_punkty", opis, "punkty", 16, 183, 33);
    etykieta(s, "Label3", "Nazwa przedmiotu", 8, 87, 87);
    DBEdit2 = pole(s, "DBEdit2", opis, "nazwa", 16, 103, 321);
    etykieta(s, "Label2", fromUtf8("Wersja językowa"), 8, 48, 80);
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
    etykieta(s, "Label10", fromUtf8("Forma prowadzenia zajęć"), 8, 293, 119);
    DBLookupCombo_forma = wybor(s, "DBLookupCombo_forma", opis, "forma_zajec",
                                &m.DS_ZT_ects_formy_zajec, "id", {"forma"}, 16, 312, 145);
    etykieta(s, "Label9", fromUtf8("Wykładowca"), 8, 250, 57);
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
    QFrame* p = pasek(grupa, nazwa_paska, pasek_wys);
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
    TModulDanych& m = *ModulDanych;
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
    DataSource* opis = &ModulDanych->DS_ZT_ects_opis;
    auto memo = [&](const char* podpis, const char* nazwa, const char* kolumna) {
        auto* g = new QGroupBox(fromUtf8(podpis), TabSheet3);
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
    TModulDanych& m = *ModulDanych;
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
    TModulDanych& m = *ModulDanych;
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
    etykieta(GroupBox9, "Label13", fromUtf8("Wer. jęz."), 8, 48, 45);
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

    Panel4 = pasek(panek_lewy, "Panel4", 21);
    check_pokaz_archiwalne = new QCheckBox(fromUtf8("Pokaż archiwalne"), Panel4);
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
    for (const std::string& nazwa :
         instytuty_uzytkownika(*ModulDanych, Forma_logowanie->ZQ_uprawnienia))
        combo_instytut->addItem(QString::fromStdString(nazwa));
    combo_instytut->setText(combo_instytut->count() > 0 ? combo_instytut->itemText(0) : QString());
    for (const std::string& nazwa : wersje_jezykowe(*ModulDanych))
        Combo_jezyk->addItem(QString::fromStdString(nazwa));
}

void TForma_glowna::buduj_zapytanie() {
    TFiltry_listy filtry;
    filtry.instytut = combo_instytut->text().toStdString();
    filtry.jezyk = Combo_jezyk->text().toStdString();
    filtry.semestr = combo_semestr->text().toStdString();
    filtry.archiwalne = check_pokaz_archiwalne->isChecked();
    filtry.pole_sortowania = pole_sortowania;
    filtry.szukane = e_szukaj->text().toStdString();
    // The list built anew cannot go back to its former rows: when another
    // keeper's change keeps a pending edit from being stored, the editor
    // stays behind, and follows once the answer has stored or dropped it.
    if (!askOnConflict([&] { buduj_liste_opisow(*ModulDanych, filtry); }))
        dogon_liste(*ModulDanych);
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

namespace {

QString do_instytutu(int skopiowane) {
    return QString::fromStdString(liczba_opisow(skopiowane)) + " do instytutu " +
           QString::number(instytut_importu) + ".";
}

// Asked before Import copies anything, which no keeper can delete later;
// "Nie" is the default.
bool potwierdz_import(const TZakres_kopiowania& z) {
    const QString opisy = QString::fromStdString(liczba_opisow(z.opisy));
    const QString pierwszy = QString::fromStdString(z.pierwszy);
    const QString zakres =
        z.opisy == 1 ? pierwszy : "od " + pierwszy + " do " + QString::fromStdString(z.ostatni);
    const QString instytut =
        QString::number(z.instytut) +
        (z.nazwa_instytutu
             ? fromUtf8(" „") + QString::fromStdString(*z.nazwa_instytutu) + fromUtf8("”")
             : fromUtf8(" (nie ma go w spisie jednostek)"));
    const QString pytanie =
        fromUtf8("Skopiować ") + opisy + " z listy, " + zakres + ", do instytutu " + instytut +
        "?\n\n" +
        fromUtf8("Kopii nie można potem usunąć w programie, można je tylko oznaczyć jako "
                 "archiwalne.");
    return Application::instance()->messageBox(
               Application::instance()->title(), pytanie, Application::Icon::Question,
               Application::Buttons::YesNo) == Application::Button::Yes;
}

// What else a keeper must know of a walk before running Import again: the
// descriptions skipped, and where it stopped (always after an error, else
// when the list could not be put there).
QString uwagi_kopiowania(const TRaport_kopiowania& raport, bool po_bledzie) {
    QString uwagi;
    const QString zatrzymany = QString::fromStdString(raport.zatrzymany);
    if (!zatrzymany.isEmpty() && (po_bledzie || raport.lista_nie_przesunieta)) {
        uwagi += fromUtf8(" Kopiowanie zatrzymało się na opisie ") + zatrzymany +
                 (raport.zatrzymany_niepewny
                      ? fromUtf8(", o którym nie wiadomo, czy został skopiowany: sprawdź to w "
                                 "instytucie docelowym")
                      : fromUtf8(", który nie został skopiowany"));
        uwagi += raport.lista_nie_przesunieta
                     ? fromUtf8(". Listy nie udało się na nim ustawić: stoi na opisie, od którego "
                                "zaczął się Import. Przed ponownym Importem wybierz na liście "
                                "opis ") +
                           zatrzymany +
                           fromUtf8(", inaczej skopiowane już opisy zostaną skopiowane drugi raz.")
                     : fromUtf8("; lista stoi na nim.");
    } else if (raport.lista_nie_przesunieta) {
        uwagi += fromUtf8(" Listy nie udało się ustawić na ostatnim opisie: stoi na opisie, od "
                          "którego zaczął się Import, a opisy od niego do końca listy są już "
                          "skopiowane.");
    }
    if (!raport.pominiete.empty()) {
        QStringList opisy;
        for (const std::string& opis : raport.pominiete)
            opisy << QString::fromStdString(opis);
        uwagi += fromUtf8(" Pominięto opisy usunięte w międzyczasie przez innego użytkownika: ") +
                 opisy.join(", ") + ".";
    }
    return uwagi;
}

} // namespace

void TForma_glowna::Import1Click() {
    const char* powod = nullptr;
    bool cokolwiek = false; // false: nothing was listed to copy
    bool przerwane = false;
    std::unique_ptr<QProgressDialog> okno;
    auto postep = [&](int zrobione, int wszystkie) {
        cokolwiek = true;
        if (wszystkie < kilka_opisow)
            return true;
        if (!okno) {
            okno = okno_postepu(this, "Import", wszystkie);
            okno->setAutoClose(false);
            okno->setAutoReset(false);
        }
        // A hundred steps at most: each lets events in (the Cancel click
        // among them) and redraws the window, which a long copy would feel.
        const int krok = std::max(1, wszystkie / 100);
        if (zrobione % krok != 0 && zrobione < wszystkie)
            return true;
        okno->setLabelText(fromUtf8("Kopiowanie do instytutu %1: %2 z %3")
                               .arg(instytut_importu)
                               .arg(zrobione)
                               .arg(wszystkie));
        okno->setValue(zrobione);
        przerwane = okno->wasCanceled() && zrobione < wszystkie;
        return !przerwane;
    };
    TRaport_kopiowania raport;
    TWynik_kopiowania wynik = TWynik_kopiowania::wykonane;
    try {
        wynik = kopiuj_opisy(*ModulDanych, instytut_importu, postep, &raport, potwierdz_import);
    } catch (const TBlad_kopiowania& blad) {
        okno.reset();
        // The error's own words first; then what was copied before it and
        // where the copy stopped, so that Import is not run again from the
        // start unaware.
        QString tekst = errorBoxText(fromUtf8(blad.message())) + "\n\n" +
                        fromUtf8("Przed błędem skopiowano ") + do_instytutu(blad.raport.skopiowane);
        Application::instance()->showError(tekst + uwagi_kopiowania(blad.raport, true));
        return;
    }
    okno.reset();
    switch (wynik) {
    case TWynik_kopiowania::wykonane:
        if (cokolwiek)
            Application::instance()->messageBox(
                Application::instance()->title(),
                (przerwane ? fromUtf8("Przerwano. ") : QString()) + "Skopiowano " +
                    do_instytutu(raport.skopiowane) + uwagi_kopiowania(raport, false),
                Application::Icon::Information, Application::Buttons::Ok);
        return;
    case TWynik_kopiowania::niepotwierdzone:
        return;
    case TWynik_kopiowania::wybrany_poza_lista:
        powod = "Wybranego opisu nie ma już na liście, np. zapisana zmiana wyprowadziła go poza "
                "filtr. Nic nie zostało skopiowane.";
        break;
    case TWynik_kopiowania::brak_uprawnien:
        powod = "Nie masz uprawnień do instytutu, do którego Import kopiuje opisy. Nic nie "
                "zostało skopiowane.";
        break;
    }
    Application::instance()->messageBox(Application::instance()->title(), fromUtf8(powod),
                                        Application::Icon::Information, Application::Buttons::Ok);
}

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
            przywroc_wyglad();
        }
        // A screen smaller than the one the window was left on, or a larger scale.
        zmiesc_na_ekranie(*this);
        reportErrors([this] { FormShow(); });
        // Another keeper may have logged in since: his rights, not the last one's.
        ustaw_dostep();
        pokaz_stan_polaczenia(*l_polaczenie, ModulDanych->Connection_www);
        uloz_pasek_menu();
    }
    QWidget::showEvent(event);
}

bool TForma_glowna::zakoncz_zmiany() {
    return zapytaj_o_zmiany(windowTitle(), ModulDanych->tabele_opisu(), "Opis");
}

void TForma_glowna::closeEvent(QCloseEvent* event) {
    if (!zakoncz_zmiany()) {
        event->ignore();
        return;
    }
    event->accept();
    zapamietaj_wyglad();
}

// Whatever the settings hold, hand-edited or from another version, is only
// taken when it fits; anything else leaves the designed look.
void TForma_glowna::przywroc_wyglad() {
    auto u = ustawienia_uzytkownika();
    if (!restoreGeometry(u->value("geometria").toByteArray()))
        wysrodkuj(*this);
    bool ok = false;
    const int strona = u->value("strona").toInt(&ok);
    if (ok && strona >= 0 && strona < PageControl1->count())
        PageControl1->setCurrentIndex(strona);

    // The parts get their widths from the window's.
    layout()->activate();
    const int cale = Splitter1->width();
    int edytor = u->value("edytor").toInt(&ok);
    if (!ok)
        edytor = szerokosc_edytora;
    edytor = std::clamp(edytor, Panel_prawy->minimumWidth(),
                        std::max(Panel_prawy->minimumWidth(), cale - panek_lewy->minimumWidth()));
    Splitter1->setSizes({cale - edytor, edytor});

    const QStringList kolumny = u->value("kolumny").toString().split(',');
    std::vector<int> szerokosci;
    for (const QString& k : kolumny) {
        const int w = k.trimmed().toInt(&ok);
        if (ok && w >= grid_opisy->horizontalHeader()->minimumSectionSize() && w <= 10000)
            szerokosci.push_back(w);
    }
    if (static_cast<int>(szerokosci.size()) != grid_opisy->columnCount() ||
        kolumny.size() != grid_opisy->columnCount())
        return;
    grid_opisy->setFillColumn(-1);
    for (int c = 0; c < grid_opisy->columnCount(); ++c)
        grid_opisy->setColumnWidth(c, szerokosci[c]);
}

void TForma_glowna::zapamietaj_wyglad() {
    auto u = ustawienia_uzytkownika();
    u->setValue("geometria", saveGeometry());
    u->setValue("strona", PageControl1->currentIndex());
    u->setValue("edytor", Panel_prawy->width());
    // Widths the user never set stay fitted to the list, run after run.
    if (grid_opisy->fillColumn() >= 0) {
        u->remove("kolumny");
        return;
    }
    QStringList kolumny;
    for (int c = 0; c < grid_opisy->columnCount(); ++c)
        kolumny << QString::number(grid_opisy->columnWidth(c));
    u->setValue("kolumny", kolumny.join(','));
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
    if (watched == MainMenu1 && event->type() == QEvent::Resize) {
        e_szukaj->move(MainMenu1->width() - e_szukaj->width() - 2, 1);
        uloz_pasek_menu();
    }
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

#pragma once

#include "platform/db/data_source.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class TForma_druga_wersja;
class TModulDanych;
struct TFiltry_listy;
enum class TRodzaj_szczegolow;

namespace platform::db {
class Table;
}

namespace platform::ui {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class DbNavigator;
class DbRadioGroup;
class FilterComboBox;
class FindBox;
enum class NavigatorButton;
} // namespace platform::ui

// The catalogue window: finds descriptions with the filters and the list on
// the left, and edits the list's current description on four pages on the
// right. Shown modally from the login window; closing only hides it.
class TForma_glowna : public QWidget {
    Q_OBJECT

public:
    explicit TForma_glowna(TModulDanych& modul);
    ~TForma_glowna() override;

    // The editor's designed width; the list has the rest of the window.
    static constexpr int szerokosc_edytora = 390;

    QMenuBar* MainMenu1;
    QAction* Sowniki1;
    QAction* Import1;
    QMenu* Publikacja1;
    // Narrows the list to names and course codes containing its text.
    platform::ui::FindBox* e_szukaj;
    // Beside the find box: how the link to the server is protected, where
    // the list stands among the listed descriptions ("3 z 12"), and whether
    // the description is being edited.
    QLabel* l_polaczenie;
    QLabel* l_pozycja;
    QLabel* l_edycja;

    QFrame* Panel_dol;
    platform::ui::DbNavigator* DBNavigator1;

    // The border between the list and the editor, which the user can drag.
    QSplitter* Splitter1;
    QFrame* Panel_prawy;
    QTabWidget* PageControl1;
    // Above the pages while the description shown is not the keeper's to
    // change: says so and why.
    QLabel* l_tylko_do_odczytu;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;

    platform::ui::DbLookupCombo* DBLookupComboBox1;
    platform::ui::DbEdit* e_ects_opis_kod;
    platform::ui::DbEdit* e_ects_opis_typ;
    platform::ui::DbEdit* e_ects_opis_poziom;
    platform::ui::DbEdit* e_ects_opis_rok;
    platform::ui::DbEdit* e_ects_opis_punkty;
    platform::ui::DbEdit* DBEdit2;
    platform::ui::DbLookupCombo* DBLookupCombo_wersja;
    platform::ui::DbRadioGroup* DBRadioGroup1;
    platform::ui::DbLookupCombo* DBLookupCombo_forma;
    platform::ui::DbLookupCombo* RxDBLookupCombo2;
    platform::ui::DbCheckBox* DBCheckBox2;
    platform::ui::DbEdit* e_ects_opis_punkty_calosc;

    platform::ui::DbGrid* DBGrid2;
    platform::ui::DbEdit* DBEdit1;
    platform::ui::DbNavigator* DBNavigator2;
    platform::ui::DbGrid* DBGrid4;
    platform::ui::DbEdit* DBEdit3;
    platform::ui::DbNavigator* DBNavigator4;
    platform::ui::DbGrid* DBGrid5;
    platform::ui::DbEdit* DBEdit4;
    platform::ui::DbNavigator* DBNavigator5;

    platform::ui::DbMemo* DBMemo1;
    platform::ui::DbMemo* DBMemo2;

    platform::ui::DbGrid* DBGrid6;
    platform::ui::DbEdit* DBEdit5;
    platform::ui::DbCheckBox* DBCheckBox1;
    platform::ui::DbNavigator* DBNavigator6;
    platform::ui::DbGrid* DBGrid7;
    platform::ui::DbEdit* DBEdit6;
    platform::ui::DbNavigator* DBNavigator7;

    QFrame* panek_lewy;
    QGroupBox* GroupBox9;
    platform::ui::FilterComboBox* combo_instytut;
    platform::ui::FilterComboBox* Combo_jezyk;
    platform::ui::FilterComboBox* combo_semestr;
    platform::ui::DbGrid* grid_opisy;
    QFrame* Panel4;
    QCheckBox* check_pokaz_archiwalne;

    // Its own window, with its items in the menu "Publikacja".
    TForma_druga_wersja* Forma_druga_wersja;

    // The column the list is sorted by; empty: unsorted.
    std::string pole_sortowania;

    void FormCreate();
    void FormShow();
    void buduj_zapytanie();
    // What the list is built from: the filters' texts, the sort, the find box.
    TFiltry_listy filtry_listy() const;
    void wypelnij_filtry();
    void combo_instytutChange();
    void Combo_jezykChange();
    void combo_semestrChange();
    void e_szukajChange();
    void check_pokaz_archiwalneClick();
    void grid_opisyTitleClick(int kolumna);
    void Sowniki1Click();
    void Import1Click();
    // Shows the teaching forms in the description's language.
    void DS_ZT_ects_opisDataChange();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Watches the detail lists' grids (the menu bar has its own watcher).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Stan_opisu;
    class Znaczniki;
    struct Lista;

    void buduj_strone_ogolna();
    void buduj_strone_organizacyjna();
    void buduj_strone_celow();
    void buduj_strone_dodatkowa();
    void buduj_lewa_strone();
    Lista lista(QWidget* rodzic, const char* podpis, TModulDanych& modul,
                TRodzaj_szczegolow rodzaj);
    bool zakoncz_zmiany();
    void blokuj_dodawanie(bool blokuj);
    void do_nowego_wiersza(platform::ui::DbGrid* siatka, platform::ui::DbEdit* edycja);

    // form_glowna_stan.cpp: the marks beside the find box (kept beside it
    // as the menu bar resizes), a description outside the keeper's
    // institutes shown read-only, and the list and the editor put on a
    // description just stored as new.
    void buduj_znaczniki();
    void uloz_pasek_menu();
    void pokaz_pozycje();
    void pokaz_stan_opisu();
    void ustaw_dostep();
    void po_przycisku_opisu(platform::ui::NavigatorButton przycisk);

    TModulDanych& modul_;
    std::unique_ptr<Stan_opisu> stan_opisu_;
    struct Usun_znaczniki {
        void operator()(Znaczniki* z) const;
    };
    std::unique_ptr<Znaczniki, Usun_znaczniki> znaczniki_;
    std::vector<platform::ui::DbGrid*> siatki_szczegolow_;
    std::vector<platform::ui::DbNavigator*> nawigatory_szczegolow_;
    bool pokazane_ = false;
    bool do_nowego_wiersza_ = false;
};

extern TForma_glowna* Forma_glowna;

#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TForma_glowna;
class TModulDanych;
struct TDrugi_jezyk;
struct TDruga_wersja;
enum class TRodzaj_szczegolow;

// The other-language version of the editor's description, read-only beside
// the catalogue window, on the editor's four pages and showing the page the
// editor shows, so that the keeper translates with both in view; it follows
// the editor from description to description. When there is none, it
// offers to make it. With the items of the menu "Publikacja" that open it.
class TForma_druga_wersja : public QWidget {
    Q_OBJECT

public:
    // Adds its items to `menu`; the window is `okno`'s.
    TForma_druga_wersja(TForma_glowna& okno, QMenu& menu, TModulDanych& modul);
    ~TForma_druga_wersja() override;

    // "Wersja angielska" or "Wersja polska": shows or hides this window.
    QAction* Pokaz1;
    // "Utwórz wersję angielską..." or "Utwórz wersję polską...".
    QAction* Utworz1;

    // What is shown, or why nothing is.
    QLabel* l_naglowek;
    QPushButton* b_utworz;
    QTabWidget* strony;
    QLineEdit *w_instytut, *w_jezyk, *w_nazwa, *w_typ, *w_poziom, *w_punkty, *w_punkty_calosc,
        *w_kod, *w_sem, *w_semestr, *w_wykladowca, *w_forma;
    QCheckBox* w_archiwalny;
    QPlainTextEdit *w_cele, *w_tresci;
    // By TRodzaj_szczegolow; literature marks basic reading ticked.
    std::vector<QListWidget*> w_listy;

    // Which detail lists to copy into the new version; nothing: the keeper
    // gave up. By default the dialog asks him; tests answer for him.
    std::function<std::optional<std::vector<TRodzaj_szczegolow>>(const TDrugi_jezyk&)>
        wybierz_listy;

    void Pokaz1Click();
    void Utworz1Click();
    // Shows the other version of the editor's description, read again.
    void odswiez();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Closes with the catalogue window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Sluchacz;

    void buduj_strony();
    void pokaz(const TDruga_wersja* wersja, const QString& naglowek, bool do_utworzenia);
    // The menu's texts for the editor's description; asks the server nothing.
    void ustaw_menu();
    void zaplanuj();

    TForma_glowna& okno_;
    TModulDanych& modul_;
    std::unique_ptr<Sluchacz> sluchacz_;
    // The description whose version the window shows: it has one already.
    std::optional<int> z_wersja_;
    bool zaplanowane_ = false;
    bool umieszczone_ = false;
};

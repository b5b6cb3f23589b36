#pragma once

#include "data/historia_opisu.h"

#include <QDialog>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class TModulDanych;

// "Historia...": the stored changes of the description the editor shows,
// newest first, one change's old and new text with the words that differ
// marked, and the way back to an earlier value.
class TForma_historia : public QDialog {
    Q_OBJECT

public:
    TForma_historia(QWidget* rodzic, TModulDanych& modul);

    QLabel* l_opis;
    QTreeWidget* lista_zmian;
    QComboBox* combo_pole;
    QTextEdit* m_przed;
    QTextEdit* m_po;
    QPushButton* b_przywroc;
    QPushButton* b_przywroc_opis;
    QPushButton* b_zamknij;

    // Reads the history of the editor's description and shows it.
    void pokaz_historie();
    const std::vector<TZmiana_opisu>& zmiany() const { return zmiany_; }

    void lista_zmianChange();
    void combo_poleChange();
    void b_przywrocClick();
    void b_przywroc_opisClick();

private:
    const TZmiana_opisu* wybrana() const;

    TModulDanych& modul_;
    std::vector<TZmiana_opisu> zmiany_;
};

// The "Historia..." item at the end of the catalogue window's menu bar
// (Alt+H, Ctrl+H), with the window it opens.
class THistoria_menu : public QObject {
    Q_OBJECT

public:
    THistoria_menu(QWidget& okno, QMenuBar& pasek, TModulDanych& modul);

    QAction* Historia1;
    // Created at the first opening.
    TForma_historia* Forma_historia = nullptr;

    void Historia1Click();

private:
    QWidget& okno_;
    TModulDanych& modul_;
};

// How a column or a detail list is named in the editor.
QString nazwa_pola(const std::string& tabela, const std::string& kolumna);
QString nazwa_zmiany(const TZmiana_opisu& zmiana);
// One side of a change as HTML, the words only it has marked: the former
// text with what was removed, or the new one with what was added.
QString roznice_html(const std::string& przed, const std::string& po, bool strona_po);

// Adds to the catalogue window's link mark that the history is off, when it is.
void pokaz_stan_historii(QLabel& znak, std::optional<bool> historia_wlaczona);

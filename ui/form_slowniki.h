#pragma once

#include <QWidget>

class TModulDanych;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace platform::ui {
class DbEdit;
class DbGrid;
class DbNavigator;
} // namespace platform::ui

// The dictionaries window: the teaching forms and their English names, over
// the data module's dictionary table.
class TForma_slowniki : public QWidget {
    Q_OBJECT

public:
    explicit TForma_slowniki(TModulDanych& modul);
    ~TForma_slowniki() override;

    QFrame* Panel1;
    QPushButton* BitBtn1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    platform::ui::DbGrid* DBGrid1;
    platform::ui::DbNavigator* DBNavigator1;
    platform::ui::DbEdit* DBEdit1;
    platform::ui::DbEdit* DBEdit2;
    // What the two boxes hold, above each.
    QLabel* Label1;
    QLabel* Label2;

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TModulDanych& modul_;
    bool pokazane_ = false;
};

extern TForma_slowniki* Forma_slowniki;

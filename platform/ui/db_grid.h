#pragma once

#include "platform/ui/db_grid_column.h"

#include <QColor>
#include <QTableView>

#include <functional>
#include <string>

namespace platform::db {
class DataSource;
}

namespace platform::ui {

class DbGridCellContext;
class DbGridHeader;
class DbGridModel;

// A table of the rows of a data source over a fixed list of columns. The
// grid's current row is the dataset's current row, both ways. Cells can be
// edited in place when the dataset can be changed and the grid is not
// read-only; leaving the row posts it by the dataset's own rules.
class DbGrid : public QTableView {
    Q_OBJECT

public:
    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);

    // Returns the new column's index. An empty title shows the field name.
    int addColumn(std::string fieldName, QString title = {}, int width = 64);
    int columnCount() const;
    const DbGridColumn& column(int index) const;
    // The text shown in a column's title.
    QString columnTitle(int index) const;

    // Lets `column` take the room the other columns leave in the view, each
    // of those at least its given width and as wide as its title, for as
    // long as no width is changed by hand (then the widths are the user's
    // and fillColumn() is -1). -1 leaves the widths alone.
    void setFillColumn(int column);
    int fillColumn() const { return fillColumn_; }

    // The button-face colour: an unmarked title's background.
    static QColor defaultTitleColour();
    QColor titleColour(int column) const;
    void setTitleColour(int column, QColor colour);

    bool titlesVisible() const;
    void setTitlesVisible(bool on);
    bool indicatorVisible() const;
    void setIndicatorVisible(bool on);
    bool isReadOnly() const;
    void setReadOnly(bool on);

    // A click on a column's title, with the column's index.
    std::function<void(int column)> onTitleClick;
    // Runs before every data cell is painted; may change the text colour
    // (which starts as the colour the grid would use). The background,
    // selection included, is painted as usual.
    std::function<void(const DbGridCellContext& cell, QColor& textColour)> onDrawCell;

    const DbGridModel& gridModel() const { return *model_; }

    // Does nothing: a typed key only ever starts an in-place edit, so a
    // read-only grid stays on its row (and a pending edit stays pending).
    void keyboardSearch(const QString& search) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followDataSet();
    void fitRowHeight();
    void fitColumns();
    // Rows held in part are made whole before they are painted, so that
    // painting never waits on the server nor fails.
    void fetchShownRows();

    DbGridModel* model_;
    DbGridHeader* titles_;
    DbGridHeader* indicator_;
    bool following_ = false;
    int fillColumn_ = -1;
    bool fitting_ = false;
};

} // namespace platform::ui

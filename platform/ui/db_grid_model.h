#pragma once

#include "platform/db/data_set_state.h"
#include "platform/ui/db_grid_column.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

namespace platform::db {
class DataSet;
class DataSource;
} // namespace platform::db

namespace platform::ui {

// The rows of a data source as a table model over a fixed column list. It
// keeps no rows of its own: every cell is asked of the dataset as painted.
class DbGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DbGridModel(QObject* parent = nullptr);
    ~DbGridModel() override;

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);
    // Null while there is no data source or it has no dataset.
    db::DataSet* dataSet() const;
    db::DataSetState state() const;
    // The dataset's current row as the grid shows it; -1 when none.
    int currentRow() const;

    int addColumn(DbGridColumn column);
    const DbGridColumn& column(int index) const { return columns_.at(std::size_t(index)); }
    void setTitleColour(int index, QColor colour);

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    // True while the model itself changes its rows; the view must not take
    // the current-row changes this causes for the user's moves.
    bool updating() const { return updating_; }

    // Called after every change of the dataset's rows, state or position.
    std::function<void()> onDataSetChanged;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Escape in a cell editor drops the row's pending change.
    void revert() override;

    // The dataset's position among its fields of a column's field; -1 when
    // it has no such field.
    int fieldIndex(int column) const;

private:
    class Link;

    void reload();
    void rowChanged();
    void currentMoved();

    std::unique_ptr<Link> link_;
    std::vector<DbGridColumn> columns_;
    int rows_ = 0;
    bool readOnly_ = false;
    bool updating_ = false;
};

} // namespace platform::ui

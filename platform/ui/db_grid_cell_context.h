#pragma once

#include "platform/ui/db_grid_column.h"

#include <QString>

#include <string_view>

namespace platform::db {
class DataSet;
}

namespace platform::ui {

// The cell a DbGrid is about to paint, with read access to the other values
// of the same row. Reading never moves the dataset's cursor.
class DbGridCellContext {
public:
    DbGridCellContext(db::DataSet& dataSet, int row, int column, const DbGridColumn& info,
                      bool selected);

    int row() const { return row_; }
    int column() const { return column_; }
    const DbGridColumn& columnInfo() const { return info_; }
    bool selected() const { return selected_; }

    // A field the dataset does not have reads as NULL.
    bool isNull(std::string_view field) const;
    QString text(std::string_view field) const;
    // NULL, or a value that is not a whole number, reads as 0.
    int integer(std::string_view field) const;

private:
    db::DataSet& dataSet_;
    int row_;
    int column_;
    const DbGridColumn& info_;
    bool selected_;
};

} // namespace platform::ui

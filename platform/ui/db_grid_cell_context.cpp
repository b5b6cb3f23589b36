/*
 * Looks up values of one displayed row by field name for code that paints a cell. The three
 * readers share cellOf(), so a missing field or row is handled in one place.
 */
#include "platform/ui/db_grid_cell_context.h"

#include "platform/db/data_set.h"
#include "platform/db/database_error.h"
#include "platform/db/field.h"
#include "platform/ui/utf8.h"

namespace platform::ui {

namespace {

db::RowStore::Cell cellOf(db::DataSet& set, int row, std::string_view name) {
    db::Field* field = set.findField(name);
    // Rows count from 0, so with 5 rows shown, row 5 is already outside and gives a default cell.
    if (!field || row < 0 || row >= set.displayCount())
        return {};
    return set.displayCell(row, field->index());
}

} // namespace

// Keeps references to the dataset and the column's description, so it must not outlive either.
DbGridCellContext::DbGridCellContext(db::DataSet& dataSet, int row, int column,
                                     const DbGridColumn& info, bool selected)
    : dataSet_(dataSet)
    , row_(row)
    , column_(column)
    , info_(info)
    , selected_(selected) {}

bool DbGridCellContext::isNull(std::string_view field) const {
    return cellOf(dataSet_, row_, field).null;
}

QString DbGridCellContext::text(std::string_view field) const {
    return fromUtf8(cellOf(dataSet_, row_, field).text);
}

// Painting must not throw, so a malformed number is not the data layer's
// error here.
int DbGridCellContext::integer(std::string_view field) const {
    db::RowStore::Cell cell = cellOf(dataSet_, row_, field);
    if (cell.null)
        return 0;
    try {
        return db::parseInteger(cell.text);
    } catch (const db::DatabaseError&) {
        return 0;
    }
}

} // namespace platform::ui

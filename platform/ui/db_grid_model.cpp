/*
 * Presents the dataset behind a data source as a Qt table: the row count is a cached number, while
 * cell texts are read from the dataset on demand. A nested data link turns dataset events into
 * three reactions, a full reload, a repaint of the current row or a bare notice of a move, and all
 * three end by calling onDataSetChanged. Edits travel the other way: setData moves the dataset to
 * the edited row, opens an edit and writes the field, but does not post it. Columns find their
 * fields by name at each call, so their order is independent of the dataset's.
 */
#include "platform/ui/db_grid_model.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/ui/report_errors.h"
#include "platform/ui/utf8.h"

#include <string>

namespace platform::ui {

class DbGridModel::Link : public db::DataLink {
public:
    explicit Link(DbGridModel& owner) : owner_(owner) {}
    void stateChanged() override { owner_.reload(); }
    // A named field limits the change to the current row; null means the row set itself may
    // differ, so the row count is taken again.
    void dataChanged(db::Field* field) override {
        if (field)
            owner_.rowChanged();
        else
            owner_.reload();
    }
    // The rows shown are the same; only the current one is pointed at anew.
    void rowMoved() override { owner_.currentMoved(); }

private:
    DbGridModel& owner_;
};

DbGridModel::DbGridModel(QObject* parent)
    : QAbstractTableModel(parent)
    , link_(std::make_unique<Link>(*this)) {}

DbGridModel::~DbGridModel() = default;

db::DataSource* DbGridModel::dataSource() const { return link_->dataSource(); }

void DbGridModel::setDataSource(db::DataSource* source) {
    link_->setDataSource(source);
    // Brings the cached row count in line with the new source, whether or not the link reports the
    // switch.
    reload();
}

db::DataSet* DbGridModel::dataSet() const {
    return link_->dataSource() ? link_->dataSource()->dataSet() : nullptr;
}

db::DataSetState DbGridModel::state() const {
    return link_->dataSource() ? link_->dataSource()->state() : db::DataSetState::Inactive;
}

int DbGridModel::currentRow() const {
    // state() is Inactive without a data source too, so this one test also covers that case.
    if (state() == db::DataSetState::Inactive)
        return -1;
    return dataSet()->displayCurrent();
}

int DbGridModel::addColumn(DbGridColumn column) {
    // The new column's index is the old size: with two columns present it is 2. Qt needs the
    // insertion announced before the vector grows.
    int at = int(columns_.size());
    beginInsertColumns({}, at, at);
    columns_.push_back(std::move(column));
    endInsertColumns();
    return at;
}

void DbGridModel::setTitleColour(int index, QColor colour) {
    // at() throws for an index outside the list, a negative one included, so no header signal goes
    // out for a column that does not exist.
    columns_.at(std::size_t(index)).titleColour = colour;
    emit headerDataChanged(Qt::Horizontal, index, index);
}

int DbGridModel::fieldIndex(int column) const {
    // The result counts from 0 while fieldByNumber counts from 1, hence the "field + 1" in the
    // callers: index 0 is read as number 1.
    if (state() == db::DataSetState::Inactive || column < 0 || column >= columnCount())
        return -1;
    db::Field* field = dataSet()->findField(columns_[std::size_t(column)].fieldName);
    return field ? field->index() : -1;
}

// Answers with the cached count, not the dataset's, because Qt allows the count to change only
// between the begin and end calls in reload(). A valid parent has no children: the table is flat.
int DbGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DbGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    int field = fieldIndex(index.column());
    if (field < 0)
        return {};
    db::DataSet* set = dataSet();
    // The dataset can shrink before reload() has run. With rows_ still 10 and 9 rows left, row 9
    // comes out blank instead of being read past the end.
    if (index.row() >= set->displayCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A decimal comma, as the keeper writes numbers.
        if (set->fieldByNumber(field + 1).column().number != db::NumberKind::None)
            return fromUtf8(db::shownNumber(set->displayCell(index.row(), field).text));
        // A field without a number kind is shown exactly as it is edited.
        [[fallthrough]];
    case Qt::EditRole:
        // As held: the grid fetches the rows it shows before it paints them.
        return fromUtf8(set->displayCell(index.row(), field).text);
    case Qt::TextAlignmentRole: {
        db::FieldKind kind = set->fieldByNumber(field + 1).kind();
        // The integer kinds are tested by themselves so that an integer field whose number kind is
        // None is still aligned right.
        bool number = kind == db::FieldKind::Int16 || kind == db::FieldKind::Int32 ||
                      set->fieldByNumber(field + 1).column().number != db::NumberKind::None;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    const DbGridColumn& c = columns_[std::size_t(section)];
    return c.title.isEmpty() ? QString::fromStdString(c.fieldName) : c.title;
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // setData tests this same flag, so a write that comes straight to the model obeys the same
    // conditions as one from an editor.
    if (!readOnly_ && !dataSource()->readOnly() && fieldIndex(index.column()) >= 0 &&
        dataSet()->canModify())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    db::DataSet* set = dataSet();
    int field = fieldIndex(index.column());
    std::string text = value.toString().toStdString();
    // The early return inside leaves only the lambda, so an unchanged text gives the view the same
    // result as a completed write.
    return reportErrors([&] {
        // edit() and setText act on the current row, so the move has to come first. The comparison
        // then asks for the current position afresh instead of relying on index.row().
        if (index.row() != set->displayCurrent())
            set->moveToDisplayRow(index.row());
        // An editor closing without a change must not start an edit.
        if (set->displayCell(set->displayCurrent(), field).text == text)
            return;
        set->edit();
        set->fieldByNumber(field + 1).setText(text);
    });
}

// Qt calls this from its own code (an editor closed with its change
// reverted): an error the cancel raises must not unwind through it.
void DbGridModel::revert() {
    if (db::DataSet* set = dataSet())
        reportErrors([set] { set->cancel(); });
}

void DbGridModel::reload() {
    db::DataSet* set = dataSet();
    int count = set && set->active() ? set->displayCount() : 0;
    // Rows are added or removed at the end only: every shown cell is asked
    // again anyway, and the column widths survive, which a reset would lose.
    updating_ = true;
    // With rows_ at 5, a count of 8 inserts rows 5 to 7 and a count of 3 removes rows 3 and 4; an
    // equal count skips both.
    if (count > rows_) {
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    } else if (count < rows_) {
        beginRemoveRows({}, count, rows_ - 1);
        rows_ = count;
        endRemoveRows();
    }
    // Cleared before the signal and the callback below, so updating() covers only the row changes
    // themselves.
    updating_ = false;
    if (rows_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    if (onDataSetChanged)
        onDataSetChanged();
}

void DbGridModel::currentMoved() {
    if (onDataSetChanged)
        onDataSetChanged();
}

void DbGridModel::rowChanged() {
    int row = currentRow();
    // The current row may be -1, or lie beyond the rows announced to the view so far; neither has
    // cells to repaint, but the callback still runs.
    if (row >= 0 && row < rows_ && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (onDataSetChanged)
        onDataSetChanged();
}

} // namespace platform::ui

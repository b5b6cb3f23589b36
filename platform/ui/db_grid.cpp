/*
 * Keeps a table view and a dataset on the same row, in both directions, and sizes the columns to
 * the view. A move of the current cell reaches the dataset through currentChanged(); a change in
 * the dataset comes back through the model's callback into followDataSet(), and following_ stops
 * that answer from moving the dataset again. Resizing, scrolling, showing and following all end in
 * fetchShownRows(), which has the dataset fetch the rows in view. fitting_ marks widths the grid
 * sets itself.
 */
#include "platform/ui/db_grid.h"

#include "platform/db/data_set.h"
#include "platform/ui/db_grid_delegate.h"
#include "platform/ui/db_grid_header.h"
#include "platform/ui/db_grid_model.h"
#include "platform/ui/report_errors.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace platform::ui {

// model_ is declared ahead of the two headers, which take a reference to it, so it has to stay
// first among them.
DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new DbGridModel(this))
    , titles_(new DbGridHeader(Qt::Horizontal, *model_, this))
    , indicator_(new DbGridHeader(Qt::Vertical, *model_, this)) {
    setModel(model_);
    setHorizontalHeader(titles_);
    setVerticalHeader(indicator_);
    setItemDelegate(new DbGridDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);
    titles_->setStretchLastSection(false);
    connect(titles_, &QHeaderView::sectionResized, this, [this] {
        // sectionResized also comes for widths set in code. addColumn() and fitColumns() hold
        // fitting_ while they set theirs, so only a change from elsewhere, such as dragging a
        // title's edge, ends the filling.
        if (!fitting_)
            fillColumn_ = -1;
    });
    onAction(titles_, &QHeaderView::sectionClicked, this, [this](int column) {
        if (onTitleClick)
            onTitleClick(column);
    });
    model_->onDataSetChanged = [this] { followDataSet(); };
    fitRowHeight();
}

// The callback captures this: a late notice from the model would otherwise run followDataSet() on
// a grid already partly destroyed.
DbGrid::~DbGrid() { model_->onDataSetChanged = nullptr; }

db::DataSource* DbGrid::dataSource() const { return model_->dataSource(); }

void DbGrid::setDataSource(db::DataSource* source) { model_->setDataSource(source); }

int DbGrid::addColumn(std::string fieldName, QString title, int width) {
    int index = model_->addColumn({std::move(fieldName), std::move(title), width, QColor()});
    {
        // Without the guard, adding a column would count as a resize by hand and drop the fill
        // column.
        QScopedValueRollback<bool> fitting(fitting_, true);
        setColumnWidth(index, width);
    }
    fitColumns();
    return index;
}

int DbGrid::columnCount() const { return model_->columnCount(); }

const DbGridColumn& DbGrid::column(int index) const { return model_->column(index); }

QString DbGrid::columnTitle(int index) const {
    return model_->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DbGrid::setFillColumn(int column) {
    // An index with no column yet becomes -1, so a column must be added before it is chosen to
    // fill.
    fillColumn_ = column >= 0 && column < columnCount() ? column : -1;
    fitColumns();
}

void DbGrid::fitColumns() {
    if (fillColumn_ < 0)
        return;
    QScopedValueRollback<bool> fitting(fitting_, true);
    int rest = viewport()->width();
    for (int c = 0; c < columnCount(); ++c) {
        if (c == fillColumn_)
            continue;
        // Starts from the width given to addColumn(), not the one on screen. In a view 400 wide,
        // two other columns of 64 and 100 with narrower titles leave 236 for the fill column.
        int width = std::max(column(c).width, titles_->titleWidth(c));
        setColumnWidth(c, width);
        rest -= width;
    }
    // When the others use up the view, the fill column still keeps its title's width, and the
    // columns together run past the edge.
    setColumnWidth(fillColumn_, std::max(rest, titles_->titleWidth(fillColumn_)));
}

// A scroll bar coming or going changes the room the columns have.
bool DbGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        fitColumns();
        fetchShownRows();
    }
    return QTableView::viewportEvent(event);
}

QColor DbGrid::defaultTitleColour() { return QApplication::palette().color(QPalette::Button); }

QColor DbGrid::titleColour(int column) const {
    QColor colour = model_->column(column).titleColour;
    return colour.isValid() ? colour : defaultTitleColour();
}

void DbGrid::setTitleColour(int column, QColor colour) {
    model_->setTitleColour(column, colour);
    titles_->viewport()->update();
}

bool DbGrid::titlesVisible() const { return !titles_->isHidden(); }

void DbGrid::setTitlesVisible(bool on) { titles_->setVisible(on); }

bool DbGrid::indicatorVisible() const { return !indicator_->isHidden(); }

void DbGrid::setIndicatorVisible(bool on) { indicator_->setVisible(on); }

bool DbGrid::isReadOnly() const { return model_->readOnly(); }

void DbGrid::setReadOnly(bool on) { model_->setReadOnly(on); }

// The user moved the current cell: the dataset follows, posting a pending
// change by its own rules.
void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::DataSet* set = model_->dataSet();
    // Stops moves that followDataSet() or an updating model causes, and moves sideways within the
    // dataset's row: going from cell to cell is no leaving of the row, so a pending change stays
    // pending.
    if (following_ || model_->updating() || !current.isValid() || !set || !set->active() ||
        current.row() == set->displayCurrent())
        return;
    // A row not left (a refused post, say) is pointed at again once the
    // selection has finished changing.
    if (!reportErrors([&] { set->moveToDisplayRow(current.row()); }))
        QTimer::singleShot(0, this, [this] { followDataSet(); });
}

void DbGrid::followDataSet() {
    int row = model_->currentRow();
    // setCurrentIndex() calls currentChanged() before it returns, so the flag has to be up around
    // it.
    QScopedValueRollback<bool> following(following_, true);
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        // The user's column is kept when the row changes; the first one is taken when no cell is
        // current.
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        QModelIndex target = model_->index(row, column);
        if (target != currentIndex())
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        else if (!selectionModel()->isSelected(target))
            selectionModel()->select(target, QItemSelectionModel::ClearAndSelect);
    }
    indicator_->viewport()->update();
    fetchShownRows();
}

void DbGrid::fetchShownRows() {
    db::DataSet* set = model_->dataSet();
    // A hidden grid fetches nothing; showEvent() catches up.
    if (!set || !set->active() || !isVisible() || model_->rowCount() == 0)
        return;
    int first = rowAt(0);
    if (first < 0)
        return;
    // rowAt() gives -1 below the last row. With 5 rows of 20 pixels in a view 200 high, last
    // becomes 4.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model_->rowCount() - 1;
    std::vector<int> fields;
    for (int c = 0; c < columnCount(); ++c)
        if (int f = model_->fieldIndex(c); f >= 0)
            fields.push_back(f);
    reportErrors([&] { set->fetchDisplayRows(first, last, fields); });
}

void DbGrid::scrollContentsBy(int dx, int dy) {
    // The base class scrolls first, so that rowAt() answers for the new position. Sideways
    // scrolling needs no fetch, as the fields of columns out of view are fetched too.
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        fetchShownRows();
}

void DbGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fetchShownRows();
}

// The grid keeps the keys it gives a meaning of its own, ahead of any
// shortcut of its window: Ctrl+Home and Ctrl+End go to the first and the
// last row, and F2 edits the current cell where a cell can be edited.
bool DbGrid::event(QEvent* event) {
    // Qt sends this event before it tries shortcuts; accepting it makes the key arrive as an
    // ordinary key press.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool ownKey =
            key->matches(QKeySequence::MoveToStartOfDocument) ||
            key->matches(QKeySequence::MoveToEndOfDocument) ||
            (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier &&
             state() != EditingState && model_->flags(currentIndex()).testFlag(Qt::ItemIsEditable));
        if (ownKey) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

// Tab moves between the cells; Ctrl+Tab is the way on to the next control
// (with Shift, the previous one).
void DbGrid::keyPressEvent(QKeyEvent* event) {
    bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Named with QWidget:: to get past the item view's own version, which would move between
        // cells while tab navigation is on. Shift+Tab may come as Key_Backtab or as Key_Tab with
        // Shift; both go back.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                    !event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::keyboardSearch(const QString&) {}

void DbGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitRowHeight();
        fitColumns();
        // Lower rows may bring more of them into view.
        fetchShownRows();
    }
}

void DbGrid::fitRowHeight() {
    // One line of text and 3 pixels more: a font 16 high gives rows of 19. It is also the minimum,
    // so no row can be dragged lower.
    int height = fontMetrics().height() + 3;
    indicator_->setMinimumSectionSize(height);
    indicator_->setDefaultSectionSize(height);
}

} // namespace platform::ui

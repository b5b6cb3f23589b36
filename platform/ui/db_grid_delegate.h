#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace platform::ui {

class DbGrid;

// Paints and edits the cells of a DbGrid: runs the grid's cell-drawing
// handler before each cell is painted, and writes a cell editor's text into
// the field on every keystroke, as the edit boxes do.
class DbGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DbGridDelegate(DbGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DbGrid& grid_;
    QLineEdit* writing_ = nullptr; // the editor whose text is being written
};

} // namespace platform::ui

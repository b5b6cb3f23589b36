#include "platform/ui/db_grid_delegate.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_cell_context.h"
#include "platform/ui/db_grid_model.h"

#include <QLineEdit>
#include <QPalette>
#include <QScopedValueRollback>

namespace platform::ui {

DbGridDelegate::DbGridDelegate(DbGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

QWidget* DbGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        auto* self = const_cast<DbGridDelegate*>(this);
        connect(line, &QLineEdit::textEdited, self, [self, line] {
            QScopedValueRollback<QLineEdit*> writing(self->writing_, line);
            emit self->commitData(line);
        });
    }
    return editor;
}

// The model announces every write back, and the edit state the write
// begins with, before the field holds the new text; re-setting the text
// would also throw the cursor to the end of the editor.
void DbGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && (line == writing_ || line->text() == index.data(Qt::EditRole).toString()))
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

void DbGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const DbGridModel& model = grid_.gridModel();
    if (!grid_.onDrawCell || !model.dataSet())
        return;
    bool selected = option->state & QStyle::State_Selected;
    DbGridCellContext context(*model.dataSet(), index.row(), index.column(),
                              model.column(index.column()), selected);
    QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    const QColor usual = option->palette.color(role);
    QColor colour = usual;
    grid_.onDrawCell(context, colour);
    if (colour == usual)
        return;
    // Only the text changes colour, selected or not; backgrounds stay.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Text, colour);
        option->palette.setColor(group, QPalette::HighlightedText, colour);
    }
}

} // namespace platform::ui

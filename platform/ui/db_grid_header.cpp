/*
 * Draws both headers of a grid: column titles when horizontal, a mark beside the current row when
 * vertical. paintSection() chooses by orientation, and both ways start with paintFrame() and draw
 * on top of it. Titles, colours, current row and state are read from the model at each paint, so a
 * change in them needs only a repaint of the viewport.
 */
#include "platform/ui/db_grid_header.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_model.h"

#include <QPainter>
#include <QPolygon>

namespace platform::ui {

namespace {

constexpr int indicatorWidth = 12;
constexpr int titlePadding = 3;

} // namespace

DbGridHeader::DbGridHeader(Qt::Orientation orientation, const DbGridModel& model, QWidget* parent)
    : QHeaderView(orientation, parent)
    , model_(model) {
    setHighlightSections(false);
    setSortIndicatorShown(false);
    if (orientation == Qt::Horizontal) {
        // Columns as narrow as their owner asks, down to a few pixels.
        setMinimumSectionSize(4);
        // A QHeaderView made by hand is not clickable by default, and without this the grid's
        // title clicks would not arrive.
        setSectionsClickable(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // Rows cannot be dragged to another height; they keep the one the grid sets from its font.
        setSectionResizeMode(QHeaderView::Fixed);
    }
}

QSize DbGridHeader::sizeHint() const {
    QSize hint = QHeaderView::sizeHint();
    if (orientation() == Qt::Horizontal)
        hint.setHeight(fontMetrics().height() + 4);
    else
        hint.setWidth(indicatorWidth);
    return hint;
}

int DbGridHeader::titleWidth(int column) const {
    // Has to allow for the padding paintTitle() takes off, or a fitted title would be cut short. A
    // title 40 pixels wide gives 40 + 6 + 1 = 47; painting takes 3 off each side, and the 41 left
    // hold it whole.
    QString title = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The padding on both sides and the frame's line on the right.
    return fontMetrics().horizontalAdvance(title) + 2 * titlePadding + 1;
}

void DbGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    // The painter goes on to other sections, so the pen, brush, font and render hint set for this
    // one must not stay behind.
    painter->save();
    if (orientation() == Qt::Horizontal)
        paintTitle(painter, rect, logicalIndex);
    else
        paintIndicator(painter, rect, logicalIndex);
    painter->restore();
}

void DbGridHeader::paintFrame(QPainter* painter, const QRect& rect,
                              const QColor& background) const {
    // The fill would cover the lines if it came later. The dark lines are drawn last and so take
    // the two corners they share with the light ones.
    painter->fillRect(rect, background);
    painter->setPen(palette().color(QPalette::Light));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(palette().color(QPalette::Dark));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
}

void DbGridHeader::paintTitle(QPainter* painter, const QRect& rect, int column) const {
    QColor background = model_.column(column).titleColour;
    paintFrame(painter, rect, background.isValid() ? background : DbGrid::defaultTitleColour());
    QRect textRect = rect.adjusted(titlePadding, 0, -titlePadding, 0);
    QString title = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      fontMetrics().elidedText(title, Qt::ElideRight, textRect.width()));
}

// A triangle on a row being browsed, an I-beam on one being edited, a star
// on a new one.
void DbGridHeader::paintIndicator(QPainter* painter, const QRect& rect, int row) const {
    paintFrame(painter, rect, palette().color(QPalette::Button));
    if (row != model_.currentRow())
        return;
    QColor ink = palette().color(QPalette::ButtonText);
    QPoint c = rect.center();
    painter->setRenderHint(QPainter::Antialiasing, false);
    switch (model_.state()) {
    case db::DataSetState::Browse: {
        // Around a centre of (6, 10) the corners are (4, 6), (8, 10) and (4, 14), a triangle
        // pointing right, towards the row.
        QPolygon arrow(
            {QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()), QPoint(c.x() - 2, c.y() + 4)});
        painter->setPen(ink);
        painter->setBrush(ink);
        painter->drawPolygon(arrow);
        break;
    }
    case db::DataSetState::Edit:
        painter->setPen(ink);
        painter->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
        painter->drawLine(c.x() - 2, c.y() - 4, c.x() + 2, c.y() - 4);
        painter->drawLine(c.x() - 2, c.y() + 4, c.x() + 2, c.y() + 4);
        break;
    case db::DataSetState::Insert:
        painter->setPen(ink);
        painter->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
        painter->drawLine(c.x() - 3, c.y(), c.x() + 3, c.y());
        painter->drawLine(c.x() - 2, c.y() - 2, c.x() + 2, c.y() + 2);
        painter->drawLine(c.x() - 2, c.y() + 2, c.x() + 2, c.y() - 2);
        break;
    case db::DataSetState::Inactive:
        break;
    }
}

} // namespace platform::ui

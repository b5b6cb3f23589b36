#pragma once

#include <QHeaderView>

namespace platform::ui {

class DbGridModel;

// The title row and the row-indicator column of a DbGrid. It paints its
// sections itself: native styles ignore header background brushes, and a
// title's colour is part of what the grid shows.
class DbGridHeader : public QHeaderView {
    Q_OBJECT

public:
    DbGridHeader(Qt::Orientation orientation, const DbGridModel& model, QWidget* parent);

    QSize sizeHint() const override;
    // The width that shows a column's whole title.
    int titleWidth(int column) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintTitle(QPainter* painter, const QRect& rect, int column) const;
    void paintIndicator(QPainter* painter, const QRect& rect, int row) const;
    void paintFrame(QPainter* painter, const QRect& rect, const QColor& background) const;

    const DbGridModel& model_;
};

} // namespace platform::ui

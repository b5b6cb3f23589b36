/*
 * Draws the navigator's pictures as shapes on a small transparent pixmap. navigatorGlyph()
 * prepares a painter with no pen and the ink as its brush, and draw() relies on both: filled
 * shapes use the brush as it is, while stroked ones take their pen colour from it.
 */
#include "platform/ui/navigator_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace platform::ui {

namespace {

constexpr int glyphSize = 12;

// The tip's side sets the direction: First, with tip 4 and base 9, points left; Next, with 9 and
// 4, right.
void triangle(QPainter& p, double tipX, double baseX) {
    p.drawPolygon(QPolygonF({QPointF(baseX, 2), QPointF(tipX, 6), QPointF(baseX, 10)}));
}

void draw(QPainter& p, NavigatorButton button) {
    switch (button) {
    case NavigatorButton::First:
        p.drawRect(QRectF(2, 2, 1.5, 8));
        triangle(p, 4, 9);
        break;
    case NavigatorButton::Prior:
        triangle(p, 3, 8);
        break;
    case NavigatorButton::Next:
        triangle(p, 9, 4);
        break;
    case NavigatorButton::Last:
        triangle(p, 8, 3);
        p.drawRect(QRectF(8.5, 2, 1.5, 8));
        break;
    case NavigatorButton::Insert:
        p.drawRect(QRectF(5, 1, 2, 10));
        p.drawRect(QRectF(1, 5, 10, 2));
        break;
    case NavigatorButton::Delete:
        p.drawRect(QRectF(1, 5, 10, 2));
        break;
    case NavigatorButton::Edit:
        p.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(6, 3), QPointF(10, 9)}));
        break;
    case NavigatorButton::Post: {
        QPen pen(p.brush().color(), 2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(2, 6), QPointF(5, 9), QPointF(10, 2)}));
        break;
    }
    case NavigatorButton::Cancel: {
        QPen pen(p.brush().color(), 2);
        p.setPen(pen);
        p.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(2.5, 9.5), QPointF(9.5, 2.5));
        break;
    }
    case NavigatorButton::Refresh: {
        QPen pen(p.brush().color(), 1.5);
        // Kept before the brush is dropped, as the arrow head is filled with it.
        QColor ink = p.brush().color();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt counts in sixteenths of a degree, counterclockwise from three o'clock: the arc goes
        // from the top through left and bottom to the right, leaving the upper right quarter open
        // for the arrow head.
        p.drawArc(QRectF(2, 2, 8, 8), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(6, 0), QPointF(9.5, 2), QPointF(6, 4.5)}));
        break;
    }
    }
}

} // namespace

QIcon navigatorGlyph(NavigatorButton button, const QColor& ink) {
    QPixmap pixmap(glyphSize, glyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    draw(p, button);
    // Painting has to end before the pixmap is handed on.
    p.end();
    return QIcon(pixmap);
}

} // namespace platform::ui

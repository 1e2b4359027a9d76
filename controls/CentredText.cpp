#include "controls/CentredText.h"

#include <QFontMetrics>
#include <QPainter>

namespace sfp {

// A text that fits exactly is centred too: it starts at the rectangle's own edge, whole.
QPoint CentredTextOrigin(const QRect &rect, const QSize &extent) {
    const int x =
        rect.width() >= extent.width() ? rect.x() + (rect.width() - extent.width()) / 2 : 0;
    const int y =
        rect.height() >= extent.height() ? rect.y() + (rect.height() - extent.height()) / 2 : 0;
    return {x, y};
}

void DrawCentredText(QPainter &painter, const QRect &rect, const QString &text,
                     const QColor &color) {
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const QSize extent(metrics.horizontalAdvance(text), metrics.height());
    const QPoint origin = CentredTextOrigin(rect, extent);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(color);
    // QPainter places text by its baseline; the origin is the top of the text cell.
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
    painter.restore();
}

} // namespace sfp

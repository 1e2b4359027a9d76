// Where every drawn box and button puts its one line of text: centred, in whole pixels.
#ifndef SFP_CONTROLS_CENTREDTEXT_H
#define SFP_CONTROLS_CENTREDTEXT_H

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace sfp {

// Top-left corner of a text of the given extent centred in rect = (l, t, r, b):
// x = l + (r - l - cx) / 2 if r - l >= cx, else 0 (0 of the control, not l);
// y = t + (b - t - cy) / 2 if b - t >= cy, else 0; the divisions truncate.
QPoint CentredTextOrigin(const QRect &rect, const QSize &extent);

// Draws text centred in rect in the painter's current font (extent: its advance width
// and the font's height), in color with a transparent background, clipped to rect.
// An empty text draws nothing.
void DrawCentredText(QPainter &painter, const QRect &rect, const QString &text,
                     const QColor &color);

} // namespace sfp

#endif

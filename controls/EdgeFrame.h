// The two-colour edge frame that every drawn box and button shares.
#ifndef SFP_CONTROLS_EDGEFRAME_H
#define SFP_CONTROLS_EDGEFRAME_H

#include <QColor>
#include <QRect>

class QPainter;

namespace sfp {

// On rect = (l, t, r, b): a 2-pixel line in topLeft along (l, b) -> (l, t) -> (r, t),
// continued in bottomRight along (r, t) -> (r, b) -> (l, b), then the face, rect inset
// by 1, filled with fill.
//
// A 2-pixel line along x = c covers the columns c - 1 and c (along y = c the rows
// c - 1 and c) over the whole path, both end points included, so the frame covers the
// columns l - 1 .. r and the rows t - 1 .. b; the later bottom-right part covers the
// corners (r, t) and (l, b) where both parts meet. The face, columns l + 1 .. r - 2,
// touches the frame without overlapping it.
void DrawEdgeFrame(QPainter &painter, const QRect &rect, const QColor &topLeft,
                   const QColor &bottomRight, const QColor &fill);

} // namespace sfp

#endif

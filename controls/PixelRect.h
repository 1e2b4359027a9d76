// The drawn controls compute rectangles as (l, t, r, b) with left and top inside
// and right and bottom outside. QRect keeps (x, y, width, height), and its
// right() is l + width - 1. Every drawn control converts through these helpers,
// so the mapping lives in this one place:
//   (l, t, r, b)  ->  QRect(l, t, r - l, b - t);   r = RightOf(rect), b = BottomOf(rect).
#ifndef SFP_CONTROLS_PIXELRECT_H
#define SFP_CONTROLS_PIXELRECT_H

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRectF>

namespace sfp {

// A pixel coordinate of a computed position: truncated toward zero.
inline int Trunc(double value) {
    return static_cast<int>(value);
}

// The rectangle (l, t, r, b).
inline QRect RectLTRB(int l, int t, int r, int b) {
    return {l, t, r - l, b - t};
}
// r of (l, t, r, b): the first column right of the rectangle.
inline int RightOf(const QRect &rect) {
    return rect.x() + rect.width();
}
// b of (l, t, r, b): the first row below the rectangle.
inline int BottomOf(const QRect &rect) {
    return rect.y() + rect.height();
}
// The rectangle inset by n on every side (a negative n grows it).
inline QRect Inset(const QRect &rect, int n) {
    return rect.adjusted(n, n, -n, -n);
}

// Fills the pixels l <= x < r, t <= y < b; an empty rectangle fills nothing.
inline void FillLTRB(QPainter &painter, int l, int t, int r, int b, const QColor &color) {
    if (r > l && b > t)
        painter.fillRect(RectLTRB(l, t, r, b), color);
}

// The path of a 1-pixel outline (ellipse, arc) that covers the pixels l .. r-1 and
// t .. b-1 of rect: through the pixel centres, so that it stays on whole pixels at
// any device pixel ratio. Only meaningful for a rectangle of at least 1 x 1.
inline QRectF OutlinePath(const QRect &rect) {
    constexpr double kHalfPixel = 0.5;
    return {rect.x() + kHalfPixel, rect.y() + kHalfPixel, rect.width() - 1.0, rect.height() - 1.0};
}

} // namespace sfp

#endif

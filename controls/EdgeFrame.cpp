#include "controls/EdgeFrame.h"

#include "controls/PixelRect.h"

#include <QPainter>

namespace sfp {

namespace {
constexpr int kLineWidth = 2;
constexpr int kBefore = kLineWidth / 2;      // pixels left of / above the path
constexpr int kAfter = kLineWidth - kBefore; // the path's own pixel and any after it
} // namespace

void DrawEdgeFrame(QPainter &painter, const QRect &rect, const QColor &topLeft,
                   const QColor &bottomRight, const QColor &fill) {
    const int l = rect.x();
    const int t = rect.y();
    const int r = RightOf(rect);
    const int b = BottomOf(rect);
    // (l, b) -> (l, t) -> (r, t)
    FillLTRB(painter, l - kBefore, t - kBefore, l + kAfter, b + kAfter, topLeft);
    FillLTRB(painter, l - kBefore, t - kBefore, r + kAfter, t + kAfter, topLeft);
    // (r, t) -> (r, b) -> (l, b)
    FillLTRB(painter, r - kBefore, t - kBefore, r + kAfter, b + kAfter, bottomRight);
    FillLTRB(painter, l - kBefore, b - kBefore, r + kAfter, b + kAfter, bottomRight);
    // the face
    const QRect face = Inset(rect, 1);
    FillLTRB(painter, face.x(), face.y(), RightOf(face), BottomOf(face), fill);
}

} // namespace sfp

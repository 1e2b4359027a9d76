// Ellipses of the switch diagram (contacts and dots) at device pixel ratios
// above 1. There Qt draws every ellipse from Bézier curves, which costs several
// times a paint at ratio 1; the few shapes the diagram uses are each drawn once
// into an image at the device's ratio and stamped from then on. At ratio 1,
// and wherever a stamp could differ from drawing (a fractional ratio, a scaled
// painter, translucent colours, antialiasing), the ellipse is drawn directly.
#ifndef SFP_PANELS_ELLIPSESTAMP_H
#define SFP_PANELS_ELLIPSESTAMP_H

class QPainter;
class QRect;

namespace sfp {

// The same pixels as painter.drawEllipse(rect) with the painter's pen and brush.
void DrawEllipseStamp(QPainter &painter, const QRect &rect);

// Whether DrawEllipseStamp would stamp rather than draw with this painter now.
bool StampsEllipses(const QPainter &painter);

} // namespace sfp

#endif

#include "controls/LedButton.h"

#include "controls/PanelColor.h"
#include "controls/PixelRect.h"
#include "controls/Placeholder.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfp {

namespace {

constexpr double kShadowAngle = 0.7853975; // radians: the arc's ends lie 45 degrees off the axes
constexpr int kCentreDivisor = 5;          // the centre disc is inset by a fifth of the diameter
constexpr int kOutlineWidth = 1;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kFullCircle = 360.0;
constexpr int kQtAngleUnits = 16; // QPainter's arcs count 1/16 degree

// The direction of point p from the centre of the ellipse inscribed in square, in degrees
// counterclockwise on the screen from 3 o'clock (y grows downwards on the screen).
double DirectionDegrees(const QRect &square, const QPoint &p) {
    const double cx = (square.x() + RightOf(square)) / 2.0;
    const double cy = (square.y() + BottomOf(square)) / 2.0;
    const double degrees = std::atan2(cy - p.y(), p.x() - cx) * kDegreesPerRadian;
    return degrees < 0.0 ? degrees + kFullCircle : degrees;
}

QPen OutlinePen(const QColor &color) {
    QPen pen(color);
    pen.setWidth(kOutlineWidth);
    return pen;
}

} // namespace

CLedButton::CLedButton(QColor onColor, QColor background)
    : m_onColor(onColor), m_background(background) {
    // The whole item rectangle is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

bool CLedButton::Attach(QWidget *dialog, int id) {
    return TakeOverPlaceholder(this, dialog, id);
}

CLedButton::Geometry CLedButton::LampGeometry(const QRect &item) {
    const int l = item.x();
    const int t = item.y();
    const int r = RightOf(item);
    const int b = BottomOf(item);
    const int w = r - l;
    const int h = b - t;

    Geometry geometry;
    if (w > h) {
        const int left = l + (w - h) / 2;
        geometry.square = RectLTRB(left, t, left + h, b);
    } else {
        const int top = t + (h - w) / 2;
        geometry.square = RectLTRB(l, top, r, top + w);
    }
    const int diameter = std::min(w, h);

    const int radius = diameter / 2;
    const double cx = geometry.square.x() + radius;
    const double cy = geometry.square.y() + radius;
    const double along = radius * std::cos(kShadowAngle);
    const double across = radius * std::sin(kShadowAngle);
    // The arc ends on whole pixels, truncated toward zero.
    geometry.arcStart = QPoint(static_cast<int>(cx - along), static_cast<int>(cy + across));
    geometry.arcEnd = QPoint(static_cast<int>(cx + along), static_cast<int>(cy - across));

    geometry.centre = Inset(geometry.square, diameter / kCentreDivisor);
    return geometry;
}

void CLedButton::paintEvent(QPaintEvent * /*event*/) {
    // The button's state does not change its look; no focus rectangle is drawn.
    QPainter painter(this);
    const QRect item = rect();
    FillLTRB(painter, item.x(), item.y(), RightOf(item), BottomOf(item), m_background);

    const Geometry lamp = LampGeometry(item);
    if (lamp.square.width() <= 0 || lamp.square.height() <= 0)
        return; // no room for a lamp: nothing but the background

    const QColor face = GetPanelColor(PC_BTNFACE);
    // bezel
    painter.setPen(OutlinePen(GetPanelColor(PC_BTNHIGHLIGHT)));
    painter.setBrush(face);
    painter.drawEllipse(OutlinePath(lamp.square));
    // the shadow half, counterclockwise from the start point's direction to the end point's
    const double start = DirectionDegrees(lamp.square, lamp.arcStart);
    double span = DirectionDegrees(lamp.square, lamp.arcEnd) - start;
    if (span <= 0.0)
        span += kFullCircle;
    painter.setPen(OutlinePen(GetPanelColor(PC_BTNSHADOW)));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(OutlinePath(lamp.square), static_cast<int>(std::lround(start * kQtAngleUnits)),
                    static_cast<int>(std::lround(span * kQtAngleUnits)));
    // centre
    if (lamp.centre.width() > 0 && lamp.centre.height() > 0) {
        painter.setPen(OutlinePen(face));
        painter.setBrush(m_onColor);
        painter.drawEllipse(OutlinePath(lamp.centre));
    }
}

} // namespace sfp

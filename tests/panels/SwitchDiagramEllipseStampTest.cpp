// The diagram's stamped ellipses: at whole device pixel ratios above 1 the
// very pixels QPainter::drawEllipse gives, from the first stamp and from the
// kept one; wherever a stamp could differ, the ellipse is drawn directly.
#include "panels/EllipseStamp.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace {

// Draws the same ellipse twice on equal canvases, once through DrawEllipseStamp and once through
// QPainter::drawEllipse, and requires identical images. The first test covers painters for which
// StampsEllipses must say yes, the second those for which it must say no. Both ask that question
// inside the drawing callback, so the answer concerns the painter exactly as it is used. Since the
// images must match in either case, stamping can never be visible in the picture.
const QColor kGround(192, 192, 192);
// In logical units; at ratio 2 the image has 80 x 60 device pixels.
const QSize kCanvas(40, 30);

// A canvas at the ratio, an ellipse drawn on it by draw with the painter prepared by setUp.
QImage Canvas(double ratio, const std::function<void(QPainter &)> &setUp,
              const std::function<void(QPainter &)> &draw) {
    QImage image((QSizeF(kCanvas) * ratio).toSize(), QImage::Format_RGB32);
    // Set before the painter is created, so that it works in logical coordinates from the start.
    image.setDevicePixelRatio(ratio);
    image.fill(kGround);
    QPainter painter(&image);
    setUp(painter);
    draw(painter);
    return image;
}

TEST(EllipseStamp, StampsTheSamePixelsAsDrawingAtWholeRatios) {
    // Together with the brushes, sizes, corners and two ratios this gives 4 * 3 * 6 * 3 * 2 = 432
    // combinations. Width 0 is Qt's cosmetic pen, one device pixel wide at any ratio.
    const QPen pens[] = {QPen(Qt::black, 1), QPen(Qt::black, 0), QPen(QColor(0, 0, 255), 2),
                         QPen(Qt::NoPen)};
    const QBrush brushes[] = {QBrush(QColor(255, 255, 0)), QBrush(QColor(0, 0, 255)), QBrush()};
    // Includes a single pixel and a shape that is not a circle; the largest size still fits on the
    // canvas at the farthest corner.
    const QSize sizes[] = {{10, 10}, {9, 9}, {6, 6}, {4, 4}, {1, 1}, {12, 7}};
    const QPoint corners[] = {{0, 0}, {3, 5}, {17, 2}};
    for (const int ratio : {2, 3})
        for (const QPen &pen : pens)
            for (const QBrush &brush : brushes)
                for (const QSize &size : sizes)
                    for (const QPoint &corner : corners) {
                        const QRect rect(corner, size);
                        const auto setUp = [&](QPainter &painter) {
                            painter.setPen(pen);
                            painter.setBrush(brush);
                        };
                        // Starts as false, so the check passes only if StampsEllipses really
                        // answered yes.
                        bool stamped = false;
                        const QImage drawn = Canvas(
                            ratio, setUp, [&](QPainter &painter) { painter.drawEllipse(rect); });
                        // The first call makes the stamp, the second uses the kept one.
                        for (int call = 0; call < 2; ++call) {
                            // Each call gets a fresh canvas; on a shared one, the second stamp
                            // would lie over the first and could hide a missing pixel.
                            const QImage stamp = Canvas(ratio, setUp, [&](QPainter &painter) {
                                stamped = sfp::StampsEllipses(painter);
                                sfp::DrawEllipseStamp(painter, rect);
                            });
                            const std::string what =
                                "ratio " + std::to_string(ratio) + ", pen width " +
                                std::to_string(pen.widthF()) + ", brush style " +
                                std::to_string(brush.style()) + ", size " +
                                std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                " at " + std::to_string(corner.x()) + "," +
                                std::to_string(corner.y());
                            EXPECT_TRUE(stamped) << what;
                            EXPECT_EQ(stamp, drawn) << what << ", call " << call;
                        }
                    }
}

// Each case changes one thing about a setup that the first test shows to be stampable, so a
// refusal can be traced to that change. The shift by 0.5 is a whole device pixel at ratio 2 and is
// still drawn directly.
TEST(EllipseStamp, DrawsDirectlyWhereAStampCouldDiffer) {
    const struct {
        const char *what;
        double ratio;
        std::function<void(QPainter &)> setUp;
    } cases[] = {
        {"ratio 1", 1, [](QPainter &) {}},
        {"fractional ratio", 1.5, [](QPainter &) {}},
        {"antialiasing", 2, [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing); }},
        {"translucent brush", 2, [](QPainter &p) { p.setBrush(QColor(0, 0, 255, 128)); }},
        {"translucent pen", 2, [](QPainter &p) { p.setPen(QColor(0, 0, 0, 100)); }},
        {"patterned brush", 2,
         [](QPainter &p) { p.setBrush(QBrush(Qt::blue, Qt::Dense4Pattern)); }},
        {"scaled painter", 2, [](QPainter &p) { p.scale(1.5, 1.5); }},
        {"half-pixel shift", 2, [](QPainter &p) { p.translate(0.5, 0); }},
        {"other composition", 2,
         [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Xor); }},
        {"opacity", 2, [](QPainter &p) { p.setOpacity(0.5); }},
    };
    const QRect rect(3, 4, 9, 9);
    for (const auto &each : cases) {
        const auto setUp = [&](QPainter &painter) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(QColor(255, 255, 0));
            // Runs after the defaults, so a case can replace the pen or brush set above.
            each.setUp(painter);
        };
        // Starts as true, so the check passes only if StampsEllipses really answered no.
        bool stamped = true;
        const QImage stamp = Canvas(each.ratio, setUp, [&](QPainter &painter) {
            stamped = sfp::StampsEllipses(painter);
            sfp::DrawEllipseStamp(painter, rect);
        });
        const QImage drawn =
            Canvas(each.ratio, setUp, [&](QPainter &painter) { painter.drawEllipse(rect); });
        EXPECT_FALSE(stamped) << each.what;
        EXPECT_EQ(stamp, drawn) << each.what;
    }
}

} // namespace

} // namespace sfp

/*
 * Paints an ellipse by copying a kept picture of it when the painter's state allows, and by
 * drawEllipse otherwise. DrawEllipseStamp asks StampsEllipses first, then searches one static
 * list, shared by all callers, for an equal key. A miss draws the ellipse into a new transparent
 * image and adds it to the list.
 */
#include "panels/EllipseStamp.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace sfp {

namespace {

bool IsWholeNumber(double value) {
    return value == std::floor(value);
}

// Gradients, textures and patterns are refused too: StampKey holds only a brush's style and
// colour, which cannot tell two gradients apart.
bool IsOpaqueOrNone(const QBrush &brush) {
    return brush.style() == Qt::NoBrush ||
           (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255);
}

double DeviceRatio(const QPainter &painter) {
    const QPaintDevice *device = painter.device();
    return device != nullptr ? device->devicePixelRatio() : 1.0;
}

// Room around the ellipse's rectangle for the half of the pen outside it.
int PenMargin(const QPen &pen) {
    if (pen.style() == Qt::NoPen)
        return 1;
    // A width of 2.5 gives 3 + 1 = 4; a zero-width pen still gets 1.
    return static_cast<int>(std::ceil(pen.widthF())) + 1;
}

// What a stamp depends on besides the painter's fixed state.
struct StampKey {
    QSize size;
    double ratio = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    double penWidth = 1;
    bool cosmetic = false;
    QRgb penColour = 0;
    Qt::BrushStyle brushStyle = Qt::NoBrush;
    QRgb brushColour = 0;

    bool operator==(const StampKey &) const = default;
};

StampKey KeyOf(const QPainter &painter, QSize size, double ratio) {
    const QPen &pen = painter.pen();
    const QBrush &brush = painter.brush();
    return {size,
            ratio,
            pen.style(),
            pen.widthF(),
            pen.isCosmetic(),
            pen.color().rgba(),
            brush.style(),
            brush.color().rgba()};
}

struct Stamp {
    StampKey key;
    QImage picture;
};

// The stamps drawn so far (the diagram needs a handful). Painting happens in
// the user-interface thread only.
std::vector<Stamp> &Stamps() {
    static std::vector<Stamp> stamps;
    return stamps;
}

constexpr std::size_t kMostStamps = 64;

QImage DrawStamp(const QPainter &painter, QSize size, int margin, double ratio) {
    // The extra 1 is for the outline, which reaches one pixel past a QRect's right and bottom. A
    // 10 x 10 ellipse with margin 2 needs 15 x 15, so 30 x 30 device pixels at ratio 2.
    const QSize logical(size.width() + 2 * margin + 1, size.height() + 2 * margin + 1);
    // The cast loses nothing, as StampsEllipses lets only whole ratios through.
    QImage stamp(logical * static_cast<int>(ratio), QImage::Format_ARGB32_Premultiplied);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    QPainter shape(&stamp);
    shape.setRenderHints(painter.renderHints());
    shape.setPen(painter.pen());
    shape.setBrush(painter.brush());
    shape.drawEllipse(QRect(QPoint(margin, margin), size));
    return stamp;
}

} // namespace

bool StampsEllipses(const QPainter &painter) {
    const double ratio = DeviceRatio(painter);
    const QTransform &world = painter.worldTransform();
    const QPen pen = painter.pen();
    // A whole-number shift keeps the stamp on the pixel grid, so copying it needs no resampling.
    return ratio > 1.0 && IsWholeNumber(ratio) && world.type() <= QTransform::TxTranslate &&
           IsWholeNumber(world.dx()) && IsWholeNumber(world.dy()) &&
           !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0 && IsOpaqueOrNone(pen.brush()) &&
           IsOpaqueOrNone(painter.brush());
}

void DrawEllipseStamp(QPainter &painter, const QRect &rect) {
    if (!StampsEllipses(painter) || rect.isEmpty()) {
        painter.drawEllipse(rect);
        return;
    }
    const double ratio = DeviceRatio(painter);
    const int margin = PenMargin(painter.pen());
    const StampKey key = KeyOf(painter, rect.size(), ratio);
    std::vector<Stamp> &stamps = Stamps();
    auto found = std::find_if(stamps.begin(), stamps.end(),
                              [&key](const Stamp &stamp) { return stamp.key == key; });
    if (found == stamps.end()) {
        // A full list is emptied before the new stamp goes in; stamps still needed are drawn again
        // on their next use.
        if (stamps.size() >= kMostStamps)
            stamps.clear();
        stamps.push_back({key, DrawStamp(painter, rect.size(), margin, ratio)});
        // push_back may move the list's storage, so the iterator is taken afresh.
        found = stamps.end() - 1;
    }
    // Steps back by the margin: for a rectangle at (20, 30) and margin 2 the image goes to (18,
    // 28).
    painter.drawImage(rect.topLeft() - QPoint(margin, margin), found->picture);
}

} // namespace sfp

// The indicator lamp: the square, shadow arc and centre of the lamp's geometry, and
// the pixels of the painted lamp.
#include "controls/LedButton.h"

#include "controls/PanelColor.h"
#include "tests/controls/ControlTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

namespace sfp {

namespace {

const QColor kOn(0, 255, 0);
const QColor kBackground(192, 192, 192);

QRect LTRB(int l, int t, int r, int b) {
    return {l, t, r - l, b - t};
}

struct LampCase {
    const char *name;
    QRect item;
    QRect square;
    QPoint arcStart;
    QPoint arcEnd;
    QRect centre;
};

void PrintTo(const LampCase &c, std::ostream *out) {
    *out << c.name;
}

class LampGeometryTable : public ::testing::TestWithParam<LampCase> {};

TEST_P(LampGeometryTable, PlacesBezelArcAndCentre) {
    const LampCase &c = GetParam();
    const CLedButton::Geometry lamp = CLedButton::LampGeometry(c.item);
    EXPECT_EQ(lamp.square, c.square);
    EXPECT_EQ(lamp.arcStart, c.arcStart);
    EXPECT_EQ(lamp.arcEnd, c.arcEnd);
    EXPECT_EQ(lamp.centre, c.centre);
}

// Worked by hand: the square centred along the longer side, radius half the diameter,
// the arc's ends at 45 degrees truncated, the centre the square inset by a fifth of the diameter.
INSTANTIATE_TEST_SUITE_P(
    Items, LampGeometryTable,
    ::testing::Values(
        // width 28, height 21: square (3,0,24,21), diameter 21, radius 10, middle (13,10), inset 4
        LampCase{"WorkedExample",
                 LTRB(0, 0, 28, 21),
                 LTRB(3, 0, 24, 21),
                 {5, 17},
                 {20, 2},
                 LTRB(7, 4, 20, 17)},
        // the same item moved: everything moves with it
        LampCase{"MovedItem",
                 LTRB(10, 5, 38, 26),
                 LTRB(13, 5, 34, 26),
                 {15, 22},
                 {30, 7},
                 LTRB(17, 9, 30, 22)},
        // taller than wide: the square centred vertically, (0, 3, 21, 24), middle (10, 13)
        LampCase{"TallerThanWide",
                 LTRB(0, 0, 21, 28),
                 LTRB(0, 3, 21, 24),
                 {2, 20},
                 {17, 5},
                 LTRB(4, 7, 17, 20)},
        // square: the whole item; diameter 20, radius 10, inset 4
        LampCase{
            "Square", LTRB(0, 0, 20, 20), LTRB(0, 0, 20, 20), {2, 17}, {17, 2}, LTRB(4, 4, 16, 16)},
        // odd difference truncates: width 10, height 7 -> left 0 + 3 / 2 = 1; diameter 7, radius 3,
        // inset 1
        LampCase{
            "OddDifference", LTRB(0, 0, 10, 7), LTRB(1, 0, 8, 7), {1, 5}, {6, 0}, LTRB(2, 1, 7, 6)},
        // diameter below 5: no inset, the centre is the whole bezel
        LampCase{"SmallerThanFive",
                 LTRB(0, 0, 4, 3),
                 LTRB(0, 0, 3, 3),
                 {0, 1},
                 {1, 0},
                 LTRB(0, 0, 3, 3)},
        // diameter 0: an empty square
        LampCase{
            "NoHeight", LTRB(0, 0, 10, 0), LTRB(5, 0, 5, 0), {5, 0}, {5, 0}, LTRB(5, 0, 5, 0)}),
    [](const ::testing::TestParamInfo<LampCase> &info) { return info.param.name; });

class LedButtonPaint : public ::testing::Test {
protected:
    QImage RenderLamp(QSize size) {
        CLedButton lamp(kOn, kBackground);
        lamp.resize(size);
        return controltest::Render(lamp);
    }

    const controltest::DesktopColors scheme;
};

TEST_F(LedButtonPaint, WorkedExampleShowsBackgroundBezelShadowHalfAndCentre) {
    const QImage image = RenderLamp({28, 21});
    const CLedButton::Geometry lamp = CLedButton::LampGeometry(image.rect());
    // the centre colour at the centre of the centre disc
    const QPoint middle(lamp.centre.x() + lamp.centre.width() / 2,
                        lamp.centre.y() + lamp.centre.height() / 2);
    EXPECT_EQ(image.pixelColor(middle).rgb(), kOn.rgb());
    // the item rectangle around the square
    for (const QPoint p : {QPoint(0, 0), QPoint(2, 10), QPoint(24, 10), QPoint(27, 20),
                           QPoint(3, 0), QPoint(23, 20)})
        EXPECT_EQ(image.pixelColor(p).rgb(), kBackground.rgb()) << p.x() << "," << p.y();
    // between the centre disc and the outline: the bezel's button face
    EXPECT_EQ(image.pixelColor(13, 2).rgb(), controltest::kFace.rgb());
    EXPECT_EQ(image.pixelColor(5, 10).rgb(), controltest::kFace.rgb());
    // the outline: light over the upper-left half, dark over the lower-right half
    EXPECT_EQ(image.pixelColor(13, 0).rgb(), controltest::kHighlight.rgb()) << "top";
    EXPECT_EQ(image.pixelColor(3, 10).rgb(), controltest::kHighlight.rgb()) << "left";
    EXPECT_EQ(image.pixelColor(13, 20).rgb(), controltest::kShadow.rgb()) << "bottom";
    EXPECT_EQ(image.pixelColor(23, 10).rgb(), controltest::kShadow.rgb()) << "right";
    // the centre disc's outline in the button face, just inside its square
    EXPECT_EQ(image.pixelColor(13, lamp.centre.y()).rgb(), controltest::kFace.rgb());
    EXPECT_EQ(image.pixelColor(13, lamp.centre.y() + 1).rgb(), kOn.rgb());
}

TEST_F(LedButtonPaint, LampTallerThanWideIsCentredVertically) {
    const QImage image = RenderLamp({21, 28});
    for (int x = 0; x < 21; ++x) {
        for (const int y : {0, 1, 2, 24, 25, 26, 27})
            ASSERT_EQ(image.pixelColor(x, y).rgb(), kBackground.rgb()) << x << "," << y;
    }
    EXPECT_EQ(image.pixelColor(10, 13).rgb(), kOn.rgb());
    EXPECT_EQ(image.pixelColor(10, 3).rgb(), controltest::kHighlight.rgb()) << "top";
    EXPECT_EQ(image.pixelColor(10, 23).rgb(), controltest::kShadow.rgb()) << "bottom";
}

TEST_F(LedButtonPaint, BelowFiveThePixelsShowNoBezelColour) {
    // no inset: the centre disc, outlined in the button face, covers the bezel.
    const QImage image = RenderLamp({4, 4});
    EXPECT_EQ(image.pixelColor(1, 1).rgb(), kOn.rgb());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_NE(image.pixelColor(x, y).rgb(), controltest::kHighlight.rgb());
            EXPECT_NE(image.pixelColor(x, y).rgb(), controltest::kShadow.rgb());
        }
    }
}

TEST_F(LedButtonPaint, PaintsTheWholeItemRectangleAndLooksTheSamePressed) {
    CLedButton lamp(kOn, kBackground);
    lamp.resize(28, 21);
    const QImage released = controltest::Render(lamp);
    EXPECT_FALSE(controltest::HasOtherThan(released, controltest::kMarker, {0, 0, 0, 0}));
    for (int y = 0; y < released.height(); ++y)
        for (int x = 0; x < released.width(); ++x)
            ASSERT_NE(released.pixelColor(x, y).rgb(), controltest::kMarker.rgb());
    lamp.setDown(true);
    EXPECT_EQ(controltest::Render(lamp), released);
    EXPECT_EQ(lamp.OnColor().rgb(), kOn.rgb());
}

} // namespace

} // namespace sfp

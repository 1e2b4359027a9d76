// The bitmap control: the bitmap at natural size from the top-left corner, nothing else.
#include "controls/BitmapStatic.h"

#include "res/BitmapResource.h"
#include "res/ResourceIds.h"
#include "tests/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace sfp {

namespace {

// Control and bitmap share the origin, so a pixel of the control maps to the same x and y in the
// bitmap. Where the control is the smaller one, the marker branch is not reached and the bitmap is
// simply cut off.
QColor ExpectedPixel(const QImage &bitmap, int x, int y) {
    if (x < bitmap.width() && y < bitmap.height())
        return bitmap.pixelColor(x, y);
    return controltest::kMarker; // not painted
}

struct BitmapCase {
    const char *name;
    int bitmapId;
    QSize control;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const BitmapCase &c, std::ostream *out) {
    *out << c.name;
}

class BitmapStaticPaint : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapStaticPaint, DrawsTheBitmapUnscaledAtTheTopLeftAndNothingElse) {
    const BitmapCase &c = GetParam();
    const QImage bitmap = LoadBitmapResource(c.bitmapId);
    // A null image has width 0, so ExpectedPixel would ask for the marker everywhere and a control
    // that paints nothing would pass.
    ASSERT_FALSE(bitmap.isNull());
    CBitmapStatic control(c.bitmapId);
    control.resize(c.control);
    const QImage image = controltest::Render(control);
    EXPECT_TRUE(controltest::PixelsAre(
        image, [&](int x, int y) { return ExpectedPixel(bitmap, x, y); }, image.rect()));
}

INSTANTIATE_TEST_SUITE_P(Controls, BitmapStaticPaint,
                         ::testing::Values(
                             // the main panel's placeholders are smaller than their bitmaps
                             BitmapCase{"LogoInASmallerControl", ids::IDB_LOGO, {84, 33}},
                             BitmapCase{"PlugLogoInASmallerControl", ids::IDB_PNP_LOGO, {68, 37}},
                             BitmapCase{"LogoInALargerControl", ids::IDB_LOGO, {200, 60}},
                             BitmapCase{"PlugLogoInALargerControl", ids::IDB_PNP_LOGO, {100, 50}}),
                         [](const ::testing::TestParamInfo<BitmapCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, so a
                             // case name must not contain spaces.
                             return info.param.name;
                         });

TEST(BitmapStatic, RepeatedPaintsShowTheSamePicture) {
    CBitmapStatic control(ids::IDB_LOGO);
    control.resize(128, 39);
    const QImage first = controltest::Render(control);
    // Without this, a control that paints nothing would also look the same each time.
    EXPECT_TRUE(controltest::HasOtherThan(first, controltest::kMarker, first.rect()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(controltest::Render(control), first);
    EXPECT_EQ(control.BitmapId(), ids::IDB_LOGO);
}

TEST(BitmapStatic, FitToBitmapGrowsASmallerControlToShowTheWholeBitmap) {
    const QImage bitmap = LoadBitmapResource(ids::IDB_LOGO);
    CBitmapStatic control(ids::IDB_LOGO);
    // The position is away from (0, 0) so that the geometry check also shows that growing keeps
    // the top-left corner.
    control.setGeometry(9, 6, 84, 33);
    control.FitToBitmap();
    EXPECT_EQ(control.geometry(), QRect(QPoint(9, 6), bitmap.size()));
    const QImage image = controltest::Render(control);
    EXPECT_TRUE(controltest::PixelsAre(
        image, [&](int x, int y) { return bitmap.pixelColor(x, y); }, image.rect()));

    // a control already larger keeps its size
    control.resize(200, 60);
    control.FitToBitmap();
    EXPECT_EQ(control.size(), QSize(200, 60));
}

TEST(BitmapStatic, AnIdWithoutABitmapPaintsNothing) {
    CBitmapStatic control(ids::IDD_PAN1);
    control.resize(50, 20);
    const QImage image = controltest::Render(control);
    // Every pixel must still be the marker: neither a background nor a placeholder is drawn.
    EXPECT_FALSE(controltest::HasOtherThan(image, controltest::kMarker, image.rect()));
}

} // namespace

} // namespace sfp

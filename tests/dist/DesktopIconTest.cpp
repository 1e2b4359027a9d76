// The desktop icons: one PNG per size of the hicolor theme, each the program's window
// icon scaled, every pixel the average of the icon's pixels it covers.
#include "res/BitmapResource.h"
#include "res/ResourceIds.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace {

// Sizes 16 and 48 average whole icon pixels; 22 and 24 cut them into fractions.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Rounding in the averaging of two scaling passes.
constexpr double kTolerance = 2.0;

struct Average {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// The colour an output pixel (x, y) of a size x size icon stands for: the icon's pixels
// weighted by how much of each the output pixel covers.
Average CoveredColour(const QImage &icon, int size, int x, int y) {
    const double scale = static_cast<double>(icon.width()) / size;
    Average sum;
    double weight = 0;
    for (int iy = static_cast<int>(y * scale); iy < std::ceil((y + 1) * scale); ++iy) {
        const double h =
            std::min<double>(iy + 1, (y + 1) * scale) - std::max<double>(iy, y * scale);
        for (int ix = static_cast<int>(x * scale); ix < std::ceil((x + 1) * scale); ++ix) {
            const double w =
                std::min<double>(ix + 1, (x + 1) * scale) - std::max<double>(ix, x * scale);
            const QColor colour = icon.pixelColor(ix, iy);
            sum.red += w * h * colour.red();
            sum.green += w * h * colour.green();
            sum.blue += w * h * colour.blue();
            weight += w * h;
        }
    }
    return {sum.red / weight, sum.green / weight, sum.blue / weight};
}

class DesktopIconTest : public ::testing::TestWithParam<int> {};

TEST_P(DesktopIconTest, IsTheWindowIconScaled) {
    const int size = GetParam();
    const QImage icon = LoadBitmapResource(ids::IDR_MAINFRAME_ICON);
    ASSERT_FALSE(icon.isNull());
    const QString file = QStringLiteral(SFP_ICON_THEME "/%1x%1/apps/" SFP_APP_ID ".png").arg(size);
    const QImage png(file);
    ASSERT_FALSE(png.isNull()) << file.toStdString();
    ASSERT_EQ(png.size(), QSize(size, size));

    int wrong = 0;
    std::string report;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Average want = CoveredColour(icon, size, x, y);
            const QColor got = png.pixelColor(x, y);
            if (got.alpha() == 255 && std::abs(got.red() - want.red) <= kTolerance &&
                std::abs(got.green() - want.green) <= kTolerance &&
                std::abs(got.blue() - want.blue) <= kTolerance)
                continue;
            if (wrong++ < 3)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels off:" << report;
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, DesktopIconTest, ::testing::ValuesIn(kIconSizes),
                         [](const auto &info) { return "Size" + std::to_string(info.param); });

} // namespace

} // namespace sfp

// The About box as drawn: the program's icon is shown whole, not clipped by the
// template's icon box.
#include "app/AboutDlg.h"

#include "res/BitmapResource.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

namespace sfp {

namespace {

TEST(AboutDlg, ShowsTheWholeIconAtTheTopLeftOfItsBox) {
    CAboutDlg about(nullptr);
    const auto *icon = qobject_cast<QLabel *>(dialog_builder::Control(&about, ids::IDC_STATIC));
    ASSERT_NE(icon, nullptr);
    // Both images are brought to RGB32, so the comparison below is of colours alone and not of
    // pixel formats.
    const QImage expected =
        LoadBitmapResource(ids::IDR_MAINFRAME_ICON).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(32, 32));
    const QSize base = dialog_builder::BaseUnits(about.font());
    // With base units of 6 x 12, 4 dialog units are 4 * 6 / 4 = 6 pixels across and 4 * 12 / 8 = 6
    // down. 20 units come to 30 pixels, less than the icon's 32.
    const QPoint corner = dialog_builder::ToPixels({4, 4, 20, 20}, base).topLeft();

    const QImage shown = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage atCorner = shown.copy(QRect(corner, expected.size()));
    // Differences are counted, so a clipped icon gives one failure with a total.
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            wrong += atCorner.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "pixels of the icon not shown, of " << expected.width() << " x "
                        << expected.height();
}

} // namespace

} // namespace sfp

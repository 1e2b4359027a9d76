// The coloured push button: frame on the item rectangle inset by 1, face inset by 2,
// the same look in every state, ShowText at once, left click only.
#include "controls/ColorButton.h"

#include "controls/PanelColor.h"
#include "tests/controls/ControlTestSupport.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace sfp {

namespace {

const QColor kFill(255, 255, 255);
const QColor kText(0, 0, 0);

// Frame on R = (1, 1, W - 1, H - 1): the 2-pixel lines cover the two outermost pixels
// on every side, the bottom-right part owning the corners where the parts meet; the
// face F = (2, 2, W - 2, H - 2) is the rest. Nothing is left unpainted.
QColor ButtonPixel(int x, int y, QSize size, const QColor &topLeft, const QColor &bottomRight) {
    // The bottom-right test comes first because that part owns the shared corners. For 75 x 21 it
    // takes x >= 73 or y >= 19, so (74, 0) and (0, 20) are both bottom-right pixels; the top-left
    // part takes what remains of columns and rows 0 and 1, and the face is x 2 to 72, y 2 to 18.
    if (x >= size.width() - 2 || y >= size.height() - 2)
        return bottomRight;
    if (x <= 1 || y <= 1)
        return topLeft;
    return kFill;
}

// QRect takes a width and a height, so an inset of 2 on both sides removes 4: a 75 x 21 button has
// the face (2, 2, 71, 17).
QRect FaceRect(QSize size) {
    return {2, 2, size.width() - 4, size.height() - 4};
}

// The expected button: frame and face, the text centred on the face, clipped to it.
QImage ExpectedButton(QSize size, const QFont &font, const QString &text) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(
                x, y, ButtonPixel(x, y, size, controltest::kShadow, controltest::kHighlight));
    QPainter painter(&image);
    painter.setFont(font);
    const QFontMetrics metrics(font, &image);
    const QRect face = FaceRect(size);
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    // A text 20 wide on a face 71 wide starts at 2 + 51 / 2 = 27, the half pixel being dropped. A
    // text that does not fit starts at 0 of the button, not at the face's left edge, so the clip
    // below cuts its first two columns. The same rule holds for the height.
    const int x = face.width() >= cx ? face.x() + (face.width() - cx) / 2 : 0;
    const int y = face.height() >= cy ? face.y() + (face.height() - cy) / 2 : 0;
    painter.setClipRect(face);
    painter.setPen(kText);
    // drawText takes the baseline, so the ascent turns the top of the line into it.
    painter.drawText(x, y + metrics.ascent(), text);
    return image;
}

class ColorButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        font.setPixelSize(11);
        host.setFont(font); // the button has no font: it draws in its parent's
        button = new CColorButton(kFill, kText, GetPanelColor(PC_BTNSHADOW),
                                  GetPanelColor(PC_BTNHIGHLIGHT));
        button->setParent(&host);
        button->setGeometry(10, 10, 75, 21);
        button->ShowText(QStringLiteral("*"));
    }

    // Declared first, so the scheme is in force before SetUp reads the edge colours with
    // GetPanelColor, and it is destroyed only after the host and its button.
    const controltest::DesktopColors scheme;
    QFont font{QStringLiteral("Liberation Sans")};
    controltest::Host host{QSize(120, 50)};
    CColorButton *button = nullptr; // owned by host
};

TEST_F(ColorButtonTest, PaintDrawsFrameFaceAndCentredTextOverTheWholeItemRectangle) {
    for (const char *text : {"*", "128", "A text much wider than the button face"}) {
        button->ShowText(QString::fromLatin1(text));
        const QImage image = controltest::Render(*button);
        const QImage expected = ExpectedButton(button->size(), font, QString::fromLatin1(text));
        // Guards against an empty comparison: if the font drew no ink, button and expected picture
        // would match without any text.
        EXPECT_TRUE(controltest::HasOtherThan(image, kFill, FaceRect(button->size())))
            << "no text drawn for " << text;
        EXPECT_TRUE(controltest::PixelsAre(
            image, [&](int x, int y) { return expected.pixelColor(x, y); }, image.rect()))
            << text;
    }
}

TEST_F(ColorButtonTest, PressedDisabledAndFocusedButtonsLookExactlyLikeAReleasedOne) {
    ASSERT_TRUE(controltest::ShowAndWait(host));
    // The picture of the released button is the reference for the three states below; setDown
    // changes the state without a click.
    const QImage released = button->grab().toImage();

    button->setDown(true);
    EXPECT_EQ(button->grab().toImage(), released) << "pressed";
    button->setDown(false);

    // A widget has the keyboard focus only while its window is active, so the window comes first.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(button->grab().toImage(), released) << "focused";

    button->setEnabled(false);
    EXPECT_EQ(button->grab().toImage(), released) << "disabled";
}

TEST_F(ColorButtonTest, LeftClickNotifiesTheParentAndARightClickDoesNothing) {
    ASSERT_TRUE(controltest::ShowAndWait(host));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QImage before = controltest::OnScreen(*button);

    // Press and release are sent apart so that the state between them can be checked.
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(controltest::OnScreen(*button), before);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ColorButtonTest, ShowTextRepaintsTheFaceAtOnceAndLeavesTheFrame) {
    ASSERT_TRUE(controltest::ShowAndWait(host));
    button->ShowText(QStringLiteral("64"));
    // no event processing in between: the text is on screen when ShowText returns
    const QImage screen = controltest::OnScreen(*button);
    const QImage expected = ExpectedButton(button->size(), font, QStringLiteral("64"));
    EXPECT_TRUE(controltest::PixelsAre(
        screen, [&](int x, int y) { return expected.pixelColor(x, y); }, button->rect()));
    EXPECT_EQ(button->Text(), QStringLiteral("64"));
}

TEST_F(ColorButtonTest, ShowTextWiderThanTheFaceStartsAtXZeroClippedToTheFace) {
    ASSERT_TRUE(controltest::ShowAndWait(host));
    const QString text = QStringLiteral("A text much wider than the button face");
    const QFontMetrics metrics(font);
    // Makes sure the text really is too wide with this font; otherwise the centred case would be
    // tested instead.
    ASSERT_GT(metrics.horizontalAdvance(text), FaceRect(button->size()).width());
    button->ShowText(text);
    const QImage expected = ExpectedButton(button->size(), font, text);
    EXPECT_TRUE(controltest::PixelsAre(
        controltest::OnScreen(*button), [&](int x, int y) { return expected.pixelColor(x, y); },
        button->rect()));
}

TEST_F(ColorButtonTest, AnExplicitFontWinsOverTheParentsFont) {
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPixelSize(16);
    // The font is declared before the button and so outlives it. The button sits on the stack
    // although it has a parent: it is destroyed before the host and takes itself out of the host's
    // children, so the host does not delete it.
    CColorButton own(kFill, kText, controltest::kShadow, controltest::kHighlight, &big);
    own.setParent(&host);
    own.setGeometry(button->geometry());
    own.ShowText(QStringLiteral("128"));
    EXPECT_EQ(controltest::Render(own), ExpectedButton(own.size(), big, QStringLiteral("128")));
    // Shows that the two fonts give different pictures, without which the line above would prove
    // nothing about which font was used.
    EXPECT_NE(controltest::Render(own), ExpectedButton(own.size(), font, QStringLiteral("128")));
}

} // namespace

} // namespace sfp

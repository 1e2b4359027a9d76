// The colour table and the painted text box: frame, face, centred text and ShowText.
#include "controls/ColorStatic.h"

#include "controls/PanelColor.h"
#include "tests/controls/ControlTestSupport.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace sfp {

namespace {

using controltest::kMarker;

// ---- the colour table ----

struct FixedColor {
    // Passed to GetPanelColor as it is, so it may also be a number that has no PC_ name, such as
    // -1.
    int index;
    QColor color;
};

class PanelColorTable : public ::testing::TestWithParam<FixedColor> {};

TEST_P(PanelColorTable, GivesTheTableColour) {
    // rgb() compares the plain 8-bit channels; comparing QColor objects would also compare how the
    // colour is stored.
    EXPECT_EQ(GetPanelColor(GetParam().index).rgb(), GetParam().color.rgb())
        << "index " << GetParam().index;
}

// The last three entries use bare numbers: 9, -1 and 1000 must all give white instead of failing.
INSTANTIATE_TEST_SUITE_P(
    FixedEntries, PanelColorTable,
    ::testing::Values(FixedColor{PC_WHITE, {255, 255, 255}}, FixedColor{PC_BLACK, {0, 0, 0}},
                      FixedColor{PC_DARKGRAY, {64, 64, 64}}, FixedColor{PC_GRAY, {128, 128, 128}},
                      FixedColor{PC_LIGHTGRAY, {192, 192, 192}}, FixedColor{PC_TEAL, {0, 128, 128}},
                      FixedColor{9, {255, 255, 255}}, FixedColor{-1, {255, 255, 255}},
                      FixedColor{1000, {255, 255, 255}}));

TEST(PanelColor, ButtonColoursFollowTheDesktopSchemeAtEachCall) {
    {
        // The scheme lives only in this block. Its destructor runs before the last check, which
        // therefore shows that the button colours are looked up at each call and not kept from an
        // earlier one.
        const controltest::DesktopColors scheme;
        EXPECT_EQ(GetPanelColor(PC_BTNSHADOW).rgb(), controltest::kShadow.rgb());
        EXPECT_EQ(GetPanelColor(PC_BTNHIGHLIGHT).rgb(), controltest::kHighlight.rgb());
        EXPECT_EQ(GetPanelColor(PC_BTNFACE).rgb(), controltest::kFace.rgb());
    }
    // the scheme is gone again: the table no longer gives its colours
    EXPECT_NE(GetPanelColor(PC_BTNSHADOW).rgb(), controltest::kShadow.rgb());
}

// ---- what the pixels must be ----

// The box's rectangle R, (l, t, r, b) = client inset by 2, as a QRect.
QRect BoxRect(QSize size) {
    // For a 40 x 20 control this is (2, 2, 36, 16), that is l = 2, t = 2, r = 38, b = 18.
    return {2, 2, size.width() - 4, size.height() - 4};
}

// The edge frame on frame = (l, t, r, b): a 2-pixel line along c covers c - 1 and c;
// the bottom-right part, drawn last, owns the corners where the two parts meet. Inside
// the frame lies the face (frame inset by 1); everything else keeps outside.
QColor FramePixel(int x, int y, const QRect &frame, const QColor &topLeft,
                  const QColor &bottomRight, const QColor &fill, const QColor &outside) {
    const int l = frame.x();
    const int t = frame.y();
    // r and b are one past the last pixel, as x plus width. QRect::right() would give 37 instead
    // of 38 for a 40-pixel-wide box and move the right line by one.
    const int r = frame.x() + frame.width();
    const int b = frame.y() + frame.height();
    // The lines reach one pixel beyond l and t and up to r and b themselves: for 40 x 20 the spans
    // are x 1 to 38 and y 1 to 18. Without the span limits the lines would run on into the outer
    // ring.
    const bool spanX = x >= l - 1 && x <= r;
    const bool spanY = y >= t - 1 && y <= b;
    const bool onRight = (x == r - 1 || x == r) && spanY;
    const bool onBottom = (y == b - 1 || y == b) && spanX;
    const bool onLeft = (x == l - 1 || x == l) && spanY;
    const bool onTop = (y == t - 1 || y == t) && spanX;
    // Testing right and bottom first stands in for drawing them last: (38, 1) and (1, 18) lie on
    // both parts and get the bottom-right colour. Swapping the two tests would give these corners
    // to the other part.
    if (onRight || onBottom)
        return bottomRight;
    if (onLeft || onTop)
        return topLeft;
    // For 40 x 20 the face is x 3 to 36 and y 3 to 16. What is then left for the last return is
    // the ring of single pixels at x = 0, x = 39, y = 0 and y = 19.
    if (x > l && x < r - 1 && y > t && y < b - 1)
        return fill;
    return outside;
}

// The centred text's origin, computed here from the font's metrics.
QPoint CentredOrigin(const QRect &rect, const QFontMetrics &metrics, const QString &text) {
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    // In a box 120 wide, R starts at 2 and is 116 wide, so a text 60 wide starts at 2 + 56 / 2 =
    // 30. If the text does not fit, the origin falls back to 0 of the control, not to the edge of
    // R. Each axis decides for itself, so a text can be centred across and still start at y = 0.
    const int x = rect.width() >= cx ? rect.x() + (rect.width() - cx) / 2 : 0;
    const int y = rect.height() >= cy ? rect.y() + (rect.height() - cy) / 2 : 0;
    return {x, y};
}

// image with text centred in rect, clipped to rect.
QImage WithText(QImage image, const QRect &rect, const QFont &font, const QString &text,
                const QColor &color) {
    // The image came in by value and QImage shares its data until written, so painting here does
    // not change the caller's picture.
    QPainter painter(&image);
    painter.setFont(font);
    const QFontMetrics metrics(font, &image);
    const QPoint origin = CentredOrigin(rect, metrics, text);
    // The clip matters most for a text that starts at 0: the part left of or above the rectangle
    // must not show on the frame or the outer ring.
    painter.setClipRect(rect);
    painter.setPen(color);
    // The origin is the top of the line while drawText wants the baseline, hence the ascent.
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
    return image;
}

// Builds the box without text, pixel by pixel, so that the expected picture does not depend on how
// a painter places its lines. Pixels of the outer ring get the marker, since the control leaves
// them alone.
QImage ExpectedBox(QSize size, const QColor &topLeft, const QColor &bottomRight,
                   const QColor &fill) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QRect frame = BoxRect(size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, FramePixel(x, y, frame, topLeft, bottomRight, fill, kMarker));
    return image;
}

// ---- the box ----

class ColorStaticTest : public ::testing::Test {
protected:
    ColorStaticTest() {
        // The size is set in pixels, so it does not change with the screen's resolution. It must
        // be set before the font is handed to the window, which takes the font as it is at that
        // moment.
        font.setPixelSize(11);
        fontWindow.setFont(font);
    }

    // A sunken box as the panels make them, with the dialog-like font window.
    std::unique_ptr<CColorStatic> MakeBox(QSize size, const QColor &fill = kFill) {
        // The edge colours are read here, while the fixture's scheme is in force, and shadow at
        // the top left with highlight at the bottom right is what makes the box look sunken.
        auto box = std::make_unique<CColorStatic>(fill, kText, GetPanelColor(PC_BTNSHADOW),
                                                  GetPanelColor(PC_BTNHIGHLIGHT));
        box->SetFontWindow(&fontWindow);
        box->resize(size);
        return box;
    }

    static inline const QColor kFill{0, 128, 128};
    static inline const QColor kText{0, 0, 0};
    // Must exist before MakeBox is called: the expected pictures use kShadow and kHighlight, which
    // GetPanelColor gives only while a scheme is in force.
    const controltest::DesktopColors scheme;
    QFont font{QStringLiteral("Liberation Sans")};
    QWidget fontWindow;
};

TEST_F(ColorStaticTest, PaintDrawsTheSunkenFrameAndFaceAndLeavesTheOuterRing) {
    // An even size, an odd one and a tiny one. At 8 x 8 the lines take columns 1, 2, 5 and 6, so
    // only a face of 2 x 2 pixels is left.
    for (const QSize size : {QSize(40, 20), QSize(41, 15), QSize(8, 8)}) {
        auto box = MakeBox(size);
        const QImage image = controltest::Render(*box);
        EXPECT_TRUE(controltest::PixelsAre(
            image,
            [&](int x, int y) {
                return FramePixel(x, y, BoxRect(size), controltest::kShadow,
                                  controltest::kHighlight, kFill, kMarker);
            },
            image.rect()))
            << size.width() << " x " << size.height();
    }
}

TEST_F(ColorStaticTest, FrameEdgesSitOnTheTwoPixelsInsideTheOuterRing) {
    // The same placement spelled out for one box of 40 x 20 at a few positions.
    auto box = MakeBox({40, 20});
    const QImage image = controltest::Render(*box);
    EXPECT_EQ(image.pixelColor(0, 10).rgb(), kMarker.rgb());
    EXPECT_EQ(image.pixelColor(1, 10).rgb(), controltest::kShadow.rgb());
    EXPECT_EQ(image.pixelColor(2, 10).rgb(), controltest::kShadow.rgb());
    EXPECT_EQ(image.pixelColor(3, 10).rgb(), kFill.rgb());
    EXPECT_EQ(image.pixelColor(20, 1).rgb(), controltest::kShadow.rgb());
    EXPECT_EQ(image.pixelColor(36, 10).rgb(), kFill.rgb());
    EXPECT_EQ(image.pixelColor(37, 10).rgb(), controltest::kHighlight.rgb());
    EXPECT_EQ(image.pixelColor(38, 10).rgb(), controltest::kHighlight.rgb());
    EXPECT_EQ(image.pixelColor(39, 10).rgb(), kMarker.rgb());
    EXPECT_EQ(image.pixelColor(20, 18).rgb(), controltest::kHighlight.rgb());
    // where the two parts meet, the bottom-right part was drawn last
    EXPECT_EQ(image.pixelColor(38, 1).rgb(), controltest::kHighlight.rgb());
    EXPECT_EQ(image.pixelColor(1, 18).rgb(), controltest::kHighlight.rgb());
}

TEST_F(ColorStaticTest, RaisedBoxShowsItsLightTopLeftFromTheFirstPaint) {
    auto box = MakeBox({40, 20});
    // Exchanged before anything is painted, so the first paint must already use the new order.
    box->SwapEdgeColors();
    EXPECT_EQ(box->TopLeftEdge().rgb(), controltest::kHighlight.rgb());
    const QImage image = controltest::Render(*box);
    EXPECT_TRUE(controltest::PixelsAre(
        image,
        [&](int x, int y) {
            return FramePixel(x, y, BoxRect(image.size()), controltest::kHighlight,
                              controltest::kShadow, kFill, kMarker);
        },
        image.rect()));
}

TEST_F(ColorStaticTest, UnframedBoxPaintsOnlyItsText) {
    CColorStatic box(kFill, kText, controltest::kShadow, controltest::kHighlight, false);
    box.SetFontWindow(&fontWindow);
    box.resize(60, 20);
    // With no text yet, the fill and edge colours given to the constructor must not appear
    // anywhere.
    EXPECT_FALSE(controltest::HasOtherThan(controltest::Render(box), kMarker, box.rect()));
    box.ShowText(QStringLiteral("x"));
    QImage expected(box.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(kMarker);
    // The text is still placed in and clipped to R as in a framed box, but it lies directly on the
    // marker, without a face behind it.
    expected = WithText(expected, BoxRect(box.size()), font, QStringLiteral("x"), kText);
    EXPECT_EQ(controltest::Render(box), expected);
}

struct TextCase {
    const char *name;
    QSize size;
    const char *text;
};

void PrintTo(const TextCase &c, std::ostream *out) {
    *out << c.name << " " << c.size.width() << " x " << c.size.height() << " \"" << c.text << "\"";
}

// Takes the box and fonts of ColorStaticTest and adds the parameter, so the plain tests and the
// table of texts share one setup.
class ColorStaticText : public ColorStaticTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ColorStaticText, TextIsPlacedByTheCentredTextRuleAndClippedToR) {
    const TextCase &c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    auto box = MakeBox(c.size);
    box->ShowText(text); // not shown: stores the text, the paint below draws it
    const QImage image = controltest::Render(*box);
    const QImage expected =
        WithText(ExpectedBox(c.size, controltest::kShadow, controltest::kHighlight, kFill),
                 BoxRect(c.size), font, text, kText);
    // The outermost pixels of R belong to the frame and are not kFill, so they would count as ink.
    // Shrinking R by 1 leaves the face alone: (3, 3, 114, 18) for a box of 120 x 24.
    EXPECT_TRUE(controltest::HasOtherThan(image, kFill, BoxRect(c.size).adjusted(1, 1, -1, -1)))
        << "no text drawn";
    EXPECT_TRUE(controltest::PixelsAre(
        image, [&](int x, int y) { return expected.pixelColor(x, y); }, image.rect()));
}

// The last two cases reach the fallback on one axis each: at 30 x 20 R is only 26 wide, and at 60
// x 8 it is only 4 high, less than a line of the 11-pixel font.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ColorStaticText,
    ::testing::Values(TextCase{"EvenBox", {120, 24}, "Config Panel"},
                      TextCase{"OddBox", {121, 25}, "Wi"},
                      TextCase{"WiderThanTheBoxStartsAtZero", {30, 20}, "A text far wider than it"},
                      TextCase{"TallerThanTheBoxStartsAtZero", {60, 8}, "Tall"}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return info.param.name; });

TEST_F(ColorStaticTest, TextWiderThanTheBoxIsDrawnFromXZeroOfTheControl) {
    // Spelled out: the text's origin is x = 0 of the control, not the left of R.
    const QString text = QStringLiteral("A text far wider than it");
    const QImage image = WithText(QImage(QSize(30, 20), QImage::Format_ARGB32_Premultiplied),
                                  BoxRect({30, 20}), font, text, kText);
    const QFontMetrics metrics(font, &image);
    // R is 26 wide here. The check makes sure that the fallback, not the centring, is what gives
    // the 0 below.
    ASSERT_GT(metrics.horizontalAdvance(text), BoxRect({30, 20}).width());
    EXPECT_EQ(CentredOrigin(BoxRect({30, 20}), metrics, text).x(), 0);
}

// ---- ShowText draws at once ----

class ColorStaticOnScreen : public ColorStaticTest {
protected:
    // The box joins the host before the host is shown, so both appear together and the box has had
    // its first full paint when a test begins.
    void SetUp() override {
        box = MakeBox({100, 24});
        box->setParent(&host);
        box->move(10, 10);
        box->SetFontWindow(&fontWindow);
        ASSERT_TRUE(controltest::ShowAndWait(host));
    }

    // For the 100 x 24 box this is (3, 3, 94, 18), exactly the face inside the frame. R is one
    // pixel larger on each side, so a text 95 wide would be centred by a paint but starts at 0 in
    // ShowText.
    QRect ShowTextRect() const { return box->rect().adjusted(3, 3, -3, -3); }

    controltest::Host host{QSize(140, 60)};
    // Owned here although the host is its parent. It is declared after the host and so destroyed
    // first, which takes it out of the host's children; in the other order both would delete it.
    std::unique_ptr<CColorStatic> box;
};

TEST_F(ColorStaticOnScreen, FirstShownPaintIsTheFullBox) {
    EXPECT_TRUE(controltest::PixelsAre(
        controltest::OnScreen(*box),
        [&](int x, int y) {
            return FramePixel(x, y, BoxRect(box->size()), controltest::kShadow,
                              controltest::kHighlight, kFill, kMarker);
        },
        box->rect()));
}

TEST_F(ColorStaticOnScreen, ShowTextFillsTheFaceInsetByThreeAndKeepsTheFrameOfTheLastPaint) {
    // Exchanging the edges now shows whether ShowText redraws the frame: it must not.
    box->SwapEdgeColors();
    box->ShowText(QStringLiteral("Status"));
    const QImage screen = controltest::OnScreen(*box);

    // The expected frame has the colours from before the exchange, because ShowText touches only
    // the face.
    QImage expected =
        ExpectedBox(box->size(), controltest::kShadow, controltest::kHighlight, kFill);
    QPainter(&expected).fillRect(ShowTextRect(), kFill);
    expected = WithText(expected, ShowTextRect(), font, QStringLiteral("Status"), kText);
    EXPECT_TRUE(controltest::HasOtherThan(screen, kFill, ShowTextRect())) << "no text drawn";
    EXPECT_TRUE(controltest::PixelsAre(
        screen, [&](int x, int y) { return expected.pixelColor(x, y); }, box->rect()));

    // the next paint request draws the exchanged frame and the stored text
    box->repaint();
    // In the 100 x 24 box (1, 1) is the first pixel of the top-left part and (98, 22) the last one
    // of the bottom-right part, so these two show that both edges were exchanged.
    const QImage repainted = controltest::OnScreen(*box);
    EXPECT_EQ(repainted.pixelColor(1, 1).rgb(), controltest::kHighlight.rgb());
    EXPECT_EQ(repainted.pixelColor(98, 22).rgb(), controltest::kShadow.rgb());
    EXPECT_TRUE(controltest::HasOtherThan(repainted, kFill, ShowTextRect()));
}

TEST_F(ColorStaticOnScreen, ShowTextWithEqualEdgeColoursFillsTheWholeClientArea) {
    // Equal edge colours select the other way of drawing in ShowText: it fills the whole control,
    // frame and outer ring included, and not just the face.
    auto flat =
        std::make_unique<CColorStatic>(kFill, kText, controltest::kShadow, controltest::kShadow);
    flat->SetFontWindow(&fontWindow);
    flat->setParent(&host);
    // Placed below the fixture's box, which ends above y = 34, so the two do not cover each other.
    flat->setGeometry(10, 36, 100, 20);
    flat->show();
    flat->repaint(); // its first paint, a full one
    // Proves that the frame was on screen first; otherwise finding the fill colour there later
    // would not show that ShowText covered it.
    ASSERT_EQ(controltest::OnScreen(*flat).pixelColor(1, 1).rgb(), controltest::kShadow.rgb());

    flat->ShowText(QStringLiteral("Flat"));
    QImage expected(flat->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(kFill);
    // The text is centred in and clipped to the whole control here, not to the face inset by 3.
    expected = WithText(expected, flat->rect(), font, QStringLiteral("Flat"), kText);
    const QImage screen = controltest::OnScreen(*flat);
    EXPECT_EQ(screen.pixelColor(0, 0).rgb(), kFill.rgb()) << "outer ring covered";
    EXPECT_EQ(screen.pixelColor(1, 1).rgb(), kFill.rgb()) << "frame covered";
    EXPECT_TRUE(controltest::PixelsAre(
        screen, [&](int x, int y) { return expected.pixelColor(x, y); }, flat->rect()));
}

TEST_F(ColorStaticOnScreen, ShowTextOfAnEmptyTextClearsTheFace) {
    box->ShowText(QStringLiteral("Something"));
    // There must be ink to remove, or the check after the empty text would pass without any
    // clearing.
    ASSERT_TRUE(controltest::HasOtherThan(controltest::OnScreen(*box), kFill, ShowTextRect()));
    box->ShowText(QString());
    const QImage screen = controltest::OnScreen(*box);
    EXPECT_FALSE(controltest::HasOtherThan(screen, kFill, ShowTextRect()));
    // The frame must survive the clearing.
    EXPECT_EQ(screen.pixelColor(1, 1).rgb(), controltest::kShadow.rgb());
    EXPECT_TRUE(box->Text().isEmpty());
}

TEST_F(ColorStaticOnScreen, ShowTextWiderThanTheFaceStartsAtXZeroClippedToTheFace) {
    const QString text = QStringLiteral("A text that is much wider than the face of the box");
    box->ShowText(text);
    QImage expected =
        ExpectedBox(box->size(), controltest::kShadow, controltest::kHighlight, kFill);
    // The text starts at x = 0 while the clip starts at x = 3, so its first three columns are cut
    // off.
    expected = WithText(expected, ShowTextRect(), font, text, kText);
    EXPECT_TRUE(controltest::PixelsAre(
        controltest::OnScreen(*box), [&](int x, int y) { return expected.pixelColor(x, y); },
        box->rect()));
}

// The ink of a text in the face of the box on screen, row by row from the face's top.
std::vector<QString> InkRows(const QImage &screen, const QRect &face, const QColor &fill) {
    // Rows count from the face's own top-left corner, so faces of boxes at different places and
    // heights can be compared directly, and a failure prints the glyphs as a picture of dots and
    // hashes.
    std::vector<QString> rows;
    for (int y = face.top(); y < face.top() + face.height(); ++y) {
        QString row;
        for (int x = face.left(); x < face.left() + face.width(); ++x)
            row +=
                screen.pixelColor(x, y).rgb() == fill.rgb() ? QLatin1Char('.') : QLatin1Char('#');
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ColorStaticOnScreen, TextAsTallAsTheFaceIsDrawnWholeAsInATallerFace) {
    // A read-out whose face is exactly one line of the font high shows its digits
    // whole: the same ink as a face one pixel taller, where the text is centred.
    const int lineHeight = QFontMetrics(font, &host).height();
    constexpr int kFaceInset = 3;
    // The inset is taken off at the top and the bottom, so a line of 13 pixels gives boxes 19 and
    // 20 high with faces of 13 and 14. In the taller face the text is centred at (14 - 13) / 2 =
    // 0, the same top row as in the exact one, and the spare row falls below it.
    auto exact = MakeBox({40, lineHeight + 2 * kFaceInset});
    auto taller = MakeBox({40, lineHeight + 2 * kFaceInset + 1});
    exact->move(10, 0);
    taller->move(60, 0);
    for (auto *box : {exact.get(), taller.get()}) {
        // setParent hides a widget, so show must follow it. A child added later also lies above
        // its older siblings, so the fixture's own box does not cover these two.
        box->setParent(&host);
        box->show();
        box->repaint(); // the full paint; ShowText then draws the face alone
    }
    exact->ShowText(QStringLiteral("0"));
    taller->ShowText(QStringLiteral("0"));
    const QRect exactFace = exact->rect().adjusted(3, 3, -3, -3);
    const QRect tallerFace = taller->rect().adjusted(3, 3, -3, -3);
    // If the face were not exactly one line high, the test would miss the limit between fitting
    // and not fitting.
    ASSERT_EQ(exactFace.height(), lineHeight);
    const std::vector<QString> drawn = InkRows(controltest::OnScreen(*exact), exactFace, kFill);
    std::vector<QString> whole = InkRows(controltest::OnScreen(*taller), tallerFace, kFill);
    whole.pop_back(); // the taller face's extra row, below the centred text
    EXPECT_EQ(drawn, whole);
}

TEST(ColorStaticHidden, ShowTextOnAHiddenBoxStoresTheTextForTheNextPaint) {
    // Made without a parent or a font window, and never shown, so ShowText has no screen to draw
    // on.
    CColorStatic box(Qt::white, Qt::black, Qt::gray, Qt::white);
    box.resize(80, 20);
    box.ShowText(QStringLiteral("later"));
    EXPECT_EQ(box.Text(), QStringLiteral("later"));
    // the next paint is a full one: frame included
    EXPECT_EQ(controltest::Render(box).pixelColor(1, 1).rgb(), QColor(Qt::gray).rgb());
}

} // namespace

} // namespace sfp

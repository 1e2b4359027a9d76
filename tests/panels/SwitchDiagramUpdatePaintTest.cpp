// Update paints: the paint after a handled release draws only the relays
// that changed (plus the bars, bus contacts and dots every paint draws), and
// what it leaves on screen equals a full paint of the new states.
#include "tests/panels/MainPanelTestSupport.h"

#include <algorithm>

namespace sfp {

namespace panels_test {
namespace {
using Geometry = SwitchDiagramGeometry;

// The cast drops the fraction toward zero, so 7.9 and 7.0 both give 7.
int Trunc(double value) {
    return static_cast<int>(value);
}

// The pixels a closed switch from start to end may cover (its 4-pixel lines
// one pixel above and below the line, with the pens' widths).
QRect SwitchBand(QPointF start, QPointF end) {
    // Only the start's y is used, so the band fits a switch drawn horizontally, with start left of
    // end.
    const int y = Trunc(start.y());
    // A QRect built from two points includes both corners. With y = 20 the band covers rows 17 to
    // 22, six in all, plus one spare column at either end.
    return QRect(QPoint(Trunc(start.x()) - 1, y - 3), QPoint(Trunc(end.x()) + 1, y + 2));
}

// What every paint may draw whatever changed.
QRegion DrawnByEveryPaint(const Geometry &g, const CSwitchDiagram &diagram) {
    QRegion region;
    for (const QRect &bar : g.bars)
        region += bar;
    // An unused bus position still contributes its dot, but its contact and terminal dot are left
    // out, so painting those counts as a stray pixel.
    for (const Geometry::BusPosition &position : g.bus) {
        region += position.dot;
        if (position.used)
            region += position.contact | position.terminalDot;
    }
    // A negative relay marks a channel without one, so that test has to come before WantedState is
    // asked. Open relays add nothing here; if one has just opened, its terminal dot is allowed
    // through RelayArea instead.
    for (const Geometry::Channel &channel : g.channels)
        if (channel.relay >= 0 && diagram.WantedState(channel.relay) != 0)
            region += channel.terminalDot;
    return region;
}

// The area one changed relay may touch: its erase rectangle, its contact and the band of its
// closed switch. The caller joins this with DrawnByEveryPaint, which is why the bus branch can
// leave out the terminal dot.
QRegion RelayArea(const Geometry &g, int relay) {
    if (relay < Geometry::kFirstBusRelay) {
        // The channels are indexed from the first one in view, so the relay must lie in the
        // current view. With a first channel of 0, relay 5 is index 5.
        const Geometry::Channel &c = g.channels[static_cast<std::size_t>(relay - g.view.first)];
        return QRegion(c.erase) | c.contact | c.terminalDot |
               SwitchBand(c.switchStart, c.switchEnd);
    }
    const Geometry::BusPosition &b = g.bus[Geometry::BusPositionOfRelay(relay)];
    return QRegion(b.erase) | b.contact | SwitchBand(b.switchStart, b.switchEnd);
}

// The pixels a paint over the sentinel picture changed.
std::vector<QPoint> PaintedPixels(const QImage &overSentinel) {
    // One pixel of a 1 x 1 sentinel stands for the whole background, which relies on the sentinel
    // being a single colour. A pixel painted in that same colour would count as untouched.
    const QRgb untouched = Sentinel({1, 1}).pixel(0, 0);
    std::vector<QPoint> painted;
    for (int y = 0; y < overSentinel.height(); ++y)
        for (int x = 0; x < overSentinel.width(); ++x)
            if (overSentinel.pixel(x, y) != untouched)
                painted.emplace_back(x, y);
    return painted;
}

class DiagramUpdatePaintTest : public MainPanelFixture {};

TEST_F(DiagramUpdatePaintTest, WithNothingChangedItPaintsNothing) {
    Start({.closed = {5, 40, 256}});
    const QImage full = RenderOver(Diagram(), kFull, Sentinel(Diagram().size()));
    // Guards the comparison below: if rendering drew nothing even in a full paint, an empty update
    // would prove nothing.
    ASSERT_NE(full, Sentinel(Diagram().size()));
    EXPECT_EQ(RenderOver(Diagram(), kUpdate, Sentinel(Diagram().size())),
              Sentinel(Diagram().size()));
}

struct ChangeCase {
    const char *name;
    int function;
    std::vector<int> closed; // before the change
    int relay;
    int newState;
};

void PrintTo(const ChangeCase &c, std::ostream *os) {
    *os << c.name;
}

class DiagramOneChangeTest : public MainPanelFixture,
                             public ::testing::WithParamInterface<ChangeCase> {};

// The update is rendered over the sentinel, not over the old picture, so that every pixel it
// touches shows up, even one redrawn in its old colour. Those pixels are then checked against the
// allowed region and laid over the old picture.
TEST_P(DiagramOneChangeTest, TouchesOnlyThatRelayAndMatchesAFullPaint) {
    const ChangeCase &c = GetParam();
    Start({.function = c.function, .closed = c.closed});
    // Taken before SetRelayState, because it has to hold the picture of the old states.
    const QImage before = RenderOver(Diagram(), kFull, Sentinel(Diagram().size()));
    Diagram().SetRelayState(c.newState, c.relay);

    const QImage update = RenderOver(Diagram(), kUpdate, Sentinel(Diagram().size()));
    const Geometry &g = Layout();
    const std::vector<QPoint> painted = PaintedPixels(update);
    const QRegion allowed = DrawnByEveryPaint(g, Diagram()) | RelayArea(g, c.relay);
    for (const QPoint &pixel : painted)
        ASSERT_TRUE(allowed.contains(pixel)) << "painted " << pixel.x() << "," << pixel.y();
    const QRect contact = c.relay < Geometry::kFirstBusRelay
                              ? g.channels[static_cast<std::size_t>(c.relay - g.view.first)].contact
                              : g.bus[Geometry::BusPositionOfRelay(c.relay)].contact;
    // The loop above also passes when nothing was painted, so the centre of the changed contact
    // must be among the painted pixels.
    EXPECT_NE(std::find(painted.begin(), painted.end(), Centre(contact)), painted.end());
    // Read before the full paint below, so that the result speaks for the update paint alone.
    EXPECT_EQ(Diagram().DrawnState(c.relay), c.newState);

    // The update drawn over the old picture gives the picture of the new states.
    QImage combined = before;
    // Untouched pixels are skipped, since copying them would put sentinel colour over the old
    // picture.
    for (const QPoint &pixel : painted)
        combined.setPixel(pixel, update.pixel(pixel));
    EXPECT_EQ(combined, RenderOver(Diagram(), kFull, Sentinel(Diagram().size())));
}

// Channels and bus relays are both opened and closed. In ChannelCloses relay 20 stays closed while
// 5 changes from 0 to 1, so a redraw of the contact of 20 would fall outside the allowed region.
INSTANTIATE_TEST_SUITE_P(Changes, DiagramOneChangeTest,
                         ::testing::Values(ChangeCase{"ChannelCloses", 1, {20}, 5, 1},
                                           ChangeCase{"ChannelOpens", 1, {5, 20}, 5, 0},
                                           ChangeCase{"LastRowOfLastColumnCloses", 1, {}, 63, 1},
                                           ChangeCase{"FirstBusRelayCloses", 1, {}, 256, 1},
                                           ChangeCase{"GuardOpens", 2, {259, 3}, 259, 0},
                                           ChangeCase{"SecondHighBusCloses", 4, {}, 260, 1},
                                           ChangeCase{"ThirdBusOpens", 3, {258}, 258, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The paint kinds as the control chooses them on screen.
TEST_F(DiagramUpdatePaintTest, APressPaintsNothingAndItsReleaseGivesOneUpdatePaint) {
    Start({});
    // Created after Start, so the paints of opening the panel are not in the log.
    PaintLog log(Diagram());
    QTest::mousePress(&Diagram(), Qt::LeftButton, {}, ChannelContact(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.kinds, Kinds{});
    QTest::mouseRelease(&Diagram(), Qt::LeftButton, {}, ChannelContact(5));
    // Checked before events are processed: the paint must happen within the release itself. The
    // second check, after processEvents, shows that no further paint was queued.
    EXPECT_EQ(log.kinds, Kinds{kUpdate});
    QCoreApplication::processEvents();
    EXPECT_EQ(log.kinds, Kinds{kUpdate});
}

TEST_F(DiagramUpdatePaintTest, AFocusChangePaintsNothing) {
    Start({});
    PaintLog log(Diagram());
    // Qt gives keyboard focus to a widget in the active window, so the dialog is activated first.
    Dialog().activateWindow();
    Diagram().setFocus();
    QCoreApplication::processEvents();
    Diagram().clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.kinds, Kinds{});
}

TEST_F(DiagramUpdatePaintTest, WhatTheClickLeavesOnScreenEqualsAFullPaint) {
    Start({.closed = {20, 256}});
    Click(ChannelContact(5));
    Click(ChannelContact(20));
    Click(BusContact(0));
    // The screen is read before grab(), which renders the widget anew. Relay 5 started open and
    // ends yellow; relay 20 started closed and ends blue.
    const QImage screen = OnScreen(Diagram());
    EXPECT_EQ(PixelAt(screen, ChannelContact(5)), kYellow);
    EXPECT_EQ(PixelAt(screen, ChannelContact(20)), kBlue);
    EXPECT_EQ(PixelAt(screen, BusContact(0)), kBlue);
    EXPECT_EQ(screen, Diagram().grab().toImage());
}

TEST_F(DiagramUpdatePaintTest, EveryOtherPaintIsFull) {
    Start({});
    PaintLog log(Diagram());
    Dialog().ApplyRelayStates(RelayStates{});
    // No events are processed in between, so ApplyRelayStates has to paint before it returns.
    EXPECT_EQ(log.kinds, Kinds{kFull});
    Diagram().update();
    // update() merely schedules a paint, so the test waits up to 5 seconds for the second entry
    // before it causes a third.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.kinds.size() == 2; }, 5000));
    Diagram().hide();
    Diagram().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.kinds.size() == 3; }, 5000));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(log.kinds, (Kinds{kFull, kFull, kFull}));
}

} // namespace
} // namespace panels_test

} // namespace sfp

// The diagram's geometry: the view normalisation, the bus positions by
// wiring function, the rectangles of the geometry table and the hit test.
#include "panels/SwitchDiagramGeometry.h"

#include <gtest/gtest.h>
#include <set>

namespace sfp {

namespace {

using Geometry = SwitchDiagramGeometry;

// The main panel's diagram control: 270 x 144 dialog units at 6 x 12 base units.
const QRect kPanelClient(0, 0, 405, 216);

// Checks the diagram's layout arithmetic without a widget. NormaliseView turns a wished first
// channel into a range, Compute lays out bars, bus positions and 64 channel places for that range
// and a wiring function, and HitTest finds what lies under a point of that layout. The expected
// values are worked out again here from the client size, with the same cut to whole pixels, so a
// change of formula or rounding in the layout must be repeated in these tests.
int Trunc(double value) {
    return static_cast<int>(value);
}

// Differs from QRect::center for even sizes: left 10 with width 10 gives 15 here, where Qt gives
// 14.
QPoint Centre(const QRect &rect) {
    return {rect.left() + rect.width() / 2, rect.top() + rect.height() / 2};
}

// The range is half open: expectedEnd is one past the last channel shown.
struct ViewCase {
    const char *name;
    int first;
    int countBeforeQuery;
    int function;
    int expectedFirst;
    int expectedEnd;
};

void PrintTo(const ViewCase &c, std::ostream *os) {
    *os << c.name;
}

class NormaliseViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(NormaliseViewTest, BringsTheFirstChannelIntoTheCard) {
    const ViewCase &c = GetParam();
    const Geometry::View view = Geometry::NormaliseView(c.first, c.countBeforeQuery, c.function);
    EXPECT_EQ(view.first, c.expectedFirst);
    EXPECT_EQ(view.end, c.expectedEnd);
}

// A first channel beyond the card falls back to the last page: 192 with 128 channels becomes 64.
// The end is cut at the channel count, so 200 of 256 shows 56 channels. Under the old count of
// 256, two-wire keeps 192, because the range is judged by the count passed in.
INSTANTIATE_TEST_SUITE_P(
    Views, NormaliseViewTest,
    ::testing::Values(ViewCase{"OneWireStart", 0, 256, 1, 0, 64},
                      ViewCase{"OneWireLastPage", 192, 256, 1, 192, 256},
                      ViewCase{"TwoWireBeyondItsChannels", 192, 128, 2, 64, 128},
                      ViewCase{"TwoWireSecondPage", 64, 128, 2, 64, 128},
                      ViewCase{"ThreeWireAlwaysFromZero", 128, 64, 3, 0, 64},
                      ViewCase{"FourWireAlwaysFromZero", 48, 64, 4, 0, 64},
                      // The count is the one from before the query: a card just
                      // switched to four-wire still shows 64 channels from 0.
                      ViewCase{"FourWireWithOldCount", 64, 256, 4, 0, 64},
                      ViewCase{"TwoWireWithOldCount", 192, 256, 2, 192, 256},
                      ViewCase{"PartPage", 200, 256, 1, 200, 256},
                      ViewCase{"NegativeIsZero", -16, 256, 1, 0, 64}),
    [](const auto &info) { return std::string(info.param.name); });

struct BusCase {
    int function;
    std::array<bool, 4> used;
    // Compared only where position 3 is used; the 0 in the other cases is a filler.
    int relayAtPosition3;
};

void PrintTo(const BusCase &c, std::ostream *os) {
    *os << "function " << c.function;
}

class BusPositionTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusPositionTest, UsedPositionsAndTheirRelaysFollowTheWiringFunction) {
    const BusCase &c = GetParam();
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(Geometry::IsBusRelayUsed(position, c.function), c.used[position])
            << "position " << position;
    // Positions on either side of the valid 0 to 3 must be answered with false.
    EXPECT_FALSE(Geometry::IsBusRelayUsed(-1, c.function));
    EXPECT_FALSE(Geometry::IsBusRelayUsed(4, c.function));
    // The first three positions keep their relays under every tested function, even where the
    // function does not use them.
    EXPECT_EQ(Geometry::BusRelayIndex(0, c.function), 256);
    EXPECT_EQ(Geometry::BusRelayIndex(1, c.function), 257);
    EXPECT_EQ(Geometry::BusRelayIndex(2, c.function), 258);
    if (c.used[3]) {
        EXPECT_EQ(Geometry::BusRelayIndex(3, c.function), c.relayAtPosition3);
    }
}

// Function 0 uses the same positions as one-wire.
INSTANTIATE_TEST_SUITE_P(Functions, BusPositionTest,
                         ::testing::Values(BusCase{0, {true, false, false, false}, 0},
                                           BusCase{1, {true, false, false, false}, 0},
                                           BusCase{2, {true, true, false, true}, 259},
                                           BusCase{3, {true, true, true, false}, 0},
                                           BusCase{4, {true, true, true, true}, 260}));

// Relays 259 and 260 share position 3, so the way back from relay to position needs no wiring
// function.
TEST(BusPositionOfRelayTest, BusRelaysMapToTheirColumnHeads) {
    EXPECT_EQ(Geometry::BusPositionOfRelay(256), 0);
    EXPECT_EQ(Geometry::BusPositionOfRelay(257), 1);
    EXPECT_EQ(Geometry::BusPositionOfRelay(258), 2);
    EXPECT_EQ(Geometry::BusPositionOfRelay(259), 3);
    EXPECT_EQ(Geometry::BusPositionOfRelay(260), 3);
}

TEST(GeometryTableTest, UnitsFollowTheClientRectangle) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 1);
    const double w = kPanelClient.width();
    // The layout leaves 8 pixels of the height out. For this client h is 208, which makes unit 13
    // and gap 3.12.
    const double h = kPanelClient.height() - 8;
    EXPECT_DOUBLE_EQ(g.gap, 0.015 * h);
    EXPECT_DOUBLE_EQ(g.unit, h / 16);
    EXPECT_DOUBLE_EQ(g.leftMargin, 0.025 * w);
    EXPECT_DOUBLE_EQ(g.switchLength, 0.05 * w);
    EXPECT_DOUBLE_EQ(g.columnPitch, 0.25 * w - 3);
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(g.column[j], g.leftMargin + g.gap + j * g.columnPitch);
    // With the panel's numbers: 4.12 * 4 + 19.5 = 35.98, cut to 35. The sum is cut once at the
    // end; cutting its parts first would give another pixel.
    EXPECT_EQ(g.busY, Trunc((g.gap + 1) * 4 + 1.5 * g.unit));
    EXPECT_EQ(g.termY, g.busY - Trunc(4 + g.unit + g.gap));
}

TEST(GeometryTableTest, OneWireRaisesOnlyTheFirstVerticalBar) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 1);
    // A raised bar begins at 35 + 2 - 16 = 21, the others at 37.
    EXPECT_EQ(g.bars[0].top(), g.busY + 2 - Trunc(g.unit + g.gap));
    for (int j = 1; j < 4; ++j)
        EXPECT_EQ(g.bars[j].top(), g.busY + 2) << "column " << j;
    const int bottom = Trunc(11 * g.unit + 18 * g.gap + 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(g.bars[j].left(), Trunc(g.column[j] - 3));
        // Left plus width is compared because QRect::right() is one less than the edge meant here.
        EXPECT_EQ(g.bars[j].left() + g.bars[j].width(), Trunc(g.column[j] + 3));
        EXPECT_EQ(g.bars[j].top() + g.bars[j].height(), bottom);
    }
    // Bars 4 to 6 are horizontal, each reaching from its own column to the next one: the first
    // runs from 10 to 114.
    for (int j = 0; j < 3; ++j) {
        const QRect &bar = g.bars[4 + j];
        EXPECT_EQ(bar.left(), Trunc(g.column[j] - 3));
        EXPECT_EQ(bar.left() + bar.width(), Trunc(g.column[j] + g.columnPitch + 3));
        EXPECT_EQ(bar.top(), g.busY);
        EXPECT_EQ(bar.height(), 6);
    }
}

// Four-wire uses all four bus positions, so each column needs its bar led up to the top.
TEST(GeometryTableTest, FourWireRaisesEveryVerticalBar) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 4);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(g.bars[j].top(), g.busY + 2 - Trunc(g.unit + g.gap)) << "column " << j;
}

TEST(GeometryTableTest, ChannelsHangInFourColumnsOfSixteen) {
    const Geometry g = Geometry::Compute(kPanelClient, {64, 128}, 2);
    for (int i = 0; i < 64; ++i) {
        const Geometry::Channel &channel = g.channels[i];
        const int k = 64 + i;
        EXPECT_EQ(channel.relay, k);
        // Channels fill a column downwards before the next one starts: entry 17, channel 81,
        // stands in column 1, row 1.
        const double x = g.column[i / 16] - 4;
        // Rows are 9.62 pixels apart here, so row 0 begins at 45.86 and row 1 at 55.48. Cutting
        // each product to whole pixels, rather than the pitch, keeps the error from adding up.
        const double y = (2 * g.gap + g.unit) / 2 * (k % 16 + 3) + 4 + g.unit;
        // QRect's two-point constructor includes the second corner, hence the - 1 on both edges.
        EXPECT_EQ(channel.contact, QRect(QPoint(Trunc(x + g.switchLength), Trunc(y)),
                                         QPoint(Trunc(x + g.switchLength + 2 * g.gap) - 1,
                                                Trunc(y + 2 * g.gap) - 1)));
        // Erasing a channel must not reach outside the client area.
        EXPECT_TRUE(kPanelClient.contains(channel.erase)) << "channel " << k;
    }
}

// Channels 200 to 255 fill entries 0 to 55. The remaining entries carry relay -1 and must not
// answer a hit, so code that walks all 64 has to allow for them.
TEST(GeometryTableTest, AShortViewLeavesTheRestEmpty) {
    const Geometry g = Geometry::Compute(kPanelClient, {200, 256}, 1);
    EXPECT_EQ(g.channels[55].relay, 255);
    EXPECT_EQ(g.channels[56].relay, -1);
    EXPECT_EQ(g.HitTest(Centre(g.channels[56].contact)).kind, Geometry::Hit::Kind::Nothing);
}

// Without overlaps a point belongs to one contact at most, and the order in which HitTest looks
// through them cannot change the result. Four-wire is taken because all bus positions are in use
// there.
TEST(GeometryTableTest, NoTwoContactsOverlap) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 4);
    std::vector<QRect> contacts;
    for (const auto &channel : g.channels)
        contacts.push_back(channel.contact);
    for (const auto &position : g.bus)
        contacts.push_back(position.contact);
    for (std::size_t i = 0; i < contacts.size(); ++i)
        for (std::size_t j = i + 1; j < contacts.size(); ++j)
            EXPECT_FALSE(contacts[i].intersects(contacts[j])) << i << " and " << j;
}

TEST(HitTestTest, ContactsBusContactsAndBarsAreFound) {
    const Geometry g = Geometry::Compute(kPanelClient, {128, 192}, 1);
    for (int i = 0; i < 64; ++i) {
        const Geometry::Hit hit = g.HitTest(Centre(g.channels[i].contact));
        EXPECT_EQ(hit.kind, Geometry::Hit::Kind::Channel);
        // The hit gives the channel number on the card, not the place in the view: entry 0 is
        // channel 128.
        EXPECT_EQ(hit.relay, 128 + i);
    }
    const Geometry::Hit bus = g.HitTest(Centre(g.bus[0].contact));
    EXPECT_EQ(bus.kind, Geometry::Hit::Kind::BusRelay);
    EXPECT_EQ(bus.relay, 256);
    for (const QRect &bar : g.bars)
        EXPECT_EQ(g.HitTest(Centre(bar)).kind, Geometry::Hit::Kind::Bar);
    EXPECT_EQ(g.HitTest({kPanelClient.width() - 3, kPanelClient.height() - 3}).kind,
              Geometry::Hit::Kind::Nothing);
}

TEST(HitTestTest, UnusedBusPositionsAreNotClickable) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 3);
    // The rectangle of an unused position is still in the table, so HitTest itself has to rule it
    // out.
    EXPECT_EQ(g.HitTest(Centre(g.bus[3].contact)).kind, Geometry::Hit::Kind::Nothing);
    const Geometry::Hit hit = g.HitTest(Centre(g.bus[2].contact));
    EXPECT_EQ(hit.kind, Geometry::Hit::Kind::BusRelay);
    EXPECT_EQ(hit.relay, 258);
}

// The same place on the diagram gives another relay for each wiring function, so a layout must not
// be reused after the function has changed.
TEST(HitTestTest, PositionThreeSwitchesRelay260ForFourWire) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 4);
    EXPECT_EQ(g.HitTest(Centre(g.bus[3].contact)).relay, 260);
    const Geometry two = Geometry::Compute(kPanelClient, {0, 64}, 2);
    EXPECT_EQ(two.HitTest(Centre(two.bus[3].contact)).relay, 259);
}

TEST(HitTestTest, RightAndBottomEdgesLieOutside) {
    const Geometry g = Geometry::Compute(kPanelClient, {0, 64}, 1);
    const QRect &contact = g.channels[0].contact;
    // One past the last pixel inside. Channel 0's contact covers x 29 to 34 and y 45 to 51, so x
    // 35 and y 52 are already outside.
    const int right = contact.left() + contact.width();
    const int bottom = contact.top() + contact.height();
    EXPECT_EQ(g.HitTest({contact.left(), contact.top()}).relay, 0);
    EXPECT_EQ(g.HitTest({right - 1, bottom - 1}).relay, 0);
    // A miss must carry a relay other than 0, since 0 is a real channel.
    EXPECT_NE(g.HitTest({right, contact.top()}).relay, 0);
    EXPECT_NE(g.HitTest({contact.left(), bottom}).relay, 0);
}

} // namespace

} // namespace sfp

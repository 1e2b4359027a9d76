/*
 * Lays out the diagram in pixels and maps a point back to what lies there. NormaliseView settles
 * which channels are shown; Compute takes that view as it stands and fills a whole geometry from
 * it, asking IsBusRelayUsed and BusRelayIndex about each bus position. The text origins and
 * HitTest only read the filled struct, so what is painted and what is clicked agree as long as
 * both use the same one. Sizes scale with the client rectangle, while the small fixed pixel
 * offsets do not.
 */
#include "panels/SwitchDiagramGeometry.h"

#include "controls/PixelRect.h"

#include <algorithm>

namespace sfp {

namespace {

// Proportions of the picture to the client rectangle.
constexpr int kBottomReserve = 8; // the picture's height: the client's less 8
constexpr double kGapPerHeight = 0.015;
constexpr int kUnitsPerHeight = 16;
constexpr double kMarginPerWidth = 0.025;
constexpr double kSwitchPerWidth = 0.05;
constexpr double kPitchPerWidth = 0.25;
constexpr double kPitchShrink = 3;

} // namespace

// A first channel past the card's end moves back a screen at a time: first 128 on a card with 100
// channels becomes 64, and the view is 64 .. 99.
SwitchDiagramGeometry::View SwitchDiagramGeometry::NormaliseView(int firstChannel, int channelCount,
                                                                 int function) {
    View view{std::max(firstChannel, 0), channelCount};
    if (function >= kThreeWire)
        view.first = 0;
    // Without the test for first > 0 a card with no channels would loop forever, as 0 >= 0 stays
    // true; it gets an empty view instead.
    while (view.first >= view.end && view.first > 0)
        view.first = std::max(view.first - kVisibleChannels, 0);
    if (view.first + kVisibleChannels < view.end)
        view.end = view.first + kVisibleChannels;
    view.end = std::min(view.end, CHANNEL_RELAY_COUNT);
    return view;
}

bool SwitchDiagramGeometry::IsBusRelayUsed(int position, int function) {
    switch (position) {
    case 0:
        return true;
    case 1:
        return function > kOneWire;
    case 2:
        return function > kTwoWire;
    // No threshold as for the other positions: two-wire and four-wire use this one, three-wire
    // does not.
    case 3:
        return function == kTwoWire || function == kFourWire;
    default:
        return false;
    }
}

int SwitchDiagramGeometry::BusRelayIndex(int position, int function) {
    if (position == kBusPositions - 1)
        return function == kTwoWire ? kLastBusRelay - 1 : kLastBusRelay;
    return kFirstBusRelay + position;
}

// Index 260 would give 4 and is held to 3. An index below 256 gives a negative position, so only
// bus relays may be passed.
int SwitchDiagramGeometry::BusPositionOfRelay(int relay) {
    return std::min(relay - kFirstBusRelay, kBusPositions - 1);
}

SwitchDiagramGeometry SwitchDiagramGeometry::Compute(const QRect &client, View view, int function) {
    SwitchDiagramGeometry g;
    g.client = client;
    g.view = view;
    g.function = function;

    // A client of 400 x 328 gives height 320, gap 4.8, unit 20, switchLength 20 and columnPitch
    // 97, with the columns at 14.8, 111.8, 208.8 and 305.8.
    const double width = client.width();
    const double height = client.height() - kBottomReserve;
    g.gap = kGapPerHeight * height;
    g.unit = height / kUnitsPerHeight;
    g.leftMargin = kMarginPerWidth * width;
    g.switchLength = kSwitchPerWidth * width;
    g.columnPitch = kPitchPerWidth * width - kPitchShrink;
    const double gap = g.gap;
    const double unit = g.unit;
    const double switchLength = g.switchLength;
    for (int j = 0; j < kColumns; ++j)
        g.column[j] = g.leftMargin + gap + j * g.columnPitch;
    // With gap 4.8 and unit 20 this is 53.2, cut to 53; termY is then 53 - 28 = 25.
    g.busY = Trunc((gap + 1) * 4 + 1.5 * unit);
    g.termY = g.busY - Trunc(4 + unit + gap);

    for (int i = 0; i < kVisibleChannels; ++i) {
        const int relay = view.first + i;
        // The remaining slots keep relay -1, by which HitTest passes over them.
        if (relay >= view.end)
            break;
        Channel &channel = g.channels[i];
        channel.relay = relay;
        // The row comes from the relay index but the column from the slot, so the two fit together
        // only when view.first is a multiple of kChannelsPerColumn.
        const int row = relay % kChannelsPerColumn;
        const double x = g.column[i / kChannelsPerColumn] - 4;
        // Rows lie gap + unit / 2 apart: with gap 4.8 and unit 20 that is 14.8, row 0 at 68.4 and
        // row 1 at 83.2.
        const double y = (2 * gap + unit) / 2 * (row + 3) + 4 + unit;
        channel.origin = {x, y};
        channel.terminalDot =
            RectLTRB(Trunc(x), Trunc(y + gap - 4), Trunc(x + 4), Trunc(y + (gap + 4) / 2));
        channel.switchStart = {x + 4, y + gap};
        // This is the centre of the contact, which spans 2 * gap from x + switchLength.
        channel.switchEnd = {x + gap + switchLength, y + gap};
        const double lx = x + switchLength;
        const double ly = y + gap;
        channel.contact =
            RectLTRB(Trunc(lx), Trunc(ly - gap), Trunc(lx + 2 * gap), Trunc(ly + gap));
        channel.erase = RectLTRB(Trunc(x), Trunc(y - 1), Trunc(x + 2 * gap + switchLength + 2),
                                 Trunc(y + 2 * gap + 1));
        // The same x as the right edge of erase: a wider erase rectangle would let an update paint
        // cut into the label.
        channel.labelAnchor = {lx + 2 * gap + 2, ly};
    }

    const double busSwitchY = 2 * unit + 2 * gap - 7;
    const int busSwitchLength = Trunc(switchLength + gap - 4);
    const double busEraseY = 2 * unit + gap - 6;
    const double busContactY = 2 * unit + gap - 3;
    for (int j = 0; j < kBusPositions; ++j) {
        BusPosition &position = g.bus[j];
        const double c = g.column[j];
        // An unused position is laid out like the others; this flag alone keeps it from being hit
        // and shortens its vertical bar.
        position.used = IsBusRelayUsed(j, function);
        position.relay = BusRelayIndex(j, function);
        position.switchStart = {c, busSwitchY};
        position.switchEnd = {c + busSwitchLength, busSwitchY};
        // Equal to column[j] + switchLength - 3.
        const double q = switchLength + g.leftMargin + gap - 3 + j * g.columnPitch;
        position.contact = RectLTRB(Trunc(q), Trunc(busContactY - gap), Trunc(q + 2 * gap),
                                    Trunc(busContactY + gap));
        position.erase =
            RectLTRB(Trunc(c - 1), Trunc(busEraseY - 1), Trunc(c + 2 * gap + switchLength + 1),
                     Trunc(busEraseY + 2 * gap + 1));
        position.dot = RectLTRB(Trunc(c - 4), g.busY, Trunc(c + 4), g.busY + 8);
        position.terminalDot = RectLTRB(Trunc(c - 4), g.termY, Trunc(c + 4), g.termY + 8);
        const double textShift = j == kBusPositions - 1 ? 2.5 : 1.5;
        position.textCentreX = g.leftMargin + (j + 0.5) * g.columnPitch + textShift;
    }

    // Row 15 starts at 18 * gap + 10 * unit + 4, so the bars end one unit below that.
    const int barBottom = Trunc(11 * unit + 18 * gap + 4);
    for (int j = 0; j < kColumns; ++j) {
        const double c = g.column[j];
        // A used column's bar runs up to two pixels inside its terminal dot; an unused one starts
        // within the horizontal bars.
        const int top = g.bus[j].used ? g.busY + 2 - Trunc(unit + gap) : g.busY + 2;
        g.bars[j] = RectLTRB(Trunc(c - 3), top, Trunc(c + 3), barBottom);
    }
    for (int j = 0; j < kHorizontalBars; ++j) {
        const double c = g.column[j];
        // The 3 pixels at both ends cover the full width of the vertical bars that are joined.
        g.bars[kColumns + j] =
            RectLTRB(Trunc(c - 3), g.busY, Trunc(c + g.columnPitch + 3), g.busY + 6);
    }
    return g;
}

QPoint SwitchDiagramGeometry::TerminalTextOrigin(int position, QSize textSize) const {
    return {Trunc(bus[position].textCentreX - textSize.width() / 2),
            Trunc(unit + gap + 1 - textSize.height() / 2)};
}

QPoint SwitchDiagramGeometry::LabelOrigin(const Channel &channel, QSize textSize) const {
    return {Trunc(channel.labelAnchor.x()), Trunc(channel.labelAnchor.y() - textSize.height() / 2)};
}

SwitchDiagramGeometry::Hit SwitchDiagramGeometry::HitTest(QPoint point) const {
    // Contacts go before bars because they can overlap: a contact starts at c - 4 + 0.05 * width
    // and a bar reaches c + 3, so they meet once the client is under 140 pixels wide.
    for (const Channel &channel : channels)
        if (channel.relay >= 0 && channel.contact.contains(point))
            return {Hit::Kind::Channel, channel.relay};
    for (const BusPosition &position : bus)
        if (position.used && position.contact.contains(point))
            return {Hit::Kind::BusRelay, position.relay};
    for (const QRect &bar : bars)
        if (bar.contains(point))
            return {Hit::Kind::Bar, -1};
    return {};
}

} // namespace sfp

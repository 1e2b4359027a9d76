// Where everything of the switch diagram lies: computed once from the control's
// client rectangle, the first channel shown and the wiring function, and used
// both to paint the diagram and to find what a click hit.
#ifndef SFP_PANELS_SWITCHDIAGRAMGEOMETRY_H
#define SFP_PANELS_SWITCHDIAGRAMGEOMETRY_H

#include "instr/SwitchboxTerms.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <array>

namespace sfp {

struct SwitchDiagramGeometry {
    static constexpr int kVisibleChannels = sfp::kVisibleChannels;
    static constexpr int kChannelsPerColumn = sfp::kChannelsPerColumn;
    static constexpr int kColumns = 4;
    static constexpr int kBusPositions = 4;
    static constexpr int kHorizontalBars = 3;
    static constexpr int kBarCount = kColumns + kHorizontalBars; // vertical bars first
    static constexpr int kFirstBusRelay = FIRST_BUS_RELAY;       // relay index of channel 990
    static constexpr int kLastBusRelay = LAST_BUS_RELAY;         // relay index of channel 994

    // The channels shown: first .. end - 1.
    struct View {
        int first = 0;
        int end = 0;
        int Count() const { return end - first; }
        bool Contains(int relay) const { return relay >= first && relay < end; }
    };

    // One shown channel relay.
    struct Channel {
        int relay = -1;      // relay index; -1 for a slot beyond the view
        QPointF origin;      // (X, Y): left of the terminal dot, top of the contact
        QPointF switchStart; // closed switch, from the terminal dot ...
        QPointF switchEnd;   // ... to the contact
        QRect terminalDot;   // drawn while the relay is closed
        QRect contact;       // contact and click rectangle
        QRect erase;         // cleared when an update paint opens the switch
        QPointF labelAnchor; // left end and vertical middle of the label
    };

    // One head of a column: the bus relay, its terminal and its dots.
    struct BusPosition {
        bool used = false;
        int relay = kFirstBusRelay; // relay index the position shows
        QPointF switchStart;
        QPointF switchEnd;
        QRect contact;          // contact and click rectangle
        QRect erase;            // cleared when an update paint switches the relay
        QRect dot;              // on the horizontal bars
        QRect terminalDot;      // above the switch, under the terminal text
        double textCentreX = 0; // the terminal text is centred on this x
    };

    struct Hit {
        enum class Kind { Nothing, Channel, BusRelay, Bar };
        Kind kind = Kind::Nothing;
        int relay = -1; // the relay index for a channel or bus relay hit
    };

    // The view a paint shows: channelCount is the card's channel count as it
    // was before the paint asked for the wiring function, function the answer.
    static View NormaliseView(int firstChannel, int channelCount, int function);

    static SwitchDiagramGeometry Compute(const QRect &client, View view, int function);

    // Bus positions 0..3: whether the wiring function uses one, and which
    // relay it shows (position 3: 259 for two-wire, 260 otherwise).
    static bool IsBusRelayUsed(int position, int function);
    static int BusRelayIndex(int position, int function);
    // The position a bus relay index 256..260 is drawn at (259 and 260 share 3).
    static int BusPositionOfRelay(int relay);

    // Top-left corners of the texts, from their measured sizes.
    QPoint TerminalTextOrigin(int position, QSize textSize) const;
    QPoint LabelOrigin(const Channel &channel, QSize textSize) const;

    // First match wins: channel contacts, used bus contacts, the seven bars.
    Hit HitTest(QPoint point) const;

    QRect client;
    View view;
    int function = 0;

    double gap = 0;          // between the parts of a row; also the radius of a contact
    double unit = 0;         // the vertical unit: a sixteenth of the picture's height
    double leftMargin = 0;   // left of the first column
    double switchLength = 0; // of a channel switch
    double columnPitch = 0;  // from one column's centre line to the next
    std::array<double, kColumns> column{}; // x of each column's centre line
    int busY = 0;                          // top of the bus dots and the horizontal bars
    int termY = 0;                         // top of the terminal dots

    std::array<Channel, kVisibleChannels> channels{};
    std::array<BusPosition, kBusPositions> bus{};
    std::array<QRect, kBarCount> bars{};
};

} // namespace sfp

#endif

// The switchbox's own terms: wiring functions, channel counts and the relays
// of a card.
#ifndef SFP_INSTR_SWITCHBOXTERMS_H
#define SFP_INSTR_SWITCHBOXTERMS_H

namespace sfp {

// How a card's relays are wired; the codes are those the instrument takes and reports.
enum WiringFunction : int {
    kNoFunction = 0,
    kOneWire = 1,   // 256 channels
    kTwoWire = 2,   // 128 channels
    kThreeWire = 3, // 64 channels
    kFourWire = 4,  // 64 channels
    kLastFunction = kFourWire,
};

// Channels of a card for each wiring function.
constexpr int kOneWireChannels = 256;
constexpr int kTwoWireChannels = 128;
constexpr int kThreeFourWireChannels = 64;
// The switch diagram shows four columns of 16 channels at a time.
constexpr int kChannelsPerColumn = 16;
constexpr int kVisibleChannels = 64;

// Relay indices 0..255 are the channel relays, 256..260 the bus relays 990..994.
constexpr int CHANNEL_RELAY_COUNT = kOneWireChannels;
constexpr int FIRST_BUS_RELAY = 256;
constexpr int LAST_BUS_RELAY = 260;
constexpr int RELAY_STATE_COUNT = LAST_BUS_RELAY + 1;
constexpr int FIRST_BUS_CHANNEL = 990;
constexpr int BUS_RELAY_CHANNEL_OFFSET = FIRST_BUS_CHANNEL - FIRST_BUS_RELAY; // index + 734
constexpr long CARD_CHANNEL_FACTOR = 10000; // relay number = card * 10000 + channel
constexpr int MIN_CARD_NUMBER = 1;
constexpr int MAX_CARD_NUMBER = 99;

} // namespace sfp

#endif

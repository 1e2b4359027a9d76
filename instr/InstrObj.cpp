/*
 * Gives the answers of an instrument without a driver session and converts between relay indexes,
 * relay numbers and closed-list text.
 */
#include "instr/InstrObj.h"

namespace sfp {

void CInstrObj::ErrorQuery(int &code, std::string &message) {
    code = 0;
    message = "None";
}

void CInstrObj::RevisionQuery(std::string &driverRev, std::string &firmwareRev) {
    driverRev = "Not Live Mode";
    firmwareRev = "Not Live Mode";
}

int ChannelCount(const CInstrObj &instrument) {
    switch (instrument.m_function) {
    case kTwoWire:
        return kTwoWireChannels;
    case kThreeWire:
    case kFourWire:
        return kThreeFourWireChannels;
    default:
        return CHANNEL_RELAY_COUNT;
    }
}

long RelayNumber(int card, int relayIndex) {
    // Bus relays follow the channel relays in index order but have channel numbers further up,
    // hence the offset. Card 2, index 5 gives 20005.
    const int channel =
        relayIndex < CHANNEL_RELAY_COUNT ? relayIndex : relayIndex + BUS_RELAY_CHANNEL_OFFSET;
    return card * CARD_CHANNEL_FACTOR + channel;
}

RelayStates ClosedListToStates(const std::string &closed) {
    RelayStates states{};
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Flags are one character each with a comma between: "1,0,1" is read at 0, 2 and 4.
        const std::size_t position = 2 * i;
        states[i] = position < closed.size() && closed[position] == '1' ? 1 : 0;
    }
    return states;
}

} // namespace sfp

/*
 * Maps channel numbers to a dense relay index and keeps one closed flag for each relay. IsClosed
 * and SetClosed both go through RelayIndex, so the gap between 255 and 990 takes no storage and
 * numbers inside it read as open. Neither asks whether the channel exists under the wiring
 * function; HasChannel answers that separately.
 */
#include "simvisa/Card.h"

#include <utility>

namespace simvisa {

namespace {

constexpr int kTwoWire = 2;
constexpr int kThreeWire = 3;
constexpr int kFourWire = 4;
constexpr int kTwoWireChannels = 128;
constexpr int kThreeOrFourWireChannels = 64;

} // namespace

CCard::CCard(int number, std::string type, int function)
    : m_number(number), m_type(std::move(type)), m_function(function) {}

void CCard::SetFunction(int function) {
    m_function = function;
    // A relay left closed could name a channel the new function lacks: 100 exists under function 2
    // but not under 3.
    OpenAll();
}

int CCard::ChannelCount(int function) {
    switch (function) {
    case kTwoWire:
        return kTwoWireChannels;
    case kThreeWire:
    case kFourWire:
        return kThreeOrFourWireChannels;
    default:
        return kChannelSlots;
    }
}

bool CCard::HasChannel(int function, int channel) {
    if (channel >= kFirstBusRelay && channel <= kLastBusRelay)
        return true;
    return channel >= 0 && channel < ChannelCount(function);
}

int CCard::RelayIndex(int channel) {
    if (channel >= 0 && channel < kChannelSlots)
        return channel;
    // 990 gives 256 and 994 gives 260, the last slot of m_closed.
    if (channel >= kFirstBusRelay && channel <= kLastBusRelay)
        return kChannelSlots + channel - kFirstBusRelay;
    return kNoRelay;
}

// Reverses RelayIndex: 258 gives 990 + 258 - 256 = 992. The index is not checked, so it must be
// 0..260.
int CCard::ChannelOfIndex(int index) {
    return index < kChannelSlots ? index : kFirstBusRelay + index - kChannelSlots;
}

bool CCard::IsClosed(int channel) const {
    const int index = RelayIndex(channel);
    return index != kNoRelay && m_closed[static_cast<std::size_t>(index)];
}

void CCard::SetClosed(int channel, bool closed) {
    const int index = RelayIndex(channel);
    if (index != kNoRelay)
        m_closed[static_cast<std::size_t>(index)] = closed;
}

} // namespace simvisa

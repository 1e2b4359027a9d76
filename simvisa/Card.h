// One relay card of the switchbox: its number, identification text, wiring
// function and the state of its 261 relays (channels 0..255, bus relays
// 990..994). The wiring function decides which channels exist: function 0
// or 1 has channels 0..255, function 2 0..127, functions 3 and 4 0..63; the
// five bus relays exist under every function.
#ifndef SFP_SIMVISA_CARD_H
#define SFP_SIMVISA_CARD_H

#include <array>
#include <string>

namespace simvisa {

class CCard {
public:
    static constexpr int kMinNumber = 1;
    static constexpr int kMaxNumber = 99;
    static constexpr int kMinFunction = 0;
    static constexpr int kMaxFunction = 4;
    static constexpr int kChannelSlots = 256;
    static constexpr int kFirstBusRelay = 990;
    static constexpr int kLastBusRelay = 994;
    static constexpr int kRelayCount = kChannelSlots + (kLastBusRelay - kFirstBusRelay + 1);
    static constexpr int kNoRelay = -1;

    CCard(int number, std::string type, int function);

    int Number() const { return m_number; }
    const std::string &Type() const { return m_type; }
    int Function() const { return m_function; }
    // Sets the wiring function and opens every relay.
    void SetFunction(int function);

    // Channels 0..ChannelCount()-1 exist under the current function.
    int ChannelCount() const { return ChannelCount(m_function); }
    static int ChannelCount(int function);
    bool HasChannel(int channel) const { return HasChannel(m_function, channel); }
    static bool HasChannel(int function, int channel);

    // Relay index 0..260 of a channel position, kNoRelay for other numbers.
    static int RelayIndex(int channel);
    static int ChannelOfIndex(int index);

    bool IsClosed(int channel) const;
    void SetClosed(int channel, bool closed);
    void OpenAll() { m_closed.fill(false); }

private:
    int m_number;
    std::string m_type;
    int m_function;
    std::array<bool, kRelayCount> m_closed{};
};

} // namespace simvisa

#endif

// The instrument interface: the one door through which the program reads and
// changes the switchbox.
#ifndef SFP_INSTR_INSTROBJ_H
#define SFP_INSTR_INSTROBJ_H

#include "instr/SwitchboxTerms.h"

#include <array>
#include <cstdint>
#include <string>

namespace sfp {

constexpr int CLOSED_LIST_LENGTH = 2 * RELAY_STATE_COUNT - 1; // 261 flags and 260 commas

// Relay states in relay-index order: 0 open, 1 closed (below 0: keep the state).
using RelayStates = std::array<int, RELAY_STATE_COUNT>;

// Statuses with a fixed meaning everywhere.
constexpr std::int32_t STATUS_VI_ERROR_TMO = static_cast<std::int32_t>(0xBFFF0015u);
constexpr std::int32_t INSTR_ERROR_DETECTED = static_cast<std::int32_t>(0xBFFC0D07u);

class CInstrObj {
public:
    virtual ~CInstrObj() = default;

    virtual void SelfTest(std::string &text) = 0;
    virtual short QueryOpc() { return 1; }
    virtual void DeviceClear() {}
    virtual void CloseDriver() {}
    virtual short ReadStatusByte() { return 0; }
    virtual void SetTimeOut(int /*milliseconds*/) {}
    virtual int GetTimeOut() { return kDefaultTimeOut; }
    virtual void ErrorQuery(int &code, std::string &message);
    virtual std::int32_t LastStatus() { return 0; }
    virtual void RevisionQuery(std::string &driverRev, std::string &firmwareRev);
    virtual short GetCardNumber() { return 1; }
    virtual short GetInterfaceType() { return 0; }
    virtual void RouteClose(long /*channel*/) {}
    virtual void RouteOpen(long /*channel*/) {}
    virtual void RouteOpenList(const std::string & /*channelList*/) {}
    virtual void QueryClosedList(std::string &closed) { closed.clear(); }
    virtual void QueryCardType(short card, std::string &text) = 0;
    virtual void SetFunction(int function) = 0;
    virtual int QueryFunction() = 0;

    std::uint32_t m_session = 0; // driver session, used by the driver-backed instrument
    bool m_live = false;         // true only for the driver-backed instrument
    int m_function = 0;          // wiring function of the current card, as last set or queried

protected:
    static constexpr int kDefaultTimeOut = 2000;
};

// Number of channels of the current card for the instrument's wiring function.
int ChannelCount(const CInstrObj &instrument);

// Relay number card * 10000 + channel of relay index 0..260.
long RelayNumber(int card, int relayIndex);

// Relay states 0/1 of a closed list: flag i at position 2 * i, "1" closed,
// anything else and every position beyond the text open.
RelayStates ClosedListToStates(const std::string &closed);

} // namespace sfp

#endif

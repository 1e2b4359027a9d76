/*
 * Records each scripted call, raises the failure a test planned for it, and keeps the closed-list
 * text in step with the relays.
 */
#include "tests/support/FakeInstrument.h"

#include "instr/InstrException.h"

namespace sfp {

void CFakeInstrument::Call(const std::string &call) {
    // Recorded before failures are looked up, so a call that throws is in the list too.
    calls.push_back(call);
    const std::string operation = call.substr(0, call.find(' '));
    if (const auto lasting = m_lastingFailures.find(operation);
        lasting != m_lastingFailures.end()) {
        lastStatus = lasting->second;
        throw CInstrException();
    }
    const auto failure = m_failures.find(operation);
    if (failure == m_failures.end())
        return;
    lastStatus = failure->second;
    // Removed before throwing, so a planned failure hits one call only.
    m_failures.erase(failure);
    throw CInstrException();
}

void CFakeInstrument::SetClosed(long channel, bool closed) {
    // Keep the closed list in step for channels 0..255 of the current card.
    const long relay = channel - card * CARD_CHANNEL_FACTOR;
    if (relay < 0 || relay >= CHANNEL_RELAY_COUNT)
        return;
    if (closedList.size() < static_cast<std::size_t>(CLOSED_LIST_LENGTH)) {
        closedList.clear();
        for (int i = 0; i < RELAY_STATE_COUNT; ++i)
            closedList += i == 0 ? "0" : ",0";
    }
    // States sit at even offsets with commas between them: relay 5 is character 10.
    closedList[2 * static_cast<std::size_t>(relay)] = closed ? '1' : '0';
}

} // namespace sfp

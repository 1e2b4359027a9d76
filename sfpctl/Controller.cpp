/*
 * Runs one parsed command and turns its outcome into an exit status. Listing only searches for
 * candidates; the commands that need an instrument first go through Connect, which fills
 * m_connection and m_instrument, and then through RunOnInstrument to their own method. Most of
 * these wrap their instrument calls in Call, so that failures are reported in one place, and print
 * their answer only after it succeeds. Answers go to m_answers and failures to the operator, which
 * keeps the two apart for scripts.
 */
#include "sfpctl/Controller.h"

#include "instr/CallInstrument.h"
#include "instr/InstrConnector.h"
#include "instr/Operator.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "sfpctl/ChannelList.h"

#include <string>

namespace sfp::ctl {

namespace {

// An instrument that never reports an empty queue must not keep us here for ever.
constexpr int kMaxQueuedErrors = 64;
constexpr const char *kSelfTestPassed = "0,";

QString NoSwitchboxText() {
    return QStringLiteral("no switchbox in use; name one with -a RESOURCE (see 'sfpctl list')");
}

} // namespace

// The instrument must go before Disconnect, because it uses the libraries the connection holds.
// Leaving this to member destruction would come too late, since that runs after this body.
CController::~CController() {
    m_instrument.reset();
    CInstrConnector::Disconnect(m_connection);
}

ExitStatus CController::Run(const Invocation &invocation) {
    switch (invocation.command) {
    case Command::Help:
        std::fputs(UsageText(), m_answers);
        return kDone;
    case Command::List:
        return List();
    default:
        if (!Connect(invocation))
            return kInstrumentFailed;
        return RunOnInstrument(invocation);
    }
}

ExitStatus CController::List() {
    CInstrConnector connector(m_connection, m_instrument, m_operator, {});
    std::vector<std::string> candidates;
    // The search returns 0 on success and otherwise the string id of the message to show.
    if (const int messageId = connector.FindCandidates(candidates); messageId != 0) {
        m_operator.ShowMessage(LoadString(messageId));
        return kInstrumentFailed;
    }
    for (const std::string &name : candidates)
        std::fprintf(m_answers, "%s\n", name.c_str());
    return kDone;
}

bool CController::Connect(const Invocation &invocation) {
    CConnectOptions options;
    options.resource = invocation.resource;
    CInstrConnector(m_connection, m_instrument, m_operator, std::move(options)).Connect();
    // Success is read from m_live, not from a return value. Past this check the command methods
    // dereference m_instrument without testing it.
    if (!m_connection.m_live) {
        m_operator.ShowMessage(NoSwitchboxText());
        return false;
    }
    // Set after connecting, because connection chooses a card of its own that this one replaces.
    // The cast cannot lose digits, as ParseInvocation admits only 1..99.
    if (invocation.card)
        m_connection.m_cardNumber = static_cast<short>(*invocation.card);
    return true;
}

template <typename Operation> ExitStatus CController::Call(Operation &&operation) {
    return CallInstrument(m_operator, *m_instrument, operation, ShowBusy::No) ? kDone
                                                                              : kInstrumentFailed;
}

ExitStatus CController::RunOnInstrument(const Invocation &invocation) {
    switch (invocation.command) {
    case Command::Close:
        return Switch(invocation.channels, true);
    case Command::Open:
        return Switch(invocation.channels, false);
    case Command::Query:
        return Query(invocation.channels);
    case Command::Function:
        return Function(invocation.function);
    case Command::Reset:
        return Reset();
    case Command::SelfTest:
        return SelfTest();
    case Command::Errors:
        return Errors();
    case Command::Idn:
        return Identify();
    // Run has dealt with Help and List already, so only a command added without a case here would
    // arrive.
    default:
        return kBadUsage;
    }
}

ExitStatus CController::Switch(const std::vector<int> &channels, bool close) {
    CInstrObj &instrument = *m_instrument;
    // The whole list runs inside one Call and so yields one exit status. Relays are switched one
    // by one in the order typed, repeats included.
    return Call([&] {
        const short card = instrument.GetCardNumber();
        for (const int channel : channels) {
            const long relay = RelayNumber(card, RelayIndexOfChannel(channel));
            if (close)
                instrument.RouteClose(relay);
            else
                instrument.RouteOpen(relay);
        }
    });
}

ExitStatus CController::Query(const std::vector<int> &channels) {
    std::string closed;
    if (const ExitStatus status = Call([&] { m_instrument->QueryClosedList(closed); });
        status != kDone)
        return status;
    // The closed list is fetched once and expanded to one state per relay index, so asking for
    // many channels costs no further queries. Bus channels must go through RelayIndexOfChannel,
    // since 990 is not itself an index.
    const RelayStates states = ClosedListToStates(closed);
    for (const int channel : channels)
        std::fprintf(m_answers, "%d %s\n", channel,
                     states[static_cast<std::size_t>(RelayIndexOfChannel(channel))] != 0 ? "closed"
                                                                                         : "open");
    return kDone;
}

ExitStatus CController::Function(const std::optional<int> &function) {
    int shown = 0;
    const ExitStatus status = Call([&] {
        if (function)
            m_instrument->SetFunction(*function);
        // Read back after setting too, so the line printed is what the instrument reports and not
        // just what was asked for.
        shown = m_instrument->QueryFunction();
    });
    if (status == kDone)
        std::fprintf(m_answers, "%d %s\n", shown,
                     LoadString(ids::IDS_FUNCTION_NONE + shown).toLocal8Bit().constData());
    return status;
}

ExitStatus CController::Reset() {
    // Opens the card's relays with one range instead of a loop: for card 1 the list is
    // "1(0000:0994)".
    return Call([&] {
        const short card = m_instrument->GetCardNumber();
        m_instrument->RouteOpenList(std::to_string(card) + "(0000:0994)");
    });
}

ExitStatus CController::SelfTest() {
    std::string text;
    if (const ExitStatus status = Call([&] { m_instrument->SelfTest(text); }); status != kDone)
        return status;
    // Printed whether the test passed or not; only the exit status depends on the leading code.
    std::fprintf(m_answers, "%s\n", text.c_str());
    // The result code comes first: 0 is a pass.
    return text.starts_with(kSelfTestPassed) ? kDone : kInstrumentFailed;
}

// Prints each entry read, including the closing one with code 0, and ends there or after
// kMaxQueuedErrors entries. The status is tested here after each read because these reads do not
// go through Call.
ExitStatus CController::Errors() {
    for (int entry = 0; entry < kMaxQueuedErrors; ++entry) {
        int code = 0;
        std::string message;
        m_instrument->ErrorQuery(code, message); // reports its own time-out
        if (m_instrument->LastStatus() < 0)
            return kInstrumentFailed;
        std::fprintf(m_answers, "%d %s\n", code, message.c_str());
        if (code == 0)
            return kDone;
    }
    return kDone;
}

ExitStatus CController::Identify() {
    std::string cardType;
    std::string driverRevision;
    std::string firmwareRevision;
    const short card = m_instrument->GetCardNumber();
    const ExitStatus status = Call([&] {
        // Both queries finish before anything is printed, so a failure leaves no partial answer.
        m_instrument->QueryCardType(card, cardType);
        m_instrument->RevisionQuery(driverRevision, firmwareRevision);
    });
    if (status != kDone)
        return status;
    std::fprintf(m_answers, "resource %s\ncard %d %s\nfirmware %s\ndriver %s\n",
                 m_connection.m_addressText.toLocal8Bit().constData(), card, cardType.c_str(),
                 firmwareRevision.c_str(), driverRevision.c_str());
    return kDone;
}

} // namespace sfp::ctl

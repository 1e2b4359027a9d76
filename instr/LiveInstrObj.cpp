/*
 * Carries out the instrument interface through the driver's function table on one open session.
 * Most operations pass their driver status to RecordAndCheck, which stores it for LastStatus and
 * throws when it is negative. The current card is read from the shared connection at each call, so
 * a card chosen after construction takes effect at once. The closed-list query builds on the
 * function query and pads its answer, so that a flag's position names the same relay for each
 * wiring function.
 */
#include "instr/LiveInstrObj.h"

#include "instr/Connection.h"
#include "instr/DriverApi.h"
#include "instr/InstrException.h"
#include "instr/Operator.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <algorithm>
#include <array>

namespace sfp {

namespace {

// Every text the driver writes goes into a buffer of this size; its last byte
// is forced to zero before the text is read.
using TextBuffer = std::array<ViChar, KVQ7315S_TEXT_LEN>;

std::string BoundedText(TextBuffer &buffer) {
    buffer.back() = '\0';
    return std::string(buffer.data());
}

constexpr int kNoFunctionCode = kNoFunction; // sent for a function outside 1..4
constexpr int kQueryFunctionOutOfRange = 1;

// Channel lists of the closed-list queries, after the card number, and the
// number of flags each answer holds.
constexpr const char *kLowChannels = "(0000:0127)";
constexpr const char *kHighChannels = "(0128:0255)";
constexpr const char *kBusRelays = "(0990:0994)";
constexpr const char *kSixtyFourChannels = "(00:63)";
constexpr int kHalfCardFlags = 128;
constexpr int kBusRelayFlags = 5;
constexpr int kSixtyFourFlags = 64;
// Flags "0," standing in for the channels a two-wire or a three/four-wire card lacks.
constexpr int kTwoWireMissingChannels = kOneWireChannels - kTwoWireChannels;
constexpr int kSixtyFourMissingChannels = kOneWireChannels - kThreeFourWireChannels;
constexpr const char *kMissingChannelFlag = "0,";

bool IsCard(short card) {
    return card >= MIN_CARD_NUMBER && card <= MAX_CARD_NUMBER;
}

// The flags of one closed-list answer: "1" or "0" separated by commas.
int FlagCount(const std::string &flags) {
    // Counting commas plus one would give 1 for an empty answer, so that case is settled first.
    // "1,0,1" has two commas and gives 3.
    if (flags.empty())
        return 0;
    return static_cast<int>(std::count(flags.begin(), flags.end(), ',')) + 1;
}

// Appends text to closed, never past the length of a full closed list.
void AppendBounded(std::string &closed, const std::string &text) {
    if (closed.size() >= static_cast<std::size_t>(CLOSED_LIST_LENGTH))
        return;
    // Cuts the text to the room left: with 520 of 521 characters used, "0," adds only its "0".
    closed.append(text, 0, static_cast<std::size_t>(CLOSED_LIST_LENGTH) - closed.size());
}

} // namespace

// Takes over the session but only refers to the library, the connection and the operator, which
// must outlive this object. The function table is copied.
CLiveInstrObj::CLiveInstrObj(std::uint32_t session, const CSharedLibrary &driver,
                             const CDriverApi &api, const CConnection &connection, COperator &op)
    : m_driver(&driver), m_connection(connection), m_operator(op),
      m_api(std::make_unique<const CDriverApi>(api)) {
    m_session = session;
    m_live = true;
}

CLiveInstrObj::~CLiveInstrObj() {
    // The session is closed through the driver, so the driver library must still be loaded when
    // the instrument is destroyed.
    CloseDriver();
}

void CLiveInstrObj::RecordAndCheck(std::int32_t status) {
    // Recorded before the throw, because the exception carries no status and handlers ask
    // LastStatus. Positive statuses are recorded but do not throw.
    Record(status);
    if (status < 0)
        throw CInstrException();
}

void CLiveInstrObj::SelfTest(std::string &text) {
    text.clear();
    ViInt16 result = 0;
    TextBuffer message{};
    RecordAndCheck(m_api->selfTest(m_session, &result, message.data()));
    text = std::to_string(result) + ", " + BoundedText(message);
}

short CLiveInstrObj::QueryOpc() {
    ViInt16 complete = 0;
    RecordAndCheck(m_api->opcQuery(m_session, &complete));
    return complete;
}

void CLiveInstrObj::DeviceClear() {
    // The status is not recorded, so after a timeout in ErrorQuery the last status is still the
    // timeout.
    m_api->deviceClear(m_session);
}

void CLiveInstrObj::CloseDriver() {
    m_api->close(m_session);
}

short CLiveInstrObj::ReadStatusByte() {
    ViInt16 statusByte = 0;
    RecordAndCheck(m_api->readStatusByte(m_session, &statusByte));
    // A positive status passes the check above; this replaces it, so LastStatus reports plain
    // success.
    Record(VI_SUCCESS);
    return statusByte;
}

void CLiveInstrObj::SetTimeOut(int milliseconds) {
    RecordAndCheck(m_api->timeOut(m_session, milliseconds));
    // Reached only if the driver accepted the value; after a failure the previous time-out is
    // kept.
    m_timeOut = milliseconds;
}

// Does not throw on a negative status; a caller learns of the failure through LastStatus. The
// caller's code goes in as the starting value and comes back unchanged if the driver writes none.
// On a timeout the device is cleared and the operator is told.
void CLiveInstrObj::ErrorQuery(int &code, std::string &message) {
    message.clear();
    ViInt32 errorCode = code;
    TextBuffer text{};
    const ViStatus status = m_api->errorQuery(m_session, &errorCode, text.data());
    Record(status);
    code = errorCode;
    message = BoundedText(text);
    if (status == VI_ERROR_TMO) {
        DeviceClear();
        m_operator.ShowMessage(LoadString(ids::IDS_TIME_OUT));
    }
}

void CLiveInstrObj::RevisionQuery(std::string &driverRev, std::string &firmwareRev) {
    driverRev.clear();
    firmwareRev.clear();
    TextBuffer driver{};
    TextBuffer firmware{};
    const ViStatus status = m_api->revisionQuery(m_session, driver.data(), firmware.data());
    // Both texts are copied before the check, so the caller has what the driver wrote even when
    // this throws.
    driverRev = BoundedText(driver);
    firmwareRev = BoundedText(firmware);
    RecordAndCheck(status);
}

short CLiveInstrObj::GetCardNumber() {
    return m_connection.m_cardNumber;
}

short CLiveInstrObj::GetInterfaceType() {
    return m_connection.m_interfaceType;
}

void CLiveInstrObj::RouteClose(long channel) {
    RecordAndCheck(m_api->routClose(m_session, static_cast<ViInt32>(channel)));
}

void CLiveInstrObj::RouteOpen(long channel) {
    RecordAndCheck(m_api->routOpen(m_session, static_cast<ViInt32>(channel)));
}

void CLiveInstrObj::RouteOpenList(const std::string &channelList) {
    RecordAndCheck(m_api->routOpenList(m_session, channelList.c_str()));
}

void CLiveInstrObj::QueryCardType(short card, std::string &text) {
    text.clear();
    TextBuffer cardType{};
    const ViStatus status = m_api->cardTypeQuery(m_session, card, cardType.data());
    // What the driver wrote stays readable after a failure: card selection
    // examines it when the instrument reports a queued error.
    text = BoundedText(cardType);
    RecordAndCheck(status);
}

void CLiveInstrObj::SetFunction(int function) {
    const short card = GetCardNumber();
    // With no valid card nothing is sent, and neither the last status nor m_function changes.
    if (!IsCard(card))
        return;
    const int code = function >= kOneWire && function <= kFourWire ? function : kNoFunctionCode;
    RecordAndCheck(m_api->routFunc(m_session, card, static_cast<ViInt16>(code)));
    // Updated only after the driver accepted the call, since the check above throws on failure.
    m_function = function;
}

int CLiveInstrObj::QueryFunction() {
    const short card = GetCardNumber();
    if (!IsCard(card))
        return kQueryFunctionOutOfRange;
    ViInt16 value = 0;
    const ViStatus status = m_api->routFuncQuery(m_session, card, &value);
    // Must precede the check: a negative status throws there, and m_function would keep the
    // function of an earlier card.
    if (status == KVQ7315S_ERROR_NO_CARD)
        m_function = kNoFunctionCode;
    RecordAndCheck(status);
    if (value >= kNoFunction && value <= kLastFunction) {
        m_function = value;
    } else {
        // A value outside the known range is not an exception: the operator is told and the card
        // is treated as having no function.
        m_operator.ShowMessage(LoadString(ids::IDS_UNKNOWN_FUNCTION));
        m_function = kNoFunctionCode;
    }
    return m_function;
}

void CLiveInstrObj::AppendClosedFlags(const char *listSuffix, int flagCount, short card,
                                      std::string &closed) {
    // Card 3 with the low channels gives "3(0000:0127)".
    const std::string channelList = std::to_string(card) + listSuffix;
    TextBuffer buffer{};
    const ViStatus status = m_api->closedListQuery(m_session, channelList.c_str(), buffer.data());
    const std::string flags = BoundedText(buffer);
    // Appended before the status is checked, so on a failure the list holds the part read so far.
    AppendBounded(closed, flags);
    RecordAndCheck(status);
    CheckFlagCount(flags, flagCount);
}

void CLiveInstrObj::CheckFlagCount(const std::string &flags, int flagCount) {
    // Flags shifted against their channels would show other relays closed.
    if (FlagCount(flags) != flagCount)
        RecordAndCheck(KVQ7315S_ERROR_BAD_ANSWER);
}

void CLiveInstrObj::QueryClosedList(std::string &closed) {
    closed.clear();
    const short card = GetCardNumber();
    if (!IsCard(card))
        return;
    // Asks the card instead of using the remembered function, because the layout below depends on
    // it. If the query throws, the list is still empty.
    const int function = QueryFunction();
    // The branches must fill the same channel positions before the bus relays. In the default
    // case, 128 flags take 255 characters, so two halves with a comma after each take 512. The bus
    // flags then start at 512, where ClosedListToStates looks for index 256, and their 9
    // characters complete the 521. The other branches reach that position with "0," for each
    // missing channel.
    switch (function) {
    case kTwoWire:
        AppendClosedFlags(kLowChannels, kHalfCardFlags, card, closed);
        AppendBounded(closed, ",");
        for (int i = 0; i < kTwoWireMissingChannels; ++i)
            AppendBounded(closed, kMissingChannelFlag);
        break;
    case kThreeWire:
    case kFourWire:
        AppendClosedFlags(kSixtyFourChannels, kSixtyFourFlags, card, closed);
        AppendBounded(closed, ",");
        for (int i = 0; i < kSixtyFourMissingChannels; ++i)
            AppendBounded(closed, kMissingChannelFlag);
        break;
    default: // 0 or 1: all 256 channels
        AppendClosedFlags(kLowChannels, kHalfCardFlags, card, closed);
        AppendBounded(closed, ",");
        AppendClosedFlags(kHighChannels, kHalfCardFlags, card, closed);
        AppendBounded(closed, ",");
        break;
    }
    AppendClosedFlags(kBusRelays, kBusRelayFlags, card, closed);
}

} // namespace sfp

#include "driver/Driver.h"

#include "driver/AnswerParser.h"
#include "driver/ChannelList.h"
#include "driver/StatusText.h"
#include "driver/kvq7315s.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr ViInt16 kMinCard = 1;
constexpr ViInt16 kMaxCard = 99;
constexpr ViInt16 kMinFunction = 0;
constexpr ViInt16 kMaxFunction = 4;
constexpr ViInt32 kMinRelay = 10000;  // card 1, channel 0
constexpr ViInt32 kMaxRelay = 999999; // card 99, channel 9999
constexpr std::size_t kFirmwareField = 3;
constexpr std::string_view kNoCardAnswer = "NONE";
constexpr std::string_view kSelfTestPassed = "Self test passed";
constexpr std::string_view kSelfTestFailed = "Self test failed";
constexpr std::int64_t kInt16Min = std::numeric_limits<ViInt16>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<ViInt16>::max();
constexpr std::size_t kRouteMessageSize = 32; // "ROUT:CLOS (@999999)\n" and room to spare

bool IsBoolean(ViBoolean value) {
    return value == VI_FALSE || value == VI_TRUE;
}
bool IsCard(ViInt16 card) {
    return card >= kMinCard && card <= kMaxCard;
}

void ClearText(ViChar *text) {
    if (text != nullptr)
        text[0] = '\0';
}

// Copies text into a KVQ7315S_TEXT_LEN buffer: cut to fit, ending at a NUL inside.
void CopyText(std::string_view text, ViChar *out) {
    const std::size_t nul = text.find('\0');
    const std::size_t length = std::min<std::size_t>(
        nul == std::string_view::npos ? text.size() : nul, KVQ7315S_TEXT_LEN - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

std::string ListMessage(std::string_view command, std::string_view list) {
    std::string message(command);
    message += " (@";
    message += list;
    message += ")\n";
    return message;
}

std::string CardMessage(std::string_view command, ViInt16 card) {
    return std::string(command) + ' ' + std::to_string(card) + '\n';
}

} // namespace

CDriver &CDriver::Instance() {
    // Lives until the library is unloaded; VISA is unloaded with it.
    static CDriver driver;
    return driver;
}

ViStatus CDriver::LoadVisa(const CVisaLibrary::Functions *&visa) {
    const std::lock_guard lock(m_visaMutex);
    const ViStatus status = m_visa.Load();
    visa = status < 0 ? nullptr : &m_visa.Fn();
    return status;
}

std::optional<CInstrIo> CDriver::Attach(ViSession vi) const {
    // A session in the table was opened through m_visa, which is loaded for good.
    const std::optional<CSessionTable::Entry> entry = m_sessions.Find(vi);
    if (!entry)
        return std::nullopt;
    return CInstrIo(m_visa.Fn(), vi, entry->errorDetect);
}

ViStatus CDriver::PrepareInstrument(const CInstrIo &io, bool idQuery, bool reset) {
    ViStatus status = VI_SUCCESS;
    if (idQuery) {
        std::string identity;
        status = io.Query("*IDN?\n", identity);
        if (status < 0)
            return status;
        if (identity.compare(0, std::strlen(KVQ7315S_IDN_PREFIX), KVQ7315S_IDN_PREFIX) != 0)
            return VI_ERROR_FAIL_ID_QUERY;
    }
    if (reset) {
        status = io.Write("*RST\n");
        if (status < 0)
            return status;
    }
    return io.Write("*CLS\n");
}

ViStatus CDriver::Init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean reset,
                       ViSession *vi) {
    if (vi != nullptr)
        *vi = VI_NULL;
    if (resourceName == nullptr)
        return VI_ERROR_PARAMETER1;
    if (!IsBoolean(idQuery))
        return VI_ERROR_PARAMETER2;
    if (!IsBoolean(reset))
        return VI_ERROR_PARAMETER3;
    if (vi == nullptr)
        return VI_ERROR_PARAMETER4;

    const CVisaLibrary::Functions *visa = nullptr;
    ViStatus status = LoadVisa(visa);
    if (status < 0)
        return status;
    ViSession rm = VI_NULL;
    status = visa->openDefaultRM(&rm);
    if (status < 0)
        return status;
    ViSession session = VI_NULL;
    status = visa->open(rm, resourceName, VI_NO_LOCK, VI_TMO_IMMEDIATE, &session);
    if (status < 0) {
        visa->close(rm);
        return status;
    }
    try {
        status = PrepareInstrument(CInstrIo(*visa, session, false), idQuery == VI_TRUE,
                                   reset == VI_TRUE);
        if (status >= 0 && !m_sessions.Add(session, rm))
            status = VI_ERROR_SYSTEM_ERROR;
    } catch (...) {
        visa->close(session);
        visa->close(rm);
        throw;
    }
    if (status < 0) {
        visa->close(session);
        visa->close(rm);
        return status;
    }
    *vi = session;
    return VI_SUCCESS;
}

ViStatus CDriver::Close(ViSession vi) {
    const std::optional<CSessionTable::Entry> entry = m_sessions.Remove(vi);
    if (!entry)
        return VI_ERROR_INV_OBJECT;
    const CVisaLibrary::Functions &visa = m_visa.Fn();
    const ViStatus status = visa.close(vi);
    const ViStatus rmStatus = visa.close(entry->rm);
    if (status < 0)
        return status;
    return rmStatus < 0 ? rmStatus : VI_SUCCESS;
}

ViStatus CDriver::Reset(ViSession vi) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    ViStatus status = io->Write("*RST\n");
    if (status >= 0)
        status = io->Write("*CLS\n");
    return io->Finish(status);
}

ViStatus CDriver::TimeOut(ViSession vi, ViInt32 milliseconds) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (milliseconds < 0)
        return VI_ERROR_PARAMETER2;
    return io->Visa().setAttribute(vi, VI_ATTR_TMO_VALUE, static_cast<ViAttrState>(milliseconds));
}

ViStatus CDriver::ErrorQueryDetect(ViSession vi, ViBoolean on) {
    if (!m_sessions.Find(vi))
        return VI_ERROR_INV_OBJECT;
    if (!IsBoolean(on))
        return VI_ERROR_PARAMETER2;
    return m_sessions.SetErrorDetect(vi, on == VI_TRUE) ? VI_SUCCESS : VI_ERROR_INV_OBJECT;
}

ViStatus CDriver::RoutFunc(ViSession vi, ViInt16 card, ViInt16 function) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (!IsCard(card))
        return VI_ERROR_PARAMETER2;
    if (function < kMinFunction || function > kMaxFunction)
        return VI_ERROR_PARAMETER3;
    const std::string message =
        "ROUT:FUNC " + std::to_string(card) + ',' + std::to_string(function) + '\n';
    return io->Finish(io->Write(message));
}

ViStatus CDriver::RoutFuncQuery(ViSession vi, ViInt16 card, ViInt16 *function) {
    if (function != nullptr)
        *function = 0;
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (!IsCard(card))
        return VI_ERROR_PARAMETER2;
    if (function == nullptr)
        return VI_ERROR_PARAMETER3;
    std::string answer;
    const ViStatus status = io->Query(CardMessage("ROUT:FUNC?", card), answer);
    if (status < 0)
        return status;
    if (CAnswerParser::Trimmed(answer) == kNoCardAnswer)
        return KVQ7315S_ERROR_NO_CARD;
    const std::optional<std::int64_t> value = CAnswerParser::Integer(answer, kInt16Min, kInt16Max);
    if (!value)
        return KVQ7315S_ERROR_BAD_ANSWER;
    *function = static_cast<ViInt16>(*value);
    return io->Finish(VI_SUCCESS);
}

ViStatus CDriver::Route(const CInstrIo &io, std::string_view command, ViInt32 channel) {
    // Formatted by hand: this is the exchange of every relay click.
    constexpr std::string_view kListStart = " (@";
    constexpr std::string_view kListEnd = ")\n";
    std::array<char, kRouteMessageSize> message{};
    char *out = std::copy(command.begin(), command.end(), message.begin());
    out = std::copy(kListStart.begin(), kListStart.end(), out);
    out = std::to_chars(out, message.end() - kListEnd.size(), channel).ptr;
    out = std::copy(kListEnd.begin(), kListEnd.end(), out);
    return io.Finish(io.Write(std::string_view(message.data(), out - message.data())));
}

ViStatus CDriver::RoutClose(ViSession vi, ViInt32 channel) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (channel < kMinRelay || channel > kMaxRelay)
        return VI_ERROR_PARAMETER2;
    return Route(*io, "ROUT:CLOS", channel);
}

ViStatus CDriver::RoutOpen(ViSession vi, ViInt32 channel) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (channel < kMinRelay || channel > kMaxRelay)
        return VI_ERROR_PARAMETER2;
    return Route(*io, "ROUT:OPEN", channel);
}

ViStatus CDriver::RoutOpenList(ViSession vi, ViConstString channelList) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (channelList == nullptr || !CChannelList::CountChannels(channelList))
        return VI_ERROR_PARAMETER2;
    return io->Finish(io->Write(ListMessage("ROUT:OPEN", channelList)));
}

ViStatus CDriver::RoutClosedListQuery(ViSession vi, ViConstString channelList, ViChar closed[]) {
    ClearText(closed);
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    const std::optional<std::uint64_t> named =
        channelList != nullptr ? CChannelList::CountChannels(channelList) : std::nullopt;
    if (!named || *named == 0 || *named > KVQ7315S_MAX_LIST_FLAGS)
        return VI_ERROR_PARAMETER2;
    if (closed == nullptr)
        return VI_ERROR_PARAMETER3;
    std::string answer;
    const ViStatus status = io->Query(ListMessage("ROUT:CLOS?", channelList), answer);
    if (status < 0)
        return status;
    const std::optional<std::string> flags =
        CAnswerParser::Flags(answer, static_cast<std::size_t>(*named));
    if (!flags)
        return KVQ7315S_ERROR_BAD_ANSWER;
    // At most 2 bytes per channel named, the caller's buffer size (see kvq7315s.h).
    std::memcpy(closed, flags->c_str(), flags->size() + 1);
    return io->Finish(VI_SUCCESS);
}

ViStatus CDriver::CardTypeQuery(ViSession vi, ViInt16 card, ViChar cardType[]) {
    ClearText(cardType);
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (!IsCard(card))
        return VI_ERROR_PARAMETER2;
    if (cardType == nullptr)
        return VI_ERROR_PARAMETER3;
    std::string answer;
    const ViStatus status = io->Query(CardMessage("SYST:CTYP?", card), answer);
    if (status < 0)
        return status;
    CopyText(answer, cardType);
    return io->Finish(VI_SUCCESS);
}

ViStatus CDriver::ErrorQuery(ViSession vi, ViInt32 *code, ViChar message[]) {
    if (code != nullptr)
        *code = 0;
    ClearText(message);
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (code == nullptr)
        return VI_ERROR_PARAMETER2;
    if (message == nullptr)
        return VI_ERROR_PARAMETER3;
    std::string answer;
    const ViStatus status = io->Query("SYST:ERR?\n", answer);
    if (status < 0)
        return status;
    const std::optional<CAnswerParser::ErrorEntry> entry = CAnswerParser::Error(answer);
    if (!entry)
        return KVQ7315S_ERROR_BAD_ANSWER;
    *code = entry->code;
    CopyText(entry->message, message);
    // No serial poll: reading the queue is how a detected error is handled.
    return VI_SUCCESS;
}

ViStatus CDriver::SelfTest(ViSession vi, ViInt16 *result, ViChar message[]) {
    if (result != nullptr)
        *result = 0;
    ClearText(message);
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (result == nullptr)
        return VI_ERROR_PARAMETER2;
    if (message == nullptr)
        return VI_ERROR_PARAMETER3;
    std::string answer;
    const ViStatus status = io->Query("*TST?\n", answer);
    if (status < 0)
        return status;
    const std::optional<std::int64_t> value = CAnswerParser::Integer(answer, kInt16Min, kInt16Max);
    if (!value)
        return KVQ7315S_ERROR_BAD_ANSWER;
    *result = static_cast<ViInt16>(*value);
    CopyText(*result == 0 ? kSelfTestPassed : kSelfTestFailed, message);
    return io->Finish(VI_SUCCESS);
}

ViStatus CDriver::ReadStatusByte(ViSession vi, ViInt16 *statusByte) {
    if (statusByte != nullptr)
        *statusByte = 0;
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (statusByte == nullptr)
        return VI_ERROR_PARAMETER2;
    ViUInt16 value = 0;
    const ViStatus status = io->Visa().readSTB(vi, &value);
    if (status < 0)
        return status;
    *statusByte = static_cast<ViInt16>(value);
    return VI_SUCCESS;
}

ViStatus CDriver::OpcQuery(ViSession vi, ViInt16 *complete) {
    if (complete != nullptr)
        *complete = 0;
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (complete == nullptr)
        return VI_ERROR_PARAMETER2;
    std::string answer;
    const ViStatus status = io->Query("*OPC?\n", answer);
    if (status < 0)
        return status;
    const std::optional<std::int64_t> value = CAnswerParser::Integer(answer, kInt16Min, kInt16Max);
    if (!value)
        return KVQ7315S_ERROR_BAD_ANSWER;
    *complete = static_cast<ViInt16>(*value);
    return io->Finish(VI_SUCCESS);
}

ViStatus CDriver::RevisionQuery(ViSession vi, ViChar driverRev[], ViChar instrRev[]) {
    ClearText(driverRev);
    ClearText(instrRev);
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    if (driverRev == nullptr)
        return VI_ERROR_PARAMETER2;
    if (instrRev == nullptr)
        return VI_ERROR_PARAMETER3;
    std::string answer;
    const ViStatus status = io->Query("*IDN?\n", answer);
    if (status < 0)
        return status;
    const std::optional<std::string_view> firmware = CAnswerParser::Field(answer, kFirmwareField);
    if (!firmware)
        return KVQ7315S_ERROR_BAD_ANSWER;
    CopyText(KVQ7315S_REVISION, driverRev);
    CopyText(*firmware, instrRev);
    return io->Finish(VI_SUCCESS);
}

ViStatus CDriver::DeviceClear(ViSession vi) {
    const std::optional<CInstrIo> io = Attach(vi);
    if (!io)
        return VI_ERROR_INV_OBJECT;
    return io->Visa().clear(vi);
}

bool CDriver::DescribeByVisa(ViSession vi, ViStatus status, ViChar message[]) {
    ViStatusDescFn statusDesc = nullptr;
    {
        const std::lock_guard lock(m_visaMutex);
        if (m_visa.IsLoaded())
            statusDesc = m_visa.Fn().statusDesc;
    }
    if (statusDesc == nullptr)
        return false;
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    // Only a session of this driver is handed to VISA; anything else asks without one.
    const ViSession object = m_sessions.Find(vi) ? vi : VI_NULL;
    // A warning (VI_WARN_UNKNOWN_STATUS) means VISA does not know the status either.
    if (statusDesc(object, status, text.data()) != VI_SUCCESS)
        return false;
    text.back() = '\0';
    if (text.front() == '\0')
        return false;
    CopyText(text.data(), message);
    return true;
}

ViStatus CDriver::ErrorMessage(ViSession vi, ViStatus status, ViChar message[]) {
    ClearText(message);
    if (message == nullptr)
        return VI_ERROR_PARAMETER3;
    if (status == KVQ7315S_ERROR_NO_VISA || status == KVQ7315S_ERROR_VISA_INCOMPLETE) {
        std::string text(*CStatusText::Find(status));
        const std::lock_guard lock(m_visaMutex);
        if (!m_visa.LoadError().empty())
            text += ": " + m_visa.LoadError();
        CopyText(text, message);
        return VI_SUCCESS;
    }
    if (!CStatusText::IsDriverStatus(status) && DescribeByVisa(vi, status, message))
        return VI_SUCCESS;
    if (const std::optional<std::string_view> text = CStatusText::Find(status)) {
        CopyText(*text, message);
        return VI_SUCCESS;
    }
    std::array<char, KVQ7315S_TEXT_LEN> text{};
    std::snprintf(text.data(), text.size(), "Unknown status 0x%08" PRIX32,
                  static_cast<std::uint32_t>(status));
    CopyText(text.data(), message);
    return VI_WARN_UNKNOWN_STATUS;
}

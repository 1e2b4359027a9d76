/*
 * Carries out the driver's calls on instrument sessions through VISA. Init loads VISA, opens a
 * resource manager and a session, prepares the instrument and enters both handles in m_sessions;
 * Close takes them out and closes them. Commands and queries run through OnSession, which checks
 * the session and the arguments and holds the session's lock around the callback. Queries pair a
 * parser with a deliver callback that fills the caller's outputs. Statuses follow VISA: negative
 * is an error, positive a warning, so the checks compare with 0 and let warnings pass.
 */
#include "driver/Driver.h"

#include "driver/AnswerParser.h"
#include "driver/Arguments.h"
#include "driver/ChannelList.h"
#include "driver/Messages.h"
#include "driver/Outputs.h"
#include "driver/StatusText.h"
#include "driver/kvq7315s.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace kvq7315s {

namespace {

// Counted from 0: the fourth field of the *IDN? answer.
constexpr std::size_t kFirmwareField = 3;
constexpr std::string_view kNoCardAnswer = "NONE";
constexpr std::string_view kSelfTestPassed = "Self test passed";
constexpr std::string_view kSelfTestFailed = "Self test failed";

// The preparation of a new session: the identity check and the reset the caller asked
// for, then the clearing of the instrument's status.
ViStatus PrepareInstrument(const CInstrIo &io, bool idQuery, bool reset) {
    std::string identity;
    if (idQuery) {
        const ViStatus status = io.Query("*IDN?\n", identity);
        if (status < 0)
            return status;
        if (!identity.starts_with(KVQ7315S_IDN_PREFIX))
            return VI_ERROR_FAIL_ID_QUERY;
    }
    // A failed reset ends the preparation, and its status is the one returned.
    const ViStatus status = reset ? io.Write("*RST\n") : VI_SUCCESS;
    return status < 0 ? status : io.Write("*CLS\n");
}

// A raw socket has no end-of-message signal but the line feed that ends every answer of
// the switchbox: its reads must end there (the socket's VISA default is off).
bool IsSocketResource(std::string_view name) {
    constexpr std::string_view kSocketSuffix = "::SOCKET";
    if (name.size() < kSocketSuffix.size())
        return false;
    const std::string_view suffix = name.substr(name.size() - kSocketSuffix.size());
    // Only the name's characters are converted, so the suffix must stay in capitals. The cast
    // keeps a negative char from reaching toupper, which is undefined for it.
    return std::equal(suffix.begin(), suffix.end(), kSocketSuffix.begin(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
}

ViStatus EndReadsAtLineFeed(const CVisaLibrary::Functions &visa, ViSession session) {
    // The character is set before it is enabled, so that reads never end at a different one.
    const ViStatus status = visa.setAttribute(session, VI_ATTR_TERMCHAR, '\n');
    return status < 0 ? status : visa.setAttribute(session, VI_ATTR_TERMCHAR_EN, VI_TRUE);
}

// A session and its resource manager while an init prepares them: closed again unless kept.
class COpening {
public:
    COpening(const CVisaLibrary::Functions &visa, ViSession rm) : m_visa(visa), m_rm(rm) {}
    // The session is closed before the resource manager it was opened from. m_session is still
    // VI_NULL when the open failed, and then only the manager is closed.
    ~COpening() {
        if (m_session != VI_NULL)
            m_visa.close(m_session);
        if (m_rm != VI_NULL)
            m_visa.close(m_rm);
    }
    // A copy would close the same handles a second time.
    COpening(const COpening &) = delete;
    COpening &operator=(const COpening &) = delete;

    void Hold(ViSession session) { m_session = session; }
    void Keep() { m_session = m_rm = VI_NULL; }

private:
    const CVisaLibrary::Functions &m_visa;
    ViSession m_rm;
    ViSession m_session = VI_NULL;
};

} // namespace

CDriver &CDriver::Instance() {
    // Lives until the library is unloaded; VISA is unloaded with it.
    static CDriver driver;
    return driver;
}

// On failure visa is null, so callers must look at the status before using it. The lock keeps two
// threads from loading at once and from reading the load's state halfway.
ViStatus CDriver::LoadVisa(const CVisaLibrary::Functions *&visa) {
    const std::lock_guard lock(m_visaMutex);
    const ViStatus status = m_visa.Load();
    visa = status < 0 ? nullptr : &m_visa.Fn();
    return status;
}

// The session is judged before the arguments, so an unknown vi gives VI_ERROR_INV_OBJECT even when
// an argument is bad too. The callback runs with the session's lock held, so the exchanges of two
// threads on one session do not mix. It must not call back into OnSession or Close for the same
// session, which would take that lock again.
template <typename Exchange>
ViStatus CDriver::OnSession(ViSession vi, ViStatus arguments, Exchange &&exchange) {
    const std::optional<CSessionTable::Entry> entry = m_sessions.Find(vi);
    if (!entry)
        return VI_ERROR_INV_OBJECT;
    if (arguments < 0)
        return arguments;
    const std::lock_guard lock(entry->exchange->lock);
    if (entry->exchange->closed)
        return VI_ERROR_INV_OBJECT; // closed by another thread while this one waited
    // A session in the table was opened through m_visa, which is loaded for good.
    return exchange(CInstrIo(m_visa.Fn(), vi, entry->errorDetect));
}

ViStatus CDriver::SendOnSession(ViSession vi, ViStatus arguments, std::string_view message) {
    return OnSession(vi, arguments,
                     [&](const CInstrIo &io) { return io.Finish(io.Write(message)); });
}

// Errors are reported in the order of the steps: the arguments, loading VISA, the resource
// manager, the open, then the preparation. *vi is set only after all of them have succeeded.
ViStatus CDriver::Init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean reset,
                       ViSession *vi) {
    ClearOutputs(vi);
    if (resourceName == nullptr)
        return VI_ERROR_PARAMETER1;
    // The resource name is the first parameter and has its own status above, so this list starts
    // at the second.
    ViStatus status = CheckArguments({IsBoolean(idQuery), IsBoolean(reset), vi != nullptr});
    const CVisaLibrary::Functions *visa = nullptr;
    if (status >= 0)
        status = LoadVisa(visa);
    ViSession rm = VI_NULL;
    if (status >= 0)
        status = visa->openDefaultRM(&rm);
    if (status < 0)
        return status;
    // From here on each early return closes what has been opened; the returns above have no handle
    // to close.
    COpening opening(*visa, rm);
    ViSession session = VI_NULL;
    status = visa->open(rm, resourceName, VI_NO_LOCK, VI_TMO_IMMEDIATE, &session);
    if (status < 0)
        return status;
    // Held at once, before the next step that can fail.
    opening.Hold(session);
    // A resource name is at most a find buffer long.
    if (IsSocketResource(std::string_view(resourceName, ::strnlen(resourceName, VI_FIND_BUFLEN))))
        status = EndReadsAtLineFeed(*visa, session);
    if (status < 0)
        return status;
    // Error detection is off while the instrument is being prepared.
    status =
        PrepareInstrument(CInstrIo(*visa, session, false), idQuery == VI_TRUE, reset == VI_TRUE);
    if (status < 0)
        return status;
    // The handles are released from opening only after the table has taken them. If Add fails,
    // opening still owns both and closes them.
    if (!m_sessions.Add(session, rm))
        return VI_ERROR_SYSTEM_ERROR;
    opening.Keep();
    *vi = session;
    return VI_SUCCESS;
}

ViStatus CDriver::Close(ViSession vi) {
    // Taking the entry out first stops new calls from finding the session. A call that found it
    // earlier either finishes before the lock is gained here, or gets the lock afterwards and sees
    // closed.
    const std::optional<CSessionTable::Entry> entry = m_sessions.Remove(vi);
    if (!entry)
        return VI_ERROR_INV_OBJECT;
    // A call of another thread on this session ends before the session does.
    const std::lock_guard lock(entry->exchange->lock);
    entry->exchange->closed = true;
    // Both handles are closed even if the first close fails.
    const ViStatus status = m_visa.Fn().close(vi);
    const ViStatus rmStatus = m_visa.Fn().close(entry->rm);
    // The session's error comes first, then the resource manager's. Warnings become VI_SUCCESS,
    // since min cuts a positive rmStatus down to 0.
    return status < 0 ? status : std::min(rmStatus, VI_SUCCESS);
}

ViStatus CDriver::Reset(ViSession vi) {
    return OnSession(vi, VI_SUCCESS, [](const CInstrIo &io) {
        const ViStatus status = io.Write("*RST\n");
        // *CLS is sent only if *RST did not fail; Finish receives the status of the last write
        // made.
        return io.Finish(status < 0 ? status : io.Write("*CLS\n"));
    });
}

ViStatus CDriver::TimeOut(ViSession vi, ViInt32 milliseconds) {
    // This changes an attribute of the VISA session and sends the instrument nothing, so Finish is
    // not needed. A value of -1 gives VI_ERROR_PARAMETER2.
    return OnSession(vi, CheckArguments({milliseconds >= 0}), [&](const CInstrIo &io) {
        return io.Visa().setAttribute(vi, VI_ATTR_TMO_VALUE,
                                      static_cast<ViAttrState>(milliseconds));
    });
}

ViStatus CDriver::ErrorQueryDetect(ViSession vi, ViBoolean on) {
    // Same order as in OnSession: the session first, then the argument. The session can still be
    // closed by another thread after this check, which is why the result of SetErrorDetect is
    // tested as well.
    if (!m_sessions.Find(vi))
        return VI_ERROR_INV_OBJECT;
    if (!IsBoolean(on))
        return VI_ERROR_PARAMETER2;
    return m_sessions.SetErrorDetect(vi, on == VI_TRUE) ? VI_SUCCESS : VI_ERROR_INV_OBJECT;
}

ViStatus CDriver::RoutFunc(ViSession vi, ViInt16 card, ViInt16 function) {
    return SendOnSession(vi, CheckArguments({IsCard(card), IsWiringFunction(function)}),
                         FunctionMessage(card, function));
}

ViStatus CDriver::RoutFuncQuery(ViSession vi, ViInt16 card, ViInt16 *function) {
    ClearOutputs(function);
    const auto deliver = [&](ViInt16 value) { *function = value; };
    return OnSession(vi, CheckArguments({IsCard(card), function != nullptr}),
                     [&](const CInstrIo &io) {
                         std::string answer;
                         const ViStatus status = io.Query(CardMessage("ROUT:FUNC?", card), answer);
                         if (status < 0)
                             return status;
                         // This answer is looked for before parsing, because Short would refuse it
                         // as not being a number and the caller could not tell an empty slot from
                         // a garbled answer.
                         if (answer::Trimmed(answer) == kNoCardAnswer)
                             return KVQ7315S_ERROR_NO_CARD;
                         return io.TakeAnswer(answer, answer::Short, deliver);
                     });
}

ViStatus CDriver::RoutClose(ViSession vi, ViInt32 channel) {
    // The buffer belongs to this frame, so the message stays valid until SendOnSession returns.
    std::array<char, kRelayMessageSize> message{};
    return SendOnSession(vi, CheckArguments({IsRelay(channel)}),
                         RelayMessage("ROUT:CLOS", channel, message));
}

ViStatus CDriver::RoutOpen(ViSession vi, ViInt32 channel) {
    std::array<char, kRelayMessageSize> message{};
    return SendOnSession(vi, CheckArguments({IsRelay(channel)}),
                         RelayMessage("ROUT:OPEN", channel, message));
}

ViStatus CDriver::RoutOpenList(ViSession vi, ViConstString channelList) {
    // A null pointer makes isList false, and the message is built inside the callback, which a
    // refused argument never reaches.
    const bool isList = channelList != nullptr && CountChannels(channelList);
    return OnSession(vi, CheckArguments({isList}), [&](const CInstrIo &io) {
        return io.Finish(io.Write(ListMessage("ROUT:OPEN", channelList)));
    });
}

ViStatus CDriver::RoutClosedListQuery(ViSession vi, ViConstString channelList, ViChar closed[]) {
    ClearOutputs(closed);
    const std::optional<std::uint64_t> named =
        channelList != nullptr ? CountChannels(channelList) : std::nullopt;
    // The number of channels named also limits the flags accepted, so an answer with more flags
    // than channels is refused before anything is copied.
    const bool isList = named && *named > 0 && *named <= KVQ7315S_MAX_LIST_FLAGS;
    const auto flags = [&](std::string_view answer) {
        return answer::Flags(answer, static_cast<std::size_t>(named.value_or(0)));
    };
    // At most 2 bytes per channel named, the caller's buffer size (see kvq7315s.h).
    const auto deliver = [&](const std::string &read) {
        // Three channels give at most "1,0,1": 5 characters and the terminator, 6 bytes. c_str()
        // supplies the terminator that the + 1 copies.
        std::memcpy(closed, read.c_str(), read.size() + 1);
    };
    return OnSession(vi, CheckArguments({isList, closed != nullptr}), [&](const CInstrIo &io) {
        return io.Ask(ListMessage("ROUT:CLOS?", channelList), flags, deliver);
    });
}

ViStatus CDriver::CardTypeQuery(ViSession vi, ViInt16 card, ViChar cardType[]) {
    ClearOutputs(cardType);
    const auto deliver = [&](std::string_view text) { CopyText(text, cardType); };
    return OnSession(vi, CheckArguments({IsCard(card), cardType != nullptr}),
                     [&](const CInstrIo &io) {
                         return io.Ask(CardMessage("SYST:CTYP?", card), answer::Whole, deliver);
                     });
}

ViStatus CDriver::ErrorQuery(ViSession vi, ViInt32 *code, ViChar message[]) {
    ClearOutputs(code, message);
    const auto deliver = [&](const answer::ErrorEntry &entry) {
        *code = entry.code;
        CopyText(entry.message, message);
    };
    return OnSession(
        vi, CheckArguments({code != nullptr, message != nullptr}), [&](const CInstrIo &io) {
            // No serial poll: reading the queue is how a detected error is handled.
            return io.WithoutErrorDetection().Ask("SYST:ERR?\n", answer::Error, deliver);
        });
}

ViStatus CDriver::SelfTest(ViSession vi, ViInt16 *result, ViChar message[]) {
    ClearOutputs(result, message);
    const auto deliver = [&](ViInt16 value) {
        *result = value;
        // Zero is the only passing result; any other number reads as failed, with the number
        // itself left in result.
        CopyText(value == 0 ? kSelfTestPassed : kSelfTestFailed, message);
    };
    return OnSession(vi, CheckArguments({result != nullptr, message != nullptr}),
                     [&](const CInstrIo &io) { return io.Ask("*TST?\n", answer::Short, deliver); });
}

ViStatus CDriver::ReadStatusByte(ViSession vi, ViInt16 *statusByte) {
    ClearOutputs(statusByte);
    // The status byte comes from VISA's readSTB, not from a query, so no answer is parsed. The
    // output is written only when the read did not fail.
    return OnSession(vi, CheckArguments({statusByte != nullptr}), [&](const CInstrIo &io) {
        ViUInt16 value = 0;
        const ViStatus status = io.Visa().readSTB(vi, &value);
        if (status >= 0)
            *statusByte = static_cast<ViInt16>(value);
        return status;
    });
}

ViStatus CDriver::OpcQuery(ViSession vi, ViInt16 *complete) {
    ClearOutputs(complete);
    const auto deliver = [&](ViInt16 value) { *complete = value; };
    return OnSession(vi, CheckArguments({complete != nullptr}),
                     [&](const CInstrIo &io) { return io.Ask("*OPC?\n", answer::Short, deliver); });
}

ViStatus CDriver::RevisionQuery(ViSession vi, ViChar driverRev[], ViChar instrRev[]) {
    ClearOutputs(driverRev, instrRev);
    const auto firmware = [](std::string_view answer) {
        return answer::Field(answer, kFirmwareField);
    };
    const auto deliver = [&](std::string_view read) {
        // The driver's revision is known beforehand but is written here with the firmware's, so
        // both texts arrive together. An *IDN? answer with fewer than four fields delivers
        // neither.
        CopyText(KVQ7315S_REVISION, driverRev);
        CopyText(read, instrRev);
    };
    return OnSession(vi, CheckArguments({driverRev != nullptr, instrRev != nullptr}),
                     [&](const CInstrIo &io) { return io.Ask("*IDN?\n", firmware, deliver); });
}

ViStatus CDriver::DeviceClear(ViSession vi) {
    return OnSession(vi, VI_SUCCESS, [&](const CInstrIo &io) { return io.Visa().clear(vi); });
}

// Returns false, leaving message alone, when VISA is not loaded or has no text for the status;
// ErrorMessage then falls back on its own texts.
bool CDriver::DescribeByVisa(ViSession vi, ViStatus status, ViChar message[]) {
    ViStatusDescFn statusDesc = nullptr;
    {
        // Only the function pointer is fetched under the lock; the call into VISA is made after it
        // is released.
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
    // The last byte is forced to zero so that the reads below end inside the array.
    text.back() = '\0';
    if (text.front() == '\0')
        return false;
    CopyText(text.data(), message);
    return true;
}

ViStatus CDriver::ErrorMessage(ViSession vi, ViStatus status, ViChar message[]) {
    ClearOutputs(message);
    if (message == nullptr)
        return VI_ERROR_PARAMETER3;
    // These two statuses mean that VISA itself could not be used, so it is not asked. The loader's
    // own message, when there is one, is added after a colon.
    if (status == KVQ7315S_ERROR_NO_VISA || status == KVQ7315S_ERROR_VISA_INCOMPLETE) {
        std::string text(*StatusText(status));
        const std::lock_guard lock(m_visaMutex);
        if (!m_visa.LoadError().empty())
            text += ": " + m_visa.LoadError();
        CopyText(text, message);
        return VI_SUCCESS;
    }
    // The driver's own statuses skip VISA, which could not describe them. Others try VISA first,
    // then the built-in texts, then the bare number.
    if (!IsDriverStatus(status) && DescribeByVisa(vi, status, message))
        return VI_SUCCESS;
    if (const std::optional<std::string_view> text = StatusText(status)) {
        CopyText(*text, message);
        return VI_SUCCESS;
    }
    std::array<char, KVQ7315S_TEXT_LEN> text{};
    // The cast prints the bits of a negative status: -1 appears as 0xFFFFFFFF.
    std::snprintf(text.data(), text.size(), "Unknown status 0x%08" PRIX32,
                  static_cast<std::uint32_t>(status));
    CopyText(text.data(), message);
    // The caller gets a usable text and a warning, not an error.
    return VI_WARN_UNKNOWN_STATUS;
}

} // namespace kvq7315s

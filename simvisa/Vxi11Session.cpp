/*
 * Carries VISA operations to a LAN instrument as VXI-11 remote procedure calls. Connect asks the
 * host's portmapper for the port of the core channel, connects there and creates a link, whose
 * number goes into the later calls. Operations encode their arguments as XDR, pass through
 * CoreCall and decode the reply. Failures come from two levels, the call itself and the error
 * number inside the reply, and each level has its own translation to a VISA status. Close destroys
 * the link before it drops the connection.
 */
#include "simvisa/Vxi11Session.h"

#include "simvisa/lan/Vxi11.h"
#include "simvisa/lan/XdrReader.h"
#include "simvisa/lan/XdrWriter.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace simvisa {

namespace {

// Limits how long Close waits for the instrument to confirm the end of the link.
constexpr std::uint32_t kCloseWaitMs = 1000;
constexpr std::uint16_t kMaxPort = 65535;
constexpr std::uint32_t kMaxStatusByte = 255;

// Translates the outcome of the call itself. What the instrument says in its reply is the business
// of StatusOf.
ViStatus StatusOfCall(CRpcClient::EResult result) {
    switch (result) {
    case CRpcClient::EResult::Ok:
        return VI_SUCCESS;
    case CRpcClient::EResult::TimedOut:
        return VI_ERROR_TMO;
    case CRpcClient::EResult::Refused:
        return VI_ERROR_RSRC_NFOUND;
    case CRpcClient::EResult::Lost:
        return VI_ERROR_CONN_LOST;
    case CRpcClient::EResult::Rejected:
        return VI_ERROR_NSUP_OPER;
    case CRpcClient::EResult::Garbage:
        break;
    }
    return VI_ERROR_IO;
}

// VXI-11 declares its time-outs as signed. Values above 2147483647 turn negative but keep their
// bits, so 0xFFFFFFFF goes out as -1.
std::int32_t AsLong(ViUInt32 milliseconds) {
    return static_cast<std::int32_t>(milliseconds);
}

} // namespace

// Prepares the client for the core channel only; the link exists after Connect has succeeded.
CVxi11Session::CVxi11Session(ViSession rm, std::string name, ViUInt16 board, std::string host,
                             std::string device, std::uint16_t portmapperPort)
    : CLanSession(rm, std::move(name), board, std::move(host)), m_device(std::move(device)),
      m_portmapperPort(portmapperPort), m_core(vxi11::kCoreProgram, vxi11::kVersion) {}

ViStatus CVxi11Session::StatusOf(std::int32_t error) {
    switch (error) {
    case vxi11::kNoError:
        return VI_SUCCESS;
    case vxi11::kInvalidLink:
    case vxi11::kChannelNotEstablished:
        return VI_ERROR_CONN_LOST;
    case vxi11::kOperationNotSupported:
        return VI_ERROR_NSUP_OPER;
    case vxi11::kOutOfResources:
        return VI_ERROR_ALLOC;
    case vxi11::kDeviceLocked:
        return VI_ERROR_RSRC_LOCKED;
    case vxi11::kNoLockHeld:
        return VI_ERROR_SESN_NLOCKED;
    case vxi11::kIoTimeout:
        return VI_ERROR_TMO;
    case vxi11::kParameterError:
        return VI_ERROR_INV_PARAMETER;
    default:
        return VI_ERROR_IO;
    }
}

// Uses a client of its own that ends with this method. The port stays 0 unless the answer is
// usable, and failures of all kinds are reported as a resource not found.
ViStatus CVxi11Session::AskPortmapper(std::uint16_t &port) {
    port = 0;
    CRpcClient portmapper(vxi11::kPortmapProgram, vxi11::kPortmapVersion);
    if (portmapper.Connect(Host(), m_portmapperPort, kConnectTimeoutMs) != CRpcClient::EResult::Ok)
        return VI_ERROR_RSRC_NFOUND;
    CXdrWriter mapping;
    mapping.UInt32(vxi11::kCoreProgram).UInt32(vxi11::kVersion).UInt32(vxi11::kProtocolTcp);
    // The fourth word of the mapping is the port, which this request does not use.
    mapping.UInt32(0);
    std::string results;
    if (portmapper.Call(vxi11::kPortmapGetPort, mapping.Bytes(), kConnectTimeoutMs, results) !=
        CRpcClient::EResult::Ok)
        return VI_ERROR_RSRC_NFOUND;
    CXdrReader reader(results);
    std::uint32_t answer = 0;
    // A portmapper answers 0 for a program that is not registered. The upper limit protects the
    // cast below, which would turn 65647 into port 111.
    if (!reader.UInt32(answer) || answer == 0 || answer > kMaxPort)
        return VI_ERROR_RSRC_NFOUND;
    port = static_cast<std::uint16_t>(answer);
    return VI_SUCCESS;
}

// Must succeed before the other operations: until m_linked is set, CoreCall answers
// VI_ERROR_CONN_LOST.
ViStatus CVxi11Session::Connect(ViAccessMode mode, ViUInt32 lockTimeout) {
    std::uint16_t port = 0;
    if (const ViStatus status = AskPortmapper(port); status != VI_SUCCESS)
        return status;
    if (m_core.Connect(Host(), port, kConnectTimeoutMs) != CRpcClient::EResult::Ok)
        return VI_ERROR_RSRC_NFOUND;
    m_address = m_core.Stream().PeerAddress();
    CXdrWriter parms;
    parms.Int32(static_cast<std::int32_t>(::getpid()));
    parms.Bool((mode & VI_EXCLUSIVE_LOCK) != 0).UInt32(lockTimeout).Opaque(m_device);
    std::string results;
    // A lock time-out of 0 must still leave the instrument time to answer, so the wait is at least
    // the connect time-out.
    const std::uint32_t wait = std::max(ReplyWait(lockTimeout), kConnectTimeoutMs);
    if (m_core.Call(vxi11::kCreateLink, parms.Bytes(), wait, results) != CRpcClient::EResult::Ok)
        return VI_ERROR_RSRC_NFOUND;
    CXdrReader reader(results);
    std::int32_t error = 0;
    std::uint32_t abortPort = 0;
    // XDR fields carry no tags, so they have to be read in exactly this order.
    if (!reader.Int32(error) || !reader.Int32(m_link) || !reader.UInt32(abortPort) ||
        !reader.UInt32(m_maxRecvSize))
        return VI_ERROR_IO;
    // Not left to StatusOf, because an unlisted error means something else here: the device name
    // was not accepted, rather than an I/O error.
    switch (error) {
    case vxi11::kNoError:
        break;
    case vxi11::kDeviceLocked:
        return VI_ERROR_RSRC_LOCKED;
    case vxi11::kOutOfResources:
        return VI_ERROR_ALLOC;
    default:
        return VI_ERROR_RSRC_NFOUND; // no such device there
    }
    m_linked = true;
    // With a size of 0 the pieces in Write would be empty and its loop would not end.
    m_maxRecvSize = std::clamp<std::uint32_t>(m_maxRecvSize, 1, kMaxPiece);
    return VI_SUCCESS;
}

ViStatus CVxi11Session::CoreCall(std::uint32_t procedure, const std::string &arguments,
                                 std::uint32_t waitMs, std::string &results) {
    if (!m_linked)
        return VI_ERROR_CONN_LOST;
    return StatusOfCall(m_core.Call(procedure, arguments, waitMs, results));
}

// For procedures whose reply is needed for its error number alone. A failed call is reported
// before any decoding.
ViStatus CVxi11Session::ErrorCall(std::uint32_t procedure, const std::string &arguments,
                                  std::uint32_t waitMs) {
    std::string results;
    if (const ViStatus status = CoreCall(procedure, arguments, waitMs, results);
        status != VI_SUCCESS)
        return status;
    CXdrReader reader(results);
    std::int32_t error = 0;
    if (!reader.Int32(error))
        return VI_ERROR_IO;
    return StatusOf(error);
}

// The argument block shared by ReadStb and Clear: link, flags, lock time-out and I/O time-out. The
// session time-out serves for both waits.
std::string CVxi11Session::GenericParms() const {
    CXdrWriter parms;
    parms.Int32(m_link).Int32(0).Int32(AsLong(Timeout())).Int32(AsLong(Timeout()));
    return parms.Take();
}

// Sends the message in pieces of at most m_maxRecvSize and continues after the bytes the
// instrument accepted. With 10 bytes and a limit of 4, fully accepted pieces have 4, 4 and 2
// bytes, and the end flag can go with the last one only. The loop runs at least once, so a count
// of 0 still sends one empty piece.
ViStatus CVxi11Session::Write(const ViByte *buffer, ViUInt32 count, ViUInt32 &written) {
    written = 0;
    const std::string_view message(reinterpret_cast<const char *>(buffer), count);
    do {
        const std::string_view piece = message.substr(written, m_maxRecvSize);
        const bool last = written + piece.size() == count;
        CXdrWriter parms;
        parms.Int32(m_link).Int32(AsLong(Timeout())).Int32(AsLong(Timeout()));
        parms.Int32(last && SendEnd() ? vxi11::kFlagEnd : 0).Opaque(piece);
        std::string results;
        if (const ViStatus status =
                CoreCall(vxi11::kDeviceWrite, parms.Bytes(), ReplyWait(Timeout()), results);
            status != VI_SUCCESS)
            return status;
        CXdrReader reader(results);
        std::int32_t error = 0;
        std::uint32_t size = 0;
        // Accepting more than was sent would skip bytes of the message or report more than count.
        if (!reader.Int32(error) || !reader.UInt32(size) || size > piece.size())
            return VI_ERROR_IO;
        // Added before the error is looked at, so the caller learns how much went out before a
        // failure.
        written += size;
        if (error != vxi11::kNoError)
            return StatusOf(error);
        if (size == 0 && !piece.empty())
            return VI_ERROR_IO; // the instrument takes nothing and says all is well
    } while (written < count);
    return VI_SUCCESS;
}

// Collects pieces until the instrument reports an end, the buffer is full or something fails. A
// piece that ends merely because its request was filled leads to another call while room is left.
ViStatus CVxi11Session::Read(ViByte *buffer, ViUInt32 count, ViUInt32 &read) {
    read = 0;
    if (count == 0)
        return VI_SUCCESS_MAX_CNT;
    for (;;) {
        // Never more than the room left in the buffer, which the copy below depends on.
        const ViUInt32 request = std::min(count - read, kMaxPiece);
        CXdrWriter parms;
        parms.Int32(m_link).UInt32(request).Int32(AsLong(Timeout())).Int32(AsLong(Timeout()));
        // The character is always sent, but the flag decides whether the instrument heeds it.
        parms.Int32(TermCharEnabled() ? vxi11::kFlagTermCharSet : 0).Int32(TermChar());
        std::string results;
        if (const ViStatus status =
                CoreCall(vxi11::kDeviceRead, parms.Bytes(), ReplyWait(Timeout()), results);
            status != VI_SUCCESS)
            return status;
        CXdrReader reader(results);
        std::int32_t error = 0;
        std::int32_t reason = 0;
        std::string data;
        if (!reader.Int32(error) || !reader.Int32(reason) || !reader.Opaque(data, request))
            return VI_ERROR_IO;
        // Copied and counted before the error check, so data that came with a time-out still
        // reaches the caller.
        std::memcpy(buffer + read, data.data(), data.size());
        read += static_cast<ViUInt32>(data.size());
        if (error != vxi11::kNoError)
            return StatusOf(error);
        // The order settles replies with several reasons: the termination character goes before
        // the end, and both go before a full buffer. A message that exactly fills the buffer
        // therefore gives VI_SUCCESS if its end was reported.
        if ((reason & vxi11::kReasonTermChar) != 0)
            return VI_SUCCESS_TERM_CHAR;
        if ((reason & vxi11::kReasonEnd) != 0)
            return VI_SUCCESS;
        if (read == count)
            return VI_SUCCESS_MAX_CNT;
        if (data.empty() && reason != 0)
            return VI_ERROR_IO; // says "request count reached" without data
    }
}

// The status stays 0 unless the call, the decoding and the instrument's own error number are all
// good. Values above 255 do not fit a status byte and count as an I/O error.
ViStatus CVxi11Session::ReadStb(ViUInt16 &status) {
    status = 0;
    std::string results;
    if (const ViStatus result =
            CoreCall(vxi11::kDeviceReadStb, GenericParms(), ReplyWait(Timeout()), results);
        result != VI_SUCCESS)
        return result;
    CXdrReader reader(results);
    std::int32_t error = 0;
    std::uint32_t stb = 0;
    if (!reader.Int32(error) || !reader.UInt32(stb) || stb > kMaxStatusByte)
        return VI_ERROR_IO;
    if (error != vxi11::kNoError)
        return StatusOf(error);
    status = static_cast<ViUInt16>(stb);
    return VI_SUCCESS;
}

ViStatus CVxi11Session::Clear() {
    return ErrorCall(vxi11::kDeviceClear, GenericParms(), ReplyWait(Timeout()));
}

// Locks in the instrument, not just in this process. VXI-11 knows exclusive locks only, so a
// shared one is refused as unsupported and other modes as invalid.
ViStatus CVxi11Session::Lock(ViAccessMode mode, ViUInt32 timeout) {
    if (mode != VI_EXCLUSIVE_LOCK)
        return mode == VI_SHARED_LOCK ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_LOCK_TYPE;
    CXdrWriter parms;
    // A time-out of 0 leaves out the wait flag, so the instrument answers at once instead of
    // queueing for the lock.
    parms.Int32(m_link).Int32(timeout > 0 ? vxi11::kFlagWaitLock : 0).Int32(AsLong(timeout));
    const ViStatus status = ErrorCall(vxi11::kDeviceLock, parms.Bytes(), ReplyWait(timeout));
    // viLock reports a lock it could not get in time as a time-out.
    return status == VI_ERROR_RSRC_LOCKED ? VI_ERROR_TMO : status;
}

ViStatus CVxi11Session::Unlock() {
    CXdrWriter parms;
    parms.Int32(m_link);
    return ErrorCall(vxi11::kDeviceUnlock, parms.Bytes(), ReplyWait(Timeout()));
}

// The result of the call is ignored because the connection is dropped in any case. Clearing
// m_linked keeps a second Close from sending the request again and makes later operations fail
// with VI_ERROR_CONN_LOST.
void CVxi11Session::Close() {
    if (m_linked) {
        CXdrWriter parms;
        parms.Int32(m_link);
        std::string results;
        m_core.Call(vxi11::kDestroyLink, parms.Bytes(), kCloseWaitMs, results);
        m_linked = false;
    }
    m_core.Close();
}

} // namespace simvisa

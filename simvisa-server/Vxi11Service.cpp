/*
 * Answers VXI-11 remote procedure calls by running VISA operations on the sessions kept in the
 * link table. Handle checks the RPC header and routes by channel; Core then picks a handler by
 * procedure number. A handler decodes its arguments in wire order, looks up the link's session,
 * acts, traces and encodes a reply. Failures have two layers: bad arguments change the RPC accept
 * status, while a device error travels as a code inside a successful reply. Links must be created
 * before other calls can use them, and a written message may span several calls.
 */
#include "simvisa-server/Vxi11Service.h"

#include "simvisa/Trace.h"
#include "simvisa/lan/Vxi11.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace simvisa {

namespace {

// Pause between two attempts at a locked device; an attempt can start about this long after the
// lock deadline.
constexpr std::chrono::milliseconds kLockPoll{5};

// Names for the trace, needed by Generic and LinkOnly because they serve several procedures; the
// other handlers pass their own name as a literal.
const char *ProcedureName(std::uint32_t procedure) {
    switch (procedure) {
    case vxi11::kDeviceTrigger:
        return "device_trigger";
    case vxi11::kDeviceClear:
        return "device_clear";
    case vxi11::kDeviceRemote:
        return "device_remote";
    case vxi11::kDeviceLocal:
        return "device_local";
    case vxi11::kDeviceUnlock:
        return "device_unlock";
    case vxi11::kDestroyLink:
        return "destroy_link";
    case vxi11::kDeviceAbort:
        return "device_abort";
    default:
        return "device_call";
    }
}

// Runs a VISA call on the link's session; while another link holds the
// device's lock and the client asked to wait for it, tries again until the
// lock time-out.
template <typename Fn>
ViStatus WithLockWait(std::int32_t flags, std::uint32_t lockTimeoutMs, Fn fn) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockTimeoutMs);
    for (;;) {
        const ViStatus status = fn();
        // The deadline is tested after the call, so even a zero time-out gets one attempt. With 12
        // ms and the 5 ms poll, attempts fall at about 0, 5, 10 and 15 ms, and the last one's
        // status is returned. Without the wait flag a locked status goes back at once.
        if (status != VI_ERROR_RSRC_LOCKED || (flags & vxi11::kFlagWaitLock) == 0 ||
            std::chrono::steady_clock::now() >= deadline)
            return status;
        std::this_thread::sleep_for(kLockPoll);
    }
}

// Device_GenericParms
struct SGenericParms {
    // DeviceReadStb and Generic unpack these fields by position with structured bindings, so
    // reordering them would silently swap values there. The lock time-out comes before the I/O
    // time-out here, the reverse of device_write and device_read.
    std::int32_t lid = 0;
    std::int32_t flags = 0;
    std::uint32_t lockTimeout = 0;
    std::uint32_t ioTimeout = 0;

    // Stops at the first field that cannot be read, which the callers turn into a GARBAGE_ARGS
    // reply.
    bool Decode(CXdrReader &args) {
        return args.Int32(lid) && args.Int32(flags) && args.UInt32(lockTimeout) &&
               args.UInt32(ioTimeout);
    }
};

// Maps a VISA status to the error code of a VXI-11 reply. The listed positive completion codes
// count as success, so a read that stopped at its termination character or a repeated lock is no
// error. A status not listed, even a positive one, is reported as an I/O error.
std::int32_t ErrorOf(ViStatus status) {
    switch (status) {
    case VI_SUCCESS:
    case VI_SUCCESS_TERM_CHAR:
    case VI_SUCCESS_MAX_CNT:
    case VI_SUCCESS_NESTED_EXCLUSIVE:
    case VI_SUCCESS_NESTED_SHARED:
        return vxi11::kNoError;
    case VI_ERROR_TMO:
        return vxi11::kIoTimeout;
    case VI_ERROR_RSRC_LOCKED:
        return vxi11::kDeviceLocked;
    case VI_ERROR_SESN_NLOCKED:
        return vxi11::kNoLockHeld;
    case VI_ERROR_INV_OBJECT:
        return vxi11::kInvalidLink;
    default:
        return vxi11::kIoError;
    }
}

} // namespace

// Builds the reply for procedures whose result is an error code alone. The accept status stays
// Success because the call itself was understood.
CVxi11Service::SResult CVxi11Service::Error(std::int32_t error) {
    CXdrWriter writer;
    writer.Int32(error);
    return {EAccept::Success, writer.Take()};
}

// Finds the resource name through the link id, so a link must still exist when its call is traced.
// Callers test IsOn() first to save building the detail text when tracing is off.
void CVxi11Service::Trace(const char *function, std::int32_t lid, const SClient &client,
                          std::string_view detail, std::int32_t error) {
    if (m_trace.IsOn())
        m_trace.Write(function, static_cast<ViObject>(lid), m_links.Resource(lid), client.address,
                      detail, error);
}

std::optional<std::string> CVxi11Service::Handle(EChannel channel, std::string_view record,
                                                 const SClient &client) {
    const auto call = CRpcMessage::DecodeCall(record);
    if (!call)
        return std::nullopt;
    // The checks run from the outer layer inward, as a procedure number means something only once
    // RPC version, program and program version are known to fit.
    if (call->rpcVersion != CRpcMessage::kRpcVersion)
        return CRpcMessage::RpcVersionMismatch(call->xid);
    // Each channel serves one program: a core call that arrives on the abort channel is answered
    // with PROG_UNAVAIL, and the other way round.
    const std::uint32_t program =
        channel == EChannel::Core ? vxi11::kCoreProgram : vxi11::kAbortProgram;
    if (call->program != program)
        return CRpcMessage::AcceptedReply(call->xid, EAccept::ProgUnavail, {});
    // The two equal numbers are the lowest and highest version served, so the client learns that
    // there is only one.
    if (call->version != vxi11::kVersion)
        return CRpcMessage::VersionMismatch(call->xid, vxi11::kVersion, vxi11::kVersion);
    CXdrReader args(call->arguments);
    SResult result;
    // The null procedure is answered on both channels with an empty success, before any argument
    // is looked at.
    if (call->procedure == vxi11::kNull)
        result = {};
    else if (channel == EChannel::Core)
        result = Core(call->procedure, args, client);
    else if (call->procedure == vxi11::kDeviceAbort)
        result = LinkOnly(call->procedure, args, client);
    else
        result = {EAccept::ProcUnavail, {}};
    return CRpcMessage::AcceptedReply(call->xid, result.accept, result.results);
}

CVxi11Service::SResult CVxi11Service::Core(std::uint32_t procedure, CXdrReader &args,
                                           const SClient &client) {
    switch (procedure) {
    case vxi11::kCreateLink:
        return CreateLink(args, client);
    case vxi11::kDeviceWrite:
        return DeviceWrite(args, client);
    case vxi11::kDeviceRead:
        return DeviceRead(args, client);
    case vxi11::kDeviceReadStb:
        return DeviceReadStb(args, client);
    case vxi11::kDeviceTrigger:
    case vxi11::kDeviceClear:
    case vxi11::kDeviceRemote:
    case vxi11::kDeviceLocal:
        return Generic(procedure, args, client);
    case vxi11::kDeviceLock:
        return DeviceLock(args, client);
    case vxi11::kDeviceUnlock:
    case vxi11::kDestroyLink:
        return LinkOnly(procedure, args, client);
    case vxi11::kDeviceEnableSrq:
        return EnableSrq(args, client);
    case vxi11::kDeviceDocmd:
        return Docmd(args, client);
    case vxi11::kCreateIntrChan:
        return CreateIntrChan(args, client);
    case vxi11::kDestroyIntrChan:
        return Error(vxi11::kChannelNotEstablished); // no interrupt channel is ever made
    default:
        return {EAccept::ProcUnavail, {}};
    }
}

CVxi11Service::SResult CVxi11Service::CreateLink(CXdrReader &args, const SClient &client) {
    std::int32_t clientId = 0;
    bool lockDevice = false;
    std::uint32_t lockTimeout = 0;
    std::string device;
    if (!args.Int32(clientId) || !args.Bool(lockDevice) || !args.UInt32(lockTimeout) ||
        !args.Opaque(device, vxi11::kMaxDeviceName))
        return Garbage();
    std::int32_t error = vxi11::kNoError;
    std::int32_t lid = 0;
    const auto resource = m_links.ResourceFor(device);
    if (!resource) {
        error = vxi11::kDeviceNotAccessible;
    } else {
        // The client's lock time-out is capped by LockWait before it is passed on, so one client
        // cannot ask for an unbounded wait.
        switch (m_links.Create(*resource, client.address, client.connection, lockDevice,
                               LockWait(lockTimeout), lid)) {
        case CLinkTable::EOpen::Ok:
            break;
        case CLinkTable::EOpen::Locked:
            error = vxi11::kDeviceLocked;
            break;
        case CLinkTable::EOpen::Full:
            error = vxi11::kOutOfResources;
            break;
        case CLinkTable::EOpen::NoDevice:
        case CLinkTable::EOpen::Failed:
            error = vxi11::kDeviceNotAccessible;
            break;
        }
    }
    if (m_trace.IsOn())
        Trace("create_link", lid, client, CTrace::Bytes(device.data(), device.size()), error);
    // The reply has the same four fields whether or not the link was made. The abort port tells
    // the client where to send device_abort, and the size tells it how to split long writes.
    CXdrWriter writer;
    writer.Int32(error).Int32(lid).UInt32(m_abortPort).UInt32(kMaxRecvSize);
    return {EAccept::Success, writer.Take()};
}

// Takes one piece of a message. A piece that does not end the message goes to Gather and is
// acknowledged without any VISA call, so instrument errors, lock waits and time-outs appear only
// on the piece that ends it.
CVxi11Service::SResult CVxi11Service::DeviceWrite(CXdrReader &args, const SClient &client) {
    std::int32_t lid = 0;
    std::uint32_t ioTimeout = 0;
    std::uint32_t lockTimeout = 0;
    std::int32_t flags = 0;
    std::string data;
    if (!args.Int32(lid) || !args.UInt32(ioTimeout) || !args.UInt32(lockTimeout) ||
        !args.Int32(flags) || !args.Opaque(data, kMaxRecvSize))
        return Garbage();
    const ViSession vi = m_links.Session(lid);
    std::int32_t error = vxi11::kNoError;
    // A message ends with END, or with a line feed from a client that sends none.
    const bool end = (flags & vxi11::kFlagEnd) != 0 || (!data.empty() && data.back() == '\n');
    std::string message;
    if (vi == VI_NULL) {
        error = vxi11::kInvalidLink;
    } else if (!m_links.Gather(lid, data, message, end)) {
        error = vxi11::kIoError; // longer than any message the bench takes
    } else if (end) {
        CSimVisa &visa = m_links.Visa();
        // The time-out is set before every VISA write because each call brings its own, and the
        // attribute would otherwise keep the value of an earlier call.
        visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, ioTimeout);
        const ViStatus status = WithLockWait(flags, LockWait(lockTimeout), [&] {
            ViUInt32 written = 0;
            return visa.Write(vi, reinterpret_cast<const ViByte *>(message.data()),
                              static_cast<ViUInt32>(message.size()), &written);
        });
        error = ErrorOf(status);
    }
    if (m_trace.IsOn())
        Trace("device_write", lid, client, CTrace::Bytes(data.data(), data.size()), error);
    CXdrWriter writer;
    // Counts the bytes of this request rather than `written`, which refers to the gathered
    // message: pieces of 4 and 7 bytes are acknowledged as 4 and 7. After an error the count is 0.
    writer.Int32(error).UInt32(error == vxi11::kNoError ? static_cast<std::uint32_t>(data.size())
                                                        : 0);
    return {EAccept::Success, writer.Take()};
}

CVxi11Service::SResult CVxi11Service::DeviceRead(CXdrReader &args, const SClient &client) {
    std::int32_t lid = 0;
    std::uint32_t requestSize = 0;
    std::uint32_t ioTimeout = 0;
    std::uint32_t lockTimeout = 0;
    std::int32_t flags = 0;
    std::int32_t termChar = 0;
    if (!args.Int32(lid) || !args.UInt32(requestSize) || !args.UInt32(ioTimeout) ||
        !args.UInt32(lockTimeout) || !args.Int32(flags) || !args.Int32(termChar))
        return Garbage();
    const ViSession vi = m_links.Session(lid);
    std::int32_t error = vxi11::kNoError;
    std::int32_t reason = 0;
    std::string data;
    if (vi == VI_NULL) {
        error = vxi11::kInvalidLink;
    } else {
        CSimVisa &visa = m_links.Visa();
        const bool useTermChar = (flags & vxi11::kFlagTermCharSet) != 0;
        visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, ioTimeout);
        // The protocol sends the character as a 32-bit integer; only its low byte is used.
        visa.SetAttribute(vi, VI_ATTR_TERMCHAR, static_cast<ViUInt8>(termChar & 0xFF));
        // Set in both directions, since the session keeps its attributes and an earlier read may
        // have switched the termination character on.
        visa.SetAttribute(vi, VI_ATTR_TERMCHAR_EN, useTermChar ? VI_TRUE : VI_FALSE);
        // The client's figure is capped before memory is taken: a request for 4294967295 bytes
        // gets a buffer of 1 MiB. If that fills up, the reason tells the client to read on.
        data.resize(std::min(requestSize, kMaxReadSize));
        ViUInt32 read = 0;
        const ViStatus status = WithLockWait(flags, LockWait(lockTimeout), [&] {
            return visa.Read(vi, reinterpret_cast<ViByte *>(data.data()),
                             static_cast<ViUInt32>(data.size()), &read);
        });
        // Cuts the buffer to what the last attempt delivered, also after an error, so bytes that
        // came before a time-out are sent along with the error code.
        data.resize(read);
        error = ErrorOf(status);
        // The reason tells the client why the read stopped. It stays 0 after an error, and only
        // END means that the message is complete.
        if (status == VI_SUCCESS)
            reason = vxi11::kReasonEnd;
        else if (status == VI_SUCCESS_TERM_CHAR)
            reason = vxi11::kReasonTermChar;
        else if (status == VI_SUCCESS_MAX_CNT)
            reason = vxi11::kReasonRequestCount;
    }
    if (m_trace.IsOn())
        Trace("device_read", lid, client, CTrace::Bytes(data.data(), data.size()), error);
    CXdrWriter writer;
    writer.Int32(error).Int32(reason).Opaque(data);
    return {EAccept::Success, writer.Take()};
}

CVxi11Service::SResult CVxi11Service::DeviceReadStb(CXdrReader &args, const SClient &client) {
    SGenericParms parms;
    if (!parms.Decode(args))
        return Garbage();
    const auto [lid, flags, lockTimeout, ioTimeout] = parms;
    const ViSession vi = m_links.Session(lid);
    std::int32_t error = vxi11::kNoError;
    ViUInt16 stb = 0;
    if (vi == VI_NULL) {
        error = vxi11::kInvalidLink;
    } else {
        CSimVisa &visa = m_links.Visa();
        visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, ioTimeout);
        error = ErrorOf(
            WithLockWait(flags, LockWait(lockTimeout), [&] { return visa.ReadSTB(vi, &stb); }));
    }
    if (m_trace.IsOn())
        Trace("device_readstb", lid, client, "stb=" + std::to_string(stb), error);
    CXdrWriter writer;
    // Only the low eight bits of the 16-bit value go out, and 0 replaces them after an error. The
    // trace above shows the value unmasked.
    writer.Int32(error).UInt32(error == vxi11::kNoError ? stb & 0xFF : 0);
    return {EAccept::Success, writer.Take()};
}

// Serves four procedures that share one argument layout and answer with an error code alone.
// Remote and local have no branch of their own: on a valid link they succeed without touching the
// session.
CVxi11Service::SResult CVxi11Service::Generic(std::uint32_t procedure, CXdrReader &args,
                                              const SClient &client) {
    SGenericParms parms;
    if (!parms.Decode(args))
        return Garbage();
    const auto [lid, flags, lockTimeout, ioTimeout] = parms;
    const ViSession vi = m_links.Session(lid);
    std::int32_t error = vxi11::kNoError;
    if (vi == VI_NULL) {
        error = vxi11::kInvalidLink;
    } else if (procedure == vxi11::kDeviceTrigger) {
        error = vxi11::kOperationNotSupported; // the simulated instruments have no trigger
    } else if (procedure == vxi11::kDeviceClear) {
        CSimVisa &visa = m_links.Visa();
        error = ErrorOf(WithLockWait(flags, LockWait(lockTimeout), [&] { return visa.Clear(vi); }));
    }
    if (m_trace.IsOn())
        Trace(ProcedureName(procedure), lid, client, {}, error);
    return Error(error);
}

CVxi11Service::SResult CVxi11Service::DeviceLock(CXdrReader &args, const SClient &client) {
    std::int32_t lid = 0;
    std::int32_t flags = 0;
    std::uint32_t lockTimeout = 0;
    if (!args.Int32(lid) || !args.Int32(flags) || !args.UInt32(lockTimeout))
        return Garbage();
    const ViSession vi = m_links.Session(lid);
    std::int32_t error = vxi11::kNoError;
    if (vi == VI_NULL) {
        error = vxi11::kInvalidLink;
    } else {
        CSimVisa &visa = m_links.Visa();
        // Lock is tried with a zero time-out so that the waiting is left to WithLockWait. That
        // loop repeats only on VI_ERROR_RSRC_LOCKED, so a time-out is translated to it; the client
        // then sees "device locked" rather than an I/O time-out when the wait runs out.
        const ViStatus status = WithLockWait(flags, LockWait(lockTimeout), [&] {
            const ViStatus locked = visa.Lock(vi, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr);
            return locked == VI_ERROR_TMO ? VI_ERROR_RSRC_LOCKED : locked;
        });
        error = ErrorOf(status);
    }
    if (m_trace.IsOn())
        Trace("device_lock", lid, client, "flags=" + std::to_string(flags), error);
    return Error(error);
}

CVxi11Service::SResult CVxi11Service::LinkOnly(std::uint32_t procedure, CXdrReader &args,
                                               const SClient &client) {
    std::int32_t lid = 0;
    if (!args.Int32(lid))
        return Garbage();
    const ViSession vi = m_links.Session(lid);
    std::int32_t error = vxi11::kNoError;
    // Traced before the work, because after Destroy the link's resource could no longer be looked
    // up. The traced code therefore tells only whether the link exists, while the outcome of an
    // unlock is in the reply.
    if (m_trace.IsOn())
        Trace(ProcedureName(procedure), lid, client, {}, vi == VI_NULL ? vxi11::kInvalidLink : 0);
    if (vi == VI_NULL)
        error = vxi11::kInvalidLink;
    else if (procedure == vxi11::kDeviceUnlock)
        error = ErrorOf(m_links.Visa().Unlock(vi));
    else if (procedure == vxi11::kDestroyLink)
        m_links.Destroy(lid);
    // device_abort: no call of this server runs on past its own time-out.
    return Error(error);
}

CVxi11Service::SResult CVxi11Service::EnableSrq(CXdrReader &args, const SClient &client) {
    std::int32_t lid = 0;
    bool enable = false;
    std::string handle;
    if (!args.Int32(lid) || !args.Bool(enable) || !args.Opaque(handle, vxi11::kMaxSrqHandle))
        return Garbage();
    // A valid link gets success although nothing is registered: the flag goes to the trace and the
    // handle is only decoded.
    const std::int32_t error =
        m_links.Session(lid) == VI_NULL ? vxi11::kInvalidLink : vxi11::kNoError;
    if (m_trace.IsOn())
        Trace("device_enable_srq", lid, client, enable ? "on" : "off", error);
    return Error(error);
}

CVxi11Service::SResult CVxi11Service::Docmd(CXdrReader &args, const SClient &client) {
    std::int32_t lid = 0;
    std::int32_t flags = 0;
    std::uint32_t ioTimeout = 0;
    std::uint32_t lockTimeout = 0;
    std::int32_t cmd = 0;
    bool networkOrder = false;
    std::int32_t dataSize = 0;
    std::string dataIn;
    if (!args.Int32(lid) || !args.Int32(flags) || !args.UInt32(ioTimeout) ||
        !args.UInt32(lockTimeout) || !args.Int32(cmd) || !args.Bool(networkOrder) ||
        !args.Int32(dataSize) || !args.Opaque(dataIn, kMaxRecvSize))
        return Garbage();
    // The arguments are decoded in full although no command is carried out, so a malformed call
    // still gets GARBAGE_ARGS and an unknown link its own error.
    const std::int32_t error =
        m_links.Session(lid) == VI_NULL ? vxi11::kInvalidLink : vxi11::kOperationNotSupported;
    if (m_trace.IsOn())
        Trace("device_docmd", lid, client, "cmd=" + std::to_string(cmd), error);
    // The result layout includes a data field, so an empty one is sent along with the error.
    CXdrWriter writer;
    writer.Int32(error).Opaque({});
    return {EAccept::Success, writer.Take()};
}

CVxi11Service::SResult CVxi11Service::CreateIntrChan(CXdrReader &args, const SClient &client) {
    std::uint32_t hostAddr = 0;
    std::uint32_t hostPort = 0;
    std::uint32_t progNum = 0;
    std::uint32_t progVers = 0;
    std::int32_t family = 0;
    if (!args.UInt32(hostAddr) || !args.UInt32(hostPort) || !args.UInt32(progNum) ||
        !args.UInt32(progVers) || !args.Int32(family))
        return Garbage();
    // This call names no link, hence the 0 in the trace.
    if (m_trace.IsOn())
        Trace("create_intr_chan", 0, client, {}, vxi11::kOperationNotSupported);
    // Service requests are never sent: the simulated instruments raise none.
    return Error(vxi11::kOperationNotSupported);
}

} // namespace simvisa

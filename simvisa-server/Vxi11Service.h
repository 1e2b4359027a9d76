// The VXI-11 core and abort channels: decodes one RPC call, carries it out
// on the shared bench and encodes the reply. A call that cannot be decoded
// gets the RPC error it deserves (GARBAGE_ARGS, PROC_UNAVAIL, ...); a
// record that is not a call at all ends the client's connection.
#ifndef SFP_SIMVISA_SERVER_VXI11SERVICE_H
#define SFP_SIMVISA_SERVER_VXI11SERVICE_H

#include "simvisa-server/LinkTable.h"
#include "simvisa-server/ServerTrace.h"
#include "simvisa/lan/RpcMessage.h"
#include "simvisa/lan/XdrReader.h"
#include "simvisa/lan/XdrWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simvisa {

class CVxi11Service {
public:
    // The largest piece of data taken in one device_write (maxRecvSize),
    // and the largest one read answers with.
    static constexpr std::uint32_t kMaxRecvSize = 65536;
    static constexpr std::uint32_t kMaxReadSize = 1024 * 1024;
    // The largest call record taken from a client.
    static constexpr std::size_t kMaxRecord = kMaxRecvSize + 1024;

    enum class EChannel { Core, Abort };

    // Who is calling: for the links it creates and for the trace.
    struct SClient {
        std::string address;
        std::uint64_t connection = 0;
    };

    // A client's lock time-out is waited out for at most `maxLockWaitMs`.
    CVxi11Service(CLinkTable &links, CServerTrace &trace, std::uint16_t abortPort,
                  std::uint32_t maxLockWaitMs = CSimVisa::kMaxRealWaitMs)
        : m_links(links), m_trace(trace), m_abortPort(abortPort), m_maxLockWaitMs(maxLockWaitMs) {}

    // The reply record, or null when the record is no RPC call.
    std::optional<std::string> Handle(EChannel channel, std::string_view record,
                                      const SClient &client);

private:
    using EAccept = CRpcMessage::EAccept;
    struct SResult {
        EAccept accept = EAccept::Success;
        std::string results;
    };

    SResult Core(std::uint32_t procedure, CXdrReader &args, const SClient &client);
    SResult CreateLink(CXdrReader &args, const SClient &client);
    SResult DeviceWrite(CXdrReader &args, const SClient &client);
    SResult DeviceRead(CXdrReader &args, const SClient &client);
    SResult DeviceReadStb(CXdrReader &args, const SClient &client);
    SResult Generic(std::uint32_t procedure, CXdrReader &args, const SClient &client);
    SResult DeviceLock(CXdrReader &args, const SClient &client);
    SResult LinkOnly(std::uint32_t procedure, CXdrReader &args, const SClient &client);
    SResult EnableSrq(CXdrReader &args, const SClient &client);
    SResult Docmd(CXdrReader &args, const SClient &client);
    SResult CreateIntrChan(CXdrReader &args, const SClient &client);

    static SResult Error(std::int32_t error);
    static SResult Garbage() { return {EAccept::GarbageArgs, {}}; }
    void Trace(const char *function, std::int32_t lid, const SClient &client,
               std::string_view detail, std::int32_t error);

    std::uint32_t LockWait(std::uint32_t requestedMs) const {
        return requestedMs < m_maxLockWaitMs ? requestedMs : m_maxLockWaitMs;
    }

    CLinkTable &m_links;
    CServerTrace &m_trace;
    std::uint16_t m_abortPort;
    std::uint32_t m_maxLockWaitMs;
};

} // namespace simvisa

#endif

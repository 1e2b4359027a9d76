// A client of one ONC RPC program over one TCP connection: sends a call,
// waits up to the time-out for the reply with the same xid (late replies to
// earlier calls are skipped) and hands back its results.
#ifndef SFP_SIMVISA_LAN_RPCCLIENT_H
#define SFP_SIMVISA_LAN_RPCCLIENT_H

#include "simvisa/lan/RecordAssembler.h"
#include "simvisa/lan/TcpStream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace simvisa {

class CRpcClient {
public:
    enum class EResult { Ok, Refused, TimedOut, Lost, Rejected, Garbage };
    // The largest reply taken from a server.
    static constexpr std::size_t kMaxReply = 16 * 1024 * 1024;

    CRpcClient(std::uint32_t program, std::uint32_t version);

    EResult Connect(const std::string &host, std::uint16_t port, std::uint32_t timeoutMs);
    EResult Call(std::uint32_t procedure, std::string_view arguments, std::uint32_t timeoutMs,
                 std::string &results);
    CTcpStream &Stream() { return m_stream; }
    void Close() { m_stream.Close(); }

private:
    std::uint32_t m_program;
    std::uint32_t m_version;
    std::uint32_t m_xid;
    CTcpStream m_stream;
    CRecordAssembler m_records{kMaxReply};
};

} // namespace simvisa

#endif

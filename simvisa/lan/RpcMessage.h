// ONC RPC version 2 messages (RFC 5531): the call header a server decodes
// and the replies it sends, the call a client sends and the reply it
// decodes. Only AUTH_NONE is sent; other credentials are read and ignored.
#ifndef SFP_SIMVISA_LAN_RPCMESSAGE_H
#define SFP_SIMVISA_LAN_RPCMESSAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simvisa {

class CRpcMessage {
public:
    static constexpr std::uint32_t kRpcVersion = 2;
    static constexpr std::uint32_t kCall = 0;
    static constexpr std::uint32_t kReply = 1;
    static constexpr std::uint32_t kAccepted = 0;
    static constexpr std::uint32_t kDenied = 1;
    static constexpr std::uint32_t kRpcMismatch = 0; // reject status

    enum class EAccept : std::uint32_t {
        Success = 0,
        ProgUnavail = 1,
        ProgMismatch = 2,
        ProcUnavail = 3,
        GarbageArgs = 4,
        SystemErr = 5,
    };

    struct SCall {
        std::uint32_t xid = 0;
        std::uint32_t rpcVersion = 0;
        std::uint32_t program = 0;
        std::uint32_t version = 0;
        std::uint32_t procedure = 0;
        std::string_view arguments; // into the record
    };

    struct SReply {
        EAccept accept = EAccept::SystemErr;
        std::string_view results; // into the record
    };

    // Null when the record is not a call (or its header is cut short).
    static std::optional<SCall> DecodeCall(std::string_view record);
    static std::string AcceptedReply(std::uint32_t xid, EAccept accept, std::string_view results);
    // PROG_MISMATCH, with the versions supported.
    static std::string VersionMismatch(std::uint32_t xid, std::uint32_t low, std::uint32_t high);
    // RPC_MISMATCH: the caller speaks another RPC version.
    static std::string RpcVersionMismatch(std::uint32_t xid);

    static std::string Call(std::uint32_t xid, std::uint32_t program, std::uint32_t version,
                            std::uint32_t procedure, std::string_view arguments);
    // Null when the record is no accepted reply to `xid`; `xidOut` says
    // which call it answers, so that a late reply can be told from garbage.
    static std::optional<SReply> DecodeReply(std::string_view record, std::uint32_t &xidOut);
};

} // namespace simvisa

#endif

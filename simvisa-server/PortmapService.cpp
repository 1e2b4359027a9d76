#include "simvisa-server/PortmapService.h"

#include "simvisa/lan/RpcMessage.h"
#include "simvisa/lan/Vxi11.h"
#include "simvisa/lan/XdrReader.h"
#include "simvisa/lan/XdrWriter.h"

namespace simvisa {

std::uint32_t CPortmapService::PortOf(std::uint32_t program, std::uint32_t version,
                                      std::uint32_t protocol) const {
    if (program == vxi11::kCoreProgram && version == vxi11::kVersion &&
        protocol == vxi11::kProtocolTcp)
        return m_corePort;
    if (program == vxi11::kPortmapProgram && version == vxi11::kPortmapVersion)
        return m_ownPort;
    return 0;
}

std::optional<std::string> CPortmapService::Handle(std::string_view record) const {
    using EAccept = CRpcMessage::EAccept;
    const auto call = CRpcMessage::DecodeCall(record);
    if (!call)
        return std::nullopt;
    if (call->rpcVersion != CRpcMessage::kRpcVersion)
        return CRpcMessage::RpcVersionMismatch(call->xid);
    if (call->program != vxi11::kPortmapProgram)
        return CRpcMessage::AcceptedReply(call->xid, EAccept::ProgUnavail, {});
    if (call->version != vxi11::kPortmapVersion)
        return CRpcMessage::VersionMismatch(call->xid, vxi11::kPortmapVersion,
                                            vxi11::kPortmapVersion);
    CXdrReader args(call->arguments);
    CXdrWriter results;
    switch (call->procedure) {
    case vxi11::kNull:
        break;
    case vxi11::kPortmapSet:
    case vxi11::kPortmapUnset:
    case vxi11::kPortmapGetPort: {
        std::uint32_t program = 0;
        std::uint32_t version = 0;
        std::uint32_t protocol = 0;
        std::uint32_t port = 0;
        if (!args.UInt32(program) || !args.UInt32(version) || !args.UInt32(protocol) ||
            !args.UInt32(port))
            return CRpcMessage::AcceptedReply(call->xid, EAccept::GarbageArgs, {});
        if (call->procedure == vxi11::kPortmapGetPort)
            results.UInt32(PortOf(program, version, protocol));
        else
            results.Bool(false);
        break;
    }
    case vxi11::kPortmapDump:
        results.Bool(true).UInt32(vxi11::kPortmapProgram).UInt32(vxi11::kPortmapVersion);
        results.UInt32(vxi11::kProtocolTcp).UInt32(m_ownPort);
        results.Bool(true).UInt32(vxi11::kCoreProgram).UInt32(vxi11::kVersion);
        results.UInt32(vxi11::kProtocolTcp).UInt32(m_corePort);
        results.Bool(false);
        break;
    default:
        return CRpcMessage::AcceptedReply(call->xid, EAccept::ProcUnavail, {});
    }
    return CRpcMessage::AcceptedReply(call->xid, EAccept::Success, results.Bytes());
}

std::string CPortmapService::Registration(std::uint32_t xid, bool set, std::uint16_t corePort) {
    CXdrWriter mapping;
    mapping.UInt32(vxi11::kCoreProgram).UInt32(vxi11::kVersion).UInt32(vxi11::kProtocolTcp);
    mapping.UInt32(corePort);
    return CRpcMessage::Call(xid, vxi11::kPortmapProgram, vxi11::kPortmapVersion,
                             set ? vxi11::kPortmapSet : vxi11::kPortmapUnset, mapping.Bytes());
}

} // namespace simvisa

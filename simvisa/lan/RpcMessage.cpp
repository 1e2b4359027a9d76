/*
 * Builds and takes apart RPC headers as XDR words, for both the calling and the answering side.
 * The encoders append the payload as it stands; the decoders check the header field by field and
 * hand back the undecoded rest as a view, which is good only while the caller keeps the record's
 * buffer. Record marking is not done here: input and output are bare records.
 */
#include "simvisa/lan/RpcMessage.h"

#include "simvisa/lan/XdrReader.h"
#include "simvisa/lan/XdrWriter.h"

namespace simvisa {

namespace {

constexpr std::uint32_t kAuthNone = 0;
constexpr std::size_t kMaxAuthBody = 400; // RFC 5531's bound

// The credentials are read only to move the reader on to the next field; neither value is kept.
bool SkipAuth(CXdrReader &reader) {
    std::uint32_t flavor = 0;
    std::string body;
    return reader.UInt32(flavor) && reader.Opaque(body, kMaxAuthBody);
}

CXdrWriter ReplyHeader(std::uint32_t xid) {
    CXdrWriter writer;
    writer.UInt32(xid).UInt32(CRpcMessage::kReply);
    return writer;
}

} // namespace

std::optional<CRpcMessage::SCall> CRpcMessage::DecodeCall(std::string_view record) {
    CXdrReader reader(record);
    SCall call;
    std::uint32_t type = 0;
    if (!reader.UInt32(call.xid) || !reader.UInt32(type) || type != kCall)
        return std::nullopt;
    if (!reader.UInt32(call.rpcVersion))
        return std::nullopt;
    // Only xid and rpcVersion are set on this path, so a caller must look at rpcVersion before the
    // program, version and procedure, which are still 0.
    if (call.rpcVersion != kRpcVersion)
        return call; // answered with RPC_MISMATCH; the rest may mean anything
    if (!reader.UInt32(call.program) || !reader.UInt32(call.version) ||
        !reader.UInt32(call.procedure) || !SkipAuth(reader) || !SkipAuth(reader))
        return std::nullopt;
    call.arguments = reader.Rest();
    return call;
}

std::string CRpcMessage::AcceptedReply(std::uint32_t xid, EAccept accept,
                                       std::string_view results) {
    CXdrWriter writer = ReplyHeader(xid);
    // The verifier is AUTH_NONE with an empty body, hence two words. Results are dropped unless
    // the call succeeded, so a program mismatch, which needs its version range, goes through
    // VersionMismatch.
    writer.UInt32(kAccepted).UInt32(kAuthNone).UInt32(0).UInt32(static_cast<std::uint32_t>(accept));
    if (accept == EAccept::Success)
        writer.Raw(results);
    return writer.Take();
}

std::string CRpcMessage::VersionMismatch(std::uint32_t xid, std::uint32_t low, std::uint32_t high) {
    CXdrWriter writer = ReplyHeader(xid);
    writer.UInt32(kAccepted).UInt32(kAuthNone).UInt32(0);
    writer.UInt32(static_cast<std::uint32_t>(EAccept::ProgMismatch)).UInt32(low).UInt32(high);
    return writer.Take();
}

std::string CRpcMessage::RpcVersionMismatch(std::uint32_t xid) {
    CXdrWriter writer = ReplyHeader(xid);
    writer.UInt32(kDenied).UInt32(kRpcMismatch).UInt32(kRpcVersion).UInt32(kRpcVersion);
    return writer.Take();
}

std::string CRpcMessage::Call(std::uint32_t xid, std::uint32_t program, std::uint32_t version,
                              std::uint32_t procedure, std::string_view arguments) {
    CXdrWriter writer;
    writer.UInt32(xid).UInt32(kCall).UInt32(kRpcVersion);
    writer.UInt32(program).UInt32(version).UInt32(procedure);
    // Credentials and verifier, each a flavor and a zero length. They bring the header to ten
    // words, so the arguments start at byte 40.
    writer.UInt32(kAuthNone).UInt32(0).UInt32(kAuthNone).UInt32(0);
    writer.Raw(arguments);
    return writer.Take();
}

std::optional<CRpcMessage::SReply> CRpcMessage::DecodeReply(std::string_view record,
                                                            std::uint32_t &xidOut) {
    CXdrReader reader(record);
    std::uint32_t type = 0;
    std::uint32_t replyStatus = 0;
    // The xid has to be read first: the caller needs it even when a later check refuses the
    // record.
    if (!reader.UInt32(xidOut) || !reader.UInt32(type) || type != kReply ||
        !reader.UInt32(replyStatus) || replyStatus != kAccepted || !SkipAuth(reader))
        return std::nullopt;
    std::uint32_t accept = 0;
    // Checked before the cast, so that accept holds one of the named values 0 to 5.
    if (!reader.UInt32(accept) || accept > static_cast<std::uint32_t>(EAccept::SystemErr))
        return std::nullopt;
    SReply reply;
    reply.accept = static_cast<EAccept>(accept);
    reply.results = reader.Rest();
    return reply;
}

} // namespace simvisa

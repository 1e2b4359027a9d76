/*
 * Makes one remote call at a time over a single connection. Call frames and sends the message,
 * then alternates between taking records from the assembler and receiving more bytes until its own
 * reply turns up. A time-out leaves the connection open for the next call. A lost or unreadable
 * stream is closed, and Call then returns Lost until Connect succeeds again.
 */
#include "simvisa/lan/RpcClient.h"

#include "simvisa/lan/RpcMessage.h"

#include <chrono>
#include <random>

namespace simvisa {

namespace {

constexpr std::size_t kReceiveChunk = 65536;

std::uint32_t FirstXid() {
    std::random_device random;
    return random();
}

// An infinite time-out passes through unchanged, since subtracting from it would make it finite.
// Otherwise 2000 ms with 500 spent leaves 1500.
std::uint32_t Remaining(std::uint32_t timeoutMs, CTcpStream::Clock::time_point start) {
    if (timeoutMs == CTcpStream::kInfinite)
        return timeoutMs;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(CTcpStream::Clock::now() - start)
            .count();
    return spent >= timeoutMs ? 0 : static_cast<std::uint32_t>(timeoutMs - spent);
}

} // namespace

CRpcClient::CRpcClient(std::uint32_t program, std::uint32_t version)
    : m_program(program), m_version(version), m_xid(FirstXid()) {}

CRpcClient::EResult CRpcClient::Connect(const std::string &host, std::uint16_t port,
                                        std::uint32_t timeoutMs) {
    // Bytes left from an earlier connection would be read as fragment headers of the new one, so
    // the assembler starts empty.
    m_records = CRecordAssembler(kMaxReply);
    switch (m_stream.Connect(host, port, timeoutMs)) {
    case CTcpStream::EResult::Ok:
        m_stream.SetNoDelay(true);
        return EResult::Ok;
    case CTcpStream::EResult::TimedOut:
        return EResult::TimedOut;
    default:
        return EResult::Refused;
    }
}

CRpcClient::EResult CRpcClient::Call(std::uint32_t procedure, std::string_view arguments,
                                     std::uint32_t timeoutMs, std::string &results) {
    if (!m_stream.IsOpen())
        return EResult::Lost;
    const std::uint32_t xid = ++m_xid;
    const auto start = CTcpStream::Clock::now();
    const std::string call =
        CRecordAssembler::Frame(CRpcMessage::Call(xid, m_program, m_version, procedure, arguments));
    switch (m_stream.SendAll(call, timeoutMs)) {
    case CTcpStream::EResult::Ok:
        break;
    case CTcpStream::EResult::TimedOut:
        return EResult::TimedOut;
    default:
        m_stream.Close();
        return EResult::Lost;
    }
    std::string record;
    for (;;) {
        // Buffered bytes come first: one receive may have brought several records, and waiting for
        // more could time out with the reply at hand.
        const CRecordAssembler::EResult next = m_records.Next(record);
        if (next == CRecordAssembler::EResult::TooLarge) {
            m_stream.Close();
            return EResult::Garbage;
        }
        if (next == CRecordAssembler::EResult::Record) {
            std::uint32_t replyXid = 0;
            // A late reply is skipped by its xid even if the rest does not decode. A denied reply
            // to this call is null as well and ends as Garbage.
            const auto reply = CRpcMessage::DecodeReply(record, replyXid);
            if (replyXid != xid)
                continue; // the answer to a call that timed out before
            if (!reply) {
                m_stream.Close();
                return EResult::Garbage;
            }
            if (reply->accept != CRpcMessage::EAccept::Success)
                return EResult::Rejected;
            // The results point into the local record, so they are copied out before it goes.
            results.assign(reply->results);
            return EResult::Ok;
        }
        std::string bytes;
        switch (m_stream.Receive(bytes, kReceiveChunk, Remaining(timeoutMs, start))) {
        case CTcpStream::EResult::Ok:
            m_records.Feed(bytes);
            break;
        case CTcpStream::EResult::TimedOut:
            return EResult::TimedOut;
        default:
            m_stream.Close();
            return EResult::Lost;
        }
    }
}

} // namespace simvisa

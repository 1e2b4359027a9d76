/*
 * Talks to an instrument over a plain TCP stream, with no framing beyond an optional termination
 * character. Received bytes collect in m_input, which Read and ReadStb both consume, so whatever
 * one call leaves there is seen by the next. Connect has to succeed first, because sending and
 * receiving report a lost connection while the stream is closed. Stream results pass through
 * StatusOf, which turns them into VISA codes and closes the stream on anything but success or a
 * timeout.
 */
#include "simvisa/SocketSession.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace simvisa {

namespace {

// Input held beyond what the caller reads; the instrument waits while it is full.
constexpr std::size_t kMaxBuffered = 1024 * 1024;
// The longest *STB? answer taken: a number and its line end.
constexpr std::size_t kMaxStatusAnswer = 16;
constexpr unsigned kMaxStatusByte = 255;

using Clock = CTcpStream::Clock;

// Turns a per-call timeout into what is left of it, so that several receives share one budget:
// with 2000 ms allowed and 1500 spent, 500 remain. An overrun gives 0 rather than wrapping round.
std::uint32_t Remaining(ViUInt32 timeout, Clock::time_point start) {
    if (timeout == VI_TMO_INFINITE)
        return CTcpStream::kInfinite;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return spent >= timeout ? 0 : static_cast<std::uint32_t>(timeout - spent);
}

} // namespace

CSocketSession::CSocketSession(ViSession rm, std::string name, ViUInt16 board, std::string host,
                               std::uint16_t port)
    : CLanSession(rm, std::move(name), board, std::move(host)), m_port(port) {}

ViStatus CSocketSession::Connect() {
    if (m_stream.Connect(Host(), m_port, kConnectTimeoutMs) != CTcpStream::EResult::Ok)
        return VI_ERROR_RSRC_NFOUND;
    m_stream.SetNoDelay(true);
    return VI_SUCCESS;
}

ViStatus CSocketSession::StatusOf(CTcpStream::EResult result) {
    switch (result) {
    case CTcpStream::EResult::Ok:
        return VI_SUCCESS;
    case CTcpStream::EResult::TimedOut:
        return VI_ERROR_TMO;
    default:
        // Once closed, later sends and receives fail at their IsOpen checks, while a timeout
        // leaves the stream usable.
        m_stream.Close();
        return VI_ERROR_CONN_LOST;
    }
}

ViStatus CSocketSession::Send(std::string_view bytes) {
    if (!m_stream.IsOpen())
        return VI_ERROR_CONN_LOST;
    return StatusOf(m_stream.SendAll(bytes, Timeout()));
}

ViStatus CSocketSession::Write(const ViByte *buffer, ViUInt32 count, ViUInt32 &written) {
    written = 0;
    const ViStatus status = Send({reinterpret_cast<const char *>(buffer), count});
    // On failure the count stays 0, even if part of the data had already gone out.
    if (status == VI_SUCCESS)
        written = count;
    return status;
}

ViStatus CSocketSession::ReceiveMore(std::uint32_t timeoutMs) {
    if (!m_stream.IsOpen())
        return VI_ERROR_CONN_LOST;
    if (m_input.size() >= kMaxBuffered)
        return VI_ERROR_IO;
    return StatusOf(m_stream.Receive(m_input, kMaxBuffered - m_input.size(), timeoutMs));
}

ViStatus CSocketSession::Read(ViByte *buffer, ViUInt32 count, ViUInt32 &read) {
    read = 0;
    const Clock::time_point start = Clock::now();
    const auto give = [&](std::size_t length, ViStatus status) {
        std::memcpy(buffer, m_input.data(), length);
        m_input.erase(0, length);
        read = static_cast<ViUInt32>(length);
        return status;
    };
    // The termination character is tested before the count, so one found in the last requested
    // byte still reports VI_SUCCESS_TERM_CHAR. With "AB\nCD" buffered, '\n' enabled and a count of
    // 10, three bytes are returned and "CD" stays for the next read. A count of 0 returns at once
    // without receiving.
    for (;;) {
        const std::size_t available = std::min<std::size_t>(count, m_input.size());
        if (TermCharEnabled()) {
            const std::size_t at =
                std::string_view(m_input).substr(0, available).find(static_cast<char>(TermChar()));
            if (at != std::string_view::npos)
                return give(at + 1, VI_SUCCESS_TERM_CHAR);
        }
        if (available == count)
            return give(available, VI_SUCCESS_MAX_CNT);
        const ViStatus status = ReceiveMore(Remaining(Timeout(), start));
        if (status == VI_ERROR_CONN_LOST && available > 0)
            return give(available, VI_SUCCESS); // the instrument ended the stream
        // Bytes that arrived before a timeout are handed over together with the error, not kept
        // for a retry.
        if (status != VI_SUCCESS)
            return give(available, status);
    }
}

ViStatus CSocketSession::ReadStb(ViUInt16 &status) {
    status = 0;
    // Unread input is dropped, since an older reply would otherwise be parsed as the status.
    m_input.clear();
    ViStatus result = Send("*STB?\n");
    const Clock::time_point start = Clock::now();
    std::size_t end = std::string::npos;
    while (result == VI_SUCCESS && (end = m_input.find('\n')) == std::string::npos) {
        if (m_input.size() > kMaxStatusAnswer)
            return VI_ERROR_IO;
        result = ReceiveMore(Remaining(Timeout(), start));
    }
    if (result != VI_SUCCESS)
        return result;
    std::string answer = m_input.substr(0, end);
    m_input.erase(0, end + 1);
    if (!answer.empty() && answer.back() == '\r')
        answer.pop_back();
    unsigned value = 0;
    if (answer.empty() || answer.size() > kMaxStatusAnswer)
        return VI_ERROR_IO;
    for (char c : answer) {
        if (c < '0' || c > '9')
            return VI_ERROR_IO;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checking after each digit also keeps value from overflowing on a long answer: "256"
        // reaches 25, then 256, and is refused.
        if (value > kMaxStatusByte)
            return VI_ERROR_IO;
    }
    status = static_cast<ViUInt16>(value);
    return VI_SUCCESS;
}

ViStatus CSocketSession::Clear() {
    m_input.clear();
    return Send("*CLS\n");
}

ViStatus CSocketSession::Lock(ViAccessMode, ViUInt32) {
    return VI_ERROR_NSUP_OPER; // a raw socket has no lock
}

ViStatus CSocketSession::Unlock() {
    return VI_ERROR_NSUP_OPER;
}

} // namespace simvisa

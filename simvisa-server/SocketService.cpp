/*
 * Carries newline-ended text between a raw client connection and one VISA session. Feed collects
 * arriving bytes in m_line until a line feed completes them, then hands the line to Message, which
 * writes it to the session and appends any answer to the caller's reply. An unfinished line stays
 * in m_line for the next call, so bytes must be fed in order of arrival. The destructor closes the
 * session.
 */
#include "simvisa-server/SocketService.h"

#include "simvisa/Instrument.h"
#include "simvisa/Trace.h"

#include <array>

namespace simvisa {

namespace {

constexpr std::size_t kReadChunk = 4096;

} // namespace

CSocketService::CSocketService(CSimVisa &visa, ViSession vi, std::string resource,
                               std::string client, CServerTrace &trace)
    : m_visa(visa), m_vi(vi), m_resource(std::move(resource)), m_client(std::move(client)),
      m_trace(trace) {
    // No time-out of its own: a raw socket client waits as long as it likes,
    // so a delayed answer comes whenever the bench has it ready.
    m_visa.SetAttribute(m_vi, VI_ATTR_TMO_VALUE, CSimVisa::kMaxRealWaitMs);
}

CSocketService::~CSocketService() {
    m_visa.Close(m_vi);
}

bool CSocketService::Feed(std::string_view bytes, std::string &reply) {
    for (;;) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // m_line never grows past kMaxLine, so this subtraction cannot wrap below zero.
        if (piece.size() > kMaxLine - m_line.size())
            return false;
        m_line.append(piece);
        if (end == std::string_view::npos)
            return true;
        Message(m_line, reply);
        m_line.clear();
        bytes.remove_prefix(end + 1);
    }
}

void CSocketService::Message(std::string_view line, std::string &reply) {
    // Both line endings reach the instrument alike: "*IDN?\r\n" and "*IDN?\n" are written as
    // "*IDN?\n".
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::string message = std::string(line) + "\n";
    ViUInt32 count = 0;
    ViStatus status = m_visa.Write(m_vi, reinterpret_cast<const ViByte *>(message.data()),
                                   static_cast<ViUInt32>(message.size()), &count);
    if (m_trace.IsOn())
        m_trace.Write("socket_write", m_vi, m_resource, m_client,
                      CTrace::Bytes(message.data(), message.size()), status);
    ViUInt16 stb = 0;
    // The status byte is asked first, because a read with no answer waiting would hold the
    // connection until the time-out.
    if (status != VI_SUCCESS || m_visa.ReadSTB(m_vi, &stb) != VI_SUCCESS ||
        (stb & CInstrument::kMessageAvailableBit) == 0)
        return;
    std::string answer;
    std::array<ViByte, kReadChunk> chunk{};
    // A full chunk means more may follow: a 5000-byte answer takes one read of 4096 and one of
    // 904.
    do {
        status = m_visa.Read(m_vi, chunk.data(), static_cast<ViUInt32>(chunk.size()), &count);
        answer.append(reinterpret_cast<const char *>(chunk.data()), count);
    } while (status == VI_SUCCESS_MAX_CNT);
    if (m_trace.IsOn())
        m_trace.Write("socket_read", m_vi, m_resource, m_client,
                      CTrace::Bytes(answer.data(), answer.size()), status);
    reply += answer;
}

} // namespace simvisa

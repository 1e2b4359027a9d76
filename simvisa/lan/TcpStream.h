// One TCP connection, with waits bounded by a time-out: the client side
// connects to a host and port, the server side wraps an accepted socket.
#ifndef SFP_SIMVISA_LAN_TCPSTREAM_H
#define SFP_SIMVISA_LAN_TCPSTREAM_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace simvisa {

class CTcpStream {
public:
    enum class EResult { Ok, Refused, TimedOut, Closed, Failed };
    using Clock = std::chrono::steady_clock;
    // No time-out at all.
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

    CTcpStream() = default;
    explicit CTcpStream(int fd) : m_fd(fd) {}
    ~CTcpStream() { Close(); }
    CTcpStream(CTcpStream &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CTcpStream &operator=(CTcpStream &&other) noexcept;
    CTcpStream(const CTcpStream &) = delete;
    CTcpStream &operator=(const CTcpStream &) = delete;

    // Resolves the host (a name, an IPv4 or IPv6 address) and connects;
    // Refused also covers a name that does not resolve.
    EResult Connect(const std::string &host, std::uint16_t port, std::uint32_t timeoutMs);
    EResult SendAll(std::string_view bytes, std::uint32_t timeoutMs);
    // Appends what arrives (at most `maxBytes`), waiting up to the time-out
    // for the first byte.
    EResult Receive(std::string &bytes, std::size_t maxBytes, std::uint32_t timeoutMs);

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close();
    // Wakes a thread blocked on this connection (the connection ends).
    void Shutdown();
    bool SetNoDelay(bool on);
    bool SetKeepAlive(bool on);
    // The peer's numeric address, as "127.0.0.1:40312".
    std::string PeerText() const;
    // The numeric address this side is connected from or to.
    std::string PeerAddress() const;

    // "127.0.0.1:40312", "[::1]:40312"; without the port: "127.0.0.1", "::1".
    static std::string AddressText(const void *sockaddrStorage, bool withPort);

private:
    bool WaitFor(short events, std::uint32_t timeoutMs, Clock::time_point start, bool &timedOut);

    int m_fd = -1;
};

} // namespace simvisa

#endif

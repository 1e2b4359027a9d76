/*
 * Wraps a socket descriptor in calls that take a time-out. Connect, SendAll and Receive note the
 * start time once and hand it to WaitFor, which polls for what is left, so retries do not start
 * the wait afresh. m_fd is the only state: one object owns it at a time, and -1 means no
 * connection. Sockets made by Connect stay non-blocking, a wrapped one may block, and the I/O
 * loops handle both.
 */
#include "simvisa/lan/TcpStream.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simvisa {

namespace {

constexpr std::size_t kAddressTextSize = INET6_ADDRSTRLEN + 8;
constexpr std::size_t kReceiveChunk = 65536;

// Frees the resolved list on every way out of Connect.
struct SAddressInfo {
    addrinfo *list = nullptr;
    ~SAddressInfo() {
        if (list != nullptr)
            freeaddrinfo(list);
    }
};

// Gives poll its time-out: -1 waits without end, 0 looks once without waiting.
int RemainingMs(std::uint32_t timeoutMs, CTcpStream::Clock::time_point start) {
    if (timeoutMs == CTcpStream::kInfinite)
        return -1;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(CTcpStream::Clock::now() - start)
            .count();
    return spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
}

} // namespace

// Without the self check, Close would drop the very connection being moved. The source is left at
// -1 so that its destructor does not close the descriptor too.
CTcpStream &CTcpStream::operator=(CTcpStream &&other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

// An address of another family leaves the text empty, which gives "" without the port and ":0"
// with it.
std::string CTcpStream::AddressText(const void *sockaddrStorage, bool withPort) {
    const auto &address = *static_cast<const sockaddr_storage *>(sockaddrStorage);
    std::array<char, kAddressTextSize> text{};
    std::uint16_t port = 0;
    const bool v6 = address.ss_family == AF_INET6;
    if (v6) {
        const auto &v6Address = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6Address.sin6_addr, text.data(), text.size());
        port = ntohs(v6Address.sin6_port);
    } else if (address.ss_family == AF_INET) {
        const auto &v4Address = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4Address.sin_addr, text.data(), text.size());
        port = ntohs(v4Address.sin_port);
    }
    std::string result(text.data());
    if (!withPort)
        return result;
    if (v6)
        result = '[' + result + ']';
    result += ':';
    result += std::to_string(port);
    return result;
}

// Without the reset to -1, a second Close could hit an unrelated descriptor that was given the
// same number.
void CTcpStream::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// The descriptor stays open, so its number cannot be reused while another thread is still in a
// call on it; Close has to follow.
void CTcpStream::Shutdown() {
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool CTcpStream::WaitFor(short events, std::uint32_t timeoutMs, Clock::time_point start,
                         bool &timedOut) {
    timedOut = false;
    for (;;) {
        pollfd entry{m_fd, events, 0};
        const int ready = ::poll(&entry, 1, RemainingMs(timeoutMs, start));
        // poll also reports errors and hang-ups here, so true does not mean success; the caller's
        // next socket call tells.
        if (ready > 0)
            return true;
        if (ready == 0) {
            timedOut = true;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

CTcpStream::EResult CTcpStream::Connect(const std::string &host, std::uint16_t port,
                                        std::uint32_t timeoutMs) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the same address would be listed once for each type.
    hints.ai_socktype = SOCK_STREAM;
    SAddressInfo found;
    // Brackets around an IPv6 address belong to the resource name only.
    std::string name = host;
    // Turns "[::1]" into "::1"; the size check leaves "[]" alone.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found.list) != 0)
        return EResult::Refused;
    // All addresses share one time-out, counted from after the lookup: with 5000 ms, a first
    // address that fails after 3000 leaves 2000 for the next.
    const Clock::time_point start = Clock::now();
    EResult result = EResult::Refused;
    for (addrinfo *entry = found.list; entry != nullptr; entry = entry->ai_next) {
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                entry->ai_protocol);
        if (fd < 0)
            continue;
        m_fd = fd;
        if (::connect(fd, entry->ai_addr, entry->ai_addrlen) == 0)
            return EResult::Ok;
        if (errno == EINPROGRESS) {
            bool timedOut = false;
            if (WaitFor(POLLOUT, timeoutMs, start, timedOut)) {
                // A writable socket only means that the attempt has ended; SO_ERROR says whether
                // it succeeded.
                int error = 0;
                socklen_t length = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                    return EResult::Ok;
            } else if (timedOut) {
                result = EResult::TimedOut;
            }
        }
        Close();
    }
    return result;
}

CTcpStream::EResult CTcpStream::SendAll(std::string_view bytes, std::uint32_t timeoutMs) {
    const Clock::time_point start = Clock::now();
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process. MSG_DONTWAIT keeps a blocking socket from waiting
        // inside send, past the time-out.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            bool timedOut = false;
            // After a time-out some of the bytes may already be sent, and the caller is not told
            // how many.
            if (!WaitFor(POLLOUT, timeoutMs, start, timedOut))
                return timedOut ? EResult::TimedOut : EResult::Failed;
            continue;
        }
        return EResult::Closed;
    }
    return EResult::Ok;
}

CTcpStream::EResult CTcpStream::Receive(std::string &bytes, std::size_t maxBytes,
                                        std::uint32_t timeoutMs) {
    const Clock::time_point start = Clock::now();
    const std::size_t before = bytes.size();
    // Without a time-out a blocking socket waits in recv itself; otherwise
    // the wait is a poll, and the answer is mostly not there yet.
    const bool waitInReceive = timeoutMs == kInfinite;
    for (;;) {
        bool timedOut = false;
        if (!waitInReceive && !WaitFor(POLLIN, timeoutMs, start, timedOut))
            return timedOut ? EResult::TimedOut : EResult::Failed;
        // The string grows for recv and shrinks back to what arrived, so a failure leaves its
        // contents as they were. maxBytes must not be 0: a zero-length recv returns 0, which
        // counts as Closed.
        bytes.resize(before + std::min(maxBytes, kReceiveChunk));
        const ssize_t got = ::recv(m_fd, bytes.data() + before, bytes.size() - before, 0);
        bytes.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got > 0)
            return EResult::Ok;
        if (got == 0)
            return EResult::Closed;
        // With no time-out, a non-blocking socket gets here when nothing has arrived, and the poll
        // keeps the loop from spinning. With one, the poll at the top of the loop does the
        // waiting.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            if (waitInReceive && !WaitFor(POLLIN, timeoutMs, start, timedOut))
                return EResult::Failed;
            continue;
        }
        return EResult::Closed;
    }
}

bool CTcpStream::SetNoDelay(bool on) {
    const int value = on ? 1 : 0;
    return ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}

bool CTcpStream::SetKeepAlive(bool on) {
    const int value = on ? 1 : 0;
    return ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0;
}

std::string CTcpStream::PeerText() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return "?";
    return AddressText(&address, true);
}

// Unlike PeerText, which answers "?", a failure here gives an empty string.
std::string CTcpStream::PeerAddress() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    return AddressText(&address, false);
}

} // namespace simvisa

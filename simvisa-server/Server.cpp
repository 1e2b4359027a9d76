#include "simvisa-server/Server.h"

#include "simvisa-server/PortmapService.h"
#include "simvisa-server/SocketService.h"
#include "simvisa/Bench.h"
#include "simvisa/lan/RecordAssembler.h"
#include "simvisa/lan/RpcMessage.h"
#include "simvisa/lan/Vxi11.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simvisa {

namespace {

constexpr int kBacklog = 64;
constexpr std::size_t kReceiveChunk = 65536;
constexpr std::uint32_t kSendTimeoutMs = 10000;
constexpr std::uint32_t kRegisterTimeoutMs = 500;
// Connections beyond the links: portmapper queries, raw sockets, clients
// about to be refused.
constexpr std::size_t kExtraConnections = 16;

const char *KindName(int kind) {
    static constexpr std::array kNames{"socket", "vxi11", "vxi11-abort", "portmapper",
                                       "portmapper-udp"};
    return kNames[static_cast<std::size_t>(kind)];
}

} // namespace

CServer::CServer(CServerOptions options) : m_options(std::move(options)) {}

CServer::~CServer() {
    Stop();
}

std::uint16_t CServer::PortOf(EKind kind) const {
    for (const SListener &listener : m_listeners)
        if (listener.kind == kind)
            return listener.port;
    return 0;
}

bool CServer::Listen(EKind kind, int port, const std::string &resource, std::string &error) {
    const bool udp = kind == EKind::PortmapUdp;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = udp ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *found = nullptr;
    if (const int failure =
            ::getaddrinfo(m_options.bind.c_str(), std::to_string(port).c_str(), &hints, &found);
        failure != 0) {
        error = "--bind " + m_options.bind + ": " + gai_strerror(failure);
        return false;
    }
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool ok = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 &&
                    (udp || ::listen(fd, kBacklog) == 0);
    ::freeaddrinfo(found);
    if (!ok) {
        error = std::string(KindName(static_cast<int>(kind))) + " port " + std::to_string(port) +
                " on " + m_options.bind + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    SListener listener;
    listener.fd = fd;
    listener.kind = kind;
    listener.resource = resource;
    listener.port = address.ss_family == AF_INET6
                        ? ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port)
                        : ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    m_listeners.push_back(listener);
    m_listening.push_back(std::string(KindName(static_cast<int>(kind))) + " " +
                          CTcpStream::AddressText(&address, true) +
                          (resource.empty() ? "" : " " + resource));
    return true;
}

bool CServer::Start(std::string &error) {
    CBench bench;
    try {
        bench = CBench::FromFile(m_options.bench);
    } catch (const CBench::CError &failure) {
        error = failure.what();
        return false;
    }
    // The library reads its bench and trace from the environment; the
    // server writes the trace itself, with each client's address.
    if (const char *log = std::getenv(CSimVisa::kLogVariable); log != nullptr && *log != '\0')
        m_trace.Open(log);
    ::setenv(CSimVisa::kBenchVariable, m_options.bench.c_str(), 1);
    ::setenv(CSimVisa::kRealTimeVariable, "1", 1);
    ::unsetenv(CSimVisa::kLogVariable);
    m_visa.OpenDefaultRM(&m_rm);
    m_links = std::make_unique<CLinkTable>(m_visa, m_rm, bench, m_options.maxLinks);

    bool anySocket = false;
    for (const CBench::SResource &resource : bench.Resources()) {
        if (!resource.socketPort)
            continue;
        anySocket = true;
        if (!Listen(EKind::Socket, *resource.socketPort, resource.name, error))
            return false;
    }
    if (!anySocket) {
        if (const auto first = m_links->FirstInstrument())
            if (!Listen(EKind::Socket, m_options.socketPort, *first, error))
                return false;
    }
    if (!Listen(EKind::Core, m_options.vxi11Port, {}, error) || !Listen(EKind::Abort, 0, {}, error))
        return false;
    if (m_options.portmapperPort) {
        if (!Listen(EKind::PortmapTcp, *m_options.portmapperPort, {}, error) ||
            !Listen(EKind::PortmapUdp, PortOf(EKind::PortmapTcp), {}, error))
            return false;
    }
    m_vxi11 = std::make_unique<CVxi11Service>(*m_links, m_trace, PortOf(EKind::Abort));
    if (::pipe2(m_wake.data(), O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (!m_options.portmapperPort)
        RegisterWithSystemPortmapper(true);
    m_started = true;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void CServer::RegisterWithSystemPortmapper(bool set) {
    // Only where a portmapper runs on this machine; none is no failure.
    CTcpStream stream;
    if (stream.Connect("127.0.0.1", vxi11::kPortmapPort, kRegisterTimeoutMs) !=
        CTcpStream::EResult::Ok)
        return;
    const std::uint32_t xid = static_cast<std::uint32_t>(::getpid());
    if (stream.SendAll(
            CRecordAssembler::Frame(CPortmapService::Registration(xid, set, PortOf(EKind::Core))),
            kRegisterTimeoutMs) != CTcpStream::EResult::Ok)
        return;
    CRecordAssembler records(CPortmapService::kMaxRecord);
    std::string record;
    while (records.Next(record) == CRecordAssembler::EResult::NeedMore) {
        std::string bytes;
        if (stream.Receive(bytes, CPortmapService::kMaxRecord, kRegisterTimeoutMs) !=
            CTcpStream::EResult::Ok)
            return;
        records.Feed(bytes);
    }
    std::uint32_t replyXid = 0;
    const auto reply = CRpcMessage::DecodeReply(record, replyXid);
    if (set)
        m_registered = reply && reply->accept == CRpcMessage::EAccept::Success &&
                       reply->results.size() >= 4 && reply->results[3] == 1;
}

void CServer::AcceptLoop() {
    std::vector<pollfd> entries;
    for (const SListener &listener : m_listeners)
        entries.push_back({listener.fd, POLLIN, 0});
    entries.push_back({m_wake[0], POLLIN, 0});
    while (!m_stopping) {
        for (pollfd &entry : entries)
            entry.revents = 0;
        if (::poll(entries.data(), entries.size(), -1) < 0 && errno != EINTR)
            break;
        if (entries.back().revents != 0 || m_stopping)
            break;
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            if ((entries[i].revents & POLLIN) == 0)
                continue;
            if (m_listeners[i].kind == EKind::PortmapUdp)
                AnswerDatagram(m_listeners[i]);
            else
                Accept(m_listeners[i]);
        }
        ReapFinished();
    }
}

void CServer::AnswerDatagram(const SListener &listener) {
    std::array<char, CPortmapService::kMaxRecord> datagram{};
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    const ssize_t got = ::recvfrom(listener.fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr *>(&from), &length);
    if (got <= 0)
        return;
    const CPortmapService portmap(PortOf(EKind::Core), listener.port);
    const auto reply = portmap.Handle({datagram.data(), static_cast<std::size_t>(got)});
    if (reply)
        ::sendto(listener.fd, reply->data(), reply->size(), MSG_DONTWAIT,
                 reinterpret_cast<sockaddr *>(&from), length);
}

void CServer::Accept(const SListener &listener) {
    const int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    auto connection = std::make_unique<SConnection>();
    connection->stream = CTcpStream(fd);
    connection->kind = listener.kind;
    connection->resource = listener.resource;
    connection->client = connection->stream.PeerText();
    connection->stream.SetNoDelay(true);
    const std::lock_guard lock(m_mutex);
    if (m_connections.size() >= m_options.maxLinks + kExtraConnections)
        return; // refused: the stream closes with the connection
    connection->id = m_nextConnection++;
    SConnection &added = *m_connections.emplace_back(std::move(connection));
    added.thread = std::thread([this, &added] {
        Serve(added);
        added.done = true;
    });
}

void CServer::ReapFinished() {
    std::list<std::unique_ptr<SConnection>> finished;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->done) {
                finished.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &connection : finished)
        connection->thread.join();
}

void CServer::Serve(SConnection &connection) {
    if (connection.kind == EKind::Socket)
        ServeSocket(connection);
    else
        ServeRpc(connection);
    // The client sees the end now; the socket is closed when the thread is
    // joined, so that Stop never shuts down a descriptor used again.
    connection.stream.Shutdown();
}

void CServer::ServeSocket(SConnection &connection) {
    ViSession vi = VI_NULL;
    if (m_visa.Open(m_rm, connection.resource.c_str(), VI_NO_LOCK, 0, &vi) != VI_SUCCESS)
        return;
    CSocketService service(m_visa, vi, connection.resource, connection.client, m_trace);
    for (;;) {
        std::string bytes;
        if (connection.stream.Receive(bytes, kReceiveChunk, CTcpStream::kInfinite) !=
            CTcpStream::EResult::Ok)
            return;
        std::string reply;
        if (!service.Feed(bytes, reply))
            return;
        if (!reply.empty() &&
            connection.stream.SendAll(reply, kSendTimeoutMs) != CTcpStream::EResult::Ok)
            return;
    }
}

void CServer::ServeRpc(SConnection &connection) {
    const bool portmap = connection.kind == EKind::PortmapTcp;
    CRecordAssembler records(portmap ? CPortmapService::kMaxRecord : CVxi11Service::kMaxRecord);
    const CPortmapService portmapService(PortOf(EKind::Core), PortOf(EKind::PortmapTcp));
    const CVxi11Service::SClient client{connection.client, connection.id};
    const auto channel = connection.kind == EKind::Core ? CVxi11Service::EChannel::Core
                                                        : CVxi11Service::EChannel::Abort;
    bool open = true;
    while (open) {
        std::string bytes;
        if (connection.stream.Receive(bytes, kReceiveChunk, CTcpStream::kInfinite) !=
            CTcpStream::EResult::Ok)
            break;
        records.Feed(bytes);
        std::string record;
        CRecordAssembler::EResult next;
        while (open && (next = records.Next(record)) == CRecordAssembler::EResult::Record) {
            const auto reply =
                portmap ? portmapService.Handle(record) : m_vxi11->Handle(channel, record, client);
            open = reply && connection.stream.SendAll(CRecordAssembler::Frame(*reply),
                                                      kSendTimeoutMs) == CTcpStream::EResult::Ok;
        }
        if (next == CRecordAssembler::EResult::TooLarge)
            break;
    }
    // Whatever the way the client left, its links go with it.
    m_links->DestroyOf(connection.id);
}

void CServer::Stop() {
    if (!m_started)
        return;
    m_started = false;
    m_stopping = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &wake, 1);
    m_acceptThread.join();
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &connection : m_connections)
            connection->stream.Shutdown();
    }
    for (const auto &connection : m_connections)
        connection->thread.join();
    m_connections.clear();
    if (m_registered)
        RegisterWithSystemPortmapper(false);
    for (const SListener &listener : m_listeners)
        ::close(listener.fd);
    m_listeners.clear();
    for (int &fd : m_wake) {
        ::close(fd);
        fd = -1;
    }
    m_vxi11.reset();
    m_links.reset();
    m_visa.Close(m_rm);
}

} // namespace simvisa

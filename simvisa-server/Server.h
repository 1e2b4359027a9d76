// simvisa-server: the instruments of one bench, served to many clients at
// once over raw SCPI sockets and VXI-11, all sharing one simulated VISA
// library and so one state. Each connection has a thread of its own, so a
// delayed answer holds up only the client that waits for it.
#ifndef SFP_SIMVISA_SERVER_SERVER_H
#define SFP_SIMVISA_SERVER_SERVER_H

#include "simvisa-server/LinkTable.h"
#include "simvisa-server/ServerOptions.h"
#include "simvisa-server/ServerTrace.h"
#include "simvisa-server/Vxi11Service.h"
#include "simvisa/SimVisa.h"
#include "simvisa/lan/TcpStream.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace simvisa {

class CServer {
public:
    explicit CServer(CServerOptions options);
    ~CServer();
    CServer(const CServer &) = delete;
    CServer &operator=(const CServer &) = delete;

    // Reads the bench and opens every listening port; false, with the
    // reason in `error`, when it cannot.
    bool Start(std::string &error);
    // One line per listening port: "<kind> <address>:<port>[ <resource>]".
    const std::vector<std::string> &Listening() const { return m_listening; }
    // Closes the ports and every connection, and waits for their threads.
    void Stop();

private:
    enum class EKind { Socket, Core, Abort, PortmapTcp, PortmapUdp };
    struct SListener {
        int fd = -1;
        EKind kind = EKind::Socket;
        std::string resource; // Socket
        std::uint16_t port = 0;
    };
    struct SConnection {
        std::uint64_t id = 0;
        EKind kind = EKind::Socket;
        std::string resource;
        CTcpStream stream;
        std::string client;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    bool Listen(EKind kind, int port, const std::string &resource, std::string &error);
    void AcceptLoop();
    void Accept(const SListener &listener);
    void AnswerDatagram(const SListener &listener);
    void Serve(SConnection &connection);
    void ServeSocket(SConnection &connection);
    void ServeRpc(SConnection &connection);
    void ReapFinished();
    void RegisterWithSystemPortmapper(bool set);
    std::uint16_t PortOf(EKind kind) const;

    CServerOptions m_options;
    CSimVisa m_visa;
    ViSession m_rm = VI_NULL;
    CServerTrace m_trace;
    std::unique_ptr<CLinkTable> m_links;
    std::unique_ptr<CVxi11Service> m_vxi11;
    std::vector<SListener> m_listeners;
    std::vector<std::string> m_listening;
    std::array<int, 2> m_wake{-1, -1};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::unique_ptr<SConnection>> m_connections;
    std::uint64_t m_nextConnection = 1;
    std::atomic<bool> m_stopping{false};
    bool m_registered = false;
    bool m_started = false;
};

} // namespace simvisa

#endif

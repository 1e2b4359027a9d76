// The raw SCPI socket of one bench resource: each line a client sends is
// one message to the instrument; its answer, if it has one, goes back when
// it is ready (after the bench's delay; never, for a `timeout` fault).
#ifndef SFP_SIMVISA_SERVER_SOCKETSERVICE_H
#define SFP_SIMVISA_SERVER_SOCKETSERVICE_H

#include "simvisa-server/ServerTrace.h"
#include "simvisa/SimVisa.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace simvisa {

class CSocketService {
public:
    // Longest line taken; a longer one ends the connection.
    static constexpr std::size_t kMaxLine = 1024 * 1024;

    CSocketService(CSimVisa &visa, ViSession vi, std::string resource, std::string client,
                   CServerTrace &trace);
    ~CSocketService();
    CSocketService(const CSocketService &) = delete;
    CSocketService &operator=(const CSocketService &) = delete;

    // Takes what arrived; `reply` receives the answers of the lines it ended.
    // False when the client overstepped the line length.
    bool Feed(std::string_view bytes, std::string &reply);

private:
    void Message(std::string_view line, std::string &reply);

    CSimVisa &m_visa;
    ViSession m_vi;
    std::string m_resource;
    std::string m_client;
    CServerTrace &m_trace;
    std::string m_line;
};

} // namespace simvisa

#endif

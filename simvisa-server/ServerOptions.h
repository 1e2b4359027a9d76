// The command line of simvisa-server:
//   simvisa-server BENCH.json [--socket-port N] [--vxi11-port N]
//                  [--portmapper[=PORT]] [--bind ADDR] [--max-links N]
#ifndef SFP_SIMVISA_SERVER_SERVEROPTIONS_H
#define SFP_SIMVISA_SERVER_SERVEROPTIONS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace simvisa {

class CServerOptions {
public:
    static constexpr int kDefaultSocketPort = 5025;
    static constexpr int kPortmapperPort = 111;
    static constexpr std::size_t kDefaultMaxLinks = 64;
    static constexpr const char *kUsage =
        "usage: simvisa-server BENCH.json [--socket-port N] [--vxi11-port N] "
        "[--portmapper[=PORT]] [--bind ADDR] [--max-links N]";

    // Null, with the complaint in `error`, for a command line it cannot take.
    static std::optional<CServerOptions> Parse(const std::vector<std::string> &arguments,
                                               std::string &error);

    std::string bench;
    std::string bind = "127.0.0.1";
    int socketPort = kDefaultSocketPort; // 0: any free port
    int vxi11Port = 0;
    std::optional<int> portmapperPort; // answer GETPORT on this port ourselves
    std::size_t maxLinks = kDefaultMaxLinks;
    bool help = false;
};

} // namespace simvisa

#endif

// A portmapper of its own (program 100000, version 2) for machines and
// tests without one: GETPORT tells the VXI-11 core channel's TCP port,
// DUMP lists it; SET and UNSET are refused (nobody else registers here).
#ifndef SFP_SIMVISA_SERVER_PORTMAPSERVICE_H
#define SFP_SIMVISA_SERVER_PORTMAPSERVICE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simvisa {

class CPortmapService {
public:
    // The largest call taken (a GETPORT is 56 bytes; credentials add at most 800).
    static constexpr std::size_t kMaxRecord = 2048;

    CPortmapService(std::uint16_t corePort, std::uint16_t ownPort)
        : m_corePort(corePort), m_ownPort(ownPort) {}

    // The reply record, or null when the record is no RPC call.
    std::optional<std::string> Handle(std::string_view record) const;

    // A SET or UNSET call for a system portmapper (registering the core channel).
    static std::string Registration(std::uint32_t xid, bool set, std::uint16_t corePort);

private:
    std::uint32_t PortOf(std::uint32_t program, std::uint32_t version,
                         std::uint32_t protocol) const;

    std::uint16_t m_corePort;
    std::uint16_t m_ownPort;
};

} // namespace simvisa

#endif

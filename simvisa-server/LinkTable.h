// The links of the server's clients, each a session of the one simulated
// VISA library, so that every client sees the same bench. VXI-11 device
// names are mapped to the bench's resources: `inst0` the first instrument,
// `gpibB,N` the GPIB resource N on board B (or the GPIB-VXI one at logical
// address N), `gpibB,N,S` the GPIB resource N with secondary address S,
// and a resource's `lan_device` name; all without regard to case.
#ifndef SFP_SIMVISA_SERVER_LINKTABLE_H
#define SFP_SIMVISA_SERVER_LINKTABLE_H

#include "simvisa/Bench.h"
#include "simvisa/SimVisa.h"
#include "visa/visa.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simvisa {

class CLinkTable {
public:
    static constexpr std::size_t kDefaultMaxLinks = 64;
    // Longest message a client may gather from writes without END.
    static constexpr std::size_t kMaxMessage = 1024 * 1024;

    struct SLink {
        ViSession vi = VI_NULL;
        std::string resource;
        std::string client;
        std::uint64_t connection = 0;
        std::string pending; // written without END so far
    };

    CLinkTable(CSimVisa &visa, ViSession rm, const CBench &bench, std::size_t maxLinks);
    ~CLinkTable();
    CLinkTable(const CLinkTable &) = delete;
    CLinkTable &operator=(const CLinkTable &) = delete;

    // The bench resource a device name reaches, if any.
    std::optional<std::string> ResourceFor(std::string_view device) const;
    // The first resource with an instrument (the raw socket's, inst0).
    std::optional<std::string> FirstInstrument() const;

    enum class EOpen { Ok, NoDevice, Locked, Full, Failed };
    // Opens a session for a new link; `lid` receives its id.
    EOpen Create(const std::string &resource, const std::string &client, std::uint64_t connection,
                 bool lockDevice, std::uint32_t lockTimeoutMs, std::int32_t &lid);
    // The link's session, or VI_NULL.
    ViSession Session(std::int32_t lid) const;
    std::string Resource(std::int32_t lid) const;
    bool Destroy(std::int32_t lid);
    void DestroyOf(std::uint64_t connection);
    // Adds a piece of a message to the link's buffer; false when it grows too long.
    bool Gather(std::int32_t lid, std::string_view piece, std::string &message, bool end);

    CSimVisa &Visa() { return m_visa; }
    ViSession Rm() const { return m_rm; }

private:
    CSimVisa &m_visa;
    ViSession m_rm;
    std::vector<CBench::SResource> m_resources;
    std::size_t m_maxLinks;
    mutable std::mutex m_mutex;
    std::map<std::int32_t, SLink> m_links;
    std::int32_t m_nextLid = 1;
};

} // namespace simvisa

#endif

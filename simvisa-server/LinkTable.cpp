/*
 * Keeps the open links, each joining a link id to a VISA session, and works out which bench
 * resource a device name means. Create opens a session and enters it; the other calls find it by
 * id, gather message pieces for it, or remove it and close the session. One mutex guards the
 * links, and it is not held while Create waits for a locked resource, so other links stay usable
 * meanwhile.
 */
#include "simvisa-server/LinkTable.h"

#include "simvisa/ResourceName.h"
#include "simvisa/TextUtil.h"

#include <chrono>
#include <thread>

namespace simvisa {

namespace {

constexpr std::string_view kFirstInstrument = "inst0";
constexpr std::string_view kGpibPrefix = "gpib";
constexpr std::chrono::milliseconds kLockPoll{5};

std::optional<int> Number(std::string_view text) {
    const auto value = ParseUnsigned(text, 5);
    if (!value || *value > 65535)
        return std::nullopt;
    return static_cast<int>(*value);
}

// `gpibB,N[,S]`: board, primary, secondary (-1: none).
struct SGpibAddress {
    int board = 0;
    int primary = 0;
    int secondary = -1;
};

// Reads "gpib0,9,1" as board 0, primary 9, secondary 1. The board number may be left out, so
// "gpib,9" means board 0 with no secondary.
std::optional<SGpibAddress> ParseGpibDevice(std::string_view device) {
    if (!StartsWithNoCase(device, kGpibPrefix))
        return std::nullopt;
    device.remove_prefix(kGpibPrefix.size());
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = device.find(',');
        fields.push_back(device.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        device.remove_prefix(comma + 1);
    }
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    SGpibAddress address;
    const auto board = fields[0].empty() ? std::optional<int>(0) : Number(fields[0]);
    const auto primary = Number(fields[1]);
    if (!board || !primary)
        return std::nullopt;
    address.board = *board;
    address.primary = *primary;
    if (fields.size() == 3) {
        const auto secondary = Number(fields[2]);
        if (!secondary)
            return std::nullopt;
        address.secondary = *secondary;
    }
    return address;
}

} // namespace

CLinkTable::CLinkTable(CSimVisa &visa, ViSession rm, const CBench &bench, std::size_t maxLinks)
    : m_visa(visa), m_rm(rm), m_resources(bench.Resources()), m_maxLinks(maxLinks) {}

// Takes no lock, so no other thread may still be using the table.
CLinkTable::~CLinkTable() {
    for (const auto &[lid, link] : m_links)
        m_visa.Close(link.vi);
}

std::optional<std::string> CLinkTable::FirstInstrument() const {
    for (const CBench::SResource &resource : m_resources)
        if (resource.instrument)
            return resource.name;
    return std::nullopt;
}

// Tries the bench's own LAN names first, so a resource that carries the name "inst0" wins over the
// general meaning of that name, the first instrument. Only then is the name read as a GPIB
// address.
std::optional<std::string> CLinkTable::ResourceFor(std::string_view device) const {
    for (const CBench::SResource &resource : m_resources)
        if (!resource.lanDevice.empty() && EqualNoCase(resource.lanDevice, device))
            return resource.name;
    if (EqualNoCase(device, kFirstInstrument))
        return FirstInstrument();
    const auto gpib = ParseGpibDevice(device);
    if (!gpib)
        return std::nullopt;
    // A GPIB resource at the address first, then a GPIB-VXI one at that logical address.
    for (const ViUInt16 type : {ViUInt16{VI_INTF_GPIB}, ViUInt16{VI_INTF_GPIB_VXI}}) {
        for (const CBench::SResource &resource : m_resources) {
            const auto name = CResourceName::Parse(resource.name);
            if (!name || name->InterfaceType() != type || name->Board() != gpib->board)
                continue;
            // Secondary 0 also matches a resource without a secondary address, so "gpib0,9,0"
            // finds the plain device at primary 9. For GPIB-VXI the second field is compared with
            // the logical address, and a name with a third field does not match.
            const bool match =
                type == VI_INTF_GPIB
                    ? name->Primary() == gpib->primary &&
                          (name->Secondary() == gpib->secondary ||
                           (gpib->secondary == 0 && name->Secondary() == CResourceName::kNone))
                    : gpib->secondary < 0 && name->LogicalAddress() == gpib->primary;
            if (match)
                return resource.name;
        }
    }
    return std::nullopt;
}

CLinkTable::EOpen CLinkTable::Create(const std::string &resource, const std::string &client,
                                     std::uint64_t connection, bool lockDevice,
                                     std::uint32_t lockTimeoutMs, std::int32_t &lid) {
    // Stays 0 on every failure; a caller gets an id only together with EOpen::Ok.
    lid = 0;
    {
        // An early refusal that spares opening a session for a full table. The lock is dropped
        // again before the open, which may wait.
        const std::lock_guard lock(m_mutex);
        if (m_links.size() >= m_maxLinks)
            return EOpen::Full;
    }
    // A timeout of 0 still allows one attempt, because the deadline is checked only after an open
    // has failed.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockTimeoutMs);
    ViSession vi = VI_NULL;
    for (;;) {
        const ViStatus status = m_visa.Open(m_rm, resource.c_str(),
                                            lockDevice ? VI_EXCLUSIVE_LOCK : VI_NO_LOCK, 0, &vi);
        if (status == VI_SUCCESS)
            break;
        // Only a locked resource is worth another try; other errors end the call at once.
        if (status != VI_ERROR_RSRC_LOCKED)
            return status == VI_ERROR_RSRC_NFOUND ? EOpen::NoDevice : EOpen::Failed;
        if (std::chrono::steady_clock::now() >= deadline)
            return EOpen::Locked;
        std::this_thread::sleep_for(kLockPoll);
    }
    const std::lock_guard lock(m_mutex);
    // Checked again because other threads may have filled the table while this one was opening.
    // The new session is not in the table yet, so it must be closed here or it would leak.
    if (m_links.size() >= m_maxLinks) {
        m_visa.Close(vi);
        return EOpen::Full;
    }
    lid = m_nextLid++;
    if (m_nextLid <= 0)
        m_nextLid = 1;
    m_links.emplace(lid, SLink{vi, resource, client, connection, {}});
    return EOpen::Ok;
}

ViSession CLinkTable::Session(std::int32_t lid) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_links.find(lid);
    return found == m_links.end() ? VI_NULL : found->second.vi;
}

std::string CLinkTable::Resource(std::int32_t lid) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_links.find(lid);
    return found == m_links.end() ? std::string() : found->second.resource;
}

bool CLinkTable::Destroy(std::int32_t lid) {
    ViSession vi = VI_NULL;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_links.find(lid);
        if (found == m_links.end())
            return false;
        vi = found->second.vi;
        // Removing the entry under the lock means that of two threads destroying the same link
        // only one gets the session to close. The close itself follows after the lock is released.
        m_links.erase(found);
    }
    m_visa.Close(vi);
    return true;
}

// Removes the links of one connection in a single pass under the lock, then closes their sessions
// outside it. A connection without links is no error.
void CLinkTable::DestroyOf(std::uint64_t connection) {
    std::vector<ViSession> sessions;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_links.begin(); it != m_links.end();) {
            if (it->second.connection == connection) {
                sessions.push_back(it->second.vi);
                it = m_links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (ViSession vi : sessions)
        m_visa.Close(vi);
}

// Collects the pieces of one message per link. The message argument is written only when end is
// true; until then the pieces wait in the link's entry.
bool CLinkTable::Gather(std::int32_t lid, std::string_view piece, std::string &message, bool end) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_links.find(lid);
    if (found == m_links.end())
        return false;
    std::string &pending = found->second.pending;
    // Compares with the room left instead of adding sizes, so a huge piece cannot overflow the
    // sum. A piece that does not fit discards what was gathered but keeps the link.
    if (piece.size() > kMaxMessage - pending.size()) {
        pending.clear();
        return false;
    }
    pending.append(piece);
    if (end) {
        message = std::move(pending);
        // A moved-from string has no guaranteed content, so it is cleared to start the next
        // message empty.
        pending.clear();
    }
    return true;
}

} // namespace simvisa

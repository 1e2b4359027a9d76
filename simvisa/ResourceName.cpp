/*
 * Reads VISA resource names into their parts and writes them back in one form. Parse finds the
 * interface and board in the first field, and ParseFields takes off the resource class and passes
 * what remains to the parser of that interface. A name that breaks a rule gives no result at all,
 * so callers do not see a half-filled one. Canonical gives the text to show, Identity a key for
 * comparing names that mean the same resource.
 */
#include "simvisa/ResourceName.h"

#include "simvisa/TextUtil.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace simvisa {

namespace {

using simvisa::EqualNoCase;

constexpr std::string_view kSeparator = "::";
constexpr std::string_view kInstr = "INSTR";
constexpr std::string_view kSocket = "SOCKET";
constexpr std::string_view kDefaultLanDevice = "inst0";
constexpr long kMaxGpibAddress = 30;
constexpr long kMaxLogicalAddress = 255;
constexpr long kMaxBoard = 65535;
constexpr long kMaxPort = 65535;
constexpr std::size_t kMaxNumberDigits = 5;

struct SInterface {
    std::string_view keyword;
    ViUInt16 type;
};

// Longest keyword first, so that "GPIB-VXI0" is not read as GPIB board "-VXI0".
constexpr std::array kInterfaces{
    SInterface{"GPIB-VXI", VI_INTF_GPIB_VXI}, SInterface{"GPIB", VI_INTF_GPIB},
    SInterface{"VXI", VI_INTF_VXI},           SInterface{"TCPIP", VI_INTF_TCPIP},
    SInterface{"ASRL", VI_INTF_ASRL},
};

// Returns at least one field: an empty text gives one empty field, and "5::" gives "5" and an
// empty one. The address parsers therefore test for empty text themselves. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = text.find(kSeparator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        text.remove_prefix(at + kSeparator.size());
    }
}

// The digit limit keeps the value small enough for the cast to int; `max` then sets the range for
// the kind of field.
std::optional<int> Number(std::string_view text, long max) {
    const auto value = simvisa::ParseUnsigned(text, kMaxNumberDigits);
    if (!value || *value > max)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Also used for LAN device names, where a comma occurs, as in "gpib0,5". Line feeds are refused,
// which Identity relies on for its separators.
bool IsHostText(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || simvisa::IsDigit(c) ||
                        c == '.' || c == '-' || c == '_' || c == ',' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Wants the whole keyword without a board number: "gpib" matches, "GPIB0" does not. Serial is left
// out on purpose of the test, so "ASRL" gives no result.
std::optional<ViUInt16> CResourceName::InterfaceFromText(std::string_view text) {
    for (const SInterface &known : kInterfaces)
        if (known.type != VI_INTF_ASRL && EqualNoCase(text, known.keyword))
            return known.type;
    return std::nullopt;
}

std::string_view CResourceName::InterfaceKeyword(ViUInt16 type) {
    for (const SInterface &known : kInterfaces)
        if (known.type == type)
            return known.keyword;
    return {};
}

// Splits "GPIB0::5::INSTR" into the keyword GPIB, board 0 and the rest "5::INSTR".
std::optional<CResourceName> CResourceName::Parse(std::string_view text) {
    CResourceName name;
    const std::size_t separator = text.find(kSeparator);
    const std::string_view head = text.substr(0, separator);
    const SInterface *found = nullptr;
    for (const SInterface &known : kInterfaces) {
        // Compares only the start of the field, as the board number follows the keyword. The first
        // match wins, which is why the table's order matters.
        if (simvisa::StartsWithNoCase(head, known.keyword)) {
            found = &known;
            break;
        }
    }
    if (found == nullptr)
        return std::nullopt;
    name.m_type = found->type;
    const std::string_view board = head.substr(found->keyword.size());
    // Without a number the board keeps its default; anything after the keyword that is not a
    // number up to 65535 refuses the name.
    if (!board.empty()) {
        const auto number = Number(board, kMaxBoard);
        if (!number)
            return std::nullopt;
        name.m_board = static_cast<ViUInt16>(*number);
    }
    const std::string_view rest =
        separator == std::string_view::npos ? std::string_view{} : text.substr(separator + 2);
    // "GPIB0::" is refused for its dangling separator, while a name with no separator goes on with
    // empty fields, which only ASRL accepts.
    if (separator != std::string_view::npos && rest.empty())
        return std::nullopt;
    if (!name.ParseFields(rest))
        return std::nullopt;
    return name;
}

// Only the last field can be the class. "scope::5025::SOCKET" sets SOCKET and leaves "scope::5025"
// for ParseTcpip; "5" alone keeps INSTR.
bool CResourceName::ParseFields(std::string_view fields) {
    // Take the resource class off the end; INSTR is the default.
    std::vector<std::string_view> parts =
        fields.empty() ? std::vector<std::string_view>{} : SplitFields(fields);
    m_class = kInstr;
    if (!parts.empty() && EqualNoCase(parts.back(), kSocket)) {
        m_class = kSocket;
        parts.pop_back();
    } else if (!parts.empty() && EqualNoCase(parts.back(), kInstr)) {
        parts.pop_back();
    }
    // Refuses doubled or trailing separators, as in "5::::INSTR", which leaves "5" and an empty
    // field.
    for (std::string_view part : parts)
        if (part.empty())
            return false;
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += kSeparator;
        joined += parts[i];
    }
    if (m_class == kSocket && m_type != VI_INTF_TCPIP)
        return false;
    switch (m_type) {
    case VI_INTF_GPIB:
        return ParseGpib(joined);
    case VI_INTF_VXI:
        return ParseVxi(joined, false);
    case VI_INTF_GPIB_VXI:
        return ParseVxi(joined, true);
    case VI_INTF_TCPIP:
        return ParseTcpip(joined);
    case VI_INTF_ASRL:
        // A serial name is complete with its board number: "ASRL1::INSTR" passes, "ASRL1::5" does
        // not.
        return parts.empty();
    default:
        return false;
    }
}

// Takes a primary address and perhaps a secondary one, both 0 to 30: "5::2" passes, "5::31" does
// not. Without a secondary, m_secondary is left as it was, which Canonical and Identity test
// against kNone.
bool CResourceName::ParseGpib(std::string_view fields) {
    const std::vector<std::string_view> parts = SplitFields(fields);
    if (fields.empty() || parts.size() > 2)
        return false;
    const auto primary = Number(parts[0], kMaxGpibAddress);
    if (!primary)
        return false;
    m_primary = *primary;
    if (parts.size() == 2) {
        const auto secondary = Number(parts[1], kMaxGpibAddress);
        if (!secondary)
            return false;
        m_secondary = *secondary;
    }
    return true;
}

// The extra "0" is accepted for GPIB-VXI but not stored, so "GPIB-VXI0::9::0::INSTR" has the
// canonical form "GPIB-VXI0::9::INSTR".
bool CResourceName::ParseVxi(std::string_view fields, bool overGpib) {
    const std::vector<std::string_view> parts = SplitFields(fields);
    if (fields.empty() || parts.size() > 2)
        return false;
    const auto address = Number(parts[0], kMaxLogicalAddress);
    if (!address)
        return false;
    m_logicalAddress = *address;
    // PyVISA reads a GPIB-VXI name as a GPIB one and adds secondary address 0.
    if (parts.size() == 2)
        return overGpib && parts[1] == "0";
    return true;
}

// The class decides what the second field means: for SOCKET it is a port and must be there, for
// INSTR it is a device name and may be missing. "TCPIP0::scope" thus gets the device "inst0".
bool CResourceName::ParseTcpip(std::string_view fields) {
    const std::vector<std::string_view> parts = SplitFields(fields);
    if (fields.empty() || parts.size() > 2 || !IsHostText(parts[0]))
        return false;
    m_host = parts[0];
    if (m_class == kSocket) {
        if (parts.size() != 2)
            return false;
        const auto port = Number(parts[1], kMaxPort);
        if (!port)
            return false;
        m_port = *port;
        return true;
    }
    if (parts.size() == 2 && !IsHostText(parts[1]))
        return false;
    m_device = parts.size() == 2 ? parts[1] : kDefaultLanDevice;
    return true;
}

// Writes the keyword in capitals and spells out the board and class, so "gpib0::5" becomes
// "GPIB0::5::INSTR". Host and device keep the case they were given in.
std::string CResourceName::Canonical() const {
    std::string text(InterfaceKeyword(m_type));
    text += std::to_string(m_board);
    const auto add = [&text](std::string_view field) {
        text += kSeparator;
        text += field;
    };
    switch (m_type) {
    case VI_INTF_GPIB:
        add(std::to_string(m_primary));
        if (m_secondary != kNone)
            add(std::to_string(m_secondary));
        break;
    case VI_INTF_VXI:
    case VI_INTF_GPIB_VXI:
        add(std::to_string(m_logicalAddress));
        break;
    case VI_INTF_TCPIP:
        add(m_host);
        add(m_class == kSocket ? std::to_string(m_port) : m_device);
        break;
    // Serial names have no address field, which gives "ASRL1::INSTR".
    default:
        break;
    }
    add(m_class);
    return text;
}

// Makes a key for comparison, not a name to parse or show. "GPIB0::5" and "GPIB0::5::0" give the
// same key though their canonical texts differ. The class is part of it, so a socket and an INSTR
// resource on one host stay apart.
std::string CResourceName::Identity() const {
    // No secondary address counts as 0; hosts and devices compare in any case.
    // A line feed cannot occur in a field, so it keeps them apart.
    const int secondary = m_secondary == kNone ? 0 : m_secondary;
    std::string identity;
    for (const int number : {static_cast<int>(m_type), static_cast<int>(m_board), m_primary,
                             secondary, m_logicalAddress, m_port})
        identity += std::to_string(number) + '\n';
    identity +=
        m_class + '\n' + simvisa::ToUpperCopy(m_host) + '\n' + simvisa::ToUpperCopy(m_device);
    return identity;
}

} // namespace simvisa

// A VISA resource name taken apart: interface type and board, the address
// fields of its interface, and its resource class. Names compare without
// regard to case.
#ifndef SFP_SIMVISA_RESOURCENAME_H
#define SFP_SIMVISA_RESOURCENAME_H

#include "visa/visa.h"

#include <optional>
#include <string>
#include <string_view>

namespace simvisa {

class CResourceName {
public:
    static constexpr int kNone = -1;

    // Null when the text is not a resource name of GPIB, VXI, GPIB-VXI,
    // ASRL or TCPIP. Also takes the forms PyVISA rewrites names into
    // (`GPIB0::9::0::INSTR`, `GPIB-VXI0::72::0::INSTR`).
    static std::optional<CResourceName> Parse(std::string_view text);

    // The interface type for a bench's `interface` text (GPIB, VXI,
    // GPIB-VXI, TCPIP), any case.
    static std::optional<ViUInt16> InterfaceFromText(std::string_view text);
    // The name's keyword of an interface type ("GPIB-VXI"), empty if unknown.
    static std::string_view InterfaceKeyword(ViUInt16 type);

    ViUInt16 InterfaceType() const { return m_type; }
    ViUInt16 Board() const { return m_board; }
    // "INSTR" or "SOCKET".
    const std::string &ResourceClass() const { return m_class; }
    int Primary() const { return m_primary; }
    int Secondary() const { return m_secondary; }
    int LogicalAddress() const { return m_logicalAddress; }
    // TCPIP: the host as written, the LAN device name (INSTR), the port (SOCKET).
    const std::string &Host() const { return m_host; }
    const std::string &Device() const { return m_device; }
    int Port() const { return m_port; }

    // The expanded form: keyword in capitals, board number, every field,
    // resource class (`GPIB0::9::INSTR`, `TCPIP0::host::inst0::INSTR`).
    std::string Canonical() const;

    // True when both names reach the same resource. A GPIB name without a
    // secondary address equals one with secondary address 0, as PyVISA adds it.
    bool SameResource(const CResourceName &other) const { return Identity() == other.Identity(); }
    // A text that two names share exactly when they reach the same resource.
    std::string Identity() const;

private:
    CResourceName() = default;
    bool ParseFields(std::string_view fields);
    bool ParseGpib(std::string_view fields);
    bool ParseVxi(std::string_view fields, bool overGpib);
    bool ParseTcpip(std::string_view fields);

    ViUInt16 m_type = 0;
    ViUInt16 m_board = 0;
    std::string m_class;
    int m_primary = kNone;
    int m_secondary = kNone;
    int m_logicalAddress = kNone;
    std::string m_host;
    std::string m_device;
    int m_port = kNone;
};

} // namespace simvisa

#endif

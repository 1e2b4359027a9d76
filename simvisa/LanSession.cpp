/*
 * Keeps the attributes that a LAN session holds itself and answers attribute calls from them. A
 * read takes its value from a constant, a stored member or, for the numeric address, port and
 * device name, from the kind of resource. A write checks the value first, hands the two TCP
 * options to the connection, and stores the value last. The code takes no lock of its own, so a
 * caller holds Mutex() around both calls.
 */
#include "simvisa/LanSession.h"

#include <algorithm>
#include <cstring>

namespace simvisa {

namespace {

constexpr std::size_t kTextSize = 256;
constexpr ViVersion kImplementationVersion = 0x00010000;
constexpr ViVersion kVisaVersion = 0x00500800;
constexpr const char *kManufacturerName = "simvisa (simulated VISA)";
constexpr ViUInt8 kMaxTermChar = 0xFF;

// Copies sizeof(T) bytes, so T must be the attribute's own VISA type: a wider one would write past
// the caller's variable.
template <typename T> void StoreNumber(T number, void *out) {
    std::memcpy(out, &number, sizeof number);
}

// No size comes with the buffer, so the caller must provide kTextSize bytes. A text of 300
// characters is cut to 255 plus the closing null.
void StoreText(const std::string &text, void *out) {
    const std::size_t length = std::min(text.size(), kTextSize - 1);
    std::memcpy(out, text.data(), length);
    static_cast<char *>(out)[length] = '\0';
}

} // namespace

CLanSession::CLanSession(ViSession rm, std::string name, ViUInt16 board, std::string host)
    : m_rm(rm), m_name(std::move(name)), m_board(board), m_host(std::move(host)) {}

// Adds the margin without wrapping round: 2000 becomes 3000, while a time-out less than 1000 ms
// below VI_TMO_INFINITE, or that value itself, becomes an endless wait instead of a very short
// one.
std::uint32_t CLanSession::ReplyWait(ViUInt32 timeout) {
    return timeout >= VI_TMO_INFINITE - kReplyMarginMs ? VI_TMO_INFINITE : timeout + kReplyMarginMs;
}

// The helpers fill the caller's variable and the trace text together. A refused attribute leaves
// both untouched, which lets the caller of this method see that there is no value to trace.
ViStatus CLanSession::GetAttribute(ViAttr attribute, void *value, std::string &traceValue) const {
    const auto text = [&](const std::string &v) {
        StoreText(v, value);
        traceValue = "\"" + v + "\"";
        return VI_SUCCESS;
    };
    const auto number = [&](auto v) {
        StoreNumber(v, value);
        traceValue = std::to_string(v);
        return VI_SUCCESS;
    };
    const auto boolean = [&](bool v) {
        return number(static_cast<ViBoolean>(v ? VI_TRUE : VI_FALSE));
    };
    switch (attribute) {
    case VI_ATTR_RSRC_CLASS:
        return text(Port() >= 0 ? "SOCKET" : "INSTR");
    case VI_ATTR_RSRC_NAME:
        return text(m_name);
    case VI_ATTR_RSRC_IMPL_VERSION:
        return number(static_cast<ViUInt32>(kImplementationVersion));
    case VI_ATTR_RSRC_SPEC_VERSION:
        return number(static_cast<ViUInt32>(kVisaVersion));
    case VI_ATTR_RSRC_MANF_NAME:
        return text(kManufacturerName);
    case VI_ATTR_RSRC_MANF_ID:
        return number(static_cast<ViUInt16>(0));
    case VI_ATTR_INTF_TYPE:
        return number(static_cast<ViUInt16>(VI_INTF_TCPIP));
    case VI_ATTR_INTF_NUM:
        return number(m_board);
    case VI_ATTR_TMO_VALUE:
        return number(m_timeout);
    case VI_ATTR_TERMCHAR:
        return number(m_termChar);
    case VI_ATTR_TERMCHAR_EN:
        return boolean(m_termCharEnabled);
    case VI_ATTR_SEND_END_EN:
        return boolean(m_sendEnd);
    case VI_ATTR_TCPIP_ADDR:
        return text(Address());
    case VI_ATTR_TCPIP_HOSTNAME:
        return text(m_host);
    case VI_ATTR_TCPIP_PORT:
        // Tested before the cast, which would turn a port of -1 into 65535.
        if (Port() < 0)
            return VI_ERROR_NSUP_ATTR;
        return number(static_cast<ViUInt16>(Port()));
    case VI_ATTR_TCPIP_DEVICE_NAME:
        if (Device().empty())
            return VI_ERROR_NSUP_ATTR;
        return text(Device());
    case VI_ATTR_TCPIP_NODELAY:
        return boolean(m_noDelay);
    case VI_ATTR_TCPIP_KEEPALIVE:
        return boolean(m_keepAlive);
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus CLanSession::SetAttribute(ViAttr attribute, ViAttrState value) {
    // Flags take just the two VISA values: 2 is refused, not read as true.
    const bool isBoolean = value == VI_TRUE || value == VI_FALSE;
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        if (value > VI_TMO_INFINITE)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_timeout = static_cast<ViUInt32>(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        // Tested before narrowing, as 0x10A would otherwise be stored as 0x0A.
        if (value > kMaxTermChar)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_termChar = static_cast<ViUInt8>(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        if (!isBoolean)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_termCharEnabled = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_SEND_END_EN:
        if (!isBoolean)
            return VI_ERROR_NSUP_ATTR_STATE;
        m_sendEnd = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_TCPIP_NODELAY:
        if (!isBoolean)
            return VI_ERROR_NSUP_ATTR_STATE;
        // The connection is changed first and the member after it, so that a later read does not
        // report a setting the connection refused.
        if (!SetNoDelay(value == VI_TRUE))
            return VI_ERROR_NSUP_ATTR_STATE;
        m_noDelay = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_TCPIP_KEEPALIVE:
        if (!isBoolean)
            return VI_ERROR_NSUP_ATTR_STATE;
        if (!SetKeepAlive(value == VI_TRUE))
            return VI_ERROR_NSUP_ATTR_STATE;
        m_keepAlive = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_RSRC_CLASS:
    case VI_ATTR_RSRC_NAME:
    case VI_ATTR_INTF_TYPE:
    case VI_ATTR_INTF_NUM:
    case VI_ATTR_TCPIP_ADDR:
    case VI_ATTR_TCPIP_HOSTNAME:
    case VI_ATTR_TCPIP_PORT:
    case VI_ATTR_TCPIP_DEVICE_NAME:
        return VI_ERROR_ATTR_READONLY;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

} // namespace simvisa

/*
 * Answers what the simulator knows about a VISA attribute from one constant table, searched by
 * number or by name. Both searches go through the table in order and return a pointer into it, or
 * null. The table lives as long as the program, so callers may keep the pointer and must not free
 * it.
 */
#include "simvisa/Attribute.h"

#include "simvisa/TextUtil.h"

#include <algorithm>
#include <array>

namespace simvisa {

namespace {

using EType = CAttribute::EType;

// An attribute without a row here is unknown to both searches. The type given in a row also fixes,
// through Size(), how many bytes a read fills. The array length follows from the rows.
constexpr std::array kAttributes{
    CAttribute(VI_ATTR_RSRC_CLASS, "VI_ATTR_RSRC_CLASS", EType::String, false),
    CAttribute(VI_ATTR_RSRC_NAME, "VI_ATTR_RSRC_NAME", EType::String, false),
    CAttribute(VI_ATTR_RSRC_IMPL_VERSION, "VI_ATTR_RSRC_IMPL_VERSION", EType::UInt32, false),
    CAttribute(VI_ATTR_RSRC_SPEC_VERSION, "VI_ATTR_RSRC_SPEC_VERSION", EType::UInt32, false),
    CAttribute(VI_ATTR_RSRC_MANF_NAME, "VI_ATTR_RSRC_MANF_NAME", EType::String, false),
    CAttribute(VI_ATTR_RSRC_MANF_ID, "VI_ATTR_RSRC_MANF_ID", EType::UInt16, false),
    CAttribute(VI_ATTR_SEND_END_EN, "VI_ATTR_SEND_END_EN", EType::Boolean, true),
    CAttribute(VI_ATTR_TERMCHAR, "VI_ATTR_TERMCHAR", EType::UInt8, true),
    CAttribute(VI_ATTR_TERMCHAR_EN, "VI_ATTR_TERMCHAR_EN", EType::Boolean, true),
    CAttribute(VI_ATTR_TMO_VALUE, "VI_ATTR_TMO_VALUE", EType::UInt32, true),
    CAttribute(VI_ATTR_MANF_NAME, "VI_ATTR_MANF_NAME", EType::String, false),
    CAttribute(VI_ATTR_MODEL_NAME, "VI_ATTR_MODEL_NAME", EType::String, false),
    CAttribute(VI_ATTR_VXI_LA, "VI_ATTR_VXI_LA", EType::Int16, false),
    CAttribute(VI_ATTR_MANF_ID, "VI_ATTR_MANF_ID", EType::UInt16, false),
    CAttribute(VI_ATTR_MODEL_CODE, "VI_ATTR_MODEL_CODE", EType::UInt16, false),
    CAttribute(VI_ATTR_SLOT, "VI_ATTR_SLOT", EType::Int16, false),
    CAttribute(VI_ATTR_INTF_TYPE, "VI_ATTR_INTF_TYPE", EType::UInt16, false),
    CAttribute(VI_ATTR_INTF_NUM, "VI_ATTR_INTF_NUM", EType::UInt16, false),
    CAttribute(VI_ATTR_GPIB_PRIMARY_ADDR, "VI_ATTR_GPIB_PRIMARY_ADDR", EType::UInt16, false),
    CAttribute(VI_ATTR_GPIB_SECONDARY_ADDR, "VI_ATTR_GPIB_SECONDARY_ADDR", EType::UInt16, false),
    CAttribute(VI_ATTR_TCPIP_ADDR, "VI_ATTR_TCPIP_ADDR", EType::String, false),
    CAttribute(VI_ATTR_TCPIP_HOSTNAME, "VI_ATTR_TCPIP_HOSTNAME", EType::String, false),
    CAttribute(VI_ATTR_TCPIP_PORT, "VI_ATTR_TCPIP_PORT", EType::UInt16, false),
    CAttribute(VI_ATTR_TCPIP_DEVICE_NAME, "VI_ATTR_TCPIP_DEVICE_NAME", EType::String, false),
    CAttribute(VI_ATTR_TCPIP_NODELAY, "VI_ATTR_TCPIP_NODELAY", EType::Boolean, true),
    CAttribute(VI_ATTR_TCPIP_KEEPALIVE, "VI_ATTR_TCPIP_KEEPALIVE", EType::Boolean, true),
};

// The names in the table all begin with this prefix; FindByName relies on that when it cuts the
// prefix off by length.
constexpr std::string_view kPrefix = "VI_ATTR_";

} // namespace

// There is no default case, so a compiler can warn when a new type is left out. Strings leave the
// switch and get the fixed buffer size, whatever their text.
std::size_t CAttribute::Size() const {
    switch (m_type) {
    case EType::UInt8:
        return sizeof(ViUInt8);
    case EType::Boolean:
        return sizeof(ViBoolean);
    case EType::UInt16:
        return sizeof(ViUInt16);
    case EType::Int16:
        return sizeof(ViInt16);
    case EType::UInt32:
        return sizeof(ViUInt32);
    case EType::String:
        break;
    }
    return kStringSize;
}

const CAttribute *CAttribute::Find(ViAttr id) {
    const auto found = std::find_if(kAttributes.begin(), kAttributes.end(),
                                    [id](const CAttribute &a) { return a.Id() == id; });
    return found == kAttributes.end() ? nullptr : &*found;
}

const CAttribute *CAttribute::FindByName(std::string_view name) {
    for (const CAttribute &attribute : kAttributes) {
        const std::string_view full = attribute.Name();
        // Compares the whole name, then the part after the eight prefix characters, so "tmo_value"
        // and "vi_attr_tmo_value" both find VI_ATTR_TMO_VALUE.
        if (simvisa::EqualNoCase(name, full) ||
            simvisa::EqualNoCase(name, full.substr(kPrefix.size())))
            return &attribute;
    }
    return nullptr;
}

} // namespace simvisa

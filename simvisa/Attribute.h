// The VISA attributes the simulator knows: id, name, the type a read writes
// and whether a client may set it.
#ifndef SFP_SIMVISA_ATTRIBUTE_H
#define SFP_SIMVISA_ATTRIBUTE_H

#include "visa/visa.h"

#include <cstddef>
#include <string_view>

namespace simvisa {

class CAttribute {
public:
    enum class EType { UInt8, Boolean, UInt16, Int16, UInt32, String };

    // A string attribute is read into a buffer of this size, zero included.
    static constexpr std::size_t kStringSize = 256;

    constexpr CAttribute(ViAttr id, const char *name, EType type, bool writable)
        : m_id(id), m_name(name), m_type(type), m_writable(writable) {}

    ViAttr Id() const { return m_id; }
    const char *Name() const { return m_name; }
    EType Type() const { return m_type; }
    bool Writable() const { return m_writable; }
    // Bytes a read writes: the attribute's own size, a string's buffer size.
    std::size_t Size() const;

    // Null when the simulator does not know the attribute.
    static const CAttribute *Find(ViAttr id);
    // By name, with or without the "VI_ATTR_" prefix, in any case.
    static const CAttribute *FindByName(std::string_view name);

private:
    ViAttr m_id;
    const char *m_name;
    EType m_type;
    bool m_writable;
};

} // namespace simvisa

#endif

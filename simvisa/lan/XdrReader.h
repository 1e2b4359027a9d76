// Reads XDR data (RFC 4506) from a buffer. Every read checks what is left;
// a variable-length item longer than its bound, or than the data left,
// fails the read, and the reader stays failed.
#ifndef SFP_SIMVISA_LAN_XDRREADER_H
#define SFP_SIMVISA_LAN_XDRREADER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace simvisa {

class CXdrReader {
public:
    explicit CXdrReader(std::string_view data) : m_data(data) {}

    bool UInt32(std::uint32_t &value);
    bool Int32(std::int32_t &value);
    bool Bool(bool &value);
    // Opaque data or a string of at most `maxSize` bytes.
    bool Opaque(std::string &bytes, std::size_t maxSize);
    bool Skip(std::size_t count);

    bool Ok() const { return m_ok; }
    std::string_view Rest() const { return m_data.substr(m_pos); }

private:
    bool Fail() { return m_ok = false; }

    std::string_view m_data;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace simvisa

#endif

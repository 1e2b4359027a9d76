// ONC RPC record marking over a byte stream (RFC 5531, section 11): each
// fragment starts with a 4-byte big-endian header, top bit "last fragment",
// low 31 bits its length. Bytes go in as they arrive; whole records come
// out. A record longer than the bound is refused before it is stored.
#ifndef SFP_SIMVISA_LAN_RECORDASSEMBLER_H
#define SFP_SIMVISA_LAN_RECORDASSEMBLER_H

#include <cstddef>
#include <string>
#include <string_view>

namespace simvisa {

class CRecordAssembler {
public:
    enum class EResult { NeedMore, Record, TooLarge };

    explicit CRecordAssembler(std::size_t maxRecordSize) : m_maxRecordSize(maxRecordSize) {}

    void Feed(std::string_view bytes) { m_input.append(bytes); }
    // Takes the next whole record out of what was fed. After TooLarge the
    // stream cannot be trusted any more: the caller drops the connection.
    EResult Next(std::string &record);
    // Bytes fed but not yet part of a record handed out.
    std::size_t Buffered() const { return m_input.size() - m_pos; }

    // One record as a single last fragment.
    static std::string Frame(std::string_view record);

private:
    std::size_t m_maxRecordSize;
    std::string m_input;
    std::size_t m_pos = 0; // start of the fragment header not yet taken
    std::string m_partial; // fragments of the record so far
};

} // namespace simvisa

#endif

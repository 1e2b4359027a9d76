// A VISA library at the mercy of the fuzzer: every status it returns, every count it
// reports and every answer byte comes from a script of bytes that the fuzz target hands it
// (hostile_visa_script), read in order. A call past the script's end succeeds with nothing.
#include "visa/visa.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const std::uint8_t *g_script = nullptr;
std::size_t g_left = 0;

std::uint8_t Take() {
    if (g_left == 0)
        return 0;
    --g_left;
    return *g_script++;
}

// Mostly success; now and then each status a real VISA gives, and some it should not.
ViStatus Status() {
    constexpr std::array kStatuses = {VI_SUCCESS_MAX_CNT,
                                      VI_SUCCESS_TERM_CHAR,
                                      VI_WARN_UNKNOWN_STATUS,
                                      VI_ERROR_TMO,
                                      VI_ERROR_IO,
                                      VI_ERROR_INV_OBJECT,
                                      VI_ERROR_RSRC_NFOUND,
                                      VI_ERROR_CONN_LOST,
                                      VI_ERROR_SYSTEM_ERROR,
                                      static_cast<ViStatus>(0x7FFFFFFF),
                                      static_cast<ViStatus>(0x80000000u)};
    const std::uint8_t choice = Take();
    return choice < 0xC0 ? VI_SUCCESS : kStatuses[choice % kStatuses.size()];
}

// A count as the library reports it: usually the true one, sometimes a lie.
ViUInt32 ReportedCount(ViUInt32 trueCount) {
    switch (Take() % 8) {
    case 6:
        return 0;
    case 7:
        return trueCount + 1 + Take();
    default:
        return trueCount;
    }
}

} // namespace

extern "C" {

void hostile_visa_script(const std::uint8_t *script, std::size_t size) {
    g_script = script;
    g_left = size;
}

// The next byte of the script, for the fuzz target's own choices.
std::uint8_t hostile_visa_take() {
    return Take();
}

ViStatus viOpenDefaultRM(ViSession *rm) {
    *rm = 1;
    return Status();
}

ViStatus viOpen(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViSession *vi) {
    const ViStatus status = Status();
    *vi = status < 0 ? VI_NULL : 2 + Take() % 3;
    return status;
}

ViStatus viClose(ViObject) {
    return Status();
}

ViStatus viSetAttribute(ViObject, ViAttr, ViAttrState) {
    return Status();
}

ViStatus viWrite(ViSession, ViConstBuf, ViUInt32 count, ViUInt32 *written) {
    const ViStatus status = Status();
    *written = ReportedCount(count);
    return status;
}

// An answer of a length from the script (up to 511 bytes, never more than asked), its
// bytes from the script.
ViStatus viRead(ViSession, ViBuf buffer, ViUInt32 count, ViUInt32 *read) {
    const ViStatus status = Status();
    const std::size_t wanted = Take() | (Take() & 1u) << 8;
    const std::size_t length = std::min<std::size_t>({wanted, count, g_left});
    std::memcpy(buffer, g_script, length);
    g_script += length;
    g_left -= length;
    *read = ReportedCount(static_cast<ViUInt32>(length));
    return status;
}

ViStatus viClear(ViSession) {
    return Status();
}

ViStatus viReadSTB(ViSession, ViUInt16 *statusByte) {
    const ViStatus status = Status();
    *statusByte = Take();
    return status;
}

// A description filling the buffer from the script, a NUL not promised.
ViStatus viStatusDesc(ViObject, ViStatus, ViChar description[]) {
    const ViStatus status = Status();
    const std::size_t length = std::min<std::size_t>(Take() + 1u, 256);
    for (std::size_t at = 0; at < length; ++at)
        description[at] = static_cast<ViChar>(Take());
    return status;
}
}

/*
 * Decides which statuses let results reach the caller and copies texts into fixed-size buffers.
 */
#include "driver/Outputs.h"

#include "driver/kvq7315s.h"

#include <algorithm>
#include <cstring>

namespace kvq7315s {

bool WritesOutputs(ViStatus status) {
    return status >= 0 || status == KVQ7315S_INSTR_ERROR_DETECTED;
}

void CopyText(std::string_view text, ViChar *out) {
    const std::size_t nul = text.find('\0');
    // A 300-byte text without a NUL gives 255 bytes, and out[255] takes the terminator.
    const std::size_t length = std::min<std::size_t>(
        nul == std::string_view::npos ? text.size() : nul, KVQ7315S_TEXT_LEN - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace kvq7315s

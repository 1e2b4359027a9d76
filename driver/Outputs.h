// The outputs of the entry points: cleared before anything else, written only with a status
// that lets the caller use them, texts bounded to their buffers.
#ifndef SFP_DRIVER_OUTPUTS_H
#define SFP_DRIVER_OUTPUTS_H

#include "visa/visa.h"

#include <string_view>

namespace kvq7315s {

// Sets each output given to 0 (a text to "").
template <typename... Outputs> void ClearOutputs(Outputs *...outputs) {
    ((outputs != nullptr ? void(*outputs = Outputs{}) : void()), ...);
}

// Whether a call writes its outputs with this status: on a success, or on the instrument's
// queued error, which leaves the answer itself good. Any other failure leaves them cleared.
bool WritesOutputs(ViStatus status);

// Copies text into a KVQ7315S_TEXT_LEN buffer: cut to fit, ending at a NUL inside.
void CopyText(std::string_view text, ViChar *out);

} // namespace kvq7315s

#endif

// The driver's own texts for the statuses it returns: its own, the instrument-driver
// conventions' and VISA's (used when VISA cannot describe a status itself).
#ifndef SFP_DRIVER_STATUSTEXT_H
#define SFP_DRIVER_STATUSTEXT_H

#include "visa/visa.h"

#include <optional>
#include <string_view>

namespace kvq7315s {

// The driver's text for status, or nothing when it has none.
std::optional<std::string_view> StatusText(ViStatus status);

// True for statuses of the driver itself (VI_ERROR_PARAMETERn, 0xBFFC....), whose texts VISA
// does not know.
bool IsDriverStatus(ViStatus status);

} // namespace kvq7315s

#endif

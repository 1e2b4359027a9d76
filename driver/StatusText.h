// The driver's own texts for the statuses it returns: its own, the instrument-driver
// conventions' and VISA's (used when VISA cannot describe a status itself).
#ifndef SFP_DRIVER_STATUSTEXT_H
#define SFP_DRIVER_STATUSTEXT_H

#include "visa/visa.h"

#include <optional>
#include <string_view>

class CStatusText {
public:
    static std::optional<std::string_view> Find(ViStatus status);
    // True for statuses of the driver itself (VI_ERROR_PARAMETERn, 0xBFFC....), whose texts
    // VISA does not know.
    static bool IsDriverStatus(ViStatus status);
};

#endif

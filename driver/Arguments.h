// The arguments the entry points accept, and the status refusing one that is not.
#ifndef SFP_DRIVER_ARGUMENTS_H
#define SFP_DRIVER_ARGUMENTS_H

#include "visa/visa.h"

#include <initializer_list>

namespace kvq7315s {

bool IsBoolean(ViBoolean value);
bool IsCard(ViInt16 card);               // 1..99
bool IsWiringFunction(ViInt16 function); // 0..4
bool IsRelay(ViInt32 relay);             // card x 10000 + channel, cards 1..99

// VI_SUCCESS when each argument after the first is acceptable, else VI_ERROR_PARAMETERn for
// the first that is not (n its position; the first is the session or the resource name).
ViStatus CheckArguments(std::initializer_list<bool> acceptable);

} // namespace kvq7315s

#endif

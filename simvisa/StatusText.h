// The texts viStatusDesc gives for the statuses this project knows.
#ifndef SFP_SIMVISA_STATUSTEXT_H
#define SFP_SIMVISA_STATUSTEXT_H

#include "visa/visa.h"

namespace simvisa {

// Null for a status without a text.
const char *StatusText(ViStatus status);

} // namespace simvisa

#endif

// The texts viStatusDesc gives for the statuses this project knows.
#ifndef SFP_SIMVISA_STATUSTEXT_H
#define SFP_SIMVISA_STATUSTEXT_H

#include "visa/visa.h"

class CStatusText {
public:
    // Null for a status without a text.
    static const char *Find(ViStatus status);
};

#endif

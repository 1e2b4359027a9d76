// The one simulator of the process behind libsimvisa.so's C functions.
#ifndef SFP_SIMVISA_LIBRARY_H
#define SFP_SIMVISA_LIBRARY_H

#include "simvisa/SimVisa.h"
#include "visa/visa.h"

namespace simvisa {

// Made at the first call. It goes when the library is unloaded or the
// process ends; null for a call that comes later (from another library's
// clean-up).
CSimVisa *LibraryVisa();

// fn(visa) on the library's simulator; VI_ERROR_SYSTEM_ERROR once it is gone.
template <typename Fn> ViStatus CallVisa(Fn fn) {
    CSimVisa *visa = LibraryVisa();
    return visa != nullptr ? fn(*visa) : VI_ERROR_SYSTEM_ERROR;
}

} // namespace simvisa

#endif

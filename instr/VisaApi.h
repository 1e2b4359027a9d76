// The VISA functions connection calls, looked up by name in the loaded VISA
// library. A table exists only when every function was found.
#ifndef SFP_INSTR_VISAAPI_H
#define SFP_INSTR_VISAAPI_H

#include "visa/visa.h"

#include <optional>
#include <string>
#include <vector>

class CSharedLibrary;

namespace sfp {

class CVisaApi {
public:
    // Every function connection calls, or nothing when one of them is missing (its name
    // then in *missing, when given).
    static std::optional<CVisaApi> Lookup(const CSharedLibrary &library,
                                          std::string *missing = nullptr);

    // The names of the resources matching expression, in the order VISA reports them
    // (each bounded to 255 characters); the status of the search.
    ViStatus FindResources(ViSession manager, const char *expression,
                           std::vector<std::string> &names) const;

    ViOpenDefaultRMFn openDefaultRM = nullptr;
    ViFindRsrcFn findRsrc = nullptr;
    ViFindNextFn findNext = nullptr;
    ViOpenFn open = nullptr;
    ViGetAttributeFn getAttribute = nullptr;
    ViWriteFn write = nullptr;
    ViReadFn read = nullptr;
    ViCloseFn close = nullptr;

private:
    CVisaApi() = default;
};

} // namespace sfp

#endif

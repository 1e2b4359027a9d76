#include "instr/DriverApi.h"

#include "visa/SharedLibrary.h"

namespace sfp {

std::optional<CDriverApi> CDriverApi::Lookup(const CSharedLibrary &library) {
    CDriverApi api;
    const bool complete = library.Resolve("kvq7315s_init", api.init) &&
                          library.Resolve("kvq7315s_timeOut", api.timeOut) &&
                          library.Resolve("kvq7315s_errorQueryDetect", api.errorQueryDetect) &&
                          library.Resolve("kvq7315s_self_test", api.selfTest) &&
                          library.Resolve("kvq7315s_opc_Q", api.opcQuery) &&
                          library.Resolve("kvq7315s_dcl", api.deviceClear) &&
                          library.Resolve("kvq7315s_close", api.close) &&
                          library.Resolve("kvq7315s_readStatusByte_Q", api.readStatusByte) &&
                          library.Resolve("kvq7315s_error_query", api.errorQuery) &&
                          library.Resolve("kvq7315s_revision_query", api.revisionQuery) &&
                          library.Resolve("kvq7315s_routClos", api.routClose) &&
                          library.Resolve("kvq7315s_routOpen", api.routOpen) &&
                          library.Resolve("kvq7315s_routOpenList", api.routOpenList) &&
                          library.Resolve("kvq7315s_routClosList_Q", api.closedListQuery) &&
                          library.Resolve("kvq7315s_systCtyp_Q", api.cardTypeQuery) &&
                          library.Resolve("kvq7315s_routFunc", api.routFunc) &&
                          library.Resolve("kvq7315s_routFunc_Q", api.routFuncQuery);
    if (!complete)
        return std::nullopt;
    return api;
}

} // namespace sfp

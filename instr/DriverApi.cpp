/*
 * Fills a table of driver entry points by name through one chained lookup, and hands the table out
 * only when the lookup is complete. Otherwise the caller gets nothing and can learn what was
 * missing.
 */
#include "instr/DriverApi.h"

#include "visa/FunctionLookup.h"

namespace sfp {

std::optional<CDriverApi> CDriverApi::Lookup(const CSharedLibrary &library, std::string *missing) {
    CDriverApi api;
    CFunctionLookup lookup(library);
    // Each name is paired with the member that receives its address, so a new entry point needs
    // both a member and a line here.
    lookup.Need("kvq7315s_init", api.init)
        .Need("kvq7315s_timeOut", api.timeOut)
        .Need("kvq7315s_errorQueryDetect", api.errorQueryDetect)
        .Need("kvq7315s_self_test", api.selfTest)
        .Need("kvq7315s_opc_Q", api.opcQuery)
        .Need("kvq7315s_dcl", api.deviceClear)
        .Need("kvq7315s_close", api.close)
        .Need("kvq7315s_readStatusByte_Q", api.readStatusByte)
        .Need("kvq7315s_error_query", api.errorQuery)
        .Need("kvq7315s_revision_query", api.revisionQuery)
        .Need("kvq7315s_routClos", api.routClose)
        .Need("kvq7315s_routOpen", api.routOpen)
        .Need("kvq7315s_routOpenList", api.routOpenList)
        .Need("kvq7315s_routClosList_Q", api.closedListQuery)
        .Need("kvq7315s_systCtyp_Q", api.cardTypeQuery)
        .Need("kvq7315s_routFunc", api.routFunc)
        .Need("kvq7315s_routFunc_Q", api.routFuncQuery);
    if (lookup.Complete())
        return api;
    // The name is optional for the caller, so a null pointer is skipped.
    if (missing != nullptr)
        *missing = lookup.Missing();
    return std::nullopt;
}

} // namespace sfp

/*
 * Builds a table of VISA function pointers from a loaded library and runs resource searches
 * through it.
 */
#include "instr/VisaApi.h"

#include "visa/FunctionLookup.h"

#include <array>

namespace sfp {

std::optional<CVisaApi> CVisaApi::Lookup(const CSharedLibrary &library, std::string *missing) {
    CVisaApi api;
    CFunctionLookup lookup(library);
    lookup.Need("viOpenDefaultRM", api.openDefaultRM)
        .Need("viFindRsrc", api.findRsrc)
        .Need("viFindNext", api.findNext)
        .Need("viOpen", api.open)
        .Need("viGetAttribute", api.getAttribute)
        .Need("viWrite", api.write)
        .Need("viRead", api.read)
        .Need("viClose", api.close);
    if (lookup.Complete())
        return api;
    if (missing != nullptr)
        *missing = lookup.Missing();
    return std::nullopt;
}

ViStatus CVisaApi::FindResources(ViSession manager, const char *expression,
                                 std::vector<std::string> &names) const {
    names.clear();
    std::array<ViChar, VI_FIND_BUFLEN> name{};
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    const ViStatus status = findRsrc(manager, expression, &list, &count, name.data());
    // After a failed search names stays empty and there is no list to walk.
    if (status < 0)
        return status;
    // findRsrc has already put the first name in the buffer, so a count of 3 takes only two
    // findNext calls.
    for (ViUInt32 i = 0; i < count; ++i) {
        if (i > 0 && findNext(list, name.data()) < 0)
            break; // the list ended early: take what it reported
        name.back() = '\0';
        names.emplace_back(name.data());
    }
    // The find list is a VISA object of its own, closed here also after an early end.
    if (list != VI_NULL)
        close(list);
    // This is the status of findRsrc: a list that ended early still reports success, with fewer
    // names.
    return status;
}

} // namespace sfp

#include "instr/VisaApi.h"

#include "visa/SharedLibrary.h"

#include <array>

namespace sfp {

std::optional<CVisaApi> CVisaApi::Lookup(const CSharedLibrary &library) {
    CVisaApi api;
    const bool complete =
        library.Resolve("viOpenDefaultRM", api.openDefaultRM) &&
        library.Resolve("viFindRsrc", api.findRsrc) &&
        library.Resolve("viFindNext", api.findNext) && library.Resolve("viOpen", api.open) &&
        library.Resolve("viGetAttribute", api.getAttribute) &&
        library.Resolve("viWrite", api.write) && library.Resolve("viRead", api.read) &&
        library.Resolve("viClose", api.close);
    if (!complete)
        return std::nullopt;
    return api;
}

ViStatus CVisaApi::FindResources(ViSession manager, const char *expression,
                                 std::vector<std::string> &names) const {
    names.clear();
    std::array<ViChar, VI_FIND_BUFLEN> name{};
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    const ViStatus status = findRsrc(manager, expression, &list, &count, name.data());
    if (status < 0)
        return status;
    for (ViUInt32 i = 0; i < count; ++i) {
        if (i > 0 && findNext(list, name.data()) < 0)
            break; // the list ended early: take what it reported
        name.back() = '\0';
        names.emplace_back(name.data());
    }
    if (list != VI_NULL)
        close(list);
    return status;
}

} // namespace sfp

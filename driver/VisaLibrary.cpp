#include "driver/VisaLibrary.h"

#include "driver/kvq7315s.h"

#include <utility>

namespace kvq7315s {

const char *CVisaLibrary::ResolveAll(const CSharedLibrary &library, Functions &fn) {
    if (!library.Resolve("viOpenDefaultRM", fn.openDefaultRM))
        return "viOpenDefaultRM";
    if (!library.Resolve("viOpen", fn.open))
        return "viOpen";
    if (!library.Resolve("viClose", fn.close))
        return "viClose";
    if (!library.Resolve("viSetAttribute", fn.setAttribute))
        return "viSetAttribute";
    if (!library.Resolve("viWrite", fn.write))
        return "viWrite";
    if (!library.Resolve("viRead", fn.read))
        return "viRead";
    if (!library.Resolve("viClear", fn.clear))
        return "viClear";
    if (!library.Resolve("viReadSTB", fn.readSTB))
        return "viReadSTB";
    library.Resolve("viStatusDesc", fn.statusDesc); // optional: the driver has its own texts
    return nullptr;
}

ViStatus CVisaLibrary::Load() {
    if (IsLoaded())
        return VI_SUCCESS;
    CSharedLibrary library;
    if (!library.Load(kFileName, kOverrideVariable)) {
        m_error = library.ErrorText();
        return KVQ7315S_ERROR_NO_VISA;
    }
    Functions fn;
    if (const char *missing = ResolveAll(library, fn)) {
        m_error = library.Path() + " has no function " + missing;
        return KVQ7315S_ERROR_VISA_INCOMPLETE;
    }
    m_library = std::move(library);
    m_fn = fn;
    m_error.clear();
    return VI_SUCCESS;
}

} // namespace kvq7315s

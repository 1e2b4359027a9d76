/*
 * Loads the VISA library and fills the table of function pointers the driver calls through. Load
 * works on local objects and stores them in the members only when both the library and its
 * required functions are there.
 */
#include "driver/VisaLibrary.h"

#include "driver/kvq7315s.h"
#include "visa/FunctionLookup.h"

#include <utility>

namespace kvq7315s {

const char *CVisaLibrary::ResolveAll(const CSharedLibrary &library, Functions &fn) {
    CFunctionLookup lookup(library);
    lookup.Need("viOpenDefaultRM", fn.openDefaultRM)
        .Need("viOpen", fn.open)
        .Need("viClose", fn.close)
        .Need("viSetAttribute", fn.setAttribute)
        .Need("viWrite", fn.write)
        .Need("viRead", fn.read)
        .Need("viClear", fn.clear)
        .Need("viReadSTB", fn.readSTB);
    library.Resolve("viStatusDesc", fn.statusDesc); // optional: the driver has its own texts
    // Null when the required functions were all found, else the name that goes into the error
    // text; statusDesc has no part in it.
    return lookup.Missing();
}

ViStatus CVisaLibrary::Load() {
    if (IsLoaded())
        return VI_SUCCESS;
    // After a failure m_library stays unloaded, so a later call tries again.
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

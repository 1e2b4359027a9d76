// The VISA library the driver talks through, looked for as the program looks for it, so
// that both share one VISA: SFP_VISA_LIBRARY (an absolute path) when set, else libvisa.so.
#ifndef SFP_DRIVER_VISALIBRARY_H
#define SFP_DRIVER_VISALIBRARY_H

#include "visa/SharedLibrary.h"
#include "visa/visa.h"

#include <string>

namespace kvq7315s {

class CVisaLibrary {
public:
    static constexpr const char *kFileName = "libvisa.so";
    static constexpr const char *kOverrideVariable = "SFP_VISA_LIBRARY";

    // Every VISA function the driver calls; all but statusDesc are required.
    struct Functions {
        ViOpenDefaultRMFn openDefaultRM = nullptr;
        ViOpenFn open = nullptr;
        ViCloseFn close = nullptr;
        ViSetAttributeFn setAttribute = nullptr;
        ViWriteFn write = nullptr;
        ViReadFn read = nullptr;
        ViClearFn clear = nullptr;
        ViReadSTBFn readSTB = nullptr;
        ViStatusDescFn statusDesc = nullptr;
    };

    // Loads the library and looks up its functions, unless an earlier call did. A library
    // that lacks a required function is unloaded again. Returns VI_SUCCESS,
    // KVQ7315S_ERROR_NO_VISA or KVQ7315S_ERROR_VISA_INCOMPLETE; LoadError() says why.
    // Not thread-safe: the caller serialises.
    ViStatus Load();

    bool IsLoaded() const { return m_library.IsLoaded(); }
    const Functions &Fn() const { return m_fn; }
    const std::string &LoadError() const { return m_error; }

private:
    static const char *ResolveAll(const CSharedLibrary &library, Functions &fn);

    CSharedLibrary m_library;
    Functions m_fn;
    std::string m_error;
};

} // namespace kvq7315s

#endif

// Makes a simulated VISA library still loaded in this process forget its
// bench and close everything, so that the next case reads its own bench.
#ifndef SFP_TESTS_SUPPORT_SIMVISARESET_H
#define SFP_TESTS_SUPPORT_SIMVISARESET_H

#include <dlfcn.h>

namespace sfp {

inline void ResetSimulatedVisa(const char *library) {
    void *simulator = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (simulator == nullptr)
        return;
    using ResetFn = void (*)();
    if (auto reset = reinterpret_cast<ResetFn>(dlsym(simulator, "simvisa_reset")))
        reset();
    dlclose(simulator);
}

} // namespace sfp

#endif

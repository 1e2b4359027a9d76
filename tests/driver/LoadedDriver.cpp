/*
 * Loads the driver library once per process and hands out its entry points as function pointers,
 * so that tests call it through its exported names. The first call of Get does the loading and
 * looks up every name; later calls return the same object, or null with the same error text. The
 * pointers may be used only after Get has returned non-null. Message and StatusName turn a status
 * into text for test output.
 */
#include "tests/driver/LoadedDriver.h"

#include "visa/FunctionLookup.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr const char *kDriverFile = "libkvq7315s_32.so";
constexpr const char *kDriverOverride = "SFP_DRIVER_LIBRARY";
} // namespace

const CLoadedDriver *CLoadedDriver::Get(std::string &error) {
    // Never unloaded, as the program keeps it: the driver keeps its state (and VISA) for
    // as long as it is loaded.
    static CLoadedDriver *const api = new CLoadedDriver;
    static std::string loadError;
    // Function-local statics are initialised once, in this order, even when several threads call.
    // A failed load is therefore remembered and not tried again.
    static const bool loaded = api->Load(loadError);
    error = loadError;
    return loaded ? api : nullptr;
}

bool CLoadedDriver::Load(std::string &error) {
    // Set before the load, which is given the variable's name; the final 1 replaces a value that
    // is already there.
    setenv(kDriverOverride, SFP_BIN_DIR "/libkvq7315s_32.so", 1);
    if (!m_library.Load(kDriverFile, kDriverOverride)) {
        error = m_library.ErrorText();
        return false;
    }
    CFunctionLookup lookup(m_library);
    lookup.Need("kvq7315s_init", init)
        .Need("kvq7315s_close", close)
        .Need("kvq7315s_reset", reset)
        .Need("kvq7315s_timeOut", timeOut)
        .Need("kvq7315s_errorQueryDetect", errorQueryDetect)
        .Need("kvq7315s_routFunc", routFunc)
        .Need("kvq7315s_routFunc_Q", routFunc_Q)
        .Need("kvq7315s_routClos", routClos)
        .Need("kvq7315s_routOpen", routOpen)
        .Need("kvq7315s_routOpenList", routOpenList)
        .Need("kvq7315s_routClosList_Q", routClosList_Q)
        .Need("kvq7315s_systCtyp_Q", systCtyp_Q)
        .Need("kvq7315s_error_query", error_query)
        .Need("kvq7315s_self_test", self_test)
        .Need("kvq7315s_readStatusByte_Q", readStatusByte_Q)
        .Need("kvq7315s_opc_Q", opc_Q)
        .Need("kvq7315s_revision_query", revision_query)
        .Need("kvq7315s_dcl", dcl)
        .Need("kvq7315s_error_message", error_message);
    if (!lookup.Complete())
        error = std::string("the driver exports no ") + lookup.Missing();
    // Success is judged by the text alone, so error must be empty on entry, as loadError is.
    return error.empty();
}

std::string CLoadedDriver::Message(ViStatus status) const {
    // The returned status is not looked at; the zeroed buffer yields an empty string if nothing is
    // written.
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    error_message(VI_NULL, status, text.data());
    return text.data();
}

std::string StatusName(ViStatus status) {
    // "0x", eight digits and the terminator take 11 of the 16 characters.
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%08X", static_cast<unsigned>(status));
    return text.data();
}

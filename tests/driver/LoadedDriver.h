// The driver's entry points as the program reaches them: libkvq7315s_32.so loaded at run
// time from the build's bin folder (through SFP_DRIVER_LIBRARY), every function looked up.
#ifndef SFP_TESTS_DRIVER_LOADEDDRIVER_H
#define SFP_TESTS_DRIVER_LOADEDDRIVER_H

#include "driver/kvq7315s.h"
#include "visa/SharedLibrary.h"

#include <string>

class CLoadedDriver {
public:
    // Loads the driver once per process; null (and the reason) when it or an entry point
    // is missing.
    static const CLoadedDriver *Get(std::string &error);

    Kvq7315sInitFn init = nullptr;
    Kvq7315sSessionFn close = nullptr;
    Kvq7315sSessionFn reset = nullptr;
    Kvq7315sTimeOutFn timeOut = nullptr;
    Kvq7315sErrorQueryDetectFn errorQueryDetect = nullptr;
    Kvq7315sRoutFuncFn routFunc = nullptr;
    Kvq7315sRoutFuncQFn routFunc_Q = nullptr;
    Kvq7315sChannelFn routClos = nullptr;
    Kvq7315sChannelFn routOpen = nullptr;
    Kvq7315sListFn routOpenList = nullptr;
    Kvq7315sListQueryFn routClosList_Q = nullptr;
    Kvq7315sCardTextFn systCtyp_Q = nullptr;
    Kvq7315sErrorQueryFn error_query = nullptr;
    Kvq7315sSelfTestFn self_test = nullptr;
    Kvq7315sShortQueryFn readStatusByte_Q = nullptr;
    Kvq7315sShortQueryFn opc_Q = nullptr;
    Kvq7315sRevisionFn revision_query = nullptr;
    Kvq7315sSessionFn dcl = nullptr;
    Kvq7315sErrorMessageFn error_message = nullptr;

    const CSharedLibrary &Library() const { return m_library; }

    // The driver's text for a status, for test messages.
    std::string Message(ViStatus status) const;

private:
    bool Load(std::string &error);

    CSharedLibrary m_library;
};

// A status as the hexadecimal number VISA documents use.
std::string StatusName(ViStatus status);

#endif

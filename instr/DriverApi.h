// The entry points of the switchbox's instrument driver library, looked up by
// name. A table exists only when every entry point was found, so no holder of
// one can call through a missing function.
#ifndef SFP_INSTR_DRIVERAPI_H
#define SFP_INSTR_DRIVERAPI_H

#include "driver/kvq7315s.h"

#include <optional>
#include <string>

class CSharedLibrary;

namespace sfp {

class CDriverApi {
public:
    // Every entry point of library, or nothing when one of them is missing (its name then
    // in *missing, when given).
    static std::optional<CDriverApi> Lookup(const CSharedLibrary &library,
                                            std::string *missing = nullptr);

    // Opening the session.
    Kvq7315sInitFn init = nullptr;
    Kvq7315sTimeOutFn timeOut = nullptr;
    Kvq7315sErrorQueryDetectFn errorQueryDetect = nullptr;

    // The operations of the driver-backed instrument.
    Kvq7315sSelfTestFn selfTest = nullptr;
    Kvq7315sShortQueryFn opcQuery = nullptr;
    Kvq7315sSessionFn deviceClear = nullptr;
    Kvq7315sSessionFn close = nullptr;
    Kvq7315sShortQueryFn readStatusByte = nullptr;
    Kvq7315sErrorQueryFn errorQuery = nullptr;
    Kvq7315sRevisionFn revisionQuery = nullptr;
    Kvq7315sChannelFn routClose = nullptr;
    Kvq7315sChannelFn routOpen = nullptr;
    Kvq7315sListFn routOpenList = nullptr;
    Kvq7315sListQueryFn closedListQuery = nullptr;
    Kvq7315sCardTextFn cardTypeQuery = nullptr;
    Kvq7315sRoutFuncFn routFunc = nullptr;
    Kvq7315sRoutFuncQFn routFuncQuery = nullptr;

private:
    CDriverApi() = default;
};

} // namespace sfp

#endif

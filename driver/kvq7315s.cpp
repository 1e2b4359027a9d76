// The driver's C entry points: the only symbols the library exports (see kvq7315s.map).
// No C++ exception crosses them.
#pragma GCC visibility push(default)
#include "driver/kvq7315s.h"
#pragma GCC visibility pop

#include "driver/Driver.h"

#include <new>

namespace {

template <typename Call> ViStatus Guarded(Call &&call) noexcept {
    try {
        return call(CDriver::Instance());
    } catch (const std::bad_alloc &) {
        return VI_ERROR_ALLOC;
    } catch (...) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

} // namespace

ViStatus kvq7315s_init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean reset,
                       ViSession *vi) {
    return Guarded([&](CDriver &d) { return d.Init(resourceName, idQuery, reset, vi); });
}

ViStatus kvq7315s_close(ViSession vi) {
    return Guarded([&](CDriver &d) { return d.Close(vi); });
}

ViStatus kvq7315s_reset(ViSession vi) {
    return Guarded([&](CDriver &d) { return d.Reset(vi); });
}

ViStatus kvq7315s_timeOut(ViSession vi, ViInt32 milliseconds) {
    return Guarded([&](CDriver &d) { return d.TimeOut(vi, milliseconds); });
}

ViStatus kvq7315s_errorQueryDetect(ViSession vi, ViBoolean on) {
    return Guarded([&](CDriver &d) { return d.ErrorQueryDetect(vi, on); });
}

ViStatus kvq7315s_routFunc(ViSession vi, ViInt16 card, ViInt16 function) {
    return Guarded([&](CDriver &d) { return d.RoutFunc(vi, card, function); });
}

ViStatus kvq7315s_routFunc_Q(ViSession vi, ViInt16 card, ViInt16 *function) {
    return Guarded([&](CDriver &d) { return d.RoutFuncQuery(vi, card, function); });
}

ViStatus kvq7315s_routClos(ViSession vi, ViInt32 channel) {
    return Guarded([&](CDriver &d) { return d.RoutClose(vi, channel); });
}

ViStatus kvq7315s_routOpen(ViSession vi, ViInt32 channel) {
    return Guarded([&](CDriver &d) { return d.RoutOpen(vi, channel); });
}

ViStatus kvq7315s_routOpenList(ViSession vi, ViConstString channelList) {
    return Guarded([&](CDriver &d) { return d.RoutOpenList(vi, channelList); });
}

ViStatus kvq7315s_routClosList_Q(ViSession vi, ViConstString channelList, ViChar closed[]) {
    return Guarded([&](CDriver &d) { return d.RoutClosedListQuery(vi, channelList, closed); });
}

ViStatus kvq7315s_systCtyp_Q(ViSession vi, ViInt16 card, ViChar cardType[]) {
    return Guarded([&](CDriver &d) { return d.CardTypeQuery(vi, card, cardType); });
}

ViStatus kvq7315s_error_query(ViSession vi, ViInt32 *code, ViChar message[]) {
    return Guarded([&](CDriver &d) { return d.ErrorQuery(vi, code, message); });
}

ViStatus kvq7315s_self_test(ViSession vi, ViInt16 *result, ViChar message[]) {
    return Guarded([&](CDriver &d) { return d.SelfTest(vi, result, message); });
}

ViStatus kvq7315s_readStatusByte_Q(ViSession vi, ViInt16 *statusByte) {
    return Guarded([&](CDriver &d) { return d.ReadStatusByte(vi, statusByte); });
}

ViStatus kvq7315s_opc_Q(ViSession vi, ViInt16 *complete) {
    return Guarded([&](CDriver &d) { return d.OpcQuery(vi, complete); });
}

ViStatus kvq7315s_revision_query(ViSession vi, ViChar driverRev[], ViChar instrRev[]) {
    return Guarded([&](CDriver &d) { return d.RevisionQuery(vi, driverRev, instrRev); });
}

ViStatus kvq7315s_dcl(ViSession vi) {
    return Guarded([&](CDriver &d) { return d.DeviceClear(vi); });
}

ViStatus kvq7315s_error_message(ViSession vi, ViStatus status, ViChar message[]) {
    return Guarded([&](CDriver &d) { return d.ErrorMessage(vi, status, message); });
}

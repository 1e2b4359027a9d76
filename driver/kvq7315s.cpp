// The driver's C entry points: the only symbols the library exports (see kvq7315s.map).
// No C++ exception crosses them.
#pragma GCC visibility push(default)
#include "driver/kvq7315s.h"
#pragma GCC visibility pop

#include "driver/Driver.h"

#include <new>

namespace {

// Runs one driver call and turns an exception into a status, since C callers cannot handle one.
// Instance() is inside the try, so a failure there is covered too. The guard does not touch the
// outputs: clearing them is left to the driver method, which has to do it before anything that may
// throw. The lambdas can capture by reference because the call is over before Guarded returns.
template <typename Call> ViStatus Guarded(Call &&call) noexcept {
    try {
        return call(kvq7315s::CDriver::Instance());
    } catch (const std::bad_alloc &) {
        return VI_ERROR_ALLOC;
    } catch (...) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

} // namespace

ViStatus kvq7315s_init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean reset,
                       ViSession *vi) {
    return Guarded(
        [&](kvq7315s::CDriver &driver) { return driver.Init(resourceName, idQuery, reset, vi); });
}

// The closed flag is set under the session's exchange lock, so a call that was waiting for that
// lock can tell that the session went away meanwhile.
ViStatus kvq7315s_close(ViSession vi) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.Close(vi); });
}

ViStatus kvq7315s_reset(ViSession vi) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.Reset(vi); });
}

ViStatus kvq7315s_timeOut(ViSession vi, ViInt32 milliseconds) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.TimeOut(vi, milliseconds); });
}

// A CInstrIo keeps the flag it was built with, so a change made here does not reach an exchange
// already under way.
ViStatus kvq7315s_errorQueryDetect(ViSession vi, ViBoolean on) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.ErrorQueryDetect(vi, on); });
}

ViStatus kvq7315s_routFunc(ViSession vi, ViInt16 card, ViInt16 function) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.RoutFunc(vi, card, function); });
}

ViStatus kvq7315s_routFunc_Q(ViSession vi, ViInt16 card, ViInt16 *function) {
    return Guarded(
        [&](kvq7315s::CDriver &driver) { return driver.RoutFuncQuery(vi, card, function); });
}

// The number holds card and channel together: channel 5 of card 1 is 1 x 10000 + 5 = 10005.
ViStatus kvq7315s_routClos(ViSession vi, ViInt32 channel) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.RoutClose(vi, channel); });
}

ViStatus kvq7315s_routOpen(ViSession vi, ViInt32 channel) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.RoutOpen(vi, channel); });
}

ViStatus kvq7315s_routOpenList(ViSession vi, ViConstString channelList) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.RoutOpenList(vi, channelList); });
}

// The buffer size follows the list, not KVQ7315S_TEXT_LEN: three channels can give "1,0,1" and its
// zero, 6 bytes, while 256 channels need 512, twice the size of the other text buffers.
ViStatus kvq7315s_routClosList_Q(ViSession vi, ViConstString channelList, ViChar closed[]) {
    return Guarded([&](kvq7315s::CDriver &driver) {
        return driver.RoutClosedListQuery(vi, channelList, closed);
    });
}

ViStatus kvq7315s_systCtyp_Q(ViSession vi, ViInt16 card, ViChar cardType[]) {
    return Guarded(
        [&](kvq7315s::CDriver &driver) { return driver.CardTypeQuery(vi, card, cardType); });
}

// Left out of the serial poll, so entries still queued do not turn the reading of one error into a
// detected-error status.
ViStatus kvq7315s_error_query(ViSession vi, ViInt32 *code, ViChar message[]) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.ErrorQuery(vi, code, message); });
}

ViStatus kvq7315s_self_test(ViSession vi, ViInt16 *result, ViChar message[]) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.SelfTest(vi, result, message); });
}

ViStatus kvq7315s_readStatusByte_Q(ViSession vi, ViInt16 *statusByte) {
    return Guarded(
        [&](kvq7315s::CDriver &driver) { return driver.ReadStatusByte(vi, statusByte); });
}

ViStatus kvq7315s_opc_Q(ViSession vi, ViInt16 *complete) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.OpcQuery(vi, complete); });
}

ViStatus kvq7315s_revision_query(ViSession vi, ViChar driverRev[], ViChar instrRev[]) {
    return Guarded(
        [&](kvq7315s::CDriver &driver) { return driver.RevisionQuery(vi, driverRev, instrRev); });
}

ViStatus kvq7315s_dcl(ViSession vi) {
    return Guarded([&](kvq7315s::CDriver &driver) { return driver.DeviceClear(vi); });
}

// Works without a session because a failed kvq7315s_init leaves VI_NULL, and its status still has
// to be explained.
ViStatus kvq7315s_error_message(ViSession vi, ViStatus status, ViChar message[]) {
    return Guarded(
        [&](kvq7315s::CDriver &driver) { return driver.ErrorMessage(vi, status, message); });
}

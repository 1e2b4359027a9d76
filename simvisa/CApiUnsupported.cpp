// libsimvisa.so: the VISA functions the simulated instruments have no use for
// (events, asynchronous and register-based I/O, bus control). They are
// exported so that clients which look up every function find them; each
// answers VI_ERROR_NSUP_OPER for a session (VI_ERROR_INV_OBJECT for anything
// else) and clears the outputs a caller would read.
#pragma GCC visibility push(default)
#include "visa/visa.h"
#pragma GCC visibility pop

#include "simvisa/Library.h"

namespace {

// Shared body of the exports below. The fold writes a zero value through each non-null pointer
// before the library is asked, so the outputs are cleared whichever status comes back. Outputs is
// deduced from the pointer, so each write has the width of its target: two bytes for a ViUInt16,
// eight for a ViUInt64. Pass single values only; a buffer pointer would have just its first
// element cleared.
template <typename... Outputs>
ViStatus Unsupported(const char *function, ViObject object, Outputs *...outputs) {
    ((outputs != nullptr ? static_cast<void>(*outputs = Outputs{}) : static_cast<void>(0)), ...);
    // The lambda holds function and object by reference, so it must run before this call returns;
    // a copy kept for later would refer to parameters that are gone.
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.Unsupported(function, object); });
}

} // namespace

extern "C" {

// The event type, mechanism and filter are not looked at, so an unknown event type gets the same
// answer as a valid one.
ViStatus viEnableEvent(ViSession vi, ViEventType, ViUInt16, ViEventFilter) {
    return Unsupported("viEnableEvent", vi);
}

// The timeout is not passed on, so no wait is started with it. Both outputs become 0, and either
// may be null without stopping the other from being cleared.
ViStatus viWaitOnEvent(ViSession vi, ViEventType, ViUInt32, ViEventType *outEventType,
                       ViEvent *outContext) {
    return Unsupported("viWaitOnEvent", vi, outEventType, outContext);
}

// Neither the handler nor its user value is kept, so no callback can come from this call.
ViStatus viInstallHandler(ViSession vi, ViEventType, ViHndlr, ViAddr) {
    return Unsupported("viInstallHandler", vi);
}

// There is no list of handlers to search, since viInstallHandler stores none; the answer does not
// depend on the handler given.
ViStatus viUninstallHandler(ViSession vi, ViEventType, ViHndlr, ViAddr) {
    return Unsupported("viUninstallHandler", vi);
}

// The buffer is not written. The job id becomes 0, so a caller that ignores the status does not go
// on with an uninitialized id.
ViStatus viReadAsync(ViSession vi, ViBuf, ViUInt32, ViJobId *jobId) {
    return Unsupported("viReadAsync", vi, jobId);
}

ViStatus viWriteAsync(ViSession vi, ViConstBuf, ViUInt32, ViJobId *jobId) {
    return Unsupported("viWriteAsync", vi, jobId);
}

// The functions here that report a job id set it to 0, so there is no job to end and the id given
// is not examined.
ViStatus viTerminate(ViSession vi, ViUInt16, ViJobId) {
    return Unsupported("viTerminate", vi);
}

// A count of 0 tells a caller that looks only at the count that the buffer holds no new data.
ViStatus viBufRead(ViSession vi, ViBuf, ViUInt32, ViUInt32 *read) {
    return Unsupported("viBufRead", vi, read);
}

ViStatus viBufWrite(ViSession vi, ViConstBuf, ViUInt32, ViUInt32 *written) {
    return Unsupported("viBufWrite", vi, written);
}

ViStatus viSetBuf(ViSession vi, ViUInt16, ViUInt32) {
    return Unsupported("viSetBuf", vi);
}

// The file name is dropped, so no file is created or cut short.
ViStatus viReadToFile(ViSession vi, ViConstString, ViUInt32, ViUInt32 *read) {
    return Unsupported("viReadToFile", vi, read);
}

// The file is not opened, so a missing one gets the same answer as a readable one.
ViStatus viWriteFromFile(ViSession vi, ViConstString, ViUInt32, ViUInt32 *written) {
    return Unsupported("viWriteFromFile", vi, written);
}

ViStatus viAssertTrigger(ViSession vi, ViUInt16) {
    return Unsupported("viAssertTrigger", vi);
}

ViStatus viAssertIntrSignal(ViSession vi, ViInt16, ViUInt32) {
    return Unsupported("viAssertIntrSignal", vi);
}

ViStatus viAssertUtilSignal(ViSession vi, ViUInt16) {
    return Unsupported("viAssertUtilSignal", vi);
}

ViStatus viMapTrigger(ViSession vi, ViInt16, ViInt16, ViUInt16) {
    return Unsupported("viMapTrigger", vi);
}

ViStatus viUnmapTrigger(ViSession vi, ViInt16, ViInt16) {
    return Unsupported("viUnmapTrigger", vi);
}

ViStatus viGpibCommand(ViSession vi, ViConstBuf, ViUInt32, ViUInt32 *written) {
    return Unsupported("viGpibCommand", vi, written);
}

ViStatus viGpibControlATN(ViSession vi, ViUInt16) {
    return Unsupported("viGpibControlATN", vi);
}

ViStatus viGpibControlREN(ViSession vi, ViUInt16) {
    return Unsupported("viGpibControlREN", vi);
}

ViStatus viGpibPassControl(ViSession vi, ViUInt16, ViUInt16) {
    return Unsupported("viGpibPassControl", vi);
}

ViStatus viGpibSendIFC(ViSession vi) {
    return Unsupported("viGpibSendIFC", vi);
}

// The response is cleared as a full 32 bits, whatever mode is passed.
ViStatus viVxiCommandQuery(ViSession vi, ViUInt16, ViUInt32, ViUInt32 *response) {
    return Unsupported("viVxiCommandQuery", vi, response);
}

// The count is 16 bits wide here, unlike the 32-bit count of viBufRead, so it must reach
// Unsupported with its own type; a wider write would run past the caller's variable.
ViStatus viUsbControlIn(ViSession vi, ViInt16, ViInt16, ViUInt16, ViUInt16, ViUInt16, ViBuf,
                        ViUInt16 *read) {
    return Unsupported("viUsbControlIn", vi, read);
}

ViStatus viUsbControlOut(ViSession vi, ViInt16, ViInt16, ViUInt16, ViUInt16, ViUInt16, ViConstBuf) {
    return Unsupported("viUsbControlOut", vi);
}

// The caller gets a null address back. The peek and poke functions below ignore their address
// argument, so passing this one to them does not dereference it.
ViStatus viMapAddress(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, ViBoolean, ViAddr,
                      ViAddr *address) {
    return Unsupported("viMapAddress", vi, address);
}

ViStatus viUnmapAddress(ViSession vi) {
    return Unsupported("viUnmapAddress", vi);
}

// Offset 0 could also be a real position, so only the status tells a caller that nothing was
// allocated.
ViStatus viMemAlloc(ViSession vi, ViBusSize, ViBusAddress *offset) {
    return Unsupported("viMemAlloc", vi, offset);
}

ViStatus viMemFree(ViSession vi, ViBusAddress) {
    return Unsupported("viMemFree", vi);
}

ViStatus viMove(ViSession vi, ViUInt16, ViBusAddress, ViUInt16, ViUInt16, ViBusAddress, ViUInt16,
                ViBusSize) {
    return Unsupported("viMove", vi);
}

ViStatus viMoveAsync(ViSession vi, ViUInt16, ViBusAddress, ViUInt16, ViUInt16, ViBusAddress,
                     ViUInt16, ViBusSize, ViJobId *jobId) {
    return Unsupported("viMoveAsync", vi, jobId);
}

// A register may really hold 0, so the status, not the value, shows that nothing was read.
ViStatus viIn8(ViSession vi, ViUInt16, ViBusAddress, ViUInt8 *value) {
    return Unsupported("viIn8", vi, value);
}

ViStatus viIn16(ViSession vi, ViUInt16, ViBusAddress, ViUInt16 *value) {
    return Unsupported("viIn16", vi, value);
}

ViStatus viIn32(ViSession vi, ViUInt16, ViBusAddress, ViUInt32 *value) {
    return Unsupported("viIn32", vi, value);
}

ViStatus viIn64(ViSession vi, ViUInt16, ViBusAddress, ViUInt64 *value) {
    return Unsupported("viIn64", vi, value);
}

// The Ex functions differ from the plain ones in taking a ViBusAddress64; as the address is not
// used, both forms behave alike.
ViStatus viIn8Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt8 *value) {
    return Unsupported("viIn8Ex", vi, value);
}

ViStatus viIn16Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt16 *value) {
    return Unsupported("viIn16Ex", vi, value);
}

ViStatus viIn32Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt32 *value) {
    return Unsupported("viIn32Ex", vi, value);
}

ViStatus viIn64Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt64 *value) {
    return Unsupported("viIn64Ex", vi, value);
}

ViStatus viOut8(ViSession vi, ViUInt16, ViBusAddress, ViUInt8) {
    return Unsupported("viOut8", vi);
}

ViStatus viOut16(ViSession vi, ViUInt16, ViBusAddress, ViUInt16) {
    return Unsupported("viOut16", vi);
}

ViStatus viOut32(ViSession vi, ViUInt16, ViBusAddress, ViUInt32) {
    return Unsupported("viOut32", vi);
}

ViStatus viOut64(ViSession vi, ViUInt16, ViBusAddress, ViUInt64) {
    return Unsupported("viOut64", vi);
}

ViStatus viOut8Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt8) {
    return Unsupported("viOut8Ex", vi);
}

ViStatus viOut16Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt16) {
    return Unsupported("viOut16Ex", vi);
}

ViStatus viOut32Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt32) {
    return Unsupported("viOut32Ex", vi);
}

ViStatus viOut64Ex(ViSession vi, ViUInt16, ViBusAddress64, ViUInt64) {
    return Unsupported("viOut64Ex", vi);
}

// The destination is left untouched. It is not handed to Unsupported, which would clear one
// element and not the whole block of the given length.
ViStatus viMoveIn8(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, ViUInt8 *) {
    return Unsupported("viMoveIn8", vi);
}

ViStatus viMoveIn16(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, ViUInt16 *) {
    return Unsupported("viMoveIn16", vi);
}

ViStatus viMoveIn32(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, ViUInt32 *) {
    return Unsupported("viMoveIn32", vi);
}

ViStatus viMoveIn64(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, ViUInt64 *) {
    return Unsupported("viMoveIn64", vi);
}

ViStatus viMoveIn8Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, ViUInt8 *) {
    return Unsupported("viMoveIn8Ex", vi);
}

ViStatus viMoveIn16Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, ViUInt16 *) {
    return Unsupported("viMoveIn16Ex", vi);
}

ViStatus viMoveIn32Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, ViUInt32 *) {
    return Unsupported("viMoveIn32Ex", vi);
}

ViStatus viMoveIn64Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, ViUInt64 *) {
    return Unsupported("viMoveIn64Ex", vi);
}

// The source points to const data and could not be passed as an output: the assignment in
// Unsupported would not compile.
ViStatus viMoveOut8(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, const ViUInt8 *) {
    return Unsupported("viMoveOut8", vi);
}

ViStatus viMoveOut16(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, const ViUInt16 *) {
    return Unsupported("viMoveOut16", vi);
}

ViStatus viMoveOut32(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, const ViUInt32 *) {
    return Unsupported("viMoveOut32", vi);
}

ViStatus viMoveOut64(ViSession vi, ViUInt16, ViBusAddress, ViBusSize, const ViUInt64 *) {
    return Unsupported("viMoveOut64", vi);
}

ViStatus viMoveOut8Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, const ViUInt8 *) {
    return Unsupported("viMoveOut8Ex", vi);
}

ViStatus viMoveOut16Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, const ViUInt16 *) {
    return Unsupported("viMoveOut16Ex", vi);
}

ViStatus viMoveOut32Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, const ViUInt32 *) {
    return Unsupported("viMoveOut32Ex", vi);
}

ViStatus viMoveOut64Ex(ViSession vi, ViUInt16, ViBusAddress64, ViBusSize, const ViUInt64 *) {
    return Unsupported("viMoveOut64Ex", vi);
}

// Returns void, so the status is dropped and the caller sees only the 0 in value, just as if the
// address held 0.
void viPeek8(ViSession vi, ViAddr, ViUInt8 *value) {
    static_cast<void>(Unsupported("viPeek8", vi, value));
}

void viPeek16(ViSession vi, ViAddr, ViUInt16 *value) {
    static_cast<void>(Unsupported("viPeek16", vi, value));
}

void viPeek32(ViSession vi, ViAddr, ViUInt32 *value) {
    static_cast<void>(Unsupported("viPeek32", vi, value));
}

void viPeek64(ViSession vi, ViAddr, ViUInt64 *value) {
    static_cast<void>(Unsupported("viPeek64", vi, value));
}

// With neither a status nor an output, the caller gets no sign that nothing was written. The call
// still goes through Unsupported, so the library receives the function name and session as for the
// other exports.
void viPoke8(ViSession vi, ViAddr, ViUInt8) {
    static_cast<void>(Unsupported("viPoke8", vi));
}

void viPoke16(ViSession vi, ViAddr, ViUInt16) {
    static_cast<void>(Unsupported("viPoke16", vi));
}

void viPoke32(ViSession vi, ViAddr, ViUInt32) {
    static_cast<void>(Unsupported("viPoke32", vi));
}

void viPoke64(ViSession vi, ViAddr, ViUInt64) {
    static_cast<void>(Unsupported("viPoke64", vi));
}

} // extern "C"

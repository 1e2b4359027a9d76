// libsimvisa.so: the VISA C functions, each handing over to the one
// simulator of the process. Only these functions are exported.
#pragma GCC visibility push(default)
#include "simvisa/SimVisaApi.h"
#include "visa/visa.h"
#pragma GCC visibility pop

#include "simvisa/Library.h"

#include <atomic>

namespace {

// Sits outside the instance it reports on, so it can still be read once that instance is gone. It
// starts false before any call can arrive, and nothing sets it back after it turns true.
std::atomic<bool> g_unloaded{false};

class CLibraryInstance {
public:
    // The body runs before the member visa is destroyed, so a call to LibraryVisa made while the
    // simulator is being torn down already gets null.
    ~CLibraryInstance() { g_unloaded = true; }
    simvisa::CSimVisa visa;
};

} // namespace

// The caller gets a borrowed pointer and must be ready for null, as simvisa_reset is.
simvisa::CSimVisa *simvisa::LibraryVisa() {
    // Must come before the static below: after teardown, control would otherwise pass its
    // declaration and return the address of a destroyed object.
    if (g_unloaded)
        return nullptr;
    // Built by the first call that gets here; threads racing for that first call wait until one of
    // them has finished the construction.
    static CLibraryInstance instance;
    return &instance.visa;
}

extern "C" {

// The pattern for the functions below: arguments go into the lambda as given, with no check here,
// so null pointers and bad handles are for CSimVisa to judge.
ViStatus viOpenDefaultRM(ViSession *rm) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.OpenDefaultRM(rm); });
}

ViStatus viFindRsrc(ViSession rm, ViConstString expr, ViFindList *list, ViUInt32 *count,
                    ViChar desc[]) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.FindRsrc(rm, expr, list, count, desc); });
}

ViStatus viFindNext(ViFindList list, ViChar desc[]) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.FindNext(list, desc); });
}

ViStatus viOpen(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViSession *vi) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.Open(rm, name, mode, timeout, vi); });
}

ViStatus viClose(ViObject obj) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.Close(obj); });
}

// The untyped pointer carries no size. The attribute decides how many bytes are written, so the
// caller's variable must have that attribute's type.
ViStatus viGetAttribute(ViObject obj, ViAttr attr, void *value) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.GetAttribute(obj, attr, value); });
}

ViStatus viSetAttribute(ViObject obj, ViAttr attr, ViAttrState value) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.SetAttribute(obj, attr, value); });
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViUInt32 *written) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.Write(vi, buf, count, written); });
}

ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 count, ViUInt32 *read) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.Read(vi, buf, count, read); });
}

ViStatus viClear(ViSession vi) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.Clear(vi); });
}

ViStatus viReadSTB(ViSession vi, ViUInt16 *status) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.ReadSTB(vi, status); });
}

ViStatus viParseRsrc(ViSession rm, ViConstRsrc name, ViUInt16 *intfType, ViUInt16 *intfNum) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) {
        // Shares ParseRsrc with viParseRsrcEx; the three nulls stand for the class, expanded name
        // and alias, so ParseRsrc has to accept null for these.
        return visa.ParseRsrc(rm, name, intfType, intfNum, nullptr, nullptr, nullptr);
    });
}

ViStatus viParseRsrcEx(ViSession rm, ViConstRsrc name, ViUInt16 *intfType, ViUInt16 *intfNum,
                       ViChar rsrcClass[], ViChar expandedName[], ViChar aliasIfExists[]) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) {
        return visa.ParseRsrc(rm, name, intfType, intfNum, rsrcClass, expandedName, aliasIfExists);
    });
}

ViStatus viStatusDesc(ViObject obj, ViStatus status, ViChar desc[]) {
    return simvisa::CallVisa(
        [&](simvisa::CSimVisa &visa) { return visa.StatusDesc(obj, status, desc); });
}

ViStatus viFlush(ViSession vi, ViUInt16 mask) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.Flush(vi, mask); });
}

ViStatus viLock(ViSession vi, ViAccessMode mode, ViUInt32 timeout, ViConstString requestedKey,
                ViChar accessKey[]) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) {
        return visa.Lock(vi, mode, timeout, requestedKey, accessKey);
    });
}

ViStatus viUnlock(ViSession vi) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) { return visa.Unlock(vi); });
}

ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) {
        // Both event functions end in EventCall, and the name passed first is all that tells them
        // apart there.
        return visa.EventCall("viDisableEvent", vi, eventType, mechanism);
    });
}

ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
    return simvisa::CallVisa([&](simvisa::CSimVisa &visa) {
        return visa.EventCall("viDiscardEvents", vi, eventType, mechanism);
    });
}

void simvisa_reset(void) {
    // Asks LibraryVisa directly, having no status to return. After teardown it does nothing; as
    // the first call of a process it builds the simulator and then resets it.
    if (simvisa::CSimVisa *visa = simvisa::LibraryVisa())
        visa->Reset();
}

} // extern "C"

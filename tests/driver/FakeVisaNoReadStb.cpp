// A VISA library that lacks viReadSTB and counts the calls made to it: the driver must
// refuse it in kvq7315s_init before it calls any of its functions.
#include "visa/visa.h"

namespace {
int calls = 0;

ViStatus Called() {
    ++calls;
    return VI_ERROR_NSUP_OPER;
}
} // namespace

extern "C" {

int fakevisa_call_count() {
    return calls;
}

ViStatus viOpenDefaultRM(ViSession *) {
    return Called();
}
ViStatus viFindRsrc(ViSession, ViConstString, ViFindList *, ViUInt32 *, ViChar[]) {
    return Called();
}
ViStatus viFindNext(ViFindList, ViChar[]) {
    return Called();
}
ViStatus viOpen(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViSession *) {
    return Called();
}
ViStatus viClose(ViObject) {
    return Called();
}
ViStatus viGetAttribute(ViObject, ViAttr, void *) {
    return Called();
}
ViStatus viSetAttribute(ViObject, ViAttr, ViAttrState) {
    return Called();
}
ViStatus viWrite(ViSession, ViConstBuf, ViUInt32, ViUInt32 *) {
    return Called();
}
ViStatus viRead(ViSession, ViBuf, ViUInt32, ViUInt32 *) {
    return Called();
}
ViStatus viClear(ViSession) {
    return Called();
}
ViStatus viStatusDesc(ViObject, ViStatus, ViChar[]) {
    return Called();
}
}

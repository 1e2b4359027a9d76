// A VISA library with every function the program calls, whose default
// resource manager does not open.
#include "visa/visa.h"

extern "C" {

ViStatus viOpenDefaultRM(ViSession *rm) {
    *rm = VI_NULL;
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus viFindRsrc(ViSession, ViConstString, ViFindList *, ViUInt32 *, ViChar[]) {
    return VI_ERROR_INV_OBJECT;
}
ViStatus viFindNext(ViFindList, ViChar[]) {
    return VI_ERROR_INV_OBJECT;
}
ViStatus viOpen(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViSession *) {
    return VI_ERROR_INV_OBJECT;
}
ViStatus viClose(ViObject) {
    return VI_ERROR_INV_OBJECT;
}
ViStatus viGetAttribute(ViObject, ViAttr, void *) {
    return VI_ERROR_INV_OBJECT;
}
ViStatus viWrite(ViSession, ViConstBuf, ViUInt32, ViUInt32 *) {
    return VI_ERROR_INV_OBJECT;
}
ViStatus viRead(ViSession, ViBuf, ViUInt32, ViUInt32 *) {
    return VI_ERROR_INV_OBJECT;
}
}

/* The VISA C interface as this project declares it: types, status codes,
 * attribute ids and prototypes of the functions the panel, the driver and the
 * simulated VISA library use. Values are those of the published standard. */
#ifndef SFP_VISA_VISA_H
#define SFP_VISA_VISA_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types (LP64: 32-bit VISA integers are int, not long) ---- */
typedef unsigned int ViUInt32;
typedef int ViInt32;
typedef unsigned short ViUInt16;
typedef short ViInt16;
typedef unsigned char ViUInt8;
typedef unsigned char ViByte;
typedef char ViChar;
/* Sixteen bits wide, so a C++ bool cannot stand in where a function writes a ViBoolean through a
   pointer. */
typedef ViUInt16 ViBoolean;
/* Signed on purpose: errors have the top bit set and are negative, while success and warning codes
   are zero or positive. A test for failure is therefore status < VI_SUCCESS, not status !=
   VI_SUCCESS. */
typedef ViInt32 ViStatus;
typedef ViUInt32 ViObject;
/* Sessions, find lists and events are all the same integer type, which lets viClose take any of
   them but also means the compiler does not notice when one is passed for another. */
typedef ViObject ViSession;
typedef ViObject ViFindList;
typedef ViObject ViEvent;
typedef ViUInt32 ViAttr;
/* Packed as 12 bits major, 12 bits minor and 8 bits sub-minor: 0x00500800 is 5.8. */
typedef ViUInt32 ViVersion;
typedef ViUInt32 ViAccessMode;
typedef ViUInt32 ViEventType;
/* Wide enough to carry a pointer-sized value, as attributes are set by value whatever their own
   width. */
typedef unsigned long long ViAttrState;
/* Unsigned bytes, so text held in char arrays needs a cast on its way into viRead or viWrite. */
typedef unsigned char *ViBuf;
typedef const unsigned char *ViConstBuf;
typedef char *ViString;
typedef const char *ViConstString;
typedef char *ViRsrc;
typedef const char *ViConstRsrc;

/* A plain 0, so that it serves both as a null handle and as a null pointer argument. */
#define VI_NULL 0
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
/* Size in characters of the description buffers given to viFindRsrc and viFindNext. Neither takes
   a length, so a smaller buffer could be overrun. */
#define VI_FIND_BUFLEN 256

/* ---- Status codes ---- */
#define VI_SUCCESS ((ViStatus)0)
/* A read that ended at the termination character. Being positive and not zero, it is a success
   that a comparison with VI_SUCCESS alone would miss. */
#define VI_SUCCESS_TERM_CHAR ((ViStatus)0x3FFF0005)
/* A read that filled the requested count; the device may have more to send, so the caller reads
   again for the rest. */
#define VI_SUCCESS_MAX_CNT ((ViStatus)0x3FFF0006)
#define VI_WARN_NSUP_ATTR_STATE ((ViStatus)0x3FFF0084)
#define VI_WARN_UNKNOWN_STATUS ((ViStatus)0x3FFF0085)
#define VI_WARN_NULL_OBJECT ((ViStatus)0x3FFF0082)
/* The nested codes tell that the session still holds a lock of that kind after the call, so
   further viUnlock calls are due. */
#define VI_SUCCESS_NESTED_SHARED ((ViStatus)0x3FFF0099)
#define VI_SUCCESS_NESTED_EXCLUSIVE ((ViStatus)0x3FFF009A)

/* The constants are unsigned and the cast makes them negative: 0xBFFF0015 becomes -1073807339.
   Without the cast a comparison such as VI_ERROR_TMO < 0 would be false. */
#define VI_ERROR_SYSTEM_ERROR ((ViStatus)0xBFFF0000u)
#define VI_ERROR_INV_OBJECT ((ViStatus)0xBFFF000Eu)
#define VI_ERROR_RSRC_LOCKED ((ViStatus)0xBFFF000Fu)
#define VI_ERROR_INV_EXPR ((ViStatus)0xBFFF0010u)
#define VI_ERROR_RSRC_NFOUND ((ViStatus)0xBFFF0011u)
#define VI_ERROR_INV_RSRC_NAME ((ViStatus)0xBFFF0012u)
#define VI_ERROR_INV_ACC_MODE ((ViStatus)0xBFFF0013u)
#define VI_ERROR_TMO ((ViStatus)0xBFFF0015u)
#define VI_ERROR_NSUP_ATTR ((ViStatus)0xBFFF001Du)
#define VI_ERROR_NSUP_ATTR_STATE ((ViStatus)0xBFFF001Eu)
#define VI_ERROR_ATTR_READONLY ((ViStatus)0xBFFF001Fu)
#define VI_ERROR_INV_LOCK_TYPE ((ViStatus)0xBFFF0020u)
#define VI_ERROR_INV_ACCESS_KEY ((ViStatus)0xBFFF0021u)
#define VI_ERROR_ALLOC ((ViStatus)0xBFFF003Cu)
#define VI_ERROR_IO ((ViStatus)0xBFFF003Eu)
#define VI_ERROR_NSUP_OPER ((ViStatus)0xBFFF0067u)
#define VI_ERROR_USER_BUF ((ViStatus)0xBFFF0071u)
#define VI_ERROR_RSRC_BUSY ((ViStatus)0xBFFF0072u)
#define VI_ERROR_INV_PARAMETER ((ViStatus)0xBFFF0078u)
#define VI_ERROR_SESN_NLOCKED ((ViStatus)0xBFFF009Cu)
#define VI_ERROR_CONN_LOST ((ViStatus)0xBFFF00A6u)

/* Instrument-driver statuses (VXIplug&play conventions). */
#define VI_ERROR_PARAMETER1 ((ViStatus)0xBFFC0001u)
/* The low digits give the position of the rejected argument, counted from 1, so the code for
   argument n is VI_ERROR_PARAMETER1 + n - 1. */
#define VI_ERROR_PARAMETER2 ((ViStatus)0xBFFC0002u)
#define VI_ERROR_PARAMETER3 ((ViStatus)0xBFFC0003u)
#define VI_ERROR_PARAMETER4 ((ViStatus)0xBFFC0004u)
#define VI_ERROR_PARAMETER5 ((ViStatus)0xBFFC0005u)
#define VI_ERROR_PARAMETER6 ((ViStatus)0xBFFC0006u)
#define VI_ERROR_PARAMETER7 ((ViStatus)0xBFFC0007u)
#define VI_ERROR_PARAMETER8 ((ViStatus)0xBFFC0008u)
#define VI_ERROR_FAIL_ID_QUERY ((ViStatus)0xBFFC0011u)
#define VI_ERROR_INV_RESPONSE ((ViStatus)0xBFFC0012u)
/* The warnings mark an optional driver operation that the instrument does not support. They are
   positive, so code that tests for negative statuses carries on. */
#define VI_WARN_NSUP_ID_QUERY ((ViStatus)0x3FFC0101)
#define VI_WARN_NSUP_RESET ((ViStatus)0x3FFC0102)
#define VI_WARN_NSUP_SELF_TEST ((ViStatus)0x3FFC0103)
#define VI_WARN_NSUP_ERROR_QUERY ((ViStatus)0x3FFC0104)
#define VI_WARN_NSUP_REV_QUERY ((ViStatus)0x3FFC0105)
/* Starting point for codes a driver defines for itself: its error number 1 would be 0xBFFC0901.
   Adding to the negative value keeps it negative. */
#define VI_INSTR_ERROR_OFFSET ((ViStatus)0xBFFC0900u)
#define VI_INSTR_WARNING_OFFSET ((ViStatus)0x3FFC0900)

/* ---- Attributes ---- */
#define VI_ATTR_RSRC_CLASS ((ViAttr)0xBFFF0001u)
/* In this list the ids that start with 0xB name string attributes, for which viGetAttribute fills
   a character buffer; those that start with 0x3 name numeric ones. */
#define VI_ATTR_RSRC_NAME ((ViAttr)0xBFFF0002u)
#define VI_ATTR_RSRC_IMPL_VERSION ((ViAttr)0x3FFF0003u)
#define VI_ATTR_SEND_END_EN ((ViAttr)0x3FFF0016u)
/* Has an effect on reads once VI_ATTR_TERMCHAR_EN is true; setting the character alone does not
   make viRead stop at it. */
#define VI_ATTR_TERMCHAR ((ViAttr)0x3FFF0018u)
/* In milliseconds; VI_TMO_IMMEDIATE and VI_TMO_INFINITE are its two special values. */
#define VI_ATTR_TMO_VALUE ((ViAttr)0x3FFF001Au)
#define VI_ATTR_TERMCHAR_EN ((ViAttr)0x3FFF0038u)
#define VI_ATTR_MANF_NAME ((ViAttr)0xBFFF0072u)
#define VI_ATTR_MODEL_NAME ((ViAttr)0xBFFF0077u)
#define VI_ATTR_VXI_LA ((ViAttr)0x3FFF00D5u)
#define VI_ATTR_MANF_ID ((ViAttr)0x3FFF00D9u)
#define VI_ATTR_MODEL_CODE ((ViAttr)0x3FFF00DFu)
#define VI_ATTR_SLOT ((ViAttr)0x3FFF00E8u)
#define VI_ATTR_RSRC_SPEC_VERSION ((ViAttr)0x3FFF0170u)
#define VI_ATTR_INTF_TYPE ((ViAttr)0x3FFF0171u)
#define VI_ATTR_GPIB_PRIMARY_ADDR ((ViAttr)0x3FFF0172u)
/* Reads as VI_NO_SEC_ADDR when the device has no secondary address, so compare before using it as
   a number. */
#define VI_ATTR_GPIB_SECONDARY_ADDR ((ViAttr)0x3FFF0173u)
#define VI_ATTR_RSRC_MANF_NAME ((ViAttr)0xBFFF0174u)
#define VI_ATTR_RSRC_MANF_ID ((ViAttr)0x3FFF0175u)
#define VI_ATTR_INTF_NUM ((ViAttr)0x3FFF0176u)
#define VI_ATTR_TCPIP_ADDR ((ViAttr)0xBFFF0195u)
#define VI_ATTR_TCPIP_HOSTNAME ((ViAttr)0xBFFF0196u)
#define VI_ATTR_TCPIP_PORT ((ViAttr)0x3FFF0197u)
#define VI_ATTR_TCPIP_DEVICE_NAME ((ViAttr)0xBFFF0199u)
#define VI_ATTR_TCPIP_NODELAY ((ViAttr)0x3FFF019Au)
#define VI_ATTR_TCPIP_KEEPALIVE ((ViAttr)0x3FFF019Bu)

#define VI_TMO_IMMEDIATE 0u
/* The largest 32-bit value is not a duration: arithmetic on a timeout, such as adding a margin,
   must handle it apart, or it wraps round to a short wait. */
#define VI_TMO_INFINITE 0xFFFFFFFFu
/* Negative, so the slot must be read into a signed ViInt16; in an unsigned variable it would
   appear as 65535. */
#define VI_UNKNOWN_SLOT ((ViInt16)-1)
#define VI_NO_SEC_ADDR ((ViUInt16)0xFFFF)

/* Interface types. */
#define VI_INTF_GPIB 1
#define VI_INTF_VXI 2
#define VI_INTF_GPIB_VXI 3
#define VI_INTF_ASRL 4
#define VI_INTF_PXI 5
#define VI_INTF_TCPIP 6
#define VI_INTF_USB 7

/* Access modes, events. */
#define VI_NO_LOCK 0u
/* Lock kinds and VI_LOAD_CONFIG are separate bits, so viOpen can be asked for a lock and the
   stored configuration at once: 1 | 4 is 5. */
#define VI_EXCLUSIVE_LOCK 1u
#define VI_SHARED_LOCK 2u
#define VI_LOAD_CONFIG 4u
/* Given as the event type together with VI_ALL_MECH as the mechanism, this makes a single
   viDisableEvent or viDiscardEvents call cover every event enabled on the session. */
#define VI_ALL_ENABLED_EVENTS 0x3FFF7FFFu
#define VI_ALL_MECH 0xFFFFu

/* ---- Functions ---- */
ViStatus viOpenDefaultRM(ViSession *rm);
/* The first match is already in desc on return; the rest come from viFindNext. With a count of 3,
   two viFindNext calls follow. No match is an error, VI_ERROR_RSRC_NFOUND, and not a count of 0.
   The list is an object to be released with viClose. */
ViStatus viFindRsrc(ViSession rm, ViConstString expr, ViFindList *list, ViUInt32 *count,
                    ViChar desc[]);
ViStatus viFindNext(ViFindList list, ViChar desc[]);
/* The timeout here limits the wait for a lock requested through mode; the time allowed for later
   I/O is VI_ATTR_TMO_VALUE. */
ViStatus viOpen(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi);
/* Takes sessions, find lists and events alike. Closing the resource manager session also closes
   the sessions opened through it, so it goes last. */
ViStatus viClose(ViObject obj);
/* Writes through an untyped pointer with the width of the attribute itself: a ViUInt32 for
   VI_ATTR_TMO_VALUE, a ViInt16 for VI_ATTR_SLOT, a ViBoolean for VI_ATTR_TERMCHAR_EN. The compiler
   cannot check this, and too small a variable lets the call overwrite its neighbours. */
ViStatus viGetAttribute(ViObject obj, ViAttr attr, void *value);
ViStatus viSetAttribute(ViObject obj, ViAttr attr, ViAttrState value);
/* Counts bytes, without regard to a terminating zero. After a timeout, written may be below count. */
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViUInt32 *written);
/* The data gets no terminating zero. To treat it as a string, request one byte less than the
   buffer holds and put the zero at the returned count. */
ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 count, ViUInt32 *read);
ViStatus viClear(ViSession vi);
/* The status byte fills the low eight bits of the 16-bit result. */
ViStatus viReadSTB(ViSession vi, ViUInt16 *status);
ViStatus viParseRsrc(ViSession rm, ViConstRsrc name, ViUInt16 *intfType, ViUInt16 *intfNum);
/* The three text buffers come without lengths, so the caller must make them large enough for
   whatever the library writes. */
ViStatus viParseRsrcEx(ViSession rm, ViConstRsrc name, ViUInt16 *intfType, ViUInt16 *intfNum,
                       ViChar rsrcClass[], ViChar expandedName[], ViChar aliasIfExists[]);
/* Another buffer without a length; 256 characters is the size callers are expected to provide. */
ViStatus viStatusDesc(ViObject obj, ViStatus status, ViChar desc[]);
ViStatus viFlush(ViSession vi, ViUInt16 mask);
/* The keys matter for shared locks, where sessions that pass the same key share the lock; an
   exclusive lock takes VI_NULL for both. Locks nest, so each successful viLock needs its own
   viUnlock. */
ViStatus viLock(ViSession vi, ViAccessMode mode, ViUInt32 timeout, ViConstString requestedKey,
                ViChar accessKey[]);
ViStatus viUnlock(ViSession vi);
/* Stops new events from being accepted but leaves those already queued; viDiscardEvents removes
   them. */
ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism);

/* ---- Further functions of the standard: events, asynchronous, buffered,
 * file and register-based I/O, GPIB, VXI and USB control. The simulated
 * library exports them so that clients which look every function up (PyVISA)
 * find them; it answers VI_ERROR_NSUP_OPER. Types as on 64-bit platforms. ---- */
typedef unsigned long long ViUInt64;
typedef long long ViInt64;
/* Both address types are 64 bits wide in this header, so a function and its Ex form below take
   identical arguments. */
typedef ViUInt64 ViBusAddress;
typedef ViUInt64 ViBusAddress64;
typedef ViUInt64 ViBusSize;
typedef void *ViAddr;
typedef ViUInt32 ViEventFilter;
typedef ViUInt32 ViJobId;
/* The library passes back the userHandle given to viInstallHandler unchanged, which is how a
   handler finds its own data. */
typedef ViStatus (*ViHndlr)(ViSession vi, ViEventType eventType, ViEvent event, ViAddr userHandle);

/* A handler must be installed before the callback mechanism is enabled for its event type. */
ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism,
                       ViEventFilter context);
/* The event returned in outContext belongs to the caller, who releases it with viClose. */
ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout,
                       ViEventType *outEventType, ViEvent *outContext);
ViStatus viInstallHandler(ViSession vi, ViEventType eventType, ViHndlr handler,
                          ViAddr userHandle);
/* The pair of handler and userHandle identifies the installation, so both must equal what
   viInstallHandler was given. */
ViStatus viUninstallHandler(ViSession vi, ViEventType eventType, ViHndlr handler,
                            ViAddr userHandle);
/* Returns before the transfer is done, so buf has to stay valid until the completion event
   arrives. The job id matches that event to this call and lets viTerminate cancel it. */
ViStatus viReadAsync(ViSession vi, ViBuf buf, ViUInt32 count, ViJobId *jobId);
ViStatus viWriteAsync(ViSession vi, ViConstBuf buf, ViUInt32 count, ViJobId *jobId);
ViStatus viTerminate(ViSession vi, ViUInt16 degree, ViJobId jobId);
ViStatus viBufRead(ViSession vi, ViBuf buf, ViUInt32 count, ViUInt32 *read);
ViStatus viBufWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViUInt32 *written);
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);
ViStatus viReadToFile(ViSession vi, ViConstString fileName, ViUInt32 count, ViUInt32 *read);
ViStatus viWriteFromFile(ViSession vi, ViConstString fileName, ViUInt32 count,
                         ViUInt32 *written);
ViStatus viAssertTrigger(ViSession vi, ViUInt16 protocol);
ViStatus viAssertIntrSignal(ViSession vi, ViInt16 mode, ViUInt32 statusId);
ViStatus viAssertUtilSignal(ViSession vi, ViUInt16 line);
ViStatus viMapTrigger(ViSession vi, ViInt16 triggerSource, ViInt16 triggerDestination,
                      ViUInt16 mode);
ViStatus viUnmapTrigger(ViSession vi, ViInt16 triggerSource, ViInt16 triggerDestination);
ViStatus viGpibCommand(ViSession vi, ViConstBuf command, ViUInt32 count, ViUInt32 *written);
ViStatus viGpibControlATN(ViSession vi, ViUInt16 mode);
ViStatus viGpibControlREN(ViSession vi, ViUInt16 mode);
ViStatus viGpibPassControl(ViSession vi, ViUInt16 primary, ViUInt16 secondary);
ViStatus viGpibSendIFC(ViSession vi);
ViStatus viVxiCommandQuery(ViSession vi, ViUInt16 mode, ViUInt32 command, ViUInt32 *response);
ViStatus viUsbControlIn(ViSession vi, ViInt16 requestType, ViInt16 request, ViUInt16 value,
                        ViUInt16 index, ViUInt16 length, ViBuf buf, ViUInt16 *read);
ViStatus viUsbControlOut(ViSession vi, ViInt16 requestType, ViInt16 request, ViUInt16 value,
                         ViUInt16 index, ViUInt16 length, ViConstBuf buf);
/* The address returned is for use with the viPeek and viPoke functions. A session holds one mapped
   window at a time, which is why viUnmapAddress needs no address. */
ViStatus viMapAddress(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize size,
                      ViBoolean access, ViAddr suggested, ViAddr *address);
ViStatus viUnmapAddress(ViSession vi);
/* The result is an offset in the device's own memory, not a pointer the program can follow;
   viMemFree takes the same offset back. */
ViStatus viMemAlloc(ViSession vi, ViBusSize size, ViBusAddress *offset);
ViStatus viMemFree(ViSession vi, ViBusAddress offset);
/* The length counts elements, not bytes; source and destination each have their own space, offset
   and width. */
ViStatus viMove(ViSession vi, ViUInt16 sourceSpace, ViBusAddress sourceOffset,
                ViUInt16 sourceWidth, ViUInt16 destinationSpace, ViBusAddress destinationOffset,
                ViUInt16 destinationWidth, ViBusSize length);
ViStatus viMoveAsync(ViSession vi, ViUInt16 sourceSpace, ViBusAddress sourceOffset,
                     ViUInt16 sourceWidth, ViUInt16 destinationSpace,
                     ViBusAddress destinationOffset, ViUInt16 destinationWidth, ViBusSize length,
                     ViJobId *jobId);
/* Register access in one call, with no mapped window needed. The digits in the name are the width
   in bits and must agree with the type behind value. */
ViStatus viIn8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt8 *value);
ViStatus viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 *value);
ViStatus viIn32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt32 *value);
ViStatus viIn64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt64 *value);
ViStatus viIn8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt8 *value);
ViStatus viIn16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt16 *value);
ViStatus viIn32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt32 *value);
ViStatus viIn64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt64 *value);
ViStatus viOut8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt8 value);
ViStatus viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 value);
ViStatus viOut32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt32 value);
ViStatus viOut64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt64 value);
ViStatus viOut8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt8 value);
ViStatus viOut16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt16 value);
ViStatus viOut32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt32 value);
ViStatus viOut64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt64 value);
/* As in viMove, the length is in elements: viMoveIn32 with a length of 16 fills 64 bytes of buf. */
ViStatus viMoveIn8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                   ViUInt8 *buf);
ViStatus viMoveIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViUInt16 *buf);
ViStatus viMoveIn32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViUInt32 *buf);
ViStatus viMoveIn64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViUInt64 *buf);
ViStatus viMoveIn8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                     ViUInt8 *buf);
ViStatus viMoveIn16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViUInt16 *buf);
ViStatus viMoveIn32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViUInt32 *buf);
ViStatus viMoveIn64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViUInt64 *buf);
/* The buffer is const here because data flows from it to the device, the reverse of the viMoveIn
   functions. */
ViStatus viMoveOut8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    const ViUInt8 *buf);
ViStatus viMoveOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                     const ViUInt16 *buf);
ViStatus viMoveOut32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                     const ViUInt32 *buf);
ViStatus viMoveOut64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                     const ViUInt64 *buf);
ViStatus viMoveOut8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      const ViUInt8 *buf);
ViStatus viMoveOut16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                       const ViUInt16 *buf);
ViStatus viMoveOut32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                       const ViUInt32 *buf);
ViStatus viMoveOut64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                       const ViUInt64 *buf);
/* Direct access to mapped memory: no status (the simulated library reads 0). */
void viPeek8(ViSession vi, ViAddr address, ViUInt8 *value);
void viPeek16(ViSession vi, ViAddr address, ViUInt16 *value);
void viPeek32(ViSession vi, ViAddr address, ViUInt32 *value);
void viPeek64(ViSession vi, ViAddr address, ViUInt64 *value);
/* With no status to return, a caller has no direct sign that the write took effect. */
void viPoke8(ViSession vi, ViAddr address, ViUInt8 value);
void viPoke16(ViSession vi, ViAddr address, ViUInt16 value);
void viPoke32(ViSession vi, ViAddr address, ViUInt32 value);
void viPoke64(ViSession vi, ViAddr address, ViUInt64 value);

/* Function-pointer types for callers that load a VISA library at run time. */
typedef ViStatus (*ViOpenDefaultRMFn)(ViSession *);
/* These types must stay in step with the prototypes above. An address looked up by name is cast to
   them, so a difference in arguments compiles without complaint and fails when called. */
typedef ViStatus (*ViFindRsrcFn)(ViSession, ViConstString, ViFindList *, ViUInt32 *, ViChar[]);
typedef ViStatus (*ViFindNextFn)(ViFindList, ViChar[]);
typedef ViStatus (*ViOpenFn)(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViSession *);
typedef ViStatus (*ViCloseFn)(ViObject);
typedef ViStatus (*ViGetAttributeFn)(ViObject, ViAttr, void *);
typedef ViStatus (*ViSetAttributeFn)(ViObject, ViAttr, ViAttrState);
typedef ViStatus (*ViWriteFn)(ViSession, ViConstBuf, ViUInt32, ViUInt32 *);
typedef ViStatus (*ViReadFn)(ViSession, ViBuf, ViUInt32, ViUInt32 *);
typedef ViStatus (*ViClearFn)(ViSession);
typedef ViStatus (*ViReadSTBFn)(ViSession, ViUInt16 *);
typedef ViStatus (*ViStatusDescFn)(ViObject, ViStatus, ViChar[]);
typedef ViStatus (*ViParseRsrcFn)(ViSession, ViConstRsrc, ViUInt16 *, ViUInt16 *);
typedef ViStatus (*ViParseRsrcExFn)(ViSession, ViConstRsrc, ViUInt16 *, ViUInt16 *, ViChar[],
                                    ViChar[], ViChar[]);
typedef ViStatus (*ViFlushFn)(ViSession, ViUInt16);
typedef ViStatus (*ViLockFn)(ViSession, ViAccessMode, ViUInt32, ViConstString, ViChar[]);
typedef ViStatus (*ViUnlockFn)(ViSession);
/* One type serves viDisableEvent and viDiscardEvents, whose arguments are the same; viEnableEvent
   takes an extra filter and does not fit it. */
typedef ViStatus (*ViEventFn)(ViSession, ViEventType, ViUInt16);

#ifdef __cplusplus
}
#endif

#endif

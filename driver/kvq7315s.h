/* The switchbox's instrument driver: entry points, statuses and the
 * function-pointer types of callers that load the driver at run time. */
#ifndef SFP_DRIVER_KVQ7315S_H
#define SFP_DRIVER_KVQ7315S_H

#include "visa/visa.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KVQ7315S_REVISION "A.02.01"
#define KVQ7315S_IDN_PREFIX "KORVANE-TELLMAR,SWITCHBOX"
#define KVQ7315S_TEXT_LEN 256 /* every text output, terminating zero included */

/* Statuses of this driver beyond VISA's own. */
#define KVQ7315S_ERROR_NO_CARD ((ViStatus)0xBFFC0D06u) /* ROUT:FUNC? answered NONE */
#define KVQ7315S_INSTR_ERROR_DETECTED ((ViStatus)0xBFFC0D07u)
#define KVQ7315S_ERROR_BAD_ANSWER ((ViStatus)0xBFFC0D08u) /* answer cannot be parsed */
/* kvq7315s_init: the VISA library (libvisa.so, or the path in SFP_VISA_LIBRARY) does not
 * load, or lacks a function the driver calls. kvq7315s_error_message says which. */
#define KVQ7315S_ERROR_NO_VISA ((ViStatus)0xBFFC0900u)
#define KVQ7315S_ERROR_VISA_INCOMPLETE ((ViStatus)0xBFFC0901u)

/* Channel lists (kvq7315s_routOpenList, kvq7315s_routClosList_Q) are the items of a SCPI
 * list without "(@" and ")": channel numbers ("10005"), ranges ("10000:10127") and the card
 * form ("1(0000:0127)", "1(00:63)"), separated by commas. Only digits and ":,()" are
 * accepted, at most KVQ7315S_MAX_LIST_LENGTH characters; anything else is
 * VI_ERROR_PARAMETER2. A range names every number it spans. */
#define KVQ7315S_MAX_LIST_LENGTH 200
#define KVQ7315S_MAX_LIST_FLAGS 256

/* Numeric outputs are set to 0 and text outputs to "" before anything else, and a failing
 * call leaves them so, whichever step failed (the serial poll after a query included);
 * KVQ7315S_INSTR_ERROR_DETECTED alone comes with the outputs written (see below). Text outputs are buffers of KVQ7315S_TEXT_LEN bytes and are always
 * zero-terminated; longer answers are cut, an answer ends at a NUL byte. A card is 1..99,
 * a wiring function 0..4, a relay number card x 10000 + channel (10000..999999). An
 * argument out of range is VI_ERROR_PARAMETERn, n its position (the session is 1); a
 * session this driver did not open is VI_ERROR_INV_OBJECT. VISA's statuses pass through
 * (VI_ERROR_TMO for a time-out). With error detection on, every call that sends a message
 * to the instrument, kvq7315s_error_query excepted, serial-polls after it succeeded and
 * returns KVQ7315S_INSTR_ERROR_DETECTED when the status byte has the error-queue bit, its
 * outputs written. Calls may come from several threads: the calls on one session run one
 * at a time, each exchange (message, answer, serial poll) whole. */

/* Opens a resource manager of its own and the resource; with idQuery checks that "*IDN?"
 * starts with KVQ7315S_IDN_PREFIX (else VI_ERROR_FAIL_ID_QUERY), with reset sends "*RST",
 * then "*CLS". A failing init leaves nothing open and *vi VI_NULL. */
ViStatus kvq7315s_init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean reset, ViSession *vi);
ViStatus kvq7315s_close(ViSession vi);
ViStatus kvq7315s_reset(ViSession vi);
/* Sets VI_ATTR_TMO_VALUE; milliseconds < 0 is VI_ERROR_PARAMETER2. */
ViStatus kvq7315s_timeOut(ViSession vi, ViInt32 milliseconds);
/* Error detection of this session (see above); off after kvq7315s_init. */
ViStatus kvq7315s_errorQueryDetect(ViSession vi, ViBoolean on);
ViStatus kvq7315s_routFunc(ViSession vi, ViInt16 card, ViInt16 function);
/* "ROUT:FUNC? <card>": the answered number; NONE (no such card) is KVQ7315S_ERROR_NO_CARD
 * with function 0. */
ViStatus kvq7315s_routFunc_Q(ViSession vi, ViInt16 card, ViInt16 *function);
ViStatus kvq7315s_routClos(ViSession vi, ViInt32 channel);
ViStatus kvq7315s_routOpen(ViSession vi, ViInt32 channel);
ViStatus kvq7315s_routOpenList(ViSession vi, ViConstString channelList);
/* Sends "ROUT:CLOS? (@<list>)". The list must name 1..KVQ7315S_MAX_LIST_FLAGS channels
 * (else VI_ERROR_PARAMETER2). Writes the answer's flags, "1" or "0" separated by ",",
 * zero-terminated: never more flags than the list names channels, so `closed` needs 2
 * bytes per channel named (512 bytes for 256). An answer that is not a comma list of 0/1
 * flags, or has more flags than the list names, is KVQ7315S_ERROR_BAD_ANSWER and leaves
 * `closed` empty. */
ViStatus kvq7315s_routClosList_Q(ViSession vi, ViConstString channelList, ViChar closed[]);
ViStatus kvq7315s_systCtyp_Q(ViSession vi, ViInt16 card, ViChar cardType[]);
/* Sends "SYST:ERR?": the code and the message without its quotes; code 0 when the call
 * fails, so a loop that reads until code 0 always ends. */
ViStatus kvq7315s_error_query(ViSession vi, ViInt32 *code, ViChar message[]);
ViStatus kvq7315s_self_test(ViSession vi, ViInt16 *result, ViChar message[]);
ViStatus kvq7315s_readStatusByte_Q(ViSession vi, ViInt16 *statusByte);
ViStatus kvq7315s_opc_Q(ViSession vi, ViInt16 *complete);
/* KVQ7315S_REVISION and the firmware field (the 4th) of "*IDN?". */
ViStatus kvq7315s_revision_query(ViSession vi, ViChar driverRev[], ViChar instrRev[]);
ViStatus kvq7315s_dcl(ViSession vi);
/* A text for every status the driver returns, VISA's included; vi may be VI_NULL.
 * Unknown statuses give VI_WARN_UNKNOWN_STATUS and a text naming the value. */
ViStatus kvq7315s_error_message(ViSession vi, ViStatus status, ViChar message[]);

typedef ViStatus (*Kvq7315sInitFn)(ViConstRsrc, ViBoolean, ViBoolean, ViSession *);
typedef ViStatus (*Kvq7315sSessionFn)(ViSession);
typedef ViStatus (*Kvq7315sTimeOutFn)(ViSession, ViInt32);
typedef ViStatus (*Kvq7315sErrorQueryDetectFn)(ViSession, ViBoolean);
typedef ViStatus (*Kvq7315sRoutFuncFn)(ViSession, ViInt16, ViInt16);
typedef ViStatus (*Kvq7315sRoutFuncQFn)(ViSession, ViInt16, ViInt16 *);
typedef ViStatus (*Kvq7315sChannelFn)(ViSession, ViInt32);
typedef ViStatus (*Kvq7315sListFn)(ViSession, ViConstString);
typedef ViStatus (*Kvq7315sListQueryFn)(ViSession, ViConstString, ViChar[]);
typedef ViStatus (*Kvq7315sCardTextFn)(ViSession, ViInt16, ViChar[]);
typedef ViStatus (*Kvq7315sErrorQueryFn)(ViSession, ViInt32 *, ViChar[]);
typedef ViStatus (*Kvq7315sSelfTestFn)(ViSession, ViInt16 *, ViChar[]);
typedef ViStatus (*Kvq7315sShortQueryFn)(ViSession, ViInt16 *);
typedef ViStatus (*Kvq7315sRevisionFn)(ViSession, ViChar[], ViChar[]);
typedef ViStatus (*Kvq7315sErrorMessageFn)(ViSession, ViStatus, ViChar[]);

#ifdef __cplusplus
}
#endif

#endif

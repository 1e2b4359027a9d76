/* What libsimvisa.so exports beyond the VISA functions of visa/visa.h. */
#ifndef SFP_SIMVISA_SIMVISAAPI_H
#define SFP_SIMVISA_SIMVISAAPI_H

#ifdef __cplusplus
extern "C" {
#endif

/* Test aid: closes every resource manager, find list and session and
 * forgets the bench; the next viOpenDefaultRM reads SIMVISA_BENCH,
 * SIMVISA_LOG and SIMVISA_REAL_TIME afresh. */
void simvisa_reset(void);

typedef void (*SimvisaResetFn)(void);

#ifdef __cplusplus
}
#endif

#endif

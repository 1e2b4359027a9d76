// The switchbox driver behind the C entry points of kvq7315s.h: one per process, holding
// the VISA library (loaded on the first kvq7315s_init and kept) and the open sessions.
// Entry points may be called from several threads; calls on one session run one at a time.
#ifndef SFP_DRIVER_DRIVER_H
#define SFP_DRIVER_DRIVER_H

#include "driver/InstrIo.h"
#include "driver/SessionTable.h"
#include "driver/VisaLibrary.h"
#include "visa/visa.h"

#include <mutex>
#include <string_view>

namespace kvq7315s {

class CDriver {
public:
    static CDriver &Instance();

    ViStatus Init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean reset, ViSession *vi);
    ViStatus Close(ViSession vi);
    ViStatus Reset(ViSession vi);
    ViStatus TimeOut(ViSession vi, ViInt32 milliseconds);
    ViStatus ErrorQueryDetect(ViSession vi, ViBoolean on);
    ViStatus RoutFunc(ViSession vi, ViInt16 card, ViInt16 function);
    ViStatus RoutFuncQuery(ViSession vi, ViInt16 card, ViInt16 *function);
    ViStatus RoutClose(ViSession vi, ViInt32 channel);
    ViStatus RoutOpen(ViSession vi, ViInt32 channel);
    ViStatus RoutOpenList(ViSession vi, ViConstString channelList);
    ViStatus RoutClosedListQuery(ViSession vi, ViConstString channelList, ViChar closed[]);
    ViStatus CardTypeQuery(ViSession vi, ViInt16 card, ViChar cardType[]);
    ViStatus ErrorQuery(ViSession vi, ViInt32 *code, ViChar message[]);
    ViStatus SelfTest(ViSession vi, ViInt16 *result, ViChar message[]);
    ViStatus ReadStatusByte(ViSession vi, ViInt16 *statusByte);
    ViStatus OpcQuery(ViSession vi, ViInt16 *complete);
    ViStatus RevisionQuery(ViSession vi, ViChar driverRev[], ViChar instrRev[]);
    ViStatus DeviceClear(ViSession vi);
    ViStatus ErrorMessage(ViSession vi, ViStatus status, ViChar message[]);

private:
    CDriver() = default;

    ViStatus LoadVisa(const CVisaLibrary::Functions *&visa);
    // The opening every entry point on a session shares: VI_ERROR_INV_OBJECT for a session
    // this driver did not open, then the arguments' status; else runs exchange(io) with the
    // session to itself.
    template <typename Exchange>
    ViStatus OnSession(ViSession vi, ViStatus arguments, Exchange &&exchange);
    ViStatus SendOnSession(ViSession vi, ViStatus arguments, std::string_view message);
    bool DescribeByVisa(ViSession vi, ViStatus status, ViChar message[]);

    std::mutex m_visaMutex; // guards loading m_visa
    CVisaLibrary m_visa;
    CSessionTable m_sessions;
};

} // namespace kvq7315s

#endif

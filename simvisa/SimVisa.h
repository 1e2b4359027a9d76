// The simulated VISA library: the resource manager, find lists and sessions
// as VISA objects over the resources of a bench. Each method is one VISA
// function; all state sits behind one lock, so callers on several threads
// are safe. The bench is read (SIMVISA_BENCH, else the built-in one), and
// SIMVISA_LOG / SIMVISA_REAL_TIME are looked at, whenever a resource
// manager opens while no other one is open; as long as any manager stays
// open the instruments keep their state.
#ifndef SFP_SIMVISA_SIMVISA_H
#define SFP_SIMVISA_SIMVISA_H

#include "simvisa/Bench.h"
#include "simvisa/LanSessions.h"
#include "simvisa/Session.h"
#include "simvisa/SimResource.h"
#include "simvisa/Trace.h"
#include "visa/visa.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace simvisa {

class CSimVisa {
public:
    static constexpr const char *kBenchVariable = "SIMVISA_BENCH";
    static constexpr const char *kLogVariable = "SIMVISA_LOG";
    static constexpr const char *kRealTimeVariable = "SIMVISA_REAL_TIME";
    // Even a real-time run waits no longer than this for one call.
    static constexpr unsigned kMaxRealWaitMs = 60000;

    // What a test or a fuzzer may set instead of the environment.
    struct SOptions {
        std::optional<CBench> bench; // served instead of SIMVISA_BENCH's
        // Object numbers are taken in turn from this range and come round
        // again; a smaller range lets a test bring them round.
        ViObject firstObject = 1;
        ViObject lastObject = 0xFFFFFFFFu;
    };

    CSimVisa() = default;
    explicit CSimVisa(SOptions options);
    CSimVisa(const CSimVisa &) = delete;
    CSimVisa &operator=(const CSimVisa &) = delete;

    ViStatus OpenDefaultRM(ViSession *rm);
    ViStatus FindRsrc(ViSession rm, const char *expression, ViFindList *list, ViUInt32 *count,
                      char *description);
    ViStatus FindNext(ViFindList list, char *description);
    ViStatus Open(ViSession rm, const char *name, ViAccessMode mode, ViUInt32 openTimeout,
                  ViSession *vi);
    ViStatus Close(ViObject object);
    ViStatus GetAttribute(ViObject object, ViAttr attribute, void *value);
    ViStatus SetAttribute(ViObject object, ViAttr attribute, ViAttrState value);
    ViStatus Write(ViSession vi, const ViByte *buffer, ViUInt32 count, ViUInt32 *written);
    ViStatus Read(ViSession vi, ViByte *buffer, ViUInt32 count, ViUInt32 *read);
    ViStatus Clear(ViSession vi);
    ViStatus ReadSTB(ViSession vi, ViUInt16 *status);
    // viParseRsrc and viParseRsrcEx; the three texts may be null.
    ViStatus ParseRsrc(ViSession rm, const char *name, ViUInt16 *interfaceType,
                       ViUInt16 *interfaceNumber, char *resourceClass, char *expandedName,
                       char *alias);
    ViStatus StatusDesc(ViObject object, ViStatus status, char *description);
    ViStatus Flush(ViSession vi, ViUInt16 mask);
    // Waits up to `timeout` (at most kMaxRealWaitMs, in real time) for a
    // lock that another session holds; VI_ERROR_TMO when it is still held.
    ViStatus Lock(ViSession vi, ViAccessMode mode, ViUInt32 timeout, const char *requestedKey,
                  char *accessKey);
    ViStatus Unlock(ViSession vi);
    // viDisableEvent and viDiscardEvents: no events are ever enabled.
    ViStatus EventCall(const char *function, ViSession vi, ViEventType type, ViUInt16 mechanism);

    // A VISA function the simulator does not offer: VI_ERROR_NSUP_OPER for
    // an object it has, VI_ERROR_INV_OBJECT for any other.
    ViStatus Unsupported(const char *function, ViObject object);

    // Closes every object and forgets the bench (test aid, simvisa_reset).
    void Reset();

private:
    struct SFindList {
        ViSession rm = VI_NULL;
        std::vector<std::string> names;
        std::size_t next = 0;
    };

    // A TCPIP resource the bench does not simulate: opened over the network.
    struct SLanTarget {
        CResourceName name;
        std::uint16_t portmapperPort;
        ViSession vi;
    };
    std::optional<SLanTarget> LanTarget(ViSession rm, const char *name);
    void TraceLan(const char *function, ViObject object, std::string_view resource,
                  std::string_view detail, ViStatus status);

    void LoadBench();
    // The next number in turn that no object has (never VI_NULL); VI_NULL
    // when every number of the range is in use.
    ViObject NewObject();
    bool InUse(ViObject object) const;
    bool IsRm(ViObject object) const { return m_rms.count(object) != 0; }
    CSession *FindSession(ViSession vi) const;
    CSimResource *FindResource(const CResourceName &name) const;
    std::string_view ResourceOf(ViObject object) const;
    unsigned RealWait(unsigned milliseconds) const;
    static void Wait(unsigned milliseconds);
    void Trace(const char *function, ViObject object, std::string_view resource,
               std::string_view detail, ViStatus status);

    ViStatus OpenLocked(ViSession rm, const char *name, ViAccessMode mode, ViSession *vi);
    ViStatus FindLocked(ViSession rm, const char *expression, ViFindList *list, ViUInt32 *count,
                        char *description);
    ViStatus WriteLocked(CSession *session, ViSession vi, const ViByte *buffer, ViUInt32 count,
                         unsigned &waitMs);
    ViStatus ReadLocked(CSession *session, ViSession vi, ViByte *buffer, ViUInt32 count,
                        ViUInt32 &read, unsigned &waitMs);
    ViStatus GetSessionAttribute(const CSession &session, ViAttr attribute, void *value,
                                 std::string &traceValue);
    ViStatus SetSessionAttribute(CSession &session, ViAttr attribute, ViAttrState value);
    void CloseSession(ViSession vi);

    mutable std::mutex m_mutex;
    std::condition_variable m_lockReleased; // a viLock waiting for another session may go on
    std::vector<std::unique_ptr<CSimResource>> m_resources;
    std::set<ViSession> m_rms;
    std::unordered_map<ViFindList, SFindList> m_findLists;
    std::unordered_map<ViSession, std::unique_ptr<CSession>> m_sessions;
    SOptions m_options;
    ViObject m_nextObject = m_options.firstObject;
    bool m_realTime = false;
    CTrace m_trace;
    std::vector<CBench::SLanResource> m_lanResources;
    simvisa::CLanSessions m_lan{
        [this](const char *function, ViObject object, std::string_view resource,
               std::string_view detail,
               ViStatus status) { TraceLan(function, object, resource, detail, status); }};
};

} // namespace simvisa

#endif

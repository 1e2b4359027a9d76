// The LAN sessions of the VISA library, by session handle. A call on one
// session holds that session only: a slow instrument does not stop calls
// on others, nor the simulated ones.
#ifndef SFP_SIMVISA_LANSESSIONS_H
#define SFP_SIMVISA_LANSESSIONS_H

#include "simvisa/LanSession.h"
#include "simvisa/ResourceName.h"
#include "visa/visa.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace simvisa {

class CLanSessions {
public:
    // Writes one trace line: function, object, resource, detail, status.
    using TraceFn =
        std::function<void(const char *, ViObject, std::string_view, std::string_view, ViStatus)>;

    explicit CLanSessions(TraceFn trace) : m_trace(std::move(trace)) {}

    // Connects `vi` to the resource (SOCKET, or INSTR over VXI-11 asking
    // the portmapper on `portmapperPort`).
    ViStatus Open(ViSession rm, const CResourceName &name, ViAccessMode mode, ViUInt32 timeout,
                  std::uint16_t portmapperPort, ViSession vi);
    bool Owns(ViObject object) const;
    ViStatus Close(ViObject object);
    // Closes the manager's sessions, or all of them.
    void CloseOf(ViSession rm);
    void CloseAll();

    ViStatus GetAttribute(ViSession vi, ViAttr attribute, void *value);
    ViStatus SetAttribute(ViSession vi, ViAttr attribute, ViAttrState value);
    ViStatus Write(ViSession vi, const ViByte *buffer, ViUInt32 count, ViUInt32 *written);
    ViStatus Read(ViSession vi, ViByte *buffer, ViUInt32 count, ViUInt32 *read);
    ViStatus Clear(ViSession vi);
    ViStatus ReadStb(ViSession vi, ViUInt16 *status);
    ViStatus Lock(ViSession vi, ViAccessMode mode, ViUInt32 timeout, char *accessKey);
    ViStatus Unlock(ViSession vi);
    ViStatus Flush(ViSession vi, ViUInt16 mask);
    ViStatus EventCall(const char *function, ViSession vi, ViEventType type, ViUInt16 mechanism);

private:
    std::shared_ptr<CLanSession> Find(ViObject object) const;
    void Trace(const char *function, ViObject object, std::string_view resource,
               std::string_view detail, ViStatus status) const;
    std::vector<std::shared_ptr<CLanSession>>
    Take(const std::function<bool(const CLanSession &)> &which);

    TraceFn m_trace;
    mutable std::mutex m_mutex;
    std::unordered_map<ViSession, std::shared_ptr<CLanSession>> m_sessions;
};

} // namespace simvisa

#endif

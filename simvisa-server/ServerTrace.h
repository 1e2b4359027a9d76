// The server's part of the SIMVISA_LOG trace: one line per network call,
// in the library's own form, the client's address leading the detail:
//   14:03:07.412345 device_write 1 GPIB-VXI0::72::INSTR client=127.0.0.1:40312 "*IDN?\n" 0x00000000
// The object is the link id (the session for a raw socket); the status the
// VXI-11 error code of the reply (the VISA status for a raw socket).
// Callers on any thread; callers check IsOn() before they build any text.
#ifndef SFP_SIMVISA_SERVER_SERVERTRACE_H
#define SFP_SIMVISA_SERVER_SERVERTRACE_H

#include "simvisa/Trace.h"
#include "visa/visa.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace simvisa {

class CServerTrace {
public:
    bool Open(const std::string &path);
    bool IsOn() const { return m_on; }
    void Write(std::string_view function, ViObject object, std::string_view resource,
               std::string_view client, std::string_view detail, ViStatus status);

private:
    std::mutex m_mutex;
    CTrace m_trace;
    std::atomic<bool> m_on{false};
};

} // namespace simvisa

#endif

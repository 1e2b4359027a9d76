// A VISA session to one simulated resource, with the attributes that
// belong to the session rather than to the instrument.
#ifndef SFP_SIMVISA_SESSION_H
#define SFP_SIMVISA_SESSION_H

#include "visa/visa.h"

namespace simvisa {

class CSimResource;

// Holds a plain pointer to a resource it does not own, so the resource must outlive the session.
// The setters store what they are given; range checks belong to the caller.
class CSession {
public:
    static constexpr ViUInt32 kDefaultTimeout = 2000;
    // A line feed. It has no effect on reads until SetTermCharEnabled(true), since
    // m_termCharEnabled starts out false.
    static constexpr ViUInt8 kDefaultTermChar = 0x0A;

    CSession(ViSession rm, CSimResource &resource) : m_rm(rm), m_resource(&resource) {}

    ViSession Rm() const { return m_rm; }
    CSimResource &Resource() const { return *m_resource; }

    ViUInt32 Timeout() const { return m_timeout; }
    void SetTimeout(ViUInt32 milliseconds) { m_timeout = milliseconds; }
    ViUInt8 TermChar() const { return m_termChar; }
    void SetTermChar(ViUInt8 termChar) { m_termChar = termChar; }
    bool TermCharEnabled() const { return m_termCharEnabled; }
    void SetTermCharEnabled(bool enabled) { m_termCharEnabled = enabled; }
    bool SendEnd() const { return m_sendEnd; }
    void SetSendEnd(bool enabled) { m_sendEnd = enabled; }

private:
    // The manager that opened the session; closing that manager closes the session too.
    ViSession m_rm;
    CSimResource *m_resource;
    ViUInt32 m_timeout = kDefaultTimeout;
    ViUInt8 m_termChar = kDefaultTermChar;
    bool m_termCharEnabled = false;
    bool m_sendEnd = true;
};

} // namespace simvisa

#endif

// A VISA session to one resource, closed when the object ends (also on every
// early exit of the code that opened it).
#ifndef SFP_INSTR_VISASESSION_H
#define SFP_INSTR_VISASESSION_H

#include "visa/visa.h"

#include <string>
#include <string_view>

namespace sfp {

class CVisaApi;

class CVisaSession {
public:
    // The most an answer read from an instrument may hold.
    static constexpr ViUInt32 kMaxAnswer = 100;

    // Opens a session to name through manager; OpenStatus() tells how it went.
    CVisaSession(const CVisaApi &api, ViSession manager, const std::string &name);
    ~CVisaSession();
    CVisaSession(const CVisaSession &) = delete;
    CVisaSession &operator=(const CVisaSession &) = delete;

    ViStatus OpenStatus() const { return m_openStatus; }
    bool IsOpen() const { return m_session != VI_NULL; }

    // A 16-bit attribute; a session that did not open fails to read.
    ViStatus ReadAttribute(ViAttr attribute, ViUInt16 &value) const;
    // Writes the bytes of message.
    ViStatus Write(std::string_view message) const;
    // Reads at most kMaxAnswer bytes into answer (ends at the first zero byte).
    ViStatus Read(std::string &answer) const;

private:
    const CVisaApi &m_api;
    ViSession m_session = VI_NULL;
    ViStatus m_openStatus = VI_ERROR_INV_OBJECT;
};

} // namespace sfp

#endif

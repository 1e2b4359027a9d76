/*
 * Owns one VISA session handle, and a non-null handle is what counts as open. The constructor
 * tries to open it, the destructor closes it, and the calls between return VI_ERROR_INV_OBJECT
 * without reaching VISA when it is null. The function table is held by reference and must outlive
 * the object.
 */
#include "instr/VisaSession.h"

#include "instr/VisaApi.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sfp {

CVisaSession::CVisaSession(const CVisaApi &api, ViSession manager, const std::string &name)
    : m_api(api) {
    m_openStatus = m_api.open(manager, name.c_str(), VI_NO_LOCK, VI_TMO_IMMEDIATE, &m_session);
}

CVisaSession::~CVisaSession() {
    if (m_session != VI_NULL)
        m_api.close(m_session);
}

ViStatus CVisaSession::ReadAttribute(ViAttr attribute, ViUInt16 &value) const {
    value = 0;
    if (!IsOpen())
        return VI_ERROR_INV_OBJECT;
    // Room for a wider value than asked for: the 16-bit value is its first two bytes.
    std::array<unsigned char, sizeof(ViAttrState)> storage{};
    const ViStatus status = m_api.getAttribute(m_session, attribute, storage.data());
    std::memcpy(&value, storage.data(), sizeof value);
    return status;
}

ViStatus CVisaSession::Write(std::string_view message) const {
    if (!IsOpen())
        return VI_ERROR_INV_OBJECT;
    ViUInt32 written = 0;
    return m_api.write(m_session, reinterpret_cast<ViConstBuf>(message.data()),
                       static_cast<ViUInt32>(message.size()), &written);
}

ViStatus CVisaSession::Read(std::string &answer) const {
    answer.clear();
    if (!IsOpen())
        return VI_ERROR_INV_OBJECT;
    std::array<ViByte, kMaxAnswer + 1> buffer{};
    ViUInt32 count = 0;
    const ViStatus status = m_api.read(m_session, buffer.data(), kMaxAnswer, &count);
    // Capped so that a larger reported count cannot carry the scan past the buffer.
    const std::size_t length = std::min<std::size_t>(count, kMaxAnswer);
    const auto *text = reinterpret_cast<const char *>(buffer.data());
    // Five bytes "OK", zero, "xy" give "OK". The text is stored whatever the status, so a failed
    // read may leave a partial answer.
    answer.assign(text, strnlen(text, length));
    return status;
}

} // namespace sfp

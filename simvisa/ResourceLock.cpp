/*
 * Decides which sessions may use a resource, from one exclusive owner and a map of shared holders,
 * both with nesting counts. A refusal comes back at once as VI_ERROR_TMO; nothing here waits.
 * VI_NULL marks "no owner", so it must not be passed as a session. The shared key is set exactly
 * while the map has holders.
 */
#include "simvisa/ResourceLock.h"

namespace simvisa {

namespace {

constexpr std::string_view kKeyPrefix = "simvisa-key-";

} // namespace

ViStatus CResourceLock::Lock(ViSession session, ViAccessMode mode, std::string_view requestedKey,
                             std::string &grantedKey) {
    // Cleared first, so that an exclusive or refused lock leaves no old key behind.
    grantedKey.clear();
    if (mode == VI_EXCLUSIVE_LOCK) {
        if (m_exclusiveOwner == session) {
            ++m_exclusiveCount;
            return VI_SUCCESS_NESTED_EXCLUSIVE;
        }
        if (m_exclusiveOwner != VI_NULL)
            return VI_ERROR_TMO;
        // A session may add an exclusive lock to its shared one, provided it is the sole holder.
        for (const auto &[holder, count] : m_shared)
            if (holder != session)
                return VI_ERROR_TMO;
        m_exclusiveOwner = session;
        m_exclusiveCount = 1;
        return VI_SUCCESS;
    }
    if (mode != VI_SHARED_LOCK)
        return VI_ERROR_INV_LOCK_TYPE;
    if (m_exclusiveOwner != VI_NULL && m_exclusiveOwner != session)
        return VI_ERROR_TMO;
    if (m_shared.empty()) {
        // Without a requested key the first holder gets a made one: "simvisa-key-1", then
        // "simvisa-key-2" for the next.
        m_sharedKey = requestedKey.empty() ? std::string(kKeyPrefix) + std::to_string(m_nextKey++)
                                           : std::string(requestedKey);
        m_shared[session] = 1;
        grantedKey = m_sharedKey;
        return VI_SUCCESS;
    }
    const auto held = m_shared.find(session);
    if (held != m_shared.end()) {
        ++held->second;
        grantedKey = m_sharedKey;
        return VI_SUCCESS_NESTED_SHARED;
    }
    // A newcomer must show the key in use. An empty one fails, as the key is not empty while there
    // are holders.
    if (requestedKey != m_sharedKey)
        return VI_ERROR_TMO;
    m_shared[session] = 1;
    grantedKey = m_sharedKey;
    return VI_SUCCESS;
}

ViStatus CResourceLock::Unlock(ViSession session) {
    if (m_exclusiveOwner == session) {
        if (--m_exclusiveCount > 0)
            return VI_SUCCESS_NESTED_EXCLUSIVE;
        m_exclusiveOwner = VI_NULL;
        // The exclusive lock is gone, but a shared one the session also holds remains and is
        // reported.
        return m_shared.count(session) != 0 ? VI_SUCCESS_NESTED_SHARED : VI_SUCCESS;
    }
    const auto held = m_shared.find(session);
    if (held == m_shared.end())
        return VI_ERROR_SESN_NLOCKED;
    if (--held->second > 0)
        return VI_SUCCESS_NESTED_SHARED;
    m_shared.erase(held);
    if (m_shared.empty())
        m_sharedKey.clear();
    return VI_SUCCESS;
}

bool CResourceLock::Allows(ViSession session) const {
    if (m_exclusiveOwner != VI_NULL)
        return m_exclusiveOwner == session;
    return m_shared.empty() || m_shared.count(session) != 0;
}

// Drops the session's locks whatever their nesting, without an error when it has none.
void CResourceLock::Release(ViSession session) {
    if (m_exclusiveOwner == session) {
        m_exclusiveOwner = VI_NULL;
        m_exclusiveCount = 0;
    }
    m_shared.erase(session);
    if (m_shared.empty())
        m_sharedKey.clear();
}

} // namespace simvisa

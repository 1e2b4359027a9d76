// The VISA locks on one resource: one exclusive holder, or sessions sharing
// a lock by its access key. Locks nest; closing a session drops its locks.
#ifndef SFP_SIMVISA_RESOURCELOCK_H
#define SFP_SIMVISA_RESOURCELOCK_H

#include "visa/visa.h"

#include <map>
#include <string>
#include <string_view>

namespace simvisa {

class CResourceLock {
public:
    // VI_SUCCESS, VI_SUCCESS_NESTED_*, VI_ERROR_TMO when another session
    // holds a lock that does not admit this one, VI_ERROR_INV_LOCK_TYPE.
    // `grantedKey` receives the shared lock's access key.
    ViStatus Lock(ViSession session, ViAccessMode mode, std::string_view requestedKey,
                  std::string &grantedKey);
    // Releases the session's latest lock; VI_ERROR_SESN_NLOCKED when it holds none.
    ViStatus Unlock(ViSession session);
    // Whether the session may do I/O on the resource now.
    bool Allows(ViSession session) const;
    void Release(ViSession session);

private:
    ViSession m_exclusiveOwner = VI_NULL;
    int m_exclusiveCount = 0;
    std::string m_sharedKey;
    std::map<ViSession, int> m_shared; // holders of the shared lock, with their nesting
    unsigned m_nextKey = 1;
};

} // namespace simvisa

#endif

// The driver's sessions: each successful kvq7315s_init adds one, kvq7315s_close removes it.
// Safe to use from several threads.
#ifndef SFP_DRIVER_SESSIONTABLE_H
#define SFP_DRIVER_SESSIONTABLE_H

#include "visa/visa.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kvq7315s {

// What the threads using one session share: the lock that keeps each call's exchange with
// the instrument (a query's write, its read and the serial poll after it) whole, and
// whether the session has been closed meanwhile.
struct SessionExchange {
    std::mutex lock;
    bool closed = false; // set under lock by kvq7315s_close
};

class CSessionTable {
public:
    struct Entry {
        ViSession rm = VI_NULL; // the resource manager opened for this session
        bool errorDetect = false;
        std::shared_ptr<SessionExchange> exchange;
    };

    // False when the session is already in the table or memory runs out.
    bool Add(ViSession vi, ViSession rm);
    std::optional<Entry> Find(ViSession vi) const;
    std::optional<Entry> Remove(ViSession vi);
    bool SetErrorDetect(ViSession vi, bool on);

private:
    mutable std::mutex m_mutex;
    std::map<ViSession, Entry> m_entries;
};

} // namespace kvq7315s

#endif

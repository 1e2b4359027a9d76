// The driver's sessions: each successful kvq7315s_init adds one, kvq7315s_close removes it.
// Safe to use from several threads.
#ifndef SFP_DRIVER_SESSIONTABLE_H
#define SFP_DRIVER_SESSIONTABLE_H

#include "visa/visa.h"

#include <map>
#include <mutex>
#include <optional>

class CSessionTable {
public:
    struct Entry {
        ViSession rm = VI_NULL; // the resource manager opened for this session
        bool errorDetect = false;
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

#endif

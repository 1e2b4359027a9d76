/*
 * Keeps the open sessions in a map under one mutex, held just for the lookup or change and not
 * during instrument traffic. Find and Remove hand out entries by value; the shared_ptr inside
 * keeps the session's exchange lock alive for a thread still using it after the entry is gone.
 */
#include "driver/SessionTable.h"

#include <new>

namespace kvq7315s {

bool CSessionTable::Add(ViSession vi, ViSession rm) {
    try {
        Entry entry{rm, false, std::make_shared<SessionExchange>()};
        const std::lock_guard lock(m_mutex);
        // try_emplace leaves an existing entry untouched, so a duplicate session keeps its own
        // resource manager and lock.
        return m_entries.try_emplace(vi, std::move(entry)).second;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

std::optional<CSessionTable::Entry> CSessionTable::Find(ViSession vi) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(vi);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

std::optional<CSessionTable::Entry> CSessionTable::Remove(ViSession vi) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(vi);
    if (found == m_entries.end())
        return std::nullopt;
    Entry entry = std::move(found->second);
    m_entries.erase(found);
    return entry;
}

bool CSessionTable::SetErrorDetect(ViSession vi, bool on) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(vi);
    if (found == m_entries.end())
        return false;
    found->second.errorDetect = on;
    return true;
}

} // namespace kvq7315s

#include "driver/SessionTable.h"

#include <new>

bool CSessionTable::Add(ViSession vi, ViSession rm) {
    const std::lock_guard lock(m_mutex);
    try {
        return m_entries.try_emplace(vi, Entry{rm, false}).second;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

std::optional<CSessionTable::Entry> CSessionTable::Find(ViSession vi) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(vi);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

std::optional<CSessionTable::Entry> CSessionTable::Remove(ViSession vi) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(vi);
    if (it == m_entries.end())
        return std::nullopt;
    const Entry entry = it->second;
    m_entries.erase(it);
    return entry;
}

bool CSessionTable::SetErrorDetect(ViSession vi, bool on) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(vi);
    if (it == m_entries.end())
        return false;
    it->second.errorDetect = on;
    return true;
}

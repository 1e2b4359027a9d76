#include "simvisa-server/ServerTrace.h"

namespace simvisa {

bool CServerTrace::Open(const std::string &path) {
    const std::lock_guard lock(m_mutex);
    m_on = m_trace.Open(path);
    return m_on;
}

void CServerTrace::Write(std::string_view function, ViObject object, std::string_view resource,
                         std::string_view client, std::string_view detail, ViStatus status) {
    std::string text = "client=";
    text += client;
    if (!detail.empty()) {
        text += ' ';
        text += detail;
    }
    const std::lock_guard lock(m_mutex);
    m_trace.Write(function, object, resource, text, status);
}

} // namespace simvisa

/*
 * Routes VISA calls on LAN sessions from a handle to the session object and traces them. A call
 * looks its session up under the map's mutex, lets go of that mutex, and then does its I/O under
 * the session's own mutex, so a slow instrument holds up only the calls on its own session.
 * Closing takes the session out of the map first and ends the conversation afterwards. The two
 * mutexes are not held together, and trace lines are written with neither held. An unknown handle
 * gives VI_ERROR_INV_OBJECT and no trace line.
 */
#include "simvisa/LanSessions.h"

#include "simvisa/Attribute.h"
#include "simvisa/ResourceName.h"
#include "simvisa/SocketSession.h"
#include "simvisa/Trace.h"
#include "simvisa/Vxi11Session.h"

#include <array>
#include <cstdio>

namespace simvisa {

namespace {

// An attribute missing from the table is shown as eight hex digits, 0x1234 as "0x00001234"; that
// takes 11 of the 16 bytes, closing null included.
std::string AttributeName(ViAttr attribute) {
    if (const CAttribute *known = CAttribute::Find(attribute))
        return known->Name();
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%08X", attribute);
    return text.data();
}

// Runs one call on the session, holding it for the call's length.
template <typename Fn> ViStatus InSession(CLanSession &session, Fn call) {
    const std::lock_guard io(session.Mutex());
    return call(session);
}

} // namespace

void CLanSessions::Trace(const char *function, ViObject object, std::string_view resource,
                         std::string_view detail, ViStatus status) const {
    // An empty std::function would throw when called, so no trace function means no trace.
    if (m_trace)
        m_trace(function, object, resource, detail, status);
}

// Returns a shared pointer by value, so the session object outlives a viClose made on another
// thread while this caller still uses it. Null means the handle is not a LAN session.
std::shared_ptr<CLanSession> CLanSessions::Find(ViObject object) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_sessions.find(object);
    return found == m_sessions.end() ? nullptr : found->second;
}

// The answer can be out of date as soon as it is given. The calls below therefore look the handle
// up again instead of relying on it.
bool CLanSessions::Owns(ViObject object) const {
    return Find(object) != nullptr;
}

// Connects before the session enters the map, so no other call can reach a half-open session, and
// the map's mutex is not held while the network is slow. The handle `vi` comes from the caller.
ViStatus CLanSessions::Open(ViSession rm, const CResourceName &name, ViAccessMode mode,
                            ViUInt32 timeout, std::uint16_t portmapperPort, ViSession vi) {
    // Only these two bits may be set; VI_SHARED_LOCK is refused here, before any connection is
    // made.
    if ((mode & ~(VI_EXCLUSIVE_LOCK | VI_LOAD_CONFIG)) != 0)
        return VI_ERROR_INV_ACC_MODE;
    std::shared_ptr<CLanSession> session;
    ViStatus status = VI_SUCCESS;
    if (name.ResourceClass() == "SOCKET") {
        auto socket =
            std::make_shared<CSocketSession>(rm, name.Canonical(), name.Board(), name.Host(),
                                             static_cast<std::uint16_t>(name.Port()));
        // A raw socket has no lock to ask for, so an exclusive open is refused without connecting.
        status = (mode & VI_EXCLUSIVE_LOCK) != 0 ? VI_ERROR_NSUP_OPER : socket->Connect();
        session = socket;
    } else {
        auto instr = std::make_shared<CVxi11Session>(rm, name.Canonical(), name.Board(),
                                                     name.Host(), name.Device(), portmapperPort);
        status = instr->Connect(mode, timeout);
        session = instr;
    }
    if (status != VI_SUCCESS) {
        // A failed connect may have got part of the way; the session is closed here because it
        // never reaches the map, where the closing calls would find it.
        session->Close();
        return status;
    }
    const std::lock_guard lock(m_mutex);
    m_sessions.emplace(vi, std::move(session));
    return VI_SUCCESS;
}

// Moves the matching sessions out of the map and hands them to the caller, who closes them once
// the map's mutex is free. The predicate runs under that mutex, which is not recursive, so it must
// not call back into this object.
std::vector<std::shared_ptr<CLanSession>>
CLanSessions::Take(const std::function<bool(const CLanSession &)> &which) {
    std::vector<std::shared_ptr<CLanSession>> taken;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (which(*it->second)) {
            taken.push_back(std::move(it->second));
            // erase returns the next element, so the loop steps forward itself only when it keeps
            // one.
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

ViStatus CLanSessions::Close(ViObject object) {
    std::shared_ptr<CLanSession> session;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_sessions.find(object);
        if (found == m_sessions.end())
            return VI_ERROR_INV_OBJECT;
        // Once the entry is gone, a second viClose on the handle gets VI_ERROR_INV_OBJECT, and the
        // pointer held here keeps the session alive for the steps below.
        session = std::move(found->second);
        m_sessions.erase(found);
    }
    {
        // Waits for a call still running on this session, so that its connection is not closed in
        // the middle of the I/O.
        const std::lock_guard io(session->Mutex());
        session->Close();
    }
    Trace("viClose", object, session->Name(), {}, VI_SUCCESS);
    return VI_SUCCESS;
}

// Sessions are closed one after another, each after its running call has ended. Unlike Close, this
// writes no trace line.
void CLanSessions::CloseOf(ViSession rm) {
    for (const auto &session : Take([rm](const CLanSession &s) { return s.Rm() == rm; })) {
        const std::lock_guard io(session->Mutex());
        session->Close();
    }
}

void CLanSessions::CloseAll() {
    for (const auto &session : Take([](const CLanSession &) { return true; })) {
        const std::lock_guard io(session->Mutex());
        session->Close();
    }
}

ViStatus CLanSessions::GetAttribute(ViSession vi, ViAttr attribute, void *value) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    std::string traceValue;
    // Stays the result when the caller gives no variable; that failure is traced too, with the
    // attribute's name alone.
    ViStatus status = VI_ERROR_USER_BUF;
    if (value != nullptr) {
        const std::lock_guard io(session->Mutex());
        status = session->GetAttribute(attribute, value, traceValue);
    }
    const std::string name = AttributeName(attribute);
    Trace("viGetAttribute", vi, session->Name(),
          traceValue.empty() ? name : name + "=" + traceValue, status);
    return status;
}

ViStatus CLanSessions::SetAttribute(ViSession vi, ViAttr attribute, ViAttrState value) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    const ViStatus status =
        InSession(*session, [&](CLanSession &s) { return s.SetAttribute(attribute, value); });
    Trace("viSetAttribute", vi, session->Name(),
          AttributeName(attribute) + ":=" + std::to_string(value), status);
    return status;
}

// The count is set to 0 before the first check, so that it is defined on every early return. After
// the I/O it is stored whatever the status, which tells the caller how much went out before a
// failure.
ViStatus CLanSessions::Write(ViSession vi, const ViByte *buffer, ViUInt32 count,
                             ViUInt32 *written) {
    if (written != nullptr)
        *written = 0;
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    // A null buffer is accepted with a count of 0, as there is nothing to read from it.
    if (buffer == nullptr && count > 0)
        return VI_ERROR_USER_BUF;
    ViUInt32 sent = 0;
    const ViStatus status =
        InSession(*session, [&](CLanSession &s) { return s.Write(buffer, count, sent); });
    if (written != nullptr)
        *written = sent;
    Trace("viWrite", vi, session->Name(), CTrace::Bytes(buffer, sent), status);
    return status;
}

ViStatus CLanSessions::Read(ViSession vi, ViByte *buffer, ViUInt32 count, ViUInt32 *read) {
    if (read != nullptr)
        *read = 0;
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    if (buffer == nullptr && count > 0)
        return VI_ERROR_USER_BUF;
    // Counted in a local because the caller may pass null for `read`. The trace shows just the
    // bytes that arrived, not the whole buffer.
    ViUInt32 taken = 0;
    const ViStatus status =
        InSession(*session, [&](CLanSession &s) { return s.Read(buffer, count, taken); });
    if (read != nullptr)
        *read = taken;
    Trace("viRead", vi, session->Name(), CTrace::Bytes(buffer, taken), status);
    return status;
}

ViStatus CLanSessions::Clear(ViSession vi) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    const ViStatus status = InSession(*session, [&](CLanSession &s) { return s.Clear(); });
    Trace("viClear", vi, session->Name(), {}, status);
    return status;
}

ViStatus CLanSessions::ReadStb(ViSession vi, ViUInt16 *status) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    if (status == nullptr)
        return VI_ERROR_INV_PARAMETER;
    // The status byte is put in the trace only on success; after a failure the caller's variable
    // may hold no valid value.
    const ViStatus result = InSession(*session, [&](CLanSession &s) { return s.ReadStb(*status); });
    Trace("viReadSTB", vi, session->Name(),
          result == VI_SUCCESS ? "stb=" + std::to_string(*status) : std::string(), result);
    return result;
}

ViStatus CLanSessions::Lock(ViSession vi, ViAccessMode mode, ViUInt32 timeout, char *accessKey) {
    // This path hands out no access key, so the caller's buffer gets an empty string, even when
    // the handle is unknown.
    if (accessKey != nullptr)
        accessKey[0] = '\0';
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    const ViStatus status =
        InSession(*session, [&](CLanSession &s) { return s.Lock(mode, timeout); });
    Trace("viLock", vi, session->Name(), "mode=" + std::to_string(mode), status);
    return status;
}

ViStatus CLanSessions::Unlock(ViSession vi) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    const ViStatus status = InSession(*session, [&](CLanSession &s) { return s.Unlock(); });
    Trace("viUnlock", vi, session->Name(), {}, status);
    return status;
}

// Reaches no instrument: a known handle is traced and reported as done.
ViStatus CLanSessions::Flush(ViSession vi, ViUInt16 mask) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    Trace("viFlush", vi, session->Name(), "mask=" + std::to_string(mask), VI_SUCCESS);
    return VI_SUCCESS;
}

// `function` is the VISA name to trace, which lets several event calls share this method. It
// checks the handle and does nothing to the session.
ViStatus CLanSessions::EventCall(const char *function, ViSession vi, ViEventType type,
                                 ViUInt16 mechanism) {
    const auto session = Find(vi);
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    Trace(function, vi, session->Name(),
          "event=" + std::to_string(type) + " mechanism=" + std::to_string(mechanism), VI_SUCCESS);
    return VI_SUCCESS;
}

} // namespace simvisa

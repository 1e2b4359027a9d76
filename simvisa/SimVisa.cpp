/*
 * Carries out VISA calls against resources simulated from a bench description, and hands TCPIP
 * names that the bench does not simulate to m_lan. Managers, find lists and sessions draw their
 * numbers from one range and sit in three containers guarded by m_mutex. Calls such as Write and
 * Read first let m_lan take its own objects, then lock, leave the work to a helper such as
 * WriteLocked, and trace the outcome before unlocking. Waits that imitate a slow instrument come
 * after the unlock. A manager must be opened first, since that loads the bench.
 */
#include "simvisa/SimVisa.h"

#include "simvisa/Attribute.h"
#include "simvisa/FindExpression.h"
#include "simvisa/StatusText.h"
#include "simvisa/TextUtil.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace simvisa {

namespace {

constexpr std::size_t kTextSize = 256; // every text output, terminating zero included
constexpr ViVersion kImplementationVersion = 0x00010000;
// The major number sits in the top 12 bits, the minor in the next 12 and the sub-minor in the last
// 8: 0x005, 0x008 and 0x00.
constexpr ViVersion kVisaVersion = 0x00500800; // VISA 5.8
constexpr const char *kManufacturerName = "simvisa (simulated VISA)";
constexpr ViUInt16 kManufacturerId = 0; // a simulation has no registered id
constexpr std::size_t kIdnMakerField = 0;
constexpr std::size_t kIdnModelField = 1;
constexpr ViUInt8 kMaxTermChar = 0xFF;
constexpr std::size_t kStatusTextSize = 16; // "0x" and eight digits, zero included

// Copies text into a caller's 256-byte buffer, cut and zero-terminated.
void CopyText(std::string_view text, char *out) {
    // Optional outputs arrive here as null, so callers need not test them first. A text of 300
    // characters is cut to 255 plus the zero; bytes after the zero are left alone.
    if (out == nullptr)
        return;
    const std::size_t length = std::min(text.size(), kTextSize - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

std::string StatusHex(ViStatus status) {
    std::array<char, kStatusTextSize> text{};
    // The cast shows a negative status as its 32-bit pattern, so -1 becomes 0xFFFFFFFF. That is
    // ten characters and the zero, within the 16 of the buffer.
    std::snprintf(text.data(), text.size(), "0x%08X", static_cast<ViUInt32>(status));
    return text.data();
}

// One comma-separated field of an *IDN? answer.
std::optional<std::string> IdnField(const std::string &idn, std::size_t field) {
    // For "MAKER,M1,0,1.0" and field 1, the first comma is at 5, so start becomes 6; the next is
    // at 8, which gives "M1". Field 4 runs out of commas and yields null, while a field with
    // nothing between its commas yields an empty text.
    std::size_t start = 0;
    for (std::size_t i = 0; i < field; ++i) {
        start = idn.find(',', start);
        if (start == std::string::npos)
            return std::nullopt;
        ++start;
    }
    const std::size_t end = idn.find(',', start);
    return idn.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Looks at the whole message, so "*CLS;*IDN?" counts as a query although its first command is
// none. A '?' inside a parameter counts as well.
bool IsQuery(std::string_view message) {
    return message.find('?') != std::string_view::npos;
}

using AttributeValue = std::variant<long long, std::string>;

// Writes a value in the width its attribute has for the caller. The caller's variable may be as
// small as one byte, so just that many bytes are copied; memcpy also spares any demand on the
// alignment of out. The pointer must not be null for a number.
void Store(const CAttribute &attribute, const AttributeValue &value, void *out) {
    if (const auto *text = std::get_if<std::string>(&value)) {
        CopyText(*text, static_cast<char *>(out));
        return;
    }
    const long long number = std::get<long long>(value);
    switch (attribute.Type()) {
    case CAttribute::EType::UInt8: {
        const auto v = static_cast<ViUInt8>(number);
        std::memcpy(out, &v, sizeof v);
        break;
    }
    // A VISA boolean is 16 bits wide, so it shares the copy of UInt16.
    case CAttribute::EType::Boolean:
    case CAttribute::EType::UInt16: {
        const auto v = static_cast<ViUInt16>(number);
        std::memcpy(out, &v, sizeof v);
        break;
    }
    case CAttribute::EType::Int16: {
        const auto v = static_cast<ViInt16>(number);
        std::memcpy(out, &v, sizeof v);
        break;
    }
    case CAttribute::EType::UInt32: {
        const auto v = static_cast<ViUInt32>(number);
        std::memcpy(out, &v, sizeof v);
        break;
    }
    // Text values have returned above; a number for a text attribute writes nothing.
    case CAttribute::EType::String:
        break;
    }
}

std::string ValueText(const AttributeValue &value) {
    if (const auto *text = std::get_if<std::string>(&value))
        return "\"" + *text + "\"";
    return std::to_string(std::get<long long>(value));
}

} // namespace

// ---- Bench, objects, trace ----

CSimVisa::CSimVisa(SOptions options)
    : m_options(std::move(options)), m_nextObject(m_options.firstObject) {}

// Hands out the next free number between firstObject and lastObject, or VI_NULL when they are used
// up. The search goes on from the last number given instead of from the start, so a number just
// closed is not reused until the counter has come round. The caller holds m_mutex and records the
// number itself.
ViObject CSimVisa::NewObject() {
    // Counted in 64 bits: a range from 0 to 0xFFFFFFFF has 0x100000000 numbers, which would wrap
    // to 0 in 32 bits. Without the test below, the loop would not end once the range is full.
    const std::uint64_t range =
        std::uint64_t{m_options.lastObject} - std::uint64_t{m_options.firstObject} + 1;
    if (m_rms.size() + m_findLists.size() + m_sessions.size() >= range)
        return VI_NULL;
    for (;;) {
        const ViObject candidate = m_nextObject;
        // Wraps before adding, so the counter stays inside the range: with 1 to 3 the candidates
        // run 1, 2, 3, 1.
        m_nextObject = candidate == m_options.lastObject ? m_options.firstObject : candidate + 1;
        if (candidate != VI_NULL && !InUse(candidate))
            return candidate;
    }
}

// The three containers share one number space, so a number must be absent from each of them before
// it is given out.
bool CSimVisa::InUse(ViObject object) const {
    return m_rms.count(object) != 0 || m_findLists.count(object) != 0 ||
           m_sessions.count(object) != 0;
}

// Reads the bench and the environment settings anew. The caller holds m_mutex, and no session may
// be open, because clearing m_resources destroys the objects that sessions point to.
void CSimVisa::LoadBench() {
    m_resources.clear();
    m_lanResources.clear();
    const char *path = std::getenv(kBenchVariable);
    try {
        // A bench in the options comes before the file named by the environment, and the built-in
        // bench is the last choice. A variable that is set but empty counts as not set.
        const CBench bench = m_options.bench                    ? *m_options.bench
                             : path != nullptr && *path != '\0' ? CBench::FromFile(path)
                                                                : CBench::BuiltIn();
        for (const CBench::SResource &resource : bench.Resources())
            m_resources.push_back(std::make_unique<CSimResource>(resource));
        m_lanResources = bench.Lan();
    } catch (const CBench::CError &error) {
        // Serve nothing rather than guess at what the bench meant.
        std::fprintf(stderr, "simvisa: %s\n", error.what());
        // Drops what was added before the error. The manager still opens after this, and searches
        // then report VI_ERROR_RSRC_NFOUND.
        m_resources.clear();
        m_lanResources.clear();
    }
    const char *realTime = std::getenv(kRealTimeVariable);
    // Just the exact text "1" turns real waiting on; "true" or "01" leave it off.
    m_realTime = realTime != nullptr && std::strcmp(realTime, "1") == 0;
    const char *log = std::getenv(kLogVariable);
    if (log != nullptr && *log != '\0')
        m_trace.Open(log);
    else
        m_trace.Close();
}

// Null for a number that is no simulated session, managers and find lists included. The pointer
// holds until the session is closed, so it must not be kept once m_mutex is released.
CSession *CSimVisa::FindSession(ViSession vi) const {
    const auto found = m_sessions.find(vi);
    return found == m_sessions.end() ? nullptr : found->second.get();
}

// Compares identities rather than texts, so GPIB0::9::INSTR also finds a resource listed with
// secondary address 0.
CSimResource *CSimVisa::FindResource(const CResourceName &name) const {
    for (const auto &resource : m_resources)
        if (resource->ParsedName().SameResource(name))
            return resource.get();
    return nullptr;
}

// The name for the trace, empty for managers, find lists and unknown numbers. It is a view into
// the resource, not a copy.
std::string_view CSimVisa::ResourceOf(ViObject object) const {
    const CSession *session = FindSession(object);
    return session != nullptr ? std::string_view(session->Resource().Name()) : std::string_view();
}

// Turns a simulated wait into the time to really sleep: 0 unless real time is on, and at most
// kMaxRealWaitMs, so that even an infinite timeout comes to an end.
unsigned CSimVisa::RealWait(unsigned milliseconds) const {
    return m_realTime ? std::min(milliseconds, kMaxRealWaitMs) : 0;
}

// To be called after m_mutex is released; otherwise one sleeping call would hold up the calls of
// other threads.
void CSimVisa::Wait(unsigned milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The caller holds m_mutex and has asked m_trace.IsOn(), which saves building the detail text when
// there is no trace.
void CSimVisa::Trace(const char *function, ViObject object, std::string_view resource,
                     std::string_view detail, ViStatus status) {
    m_trace.Write(function, object, resource, detail, status);
}

// For the LAN path of Open, which runs without m_mutex: it takes the mutex itself, so a caller
// must not hold it already.
void CSimVisa::TraceLan(const char *function, ViObject object, std::string_view resource,
                        std::string_view detail, ViStatus status) {
    const std::lock_guard lock(m_mutex);
    if (m_trace.IsOn())
        Trace(function, object, resource, detail, status);
}

// Returns to the state before the first manager was opened, except that m_nextObject goes on
// counting, so old numbers do not come back at once.
void CSimVisa::Reset() {
    m_lan.CloseAll();
    const std::lock_guard lock(m_mutex);
    m_lanResources.clear();
    // Sessions go before m_resources, as they hold plain pointers into it.
    m_sessions.clear();
    m_findLists.clear();
    m_rms.clear();
    m_resources.clear();
    m_trace.Close();
    m_realTime = false;
    // Threads waiting in Lock wake up, no longer find their session and return
    // VI_ERROR_INV_OBJECT.
    m_lockReleased.notify_all();
}

// ---- Resource manager and find lists ----

ViStatus CSimVisa::OpenDefaultRM(ViSession *rm) {
    const std::lock_guard lock(m_mutex);
    if (rm == nullptr)
        return VI_ERROR_INV_PARAMETER;
    // The first manager loads the bench and later ones share it with its current state. Once the
    // last manager is closed, the next open reads the bench again.
    if (m_rms.empty())
        LoadBench();
    *rm = NewObject();
    if (*rm == VI_NULL)
        return VI_ERROR_ALLOC;
    m_rms.insert(*rm);
    if (m_trace.IsOn())
        Trace("viOpenDefaultRM", *rm, {}, {}, VI_SUCCESS);
    return VI_SUCCESS;
}

ViStatus CSimVisa::FindRsrc(ViSession rm, const char *expression, ViFindList *list, ViUInt32 *count,
                            char *description) {
    const std::lock_guard lock(m_mutex);
    const ViStatus status = FindLocked(rm, expression, list, count, description);
    if (m_trace.IsOn()) {
        // The count is added on success alone, and description is likewise passed on just then; a
        // failed search leaves both cleared.
        const std::string detail =
            (expression != nullptr ? CTrace::Bytes(expression, std::strlen(expression)) : "null") +
            (status == VI_SUCCESS && count != nullptr ? " count=" + std::to_string(*count) : "");
        Trace("viFindRsrc", rm, status == VI_SUCCESS && description != nullptr ? description : "",
              detail, status);
    }
    return status;
}

// Does the search for FindRsrc, which holds m_mutex. The outputs are cleared before the first
// check, so a failure leaves a null list, a count of 0 and an empty description.
ViStatus CSimVisa::FindLocked(ViSession rm, const char *expression, ViFindList *list,
                              ViUInt32 *count, char *description) {
    if (list != nullptr)
        *list = VI_NULL;
    if (count != nullptr)
        *count = 0;
    CopyText("", description);
    if (!IsRm(rm))
        return VI_ERROR_INV_OBJECT;
    if (expression == nullptr)
        return VI_ERROR_INV_EXPR;
    const auto compiled = CFindExpression::Compile(expression);
    if (!compiled)
        return VI_ERROR_INV_EXPR;
    // The names are copied into the list, bench resources first and LAN resources after them, so
    // FindNext needs neither container.
    SFindList found;
    found.rm = rm;
    for (const auto &resource : m_resources)
        if (compiled->Matches(resource->Name()))
            found.names.push_back(resource->Name());
    for (const CBench::SLanResource &resource : m_lanResources)
        if (compiled->Matches(resource.name))
            found.names.push_back(resource.name);
    if (found.names.empty())
        return VI_ERROR_RSRC_NFOUND;
    // A null list is allowed: the caller then gets the count and the first name, and no number is
    // used up. The number is drawn before count and description are filled, so running out leaves
    // these cleared.
    const ViFindList number = list != nullptr ? NewObject() : VI_NULL;
    if (list != nullptr && number == VI_NULL)
        return VI_ERROR_ALLOC;
    if (count != nullptr)
        *count = static_cast<ViUInt32>(found.names.size());
    CopyText(found.names.front(), description);
    // The first name went out through description, so FindNext starts at index 1. Size and first
    // name are read before found is moved away below.
    found.next = 1;
    if (list != nullptr) {
        *list = number;
        m_findLists.emplace(number, std::move(found));
    }
    return VI_SUCCESS;
}

// With three names, FindRsrc gives index 0, two calls here give 1 and 2, and further calls give
// VI_ERROR_RSRC_NFOUND. The list stays open at its end until Close is called on it or on its
// manager.
ViStatus CSimVisa::FindNext(ViFindList list, char *description) {
    const std::lock_guard lock(m_mutex);
    ViStatus status = VI_SUCCESS;
    CopyText("", description);
    const auto found = m_findLists.find(list);
    if (found == m_findLists.end()) {
        status = VI_ERROR_INV_OBJECT;
    } else if (found->second.next >= found->second.names.size()) {
        status = VI_ERROR_RSRC_NFOUND;
    } else {
        CopyText(found->second.names[found->second.next++], description);
    }
    if (m_trace.IsOn())
        Trace("viFindNext", list, status == VI_SUCCESS && description != nullptr ? description : "",
              {}, status);
    return status;
}

// Takes the name apart as text and does not look it up, so a well-formed name succeeds even if no
// such resource exists. The alias comes back empty, and the two numbers are left untouched on
// failure.
ViStatus CSimVisa::ParseRsrc(ViSession rm, const char *name, ViUInt16 *interfaceType,
                             ViUInt16 *interfaceNumber, char *resourceClass, char *expandedName,
                             char *alias) {
    const std::lock_guard lock(m_mutex);
    CopyText("", resourceClass);
    CopyText("", expandedName);
    CopyText("", alias);
    ViStatus status = VI_SUCCESS;
    const auto parsed = name != nullptr ? CResourceName::Parse(name) : std::nullopt;
    if (!IsRm(rm)) {
        status = VI_ERROR_INV_OBJECT;
    } else if (!parsed) {
        status = VI_ERROR_INV_RSRC_NAME;
    } else {
        if (interfaceType != nullptr)
            *interfaceType = parsed->InterfaceType();
        if (interfaceNumber != nullptr)
            *interfaceNumber = parsed->Board();
        CopyText(parsed->ResourceClass(), resourceClass);
        CopyText(parsed->Canonical(), expandedName);
    }
    // Both library calls end up here; the one with text outputs is told apart by its pointers for
    // the trace.
    if (m_trace.IsOn())
        Trace(resourceClass != nullptr || expandedName != nullptr ? "viParseRsrcEx" : "viParseRsrc",
              rm, name != nullptr ? name : "",
              parsed ? "type=" + std::to_string(parsed->InterfaceType()) +
                           " board=" + std::to_string(parsed->Board())
                     : std::string(),
              status);
    return status;
}

// ---- Sessions ----

ViStatus CSimVisa::Open(ViSession rm, const char *name, ViAccessMode mode, ViUInt32 openTimeout,
                        ViSession *vi) {
    // A null vi skips the LAN path, and OpenLocked then reports VI_ERROR_INV_PARAMETER. A target
    // is returned just for a name that parsed, so name is not null inside this block.
    if (const auto lan = vi != nullptr ? LanTarget(rm, name) : std::nullopt) {
        // Runs with m_mutex free, since LanTarget has released it, so other calls can proceed
        // while this one is opening.
        const ViStatus status =
            m_lan.Open(rm, lan->name, mode, openTimeout, lan->portmapperPort, lan->vi);
        if (vi != nullptr)
            *vi = status == VI_SUCCESS ? lan->vi : VI_NULL;
        TraceLan("viOpen", rm, name, "vi=" + std::to_string(status == VI_SUCCESS ? lan->vi : 0),
                 status);
        return status;
    }
    static_cast<void>(openTimeout); // a lock that cannot be had fails at once
    const std::lock_guard lock(m_mutex);
    const ViStatus status = OpenLocked(rm, name, mode, vi);
    if (m_trace.IsOn())
        Trace("viOpen", rm, name != nullptr ? name : "",
              vi != nullptr ? "vi=" + std::to_string(*vi) : std::string(), status);
    return status;
}

// Decides whether an open goes to the network, and yields null when the simulation should handle
// it, including reporting a bad manager or name. A TCPIP resource that the bench simulates wins
// over the network. A TCPIP name need not be listed in the bench at all; it then gets the default
// portmapper port.
std::optional<CSimVisa::SLanTarget> CSimVisa::LanTarget(ViSession rm, const char *name) {
    const std::lock_guard lock(m_mutex);
    const auto parsed = name != nullptr ? CResourceName::Parse(name) : std::nullopt;
    if (!IsRm(rm) || !parsed || parsed->InterfaceType() != VI_INTF_TCPIP ||
        FindResource(*parsed) != nullptr)
        return std::nullopt;
    std::uint16_t portmapperPort = CBench::kPortmapperPort;
    const std::string canonical = parsed->Canonical();
    // Compared in expanded form without regard to case, so a listed name has to be in that form to
    // match. If two entries match, the later port is used.
    for (const CBench::SLanResource &resource : m_lanResources)
        if (simvisa::EqualNoCase(resource.name, canonical))
            portmapperPort = static_cast<std::uint16_t>(resource.portmapperPort);
    return SLanTarget{*parsed, portmapperPort, NewObject()};
}

// Does the open for simulated resources with m_mutex held. The order of the checks decides which
// status a call with several mistakes gets. *vi is set to VI_NULL early and gets a number just on
// success.
ViStatus CSimVisa::OpenLocked(ViSession rm, const char *name, ViAccessMode mode, ViSession *vi) {
    if (vi == nullptr)
        return VI_ERROR_INV_PARAMETER;
    *vi = VI_NULL;
    if (!IsRm(rm))
        return VI_ERROR_INV_OBJECT;
    // VI_LOAD_CONFIG is accepted but changes nothing here.
    if ((mode & ~(VI_EXCLUSIVE_LOCK | VI_LOAD_CONFIG)) != 0)
        return VI_ERROR_INV_ACC_MODE;
    const auto parsed = name != nullptr ? CResourceName::Parse(name) : std::nullopt;
    if (!parsed)
        return VI_ERROR_INV_RSRC_NAME;
    CSimResource *resource = FindResource(*parsed);
    if (resource == nullptr)
        return VI_ERROR_RSRC_NFOUND;
    // Taken after the name is resolved, so opens that fail earlier do not use up the fault.
    if (const auto failure = resource->TakeOpenFault())
        return *failure;
    const ViSession session = NewObject();
    if (session == VI_NULL)
        return VI_ERROR_ALLOC;
    // The lock is recorded under the session's number, so the number is drawn first. The session
    // is stored after the lock is granted, which means a refused lock leaves nothing to undo.
    if ((mode & VI_EXCLUSIVE_LOCK) != 0) {
        std::string key;
        if (resource->Lock().Lock(session, VI_EXCLUSIVE_LOCK, {}, key) < VI_SUCCESS)
            return VI_ERROR_RSRC_LOCKED;
    }
    m_sessions.emplace(session, std::make_unique<CSession>(rm, *resource));
    *vi = session;
    return VI_SUCCESS;
}

// Ends one session with m_mutex held; an unknown number is ignored. The locks are released first
// because the resource is reached through the session.
void CSimVisa::CloseSession(ViSession vi) {
    const auto found = m_sessions.find(vi);
    if (found == m_sessions.end())
        return;
    found->second->Resource().Lock().Release(vi);
    m_sessions.erase(found);
    m_lockReleased.notify_all(); // its locks, and any viLock waiting on this session
}

ViStatus CSimVisa::Close(ViObject object) {
    if (m_lan.Owns(object))
        return m_lan.Close(object);
    m_lan.CloseOf(object);
    const std::lock_guard lock(m_mutex);
    ViStatus status = VI_SUCCESS;
    std::string resource;
    // Looked up before anything is erased, because the name can no longer be found from the number
    // afterwards.
    if (m_trace.IsOn())
        resource = ResourceOf(object);
    if (object == VI_NULL) {
        // A warning rather than an error: closing VI_NULL does nothing.
        status = VI_WARN_NULL_OBJECT;
    } else if (m_sessions.count(object) != 0) {
        CloseSession(object);
    } else if (m_findLists.erase(object) != 0) {
        // closed
    } else if (IsRm(object)) {
        // The manager's sessions and find lists go with it.
        std::vector<ViSession> sessions;
        // Gathered first and closed afterwards, since CloseSession erases from the map this loop
        // walks through.
        for (const auto &[vi, session] : m_sessions)
            if (session->Rm() == object)
                sessions.push_back(vi);
        for (ViSession vi : sessions)
            CloseSession(vi);
        std::erase_if(m_findLists,
                      [object](const auto &entry) { return entry.second.rm == object; });
        // When this was the last manager, m_rms is empty and the next OpenDefaultRM loads the
        // bench anew.
        m_rms.erase(object);
    } else {
        status = VI_ERROR_INV_OBJECT;
    }
    if (m_trace.IsOn())
        Trace("viClose", object, resource, {}, status);
    return status;
}

// ---- Attributes ----

ViStatus CSimVisa::GetAttribute(ViObject object, ViAttr attribute, void *value) {
    if (m_lan.Owns(object))
        return m_lan.GetAttribute(object, attribute, value);
    const std::lock_guard lock(m_mutex);
    ViStatus status = VI_SUCCESS;
    std::string traceValue;
    const CAttribute *known = CAttribute::Find(attribute);
    CSession *session = FindSession(object);
    // The object is checked before the attribute, and the attribute before the buffer, so a null
    // buffer for an unknown attribute gives VI_ERROR_NSUP_ATTR.
    if (session == nullptr && !IsRm(object) && m_findLists.count(object) == 0) {
        status = VI_ERROR_INV_OBJECT;
    } else if (known == nullptr) {
        status = VI_ERROR_NSUP_ATTR;
    } else if (value == nullptr) {
        status = VI_ERROR_USER_BUF;
    } else if (session != nullptr) {
        status = GetSessionAttribute(*session, attribute, value, traceValue);
    } else {
        // The manager and find lists tell only about the library itself.
        std::optional<AttributeValue> result;
        if (attribute == VI_ATTR_RSRC_IMPL_VERSION)
            result = static_cast<long long>(kImplementationVersion);
        else if (attribute == VI_ATTR_RSRC_SPEC_VERSION)
            result = static_cast<long long>(kVisaVersion);
        else if (attribute == VI_ATTR_RSRC_MANF_NAME)
            result = std::string(kManufacturerName);
        else if (attribute == VI_ATTR_RSRC_MANF_ID)
            result = static_cast<long long>(kManufacturerId);
        if (result) {
            Store(*known, *result, value);
            if (m_trace.IsOn())
                traceValue = ValueText(*result);
        } else {
            status = VI_ERROR_NSUP_ATTR;
        }
    }
    // An attribute without a known name is traced as its number in hexadecimal. The value is added
    // when there is one, as name=value.
    if (m_trace.IsOn()) {
        const std::string name =
            known != nullptr ? known->Name() : StatusHex(static_cast<ViStatus>(attribute));
        Trace("viGetAttribute", object, ResourceOf(object),
              traceValue.empty() ? name : name + "=" + traceValue, status);
    }
    return status;
}

// Finds one attribute of a session. The values come from four places: the session's own settings,
// the parsed name, the bench description and constants of this library. GetAttribute has already
// made sure that the attribute is known and value is not null.
ViStatus CSimVisa::GetSessionAttribute(const CSession &session, ViAttr attribute, void *value,
                                       std::string &traceValue) {
    CSimResource &resource = session.Resource();
    // Asked first, so the fault hides even an attribute that has a value, and each such query
    // counts as a use.
    if (resource.TakeAttributeFault(attribute))
        return VI_ERROR_NSUP_ATTR;
    const CBench::SResource &description = resource.Description();
    // A number the bench does not give stays null and ends as VI_ERROR_NSUP_ATTR instead of a
    // made-up value.
    const auto number = [](const std::optional<int> &v) -> std::optional<AttributeValue> {
        if (!v)
            return std::nullopt;
        return static_cast<long long>(*v);
    };
    // Maker and model are cut from the identification in the bench description, so a fault that
    // replaces an answer does not change them.
    const auto idnField = [&resource](std::size_t field) -> std::optional<AttributeValue> {
        const auto &instrument = resource.Description().instrument;
        if (!instrument)
            return std::nullopt;
        auto text = IdnField(instrument->idn, field);
        if (!text)
            return std::nullopt;
        return *text;
    };
    std::optional<AttributeValue> result;
    switch (attribute) {
    case VI_ATTR_RSRC_CLASS:
        result = resource.ParsedName().ResourceClass();
        break;
    case VI_ATTR_RSRC_NAME:
        result = resource.Name();
        break;
    case VI_ATTR_RSRC_IMPL_VERSION:
        result = static_cast<long long>(kImplementationVersion);
        break;
    case VI_ATTR_RSRC_SPEC_VERSION:
        result = static_cast<long long>(kVisaVersion);
        break;
    case VI_ATTR_RSRC_MANF_NAME:
        result = std::string(kManufacturerName);
        break;
    case VI_ATTR_RSRC_MANF_ID:
        result = static_cast<long long>(kManufacturerId);
        break;
    case VI_ATTR_SEND_END_EN:
        result = static_cast<long long>(session.SendEnd() ? VI_TRUE : VI_FALSE);
        break;
    case VI_ATTR_TERMCHAR:
        result = static_cast<long long>(session.TermChar());
        break;
    case VI_ATTR_TERMCHAR_EN:
        result = static_cast<long long>(session.TermCharEnabled() ? VI_TRUE : VI_FALSE);
        break;
    case VI_ATTR_TMO_VALUE:
        result = static_cast<long long>(session.Timeout());
        break;
    // The instrument's maker, unlike VI_ATTR_RSRC_MANF_NAME above, which names this library.
    case VI_ATTR_MANF_NAME:
        result = idnField(kIdnMakerField);
        break;
    case VI_ATTR_MODEL_NAME:
        result = idnField(kIdnModelField);
        break;
    case VI_ATTR_VXI_LA:
        result = number(description.logicalAddress);
        break;
    case VI_ATTR_MANF_ID:
        result = number(description.manufacturerId);
        break;
    case VI_ATTR_MODEL_CODE:
        result = number(description.modelCode);
        break;
    case VI_ATTR_SLOT:
        result = number(description.slot);
        break;
    case VI_ATTR_INTF_TYPE:
        result = static_cast<long long>(resource.ParsedName().InterfaceType());
        break;
    case VI_ATTR_INTF_NUM:
        result = static_cast<long long>(resource.ParsedName().Board());
        break;
    case VI_ATTR_GPIB_PRIMARY_ADDR:
        result = number(description.primary);
        break;
    case VI_ATTR_GPIB_SECONDARY_ADDR:
        result = number(description.secondary);
        break;
    default:
        break;
    }
    if (!result)
        return VI_ERROR_NSUP_ATTR; // the bench leaves it out
    // Find cannot fail here, as GetAttribute has already found this attribute.
    Store(*CAttribute::Find(attribute), *result, value);
    if (m_trace.IsOn())
        traceValue = ValueText(*result);
    return VI_SUCCESS;
}

ViStatus CSimVisa::SetAttribute(ViObject object, ViAttr attribute, ViAttrState value) {
    if (m_lan.Owns(object))
        return m_lan.SetAttribute(object, attribute, value);
    const std::lock_guard lock(m_mutex);
    ViStatus status = VI_SUCCESS;
    const CAttribute *known = CAttribute::Find(attribute);
    CSession *session = FindSession(object);
    // For a manager or find list a read-only attribute gives VI_ERROR_ATTR_READONLY and a writable
    // one VI_ERROR_NSUP_ATTR, because the test for read-only comes before the test for a session.
    if (session == nullptr && !IsRm(object) && m_findLists.count(object) == 0)
        status = VI_ERROR_INV_OBJECT;
    else if (known == nullptr)
        status = VI_ERROR_NSUP_ATTR;
    else if (!known->Writable())
        status = VI_ERROR_ATTR_READONLY;
    else if (session == nullptr)
        status = VI_ERROR_NSUP_ATTR;
    else
        status = SetSessionAttribute(*session, attribute, value);
    if (m_trace.IsOn()) {
        const std::string name =
            known != nullptr ? known->Name() : StatusHex(static_cast<ViStatus>(attribute));
        Trace("viSetAttribute", object, ResourceOf(object), name + ":=" + std::to_string(value),
              status);
    }
    return status;
}

// Checks a value in full width and then narrows it for the session. A refused value leaves the old
// setting in place.
ViStatus CSimVisa::SetSessionAttribute(CSession &session, ViAttr attribute, ViAttrState value) {
    const bool isBoolean = value == VI_TRUE || value == VI_FALSE;
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        // Where ViAttrState has 64 bits, 0x100000000 would narrow to a timeout of 0; the test
        // turns it away first.
        if (value > VI_TMO_INFINITE)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.SetTimeout(static_cast<ViUInt32>(value));
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        // Without this test 0x10A would be cut to 0x0A and taken as a line feed.
        if (value > kMaxTermChar)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.SetTermChar(static_cast<ViUInt8>(value));
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        // Just VI_TRUE and VI_FALSE pass; a value of 2 is refused rather than read as true.
        if (!isBoolean)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.SetTermCharEnabled(value == VI_TRUE);
        return VI_SUCCESS;
    case VI_ATTR_SEND_END_EN:
        if (!isBoolean)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.SetSendEnd(value == VI_TRUE);
        return VI_SUCCESS;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

// ---- Message exchange ----

ViStatus CSimVisa::Write(ViSession vi, const ViByte *buffer, ViUInt32 count, ViUInt32 *written) {
    if (m_lan.Owns(vi))
        return m_lan.Write(vi, buffer, count, written);
    std::unique_lock lock(m_mutex);
    if (written != nullptr)
        *written = 0;
    unsigned waitMs = 0;
    CSession *session = FindSession(vi);
    const ViStatus status = WriteLocked(session, vi, buffer, count, waitMs);
    // The full count, with a final line feed that WriteLocked strips from the message; it stays 0
    // when the write fails.
    if (status == VI_SUCCESS && written != nullptr)
        *written = count;
    if (m_trace.IsOn())
        Trace("viWrite", vi, ResourceOf(vi), CTrace::Bytes(buffer, count), status);
    // The helper just works out the wait. Sleeping starts after the unlock, so that other threads
    // can use their sessions meanwhile.
    lock.unlock();
    Wait(waitMs);
    return status;
}

// Delivers one message with m_mutex held, and leaves in waitMs the time that Write has to sleep.
// Checks come first, then the faults that stop the message, then delivery, then the faults that
// change its outcome.
ViStatus CSimVisa::WriteLocked(CSession *session, ViSession vi, const ViByte *buffer,
                               ViUInt32 count, unsigned &waitMs) {
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    if (buffer == nullptr && count > 0)
        return VI_ERROR_USER_BUF;
    CSimResource &resource = session->Resource();
    // Tested before the faults are taken, so a write refused by another session's lock does not
    // use any up.
    if (!resource.Lock().Allows(vi))
        return VI_ERROR_RSRC_LOCKED;
    // A write is one whole message; its line feed, if any, only ends it.
    std::string_view message(reinterpret_cast<const char *>(buffer), buffer != nullptr ? count : 0);
    // One line feed at most is removed: "*IDN?\n" becomes "*IDN?". A null buffer with count 0
    // gives an empty message.
    if (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    const CSimResource::SWriteFaults faults = resource.TakeWriteFaults(message);
    if (faults.ioError)
        return VI_ERROR_IO;
    CInstrument *instrument = resource.Instrument();
    if (faults.timeout) {
        // The instrument hangs on this message: a query's answer never
        // comes (the read times out); a command is not even taken.
        if (instrument != nullptr)
            instrument->Clear();
        // The write of a query succeeds, and with the answer cleared the next read finds nothing
        // and times out. For a command there is no read to fail, so the write itself reports the
        // timeout.
        if (IsQuery(message))
            return VI_SUCCESS;
        waitMs = RealWait(session->Timeout());
        return VI_ERROR_TMO;
    }
    // With no instrument behind the name the write succeeds, but a following read ends in
    // VI_ERROR_TMO.
    if (instrument == nullptr)
        return VI_SUCCESS;
    // The message has to be received first: the answer set next replaces the instrument's own, and
    // the errors pushed after it stay queued even if the message empties the queue.
    instrument->Receive(message);
    if (faults.answer != nullptr)
        instrument->SetAnswer(*faults.answer);
    for (const CBench::SFault *error : faults.errors)
        instrument->Errors().Push(error->code, error->message);
    if (faults.delayMs > 0) {
        // Asked after SetAnswer, so an answer that a fault supplied is taken into account. The
        // delay of an answer is kept with the instrument and takes effect in ReadLocked.
        if (instrument->HasAnswer())
            instrument->SetAnswerDelay(faults.delayMs);
        else
            waitMs = RealWait(faults.delayMs); // a command just takes longer
    }
    return VI_SUCCESS;
}

ViStatus CSimVisa::Read(ViSession vi, ViByte *buffer, ViUInt32 count, ViUInt32 *read) {
    if (m_lan.Owns(vi))
        return m_lan.Read(vi, buffer, count, read);
    std::unique_lock lock(m_mutex);
    if (read != nullptr)
        *read = 0;
    unsigned waitMs = 0;
    ViUInt32 taken = 0;
    CSession *session = FindSession(vi);
    const ViStatus status = ReadLocked(session, vi, buffer, count, taken, waitMs);
    if (read != nullptr)
        *read = taken;
    // Traces the bytes that were really taken, not the size of the buffer.
    if (m_trace.IsOn())
        Trace("viRead", vi, ResourceOf(vi), CTrace::Bytes(buffer, taken), status);
    lock.unlock();
    Wait(waitMs);
    return status;
}

// Takes the pending answer, or a piece of it, with m_mutex held. It sets read just when bytes were
// delivered by a successful read, and waitMs to the time Read must sleep after the unlock.
ViStatus CSimVisa::ReadLocked(CSession *session, ViSession vi, ViByte *buffer, ViUInt32 count,
                              ViUInt32 &read, unsigned &waitMs) {
    if (session == nullptr)
        return VI_ERROR_INV_OBJECT;
    if (buffer == nullptr && count > 0)
        return VI_ERROR_USER_BUF;
    CSimResource &resource = session->Resource();
    if (!resource.Lock().Allows(vi))
        return VI_ERROR_RSRC_LOCKED;
    CInstrument *instrument = resource.Instrument();
    // Nothing will come while the read waits, so the outcome is settled at once and just the
    // waiting is left to Read.
    if (instrument == nullptr || !instrument->HasAnswer()) {
        waitMs = RealWait(session->Timeout());
        return VI_ERROR_TMO;
    }
    // The comparison uses simulated time and holds even when real waiting is off. With a timeout
    // of 2000 ms a delay of 2000 still succeeds and 2001 loses the answer.
    if (instrument->AnswerDelay() > session->Timeout()) {
        // Too late: the read gives up, the answer is lost.
        instrument->Clear();
        waitMs = RealWait(session->Timeout());
        return VI_ERROR_TMO;
    }
    waitMs = RealWait(instrument->AnswerDelay());
    // The delay is paid once; the remaining pieces of the same answer come without it.
    instrument->SetAnswerDelay(0);
    const std::string_view pending = instrument->PendingAnswer();
    // For a pending "1,2\n" and a count of 2, length is 2 and the status VI_SUCCESS_MAX_CNT; the
    // next read gets "2\n" and VI_SUCCESS.
    std::size_t length = std::min<std::size_t>(count, pending.size());
    ViStatus status = length == pending.size() ? VI_SUCCESS : VI_SUCCESS_MAX_CNT;
    if (session->TermCharEnabled()) {
        // Searched within the bytes that fit the buffer. With a line feed as the character,
        // "A\nB\n" and a count of 10, at is 1, so two bytes are returned and "B\n" stays for the
        // next read.
        const std::size_t at =
            pending.substr(0, length).find(static_cast<char>(session->TermChar()));
        if (at != std::string_view::npos) {
            length = at + 1;
            status = VI_SUCCESS_TERM_CHAR;
        }
    }
    // A count of 0 may come with a null buffer, which memcpy must not be given.
    if (length > 0)
        std::memcpy(buffer, pending.data(), length);
    // Comes after the copy, because pending is a view of the instrument's own answer.
    instrument->Consume(length);
    read = static_cast<ViUInt32>(length);
    return status;
}

ViStatus CSimVisa::Clear(ViSession vi) {
    if (m_lan.Owns(vi))
        return m_lan.Clear(vi);
    const std::lock_guard lock(m_mutex);
    ViStatus status = VI_SUCCESS;
    CSession *session = FindSession(vi);
    // A resource without an instrument has nothing to clear and reports success, unlike ReadSTB,
    // which times out there.
    if (session == nullptr)
        status = VI_ERROR_INV_OBJECT;
    else if (!session->Resource().Lock().Allows(vi))
        status = VI_ERROR_RSRC_LOCKED;
    else if (CInstrument *instrument = session->Resource().Instrument())
        instrument->Clear();
    if (m_trace.IsOn())
        Trace("viClear", vi, ResourceOf(vi), {}, status);
    return status;
}

ViStatus CSimVisa::ReadSTB(ViSession vi, ViUInt16 *status) {
    if (m_lan.Owns(vi))
        return m_lan.ReadStb(vi, status);
    std::unique_lock lock(m_mutex);
    ViStatus result = VI_SUCCESS;
    unsigned waitMs = 0;
    CSession *session = FindSession(vi);
    if (session == nullptr) {
        result = VI_ERROR_INV_OBJECT;
    } else if (status == nullptr) {
        result = VI_ERROR_INV_PARAMETER;
    } else if (!session->Resource().Lock().Allows(vi)) {
        result = VI_ERROR_RSRC_LOCKED;
    } else if (const CInstrument *instrument = session->Resource().Instrument()) {
        *status = instrument->StatusByte();
    } else {
        *status = 0;
        waitMs = RealWait(session->Timeout());
        result = VI_ERROR_TMO; // nothing there answers the serial poll
    }
    // The byte is read for the trace on success alone; in the other cases status may be null.
    if (m_trace.IsOn())
        Trace("viReadSTB", vi, ResourceOf(vi),
              result == VI_SUCCESS ? "stb=" + std::to_string(*status) : std::string(), result);
    lock.unlock();
    Wait(waitMs);
    return result;
}

ViStatus CSimVisa::Flush(ViSession vi, ViUInt16 mask) {
    if (m_lan.Owns(vi))
        return m_lan.Flush(vi, mask);
    const std::lock_guard lock(m_mutex);
    // Nothing is buffered between the session and the instrument.
    const ViStatus status = FindSession(vi) != nullptr ? VI_SUCCESS : VI_ERROR_INV_OBJECT;
    // The mask is recorded but not checked, so a flush succeeds on any open session whatever its
    // mask, and even while another session holds a lock.
    if (m_trace.IsOn())
        Trace("viFlush", vi, ResourceOf(vi), "mask=" + std::to_string(mask), status);
    return status;
}

// ---- Locks, events, status texts ----

ViStatus CSimVisa::Lock(ViSession vi, ViAccessMode mode, ViUInt32 timeout, const char *requestedKey,
                        char *accessKey) {
    if (m_lan.Owns(vi))
        return m_lan.Lock(vi, mode, timeout, accessKey);
    std::unique_lock lock(m_mutex);
    CopyText("", accessKey);
    // A null key and an empty one are treated alike from here on.
    const std::string key = requestedKey != nullptr ? requestedKey : "";
    // A lock another session holds may be released by a caller on another
    // thread, so this waits in real time, simulated or not.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::min(timeout, kMaxRealWaitMs));
    // The deadline is fixed before the loop, so repeated waits do not add up. It is capped at
    // kMaxRealWaitMs, an infinite timeout included.
    ViStatus status = VI_SUCCESS;
    for (;;) {
        // Looked up afresh after each wait: the session may have been closed.
        CSession *session = FindSession(vi);
        if (session == nullptr) {
            status = VI_ERROR_INV_OBJECT;
            break;
        }
        std::string granted;
        status = session->Resource().Lock().Lock(vi, mode, key, granted);
        // Just a shared lock hands a key back; for an exclusive one accessKey stays empty as set
        // above.
        if (mode == VI_SHARED_LOCK)
            CopyText(granted, accessKey);
        // VI_ERROR_TMO is the one status worth another try; success and other errors return at
        // once. A timeout of 0 makes a single attempt.
        if (status != VI_ERROR_TMO || std::chrono::steady_clock::now() >= deadline)
            break;
        // Gives up m_mutex while it waits, so that another thread can get into Unlock or Close. A
        // wake-up for some other resource does no harm, as the loop simply tries again, and one
        // more attempt is made when the deadline passes.
        m_lockReleased.wait_until(lock, deadline);
    }
    if (m_trace.IsOn())
        Trace("viLock", vi, ResourceOf(vi), "mode=" + std::to_string(mode), status);
    return status;
}

ViStatus CSimVisa::Unlock(ViSession vi) {
    if (m_lan.Owns(vi))
        return m_lan.Unlock(vi);
    const std::lock_guard lock(m_mutex);
    CSession *session = FindSession(vi);
    const ViStatus status =
        session == nullptr ? VI_ERROR_INV_OBJECT : session->Resource().Lock().Unlock(vi);
    // Completion codes above VI_SUCCESS count as well. Waiting threads are woken even if the lock
    // is still held in part; they try again and go back to waiting.
    if (status >= VI_SUCCESS)
        m_lockReleased.notify_all();
    if (m_trace.IsOn())
        Trace("viUnlock", vi, ResourceOf(vi), {}, status);
    return status;
}

// Serves several event calls, with function naming the one to trace. It accepts them on an open
// session but records nothing, so type and mechanism matter just to the trace.
ViStatus CSimVisa::EventCall(const char *function, ViSession vi, ViEventType type,
                             ViUInt16 mechanism) {
    if (m_lan.Owns(vi))
        return m_lan.EventCall(function, vi, type, mechanism);
    const std::lock_guard lock(m_mutex);
    const ViStatus status = FindSession(vi) != nullptr ? VI_SUCCESS : VI_ERROR_INV_OBJECT;
    if (m_trace.IsOn())
        Trace(function, vi, ResourceOf(vi),
              "event=" + StatusHex(static_cast<ViStatus>(type)) +
                  " mechanism=" + std::to_string(mechanism),
              status);
    return status;
}

ViStatus CSimVisa::Unsupported(const char *function, ViObject object) {
    const std::lock_guard lock(m_mutex);
    // The object is still checked, so a closed number gives VI_ERROR_INV_OBJECT and not the answer
    // that the operation is unsupported.
    const ViStatus status = InUse(object) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
    if (m_trace.IsOn())
        Trace(function, object, ResourceOf(object), {}, status);
    return status;
}

// The object is not checked and serves just the trace, so a status can be explained even after its
// session is closed or failed to open.
ViStatus CSimVisa::StatusDesc(ViObject object, ViStatus status, char *description) {
    const std::lock_guard lock(m_mutex);
    if (description == nullptr)
        return VI_ERROR_USER_BUF;
    ViStatus result = VI_SUCCESS;
    if (const char *text = StatusText(status)) {
        CopyText(text, description);
    } else {
        // An unknown code still gets a text with its number, for example "Unknown status
        // 0x00001234.", and the warning tells the caller that it is a substitute.
        CopyText("Unknown status " + StatusHex(status) + ".", description);
        result = VI_WARN_UNKNOWN_STATUS;
    }
    if (m_trace.IsOn())
        Trace("viStatusDesc", object, ResourceOf(object), StatusHex(status), result);
    return result;
}

} // namespace simvisa

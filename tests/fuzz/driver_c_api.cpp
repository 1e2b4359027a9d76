// The driver's C API over a hostile VISA (HostileVisa.cpp): each input is a script of the
// calls to make and of everything VISA answers. Whatever VISA does, the driver must not
// crash, must keep every text within its buffer and zero-terminated, and must leave the
// outputs cleared on every failure but the instrument's queued error.
#include "driver/kvq7315s.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string_view>
#include <vector>

namespace {

using ScriptFn = void (*)(const std::uint8_t *, std::size_t);
using TakeFn = std::uint8_t (*)();

// Both point into the hostile VISA and are set once in LLVMFuzzerInitialize. The script they reach
// is the one the driver's VISA calls consume, so choices made here and answers given there
// alternate in one stream of bytes.
ScriptFn g_script = nullptr;
TakeFn g_take = nullptr;

// Must not be zero, or an unwritten buffer would pass for a terminated text.
constexpr char kCanary = 'X';
constexpr std::size_t kGuard = 16;
constexpr std::size_t kMaxSessions = 3;
constexpr std::size_t kMaxCalls = 64;
constexpr ViSession kForeignSession = 99; // never opened by the driver

// Channel lists with the number of channels each names (0: refused).
struct ListCase {
    const char *list;
    // Also sizes the buffer in CallOne. A 0 means that the query must fail, not that the text is
    // malformed: 1(0000:0994) is well formed but names 995 channels.
    std::size_t channels;
};
constexpr std::array kLists = {ListCase{"10005", 1},          ListCase{"1(0000:0127)", 128},
                               ListCase{"1(0990:0994)", 5},   ListCase{"10001,10003:10004", 3},
                               ListCase{"1(0000:0255)", 256}, ListCase{"1(0000:0994)", 0},
                               ListCase{"10005);*RST", 0},    ListCase{"", 0}};

void Require(bool holds) {
    if (!holds)
        std::abort();
}

std::uint8_t Take() {
    return g_take();
}

// Negative statuses are errors; zero and positive ones are successes and warnings. The
// instrument's own error is the one failure after which outputs may still hold an answer.
bool KeepsOutputs(ViStatus status) {
    return status >= 0 || status == KVQ7315S_INSTR_ERROR_DETECTED;
}

// A caller's text buffer of `size` bytes with a guard behind it.
class CText {
public:
    // The canary fills the text area as well as the guard, so a call that writes nothing fails
    // Check: even a failing call must store a terminator.
    explicit CText(std::size_t size = KVQ7315S_TEXT_LEN)
        : m_bytes(size + kGuard, kCanary), m_size(size) {}
    ViChar *Data() { return m_bytes.data(); }
    // Zero-terminated within the buffer, nothing written behind it.
    void Check() const {
        Require(std::memchr(m_bytes.data(), '\0', m_size) != nullptr);
        for (std::size_t at = m_size; at < m_bytes.size(); ++at)
            Require(m_bytes[at] == kCanary);
    }
    bool IsEmpty() const { return m_bytes[0] == '\0'; }

private:
    std::vector<ViChar> m_bytes;
    std::size_t m_size;
};

// A text output after a call: bounded, and empty when the call failed.
void CheckText(const CText &text, ViStatus status) {
    text.Check();
    if (!KeepsOutputs(status))
        Require(text.IsEmpty());
}

// Callers start their numbers at -1, so a zero after a failure proves that the driver cleared the
// output.
template <typename Number> void CheckNumber(Number value, ViStatus status) {
    if (!KeepsOutputs(status))
        Require(value == 0);
}

ViInt16 AnyCard() {
    // Bytes below 0xF0 give cards 1 to 3, for example 5 gives 1 + 5 % 3 = 3. The top sixteen give
    // far larger numbers, 1680 to 1785.
    const std::uint8_t choice = Take();
    return choice < 0xF0 ? static_cast<ViInt16>(1 + choice % 3) : static_cast<ViInt16>(choice * 7);
}

ViInt32 AnyRelay() {
    constexpr std::array kRelays = {10005, 10990, 20127, 999999, 9999, 1000000, -1};
    return kRelays[Take() % kRelays.size()];
}

// Makes one driver call chosen by a script byte. Arguments are taken from the script before the
// driver runs, and VISA's answers follow from the bytes after them.
void CallOne(ViSession vi) {
    ViInt16 number = -1;
    ViStatus status = VI_SUCCESS;
    switch (Take() % 17) {
    case 0:
        kvq7315s_reset(vi);
        break;
    case 1:
        // Runs from -100 to 25400 in steps of 100, so negative and zero time-outs occur too.
        kvq7315s_timeOut(vi, static_cast<ViInt32>(Take()) * 100 - 100);
        break;
    case 2:
        // The value 2 is neither VI_FALSE nor VI_TRUE.
        kvq7315s_errorQueryDetect(vi, Take() % 3);
        break;
    case 3:
        kvq7315s_routFunc(vi, AnyCard(), static_cast<ViInt16>(Take() % 7) - 1);
        break;
    case 4:
        status = kvq7315s_routFunc_Q(vi, AnyCard(), &number);
        CheckNumber(number, status);
        break;
    case 5:
        kvq7315s_routClos(vi, AnyRelay());
        break;
    case 6:
        kvq7315s_routOpen(vi, AnyRelay());
        break;
    case 7:
        kvq7315s_routOpenList(vi, kLists[Take() % kLists.size()].list);
        break;
    case 8: {
        const ListCase &list = kLists[Take() % kLists.size()];
        // One flag per channel with commas between takes 2n - 1 characters, plus the terminator:
        // 256 bytes for 128 channels. A refused list gets a single byte, room for the terminator
        // alone.
        CText closed(list.channels == 0 ? 1 : 2 * list.channels);
        status = kvq7315s_routClosList_Q(vi, list.list, closed.Data());
        CheckText(closed, status);
        if (list.channels == 0)
            Require(status < 0);
        break;
    }
    case 9: {
        CText type;
        status = kvq7315s_systCtyp_Q(vi, AnyCard(), type.Data());
        CheckText(type, status);
        break;
    }
    case 10: {
        ViInt32 code = -1;
        CText message;
        status = kvq7315s_error_query(vi, &code, message.Data());
        CheckNumber(code, status);
        CheckText(message, status);
        break;
    }
    case 11: {
        CText message;
        status = kvq7315s_self_test(vi, &number, message.Data());
        CheckNumber(number, status);
        CheckText(message, status);
        break;
    }
    case 12:
        status = kvq7315s_readStatusByte_Q(vi, &number);
        CheckNumber(number, status);
        break;
    case 13:
        status = kvq7315s_opc_Q(vi, &number);
        CheckNumber(number, status);
        break;
    case 14: {
        CText driverRev;
        CText instrRev;
        status = kvq7315s_revision_query(vi, driverRev.Data(), instrRev.Data());
        CheckText(driverRev, status);
        CheckText(instrRev, status);
        break;
    }
    case 15:
        kvq7315s_dcl(vi);
        break;
    default: {
        CText message;
        // The low byte varies over 256 error statuses, known or not. A text must come back for
        // each, even on the foreign session.
        const ViStatus described =
            kvq7315s_error_message(vi, static_cast<ViStatus>(0xBFFF0000u | Take()), message.Data());
        message.Check();
        Require(described >= 0);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Has to be set before the first kvq7315s_init, which loads the VISA named here.
    setenv("SFP_VISA_LIBRARY", SFP_HOSTILE_VISA, 1);
    // Loading the same file again yields the same loaded library, so the driver and this target
    // share one script. The handle stays open because the two pointers lead into it.
    void *visa = dlopen(SFP_HOSTILE_VISA, RTLD_NOW | RTLD_LOCAL);
    if (visa == nullptr)
        std::abort();
    g_script = reinterpret_cast<ScriptFn>(dlsym(visa, "hostile_visa_script"));
    g_take = reinterpret_cast<TakeFn>(dlsym(visa, "hostile_visa_take"));
    if (g_script == nullptr || g_take == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    g_script(data, size);
    std::array<ViSession, kMaxSessions> sessions{};
    std::size_t open = 0;
    // An empty input makes no calls, since Take would return 0 and the first pass would open a
    // session.
    for (std::size_t call = 0; call < kMaxCalls && size > 0; ++call) {
        const std::uint8_t choice = Take();
        // Take returns 0 past the end, so a zero stops the run, including one that stands in the
        // script itself. On the first pass it opens a session instead.
        if (choice == 0 && call > 0)
            break; // the script has ended
        if (choice < 0x20 && open < kMaxSessions) {
            // A value that init has to replace on both outcomes: VI_NULL on failure, a session
            // otherwise.
            ViSession vi = 0xDEAD;
            const ViStatus status = kvq7315s_init("GPIB0::1::INSTR", Take() % 2, Take() % 2, &vi);
            Require(status < 0 ? vi == VI_NULL : vi != VI_NULL);
            if (status >= 0)
                sessions[open++] = vi;
            continue;
        }
        // Testing for no open session first avoids a remainder by zero. With two open, choice 9
        // uses sessions[1], while multiples of 8 go to the foreign session.
        CallOne(open == 0 || choice % 8 == 0 ? kForeignSession : sessions[choice % open]);
    }
    // Sessions must not outlive their input, as the driver stays loaded for the next one. Closing
    // may still read the script, so it comes before the reset.
    for (std::size_t at = 0; at < open; ++at)
        kvq7315s_close(sessions[at]);
    // The fuzzer owns the data only lent for this run, so the library must not keep a pointer to
    // it.
    g_script(nullptr, 0);
    return 0;
}

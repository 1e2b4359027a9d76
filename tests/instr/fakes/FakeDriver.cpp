// A stand-in for the switchbox driver with scripted statuses, for what the
// real driver over the simulated VISA cannot show: warnings and texts that
// fill the whole buffer without a terminating zero. Built twice: complete, and
// without kvq7315s_routOpen (FAKE_DRIVER_WITHOUT_ROUTOPEN).
#include "driver/kvq7315s.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Implements the driver's entry points with no instrument behind them, so that a test decides what
// each call returns. The fakedriver_ functions set the statuses and the kind of text; each
// kvq7315s_ entry fills its outputs, if it has some, and ends in Called(), which counts the call
// and returns the scripted status. Outputs are filled whatever that status is, so a warning or an
// error still arrives with data. The settings are shared by the whole library and last until
// fakedriver_reset().
std::map<std::string, ViStatus> &Statuses() {
    static std::map<std::string, ViStatus> statuses;
    return statuses;
}

std::map<std::string, int> &Calls() {
    static std::map<std::string, int> calls;
    return calls;
}

bool g_unterminated = false;
// The one handle that init gives out; the other entries ignore the handle passed to them.
constexpr ViSession kSession = 1;
constexpr ViInt16 kStatusByte = 0x44;
constexpr ViInt16 kWiringFunction = 1;

// Counts first, so calls with a scripted failure are counted too. A status is not used up by a
// call: it stays until it is replaced or reset, and an entry without one succeeds.
ViStatus Called(const char *entry) {
    ++Calls()[entry];
    const auto found = Statuses().find(entry);
    return found == Statuses().end() ? VI_SUCCESS : found->second;
}

// A text output: the whole buffer of pattern characters with no zero when
// asked for, else a short text.
void Fill(ViChar text[], const char *pattern) {
    if (!g_unterminated) {
        std::strcpy(text, "text");
        return;
    }
    // The pattern must not be empty, as its length is the divisor below. With "1," the even
    // positions get '1' and the odd ones a comma.
    const std::size_t length = std::strlen(pattern);
    for (std::size_t i = 0; i < KVQ7315S_TEXT_LEN; ++i)
        text[i] = pattern[i % length];
}

// One flag "0" for each channel of a card-form list such as "1(0128:0255)".
std::string OpenFlags(const char *channelList) {
    // Each search starts from the result of the one before, so a null list, a missing bracket and
    // a missing colon all end with to being null and give a single flag.
    const char *range = channelList != nullptr ? std::strchr(channelList, '(') : nullptr;
    const char *to = range != nullptr ? std::strchr(range, ':') : nullptr;
    if (to == nullptr)
        return "0";
    // "1(0128:0255)" gives 255 - 128 + 1 = 128 flags. Base 10 is stated because the leading zeros
    // would otherwise mean octal.
    const long count = std::strtol(to + 1, nullptr, 10) - std::strtol(range + 1, nullptr, 10) + 1;
    std::string flags = "0";
    for (long i = 1; i < count; ++i)
        flags += ",0";
    return flags;
}

} // namespace

extern "C" {

// Takes the short name without the prefix, such as "routOpen"; a name that no entry uses is stored
// without effect.
__attribute__((visibility("default"))) void fakedriver_set_status(const char *entry,
                                                                  ViStatus status) {
    Statuses()[entry] = status;
}

__attribute__((visibility("default"))) void fakedriver_set_unterminated(int on) {
    g_unterminated = on != 0;
}

// Gives 0 for an entry not called so far, as the map adds a zero count on lookup.
__attribute__((visibility("default"))) int fakedriver_calls(const char *entry) {
    return Calls()[entry];
}

__attribute__((visibility("default"))) void fakedriver_reset() {
    Statuses().clear();
    Calls().clear();
    g_unterminated = false;
}

// Hands out the session even when the scripted status is an error.
ViStatus kvq7315s_init(ViConstRsrc, ViBoolean, ViBoolean, ViSession *vi) {
    *vi = kSession;
    return Called("init");
}
ViStatus kvq7315s_close(ViSession) {
    return Called("close");
}
ViStatus kvq7315s_reset(ViSession) {
    return Called("reset");
}
ViStatus kvq7315s_timeOut(ViSession, ViInt32) {
    return Called("timeOut");
}
ViStatus kvq7315s_errorQueryDetect(ViSession, ViBoolean) {
    return Called("errorQueryDetect");
}
ViStatus kvq7315s_routFunc(ViSession, ViInt16, ViInt16) {
    return Called("routFunc");
}
ViStatus kvq7315s_routFunc_Q(ViSession, ViInt16, ViInt16 *function) {
    *function = kWiringFunction;
    return Called("routFunc_Q");
}
ViStatus kvq7315s_routClos(ViSession, ViInt32) {
    return Called("routClos");
}
#ifndef FAKE_DRIVER_WITHOUT_ROUTOPEN
ViStatus kvq7315s_routOpen(ViSession, ViInt32) {
    return Called("routOpen");
}
#endif
ViStatus kvq7315s_routOpenList(ViSession, ViConstString) {
    return Called("routOpenList");
}
// The ordinary answer follows the list asked for, one flag per channel, and reports them as open
// whatever was closed before.
ViStatus kvq7315s_routClosList_Q(ViSession, ViConstString channelList, ViChar closed[]) {
    if (g_unterminated)
        Fill(closed, "1,");
    else
        std::strcpy(closed, OpenFlags(channelList).c_str());
    return Called("routClosList_Q");
}
ViStatus kvq7315s_systCtyp_Q(ViSession, ViInt16, ViChar cardType[]) {
    Fill(cardType, "C");
    return Called("systCtyp_Q");
}
ViStatus kvq7315s_error_query(ViSession, ViInt32 *code, ViChar message[]) {
    *code = 0;
    Fill(message, "M");
    return Called("error_query");
}
ViStatus kvq7315s_self_test(ViSession, ViInt16 *result, ViChar message[]) {
    *result = 0;
    Fill(message, "S");
    return Called("self_test");
}
ViStatus kvq7315s_readStatusByte_Q(ViSession, ViInt16 *statusByte) {
    *statusByte = kStatusByte;
    return Called("readStatusByte_Q");
}
ViStatus kvq7315s_opc_Q(ViSession, ViInt16 *complete) {
    *complete = 1;
    return Called("opc_Q");
}
// Different letters show which of the two buffers a text came from.
ViStatus kvq7315s_revision_query(ViSession, ViChar driverRev[], ViChar instrRev[]) {
    Fill(driverRev, "D");
    Fill(instrRev, "F");
    return Called("revision_query");
}
ViStatus kvq7315s_dcl(ViSession) {
    return Called("dcl");
}
ViStatus kvq7315s_error_message(ViSession, ViStatus, ViChar message[]) {
    Fill(message, "E");
    return Called("error_message");
}
}

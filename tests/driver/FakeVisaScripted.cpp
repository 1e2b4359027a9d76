// A VISA whose behaviour each test sets (scripted_visa_set): the status of every write,
// read and serial poll, whether a write is cut short, the status byte, and one answer per
// query, chosen by how the message starts. Opens always succeed.
#include "visa/visa.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Script {
    ViStatus write = VI_SUCCESS;
    ViStatus read = VI_SUCCESS;
    ViStatus poll = VI_SUCCESS;
    ViUInt16 statusByte = 0;
    bool shortWrite = false;
    std::string garbled; // when set, the answer to every query
} g_script;

std::string g_answer; // the answer to the last message written

// What a switchbox answers, for the queries the driver sends.
std::string AnswerTo(std::string_view message) {
    if (!g_script.garbled.empty())
        return g_script.garbled;
    if (message.starts_with("ROUT:FUNC?"))
        return "2\n";
    if (message.starts_with("ROUT:CLOS?"))
        return "0,1\n";
    if (message.starts_with("SYST:CTYP?"))
        return "KORVANE-TELLMAR,Q7315A,0,A.10.00\n";
    if (message.starts_with("SYST:ERR?"))
        return "-222,\"Data out of range\"\n";
    if (message.starts_with("*TST?"))
        return "0\n";
    if (message.starts_with("*OPC?"))
        return "1\n";
    if (message.starts_with("*IDN?"))
        return "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n";
    return {};
}

} // namespace

extern "C" {

void scripted_visa_set(ViStatus write, ViStatus read, ViStatus poll, ViUInt16 statusByte,
                       int shortWrite, const char *garbled) {
    g_script = {write, read, poll, statusByte, shortWrite != 0, garbled != nullptr ? garbled : ""};
}

ViStatus viOpenDefaultRM(ViSession *rm) {
    *rm = 1;
    return VI_SUCCESS;
}
ViStatus viOpen(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViSession *vi) {
    *vi = 2;
    return VI_SUCCESS;
}
ViStatus viClose(ViObject) {
    return VI_SUCCESS;
}
ViStatus viSetAttribute(ViObject, ViAttr, ViAttrState) {
    return VI_SUCCESS;
}
ViStatus viClear(ViSession) {
    return VI_SUCCESS;
}

ViStatus viWrite(ViSession, ViConstBuf bytes, ViUInt32 count, ViUInt32 *written) {
    *written = g_script.shortWrite && count > 0 ? count - 1 : count;
    if (g_script.write >= 0)
        g_answer = AnswerTo(std::string_view(reinterpret_cast<const char *>(bytes), count));
    return g_script.write;
}

ViStatus viRead(ViSession, ViBuf buffer, ViUInt32 count, ViUInt32 *read) {
    *read = 0;
    if (g_script.read < 0)
        return g_script.read;
    const std::size_t length = std::min<std::size_t>(g_answer.size(), count);
    std::memcpy(buffer, g_answer.data(), length);
    *read = static_cast<ViUInt32>(length);
    g_answer.clear();
    return g_script.read;
}

ViStatus viReadSTB(ViSession, ViUInt16 *statusByte) {
    *statusByte = g_script.statusByte;
    return g_script.poll;
}
}

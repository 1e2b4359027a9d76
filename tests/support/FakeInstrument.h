// A scriptable instrument for tests: records every call as a line of text,
// answers from its fields and fails (throws) where a test asks it to.
#ifndef SFP_TESTS_SUPPORT_FAKEINSTRUMENT_H
#define SFP_TESTS_SUPPORT_FAKEINSTRUMENT_H

#include "instr/InstrObj.h"
#include "instr/Operator.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sfp {

// Answers as an instrument without any I/O: a test sets the public fields to choose the answers,
// and reads calls afterwards to see what was asked. Operations that can be made to fail pass their
// text to Call first, which records it and throws CInstrException if a failure is planned; the
// fields they set change only after that. Simple getters such as GetTimeOut answer from a field
// and leave no record.
class CFakeInstrument : public CInstrObj {
public:
    explicit CFakeInstrument(bool live = true) {
        m_live = live;
        m_function = 1;
    }

    // The next call of operation (e.g. "RouteClose") fails with status.
    void FailNext(const std::string &operation, std::int32_t status) {
        // The key is the operation's name without arguments, as Call cuts the text at its first
        // space. A second plan for the same operation replaces one that has not fired yet.
        m_failures[operation] = status;
    }

    void SelfTest(std::string &text) override {
        Call("SelfTest");
        text = selfTestText;
    }
    short QueryOpc() override {
        Call("QueryOpc");
        return 1;
    }
    // Recorded directly instead of through Call, so a failure planned for this operation has no
    // effect.
    void DeviceClear() override { calls.push_back("DeviceClear"); }
    short ReadStatusByte() override {
        Call("ReadStatusByte");
        return statusByte;
    }
    void SetTimeOut(int milliseconds) override {
        Call("SetTimeOut " + std::to_string(milliseconds));
        timeOut = milliseconds;
    }
    int GetTimeOut() override { return timeOut; }
    void ErrorQuery(int &code, std::string &message) override {
        // Also bypasses Call, so reading the error queue cannot itself fail. Each call takes the
        // oldest entry; once the queue is empty the answer is 0, "No error".
        calls.push_back("ErrorQuery");
        if (errors.empty()) {
            code = 0;
            message = "No error";
            return;
        }
        code = errors.front().first;
        message = errors.front().second;
        errors.pop_front();
    }
    // Holds the status of the latest failure; a later successful call does not reset it.
    std::int32_t LastStatus() override { return lastStatus; }
    void RevisionQuery(std::string &driverRev, std::string &firmwareRev) override {
        Call("RevisionQuery");
        driverRev = driverRevision;
        firmwareRev = firmwareRevision;
    }
    short GetCardNumber() override { return card; }
    short GetInterfaceType() override { return interfaceType; }
    void RouteClose(long channel) override {
        Call("RouteClose " + std::to_string(channel));
        SetClosed(channel, true);
    }
    void RouteOpen(long channel) override {
        Call("RouteOpen " + std::to_string(channel));
        SetClosed(channel, false);
    }
    void RouteOpenList(const std::string &list) override { Call("RouteOpenList " + list); }
    void QueryClosedList(std::string &text) override {
        // Cleared before Call, so a failing query leaves the caller with an empty text instead of
        // an old list.
        text.clear();
        Call("QueryClosedList");
        text = closedList;
    }
    void QueryCardType(short number, std::string &text) override {
        Call("QueryCardType " + std::to_string(number));
        text = cardType;
    }
    void SetFunction(int function) override {
        Call("SetFunction " + std::to_string(function));
        m_function = function;
    }
    // With an operator to warn, as the driver-backed instrument: a function
    // outside 0..4 is warned about and taken as 0.
    int QueryFunction() override {
        Call("QueryFunction");
        // The answer comes from function, not from what SetFunction stored, so a test that expects
        // a new setting to be read back must change function itself.
        m_function = function;
        // With function = 7 and an operator set, the warning is shown and 0 is returned; without
        // an operator, 7 is returned as it is.
        if (warnUnknownFunction != nullptr && (function < 0 || function > 4)) {
            warnUnknownFunction->ShowMessage(LoadString(ids::IDS_UNKNOWN_FUNCTION));
            m_function = 0;
        }
        return m_function;
    }

    // Calls made, in order, e.g. "RouteClose 30005".
    std::vector<std::string> calls;
    // Compares the whole text, arguments included: "RouteClose" does not count "RouteClose 30005".
    int Count(const std::string &call) const {
        int n = 0;
        for (const auto &c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

    std::string selfTestText = "0, Self test passed";
    short statusByte = 0;
    int timeOut = 2000;
    std::deque<std::pair<int, std::string>> errors;
    std::int32_t lastStatus = 0;
    std::string driverRevision = "A.02.01";
    std::string firmwareRevision = "A.10.00";
    short card = 1;
    short interfaceType = 3;
    // A text shorter than CLOSED_LIST_LENGTH, such as the initial empty one, is rebuilt as all
    // zeros by the next RouteClose or RouteOpen on a relay of the current card.
    std::string closedList;
    std::string cardType = "KORVANE-TELLMAR,Q7315A,0,A.10.00";
    int function = 1; // what QueryFunction answers
    COperator *warnUnknownFunction = nullptr;

private:
    void Call(const std::string &call);
    void SetClosed(long channel, bool closed);

    std::map<std::string, std::int32_t> m_failures;
};

} // namespace sfp

#endif

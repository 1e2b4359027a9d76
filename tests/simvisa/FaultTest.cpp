/*
 * Runs a simulated switchbox whose bench carries a list of faults and checks how each fault action
 * reaches a caller of the VISA functions. A test passes its JSON fault list to Start, which sets
 * the bench and opens the resource manager and the switchbox; the test then sends messages and
 * checks statuses and answers. Faults pick their calls by message text or attribute name and may
 * be limited by a count, so the order of calls inside a test matters. The test of failing opens
 * does its own setup, because Start expects the open to succeed.
 */
#include "tests/simvisa/SimVisaFixture.h"

#include <string>

namespace simvisa {
namespace {

constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";

class Fault : public SimVisaFixture {
protected:
    // The bench has to be set before OpenRm, since opening the resource manager is what reads it.
    void Start(const std::string &faults) {
        UseBench(SwitchboxWithFaults(faults));
        m_rm = OpenRm();
        m_vi = Open(m_rm, kSwitchbox);
    }

    std::string Closed(const std::string &list) { return Query(m_vi, "ROUT:CLOS? " + list); }

    ViSession m_rm = VI_NULL;
    ViSession m_vi = VI_NULL;
};

TEST_F(Fault, TimeoutOnAQueryLeavesItsReadWithoutAnswer) {
    Start(R"([{"match": "*IDN?", "action": "timeout"}])");
    EXPECT_EQ(Write(m_vi, "*IDN?"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    // The write of a query still succeeds; the timeout shows up in the read that waits for the
    // answer.
    EXPECT_EQ(Read(m_vi, status), "");
    EXPECT_EQ(status, VI_ERROR_TMO);
    EXPECT_EQ(Query(m_vi, "*OPC?"), "1\n"); // other messages are answered
}

TEST_F(Fault, TimeoutOnACommandFailsItsWriteAndChangesNothing) {
    Start(R"([{"match": "ROUT:CLOS ", "action": "timeout"}])");
    // A command has no answer whose read could time out, so the write itself reports it. The query
    // afterwards shows that the channel was not closed.
    EXPECT_EQ(Write(m_vi, "ROUT:CLOS (@10005)\n"), VI_ERROR_TMO);
    EXPECT_EQ(Closed("(@10005)"), "0\n"); // the query is no match for "ROUT:CLOS "
}

TEST_F(Fault, DelayWithinTheTimeoutStillAnswers) {
    // The timeout attribute is left at its default, which VISA sets to 2000 ms, so a delay of 1500
    // ms still fits.
    Start(R"([{"match": "*IDN?", "action": "delay", "ms": 1500}])");
    EXPECT_EQ(Query(m_vi, "*IDN?"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
}

TEST_F(Fault, DelayBeyondTheTimeoutTimesOutAndLosesTheAnswer) {
    Start(R"([{"match": "*IDN?", "action": "delay", "ms": 1500}])");
    // Lowering the timeout to 1000 ms puts the same 1500 ms delay beyond it.
    ASSERT_EQ(m_visa.SetAttribute(m_vi, VI_ATTR_TMO_VALUE, 1000), VI_SUCCESS);
    EXPECT_EQ(Write(m_vi, "*IDN?"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Read(m_vi, status), "");
    EXPECT_EQ(status, VI_ERROR_TMO);
    // A second read times out as well: the late answer is dropped, not kept for the next read.
    Read(m_vi, status);
    EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_F(Fault, AnswerReplacesTheInstrumentsAnswer) {
    // The match is only part of the message sent, "SYST:CTYP? 1", and the newline is added to the
    // fault's text.
    Start(R"([{"match": "SYST:CTYP?", "action": "answer", "text": "NONE"}])");
    EXPECT_EQ(Query(m_vi, "SYST:CTYP? 1"), "NONE\n");
    EXPECT_EQ(Query(m_vi, "*OPC?"), "1\n");
}

TEST_F(Fault, ErrorIsQueuedAfterTheMessageRuns) {
    Start(
        R"([{"match": "ROUT:CLOS", "action": "error", "code": -310, "message": "System error"}])");
    EXPECT_EQ(Write(m_vi, "ROUT:CLOS (@10005)"), VI_SUCCESS);
    ViUInt16 stb = 0;
    EXPECT_EQ(m_visa.ReadSTB(m_vi, &stb), VI_SUCCESS);
    // The status byte announces the queued error before anything reads the queue; the first
    // SYST:ERR? then removes it, so the second finds none.
    EXPECT_EQ(stb & CInstrument::kErrorQueueBit, CInstrument::kErrorQueueBit);
    EXPECT_EQ(Query(m_vi, "SYST:ERR?"), "-310,\"System error\"\n");
    EXPECT_EQ(Query(m_vi, "SYST:ERR?"), "0,\"No error\"\n");
}

TEST_F(Fault, IoErrorFailsTheWriteAndDeliversNothing) {
    // This match has no blank at its end, so it also fits the "ROUT:CLOS? " query in Closed. With
    // "times" at 1 the write uses the fault up and the query gets through.
    Start(R"([{"match": "ROUT:CLOS", "action": "io-error", "times": 1}])");
    // Starts at 1 so that the check for 0 proves the failed write set the count.
    ViUInt32 written = 1;
    const std::string message = "ROUT:CLOS (@10005)";
    EXPECT_EQ(m_visa.Write(m_vi, reinterpret_cast<const ViByte *>(message.data()),
                           static_cast<ViUInt32>(message.size()), &written),
              VI_ERROR_IO);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Closed("(@10005)"), "0\n");
}

TEST_F(Fault, OpenFailsWithItsStatusAsOftenAsItsTimes) {
    // Each open uses up one fault in list order: the first has no status and gives the default
    // "not found", the second gives its own status, and the third open finds no fault left.
    UseBench(SwitchboxWithFaults(R"([{"action": "open-fails", "times": 1},
                                    {"action": "open-fails", "times": 1, "status": "0xBFFF0072"}])"));
    m_rm = OpenRm();
    ViSession vi = VI_NULL;
    EXPECT_EQ(m_visa.Open(m_rm, kSwitchbox, VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(vi, static_cast<ViSession>(VI_NULL));
    EXPECT_EQ(m_visa.Open(m_rm, kSwitchbox, VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_BUSY);
    EXPECT_EQ(m_visa.Open(m_rm, kSwitchbox, VI_NO_LOCK, 0, &vi), VI_SUCCESS);
}

TEST_F(Fault, AttributeFailsOnlyForItsAttribute) {
    Start(R"([{"action": "attribute-fails", "attribute": "VI_ATTR_MODEL_CODE", "times": 2}])");
    ViUInt16 value = 0;
    EXPECT_EQ(m_visa.GetAttribute(m_vi, VI_ATTR_MODEL_CODE, &value), VI_ERROR_NSUP_ATTR);
    // Reading another attribute in between neither fails nor uses up one of the two failures.
    EXPECT_EQ(m_visa.GetAttribute(m_vi, VI_ATTR_MANF_ID, &value), VI_SUCCESS);
    EXPECT_EQ(value, 2741);
    EXPECT_EQ(m_visa.GetAttribute(m_vi, VI_ATTR_MODEL_CODE, &value), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(m_visa.GetAttribute(m_vi, VI_ATTR_MODEL_CODE, &value), VI_SUCCESS);
    EXPECT_EQ(value, 1627);
}

TEST_F(Fault, TimesLimitsHowOftenAFaultApplies) {
    Start(R"([{"match": "*IDN?", "action": "answer", "text": "FIRST", "times": 2}])");
    EXPECT_EQ(Query(m_vi, "*IDN?"), "FIRST\n");
    EXPECT_EQ(Query(m_vi, "*idn?"), "FIRST\n"); // the match ignores case
    EXPECT_EQ(Query(m_vi, "*IDN?"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
}

TEST_F(Fault, WithoutMatchAFaultAppliesToEveryMessage) {
    Start(R"([{"action": "io-error", "times": 2}])");
    EXPECT_EQ(Write(m_vi, "*IDN?"), VI_ERROR_IO);
    EXPECT_EQ(Write(m_vi, "*CLS"), VI_ERROR_IO);
    EXPECT_EQ(Query(m_vi, "*OPC?"), "1\n");
}

TEST_F(Fault, FaultsApplyInOrderAndAnIoErrorEndsThem) {
    // If the failed write also counted against the second fault, its single use would be gone and
    // the query would return the real identification.
    Start(R"([{"match": "*IDN?", "action": "io-error", "times": 1},
              {"match": "*IDN?", "action": "answer", "text": "SECOND", "times": 1}])");
    EXPECT_EQ(Write(m_vi, "*IDN?"), VI_ERROR_IO);
    EXPECT_EQ(Query(m_vi, "*IDN?"), "SECOND\n"); // not used up by the failed write
}

TEST_F(Fault, RealTimeRunWaitsForDelaysAndTimeouts) {
    setenv(CSimVisa::kRealTimeVariable, "1", 1);
    Start(R"([{"match": "*IDN?", "action": "delay", "ms": 20},
              {"match": "*OPC?", "action": "timeout"}])");
    EXPECT_EQ(Query(m_vi, "*IDN?"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
    // Set only after the *IDN? query, whose 20 ms delay would not fit into 10 ms.
    ASSERT_EQ(m_visa.SetAttribute(m_vi, VI_ATTR_TMO_VALUE, 10), VI_SUCCESS);
    EXPECT_EQ(Write(m_vi, "*OPC?"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    Read(m_vi, status);
    EXPECT_EQ(status, VI_ERROR_TMO);
    unsetenv(CSimVisa::kRealTimeVariable);
}

} // namespace
} // namespace simvisa

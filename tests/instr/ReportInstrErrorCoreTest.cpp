// Error reporting on the instrument layer alone: what the operator is told
// for each status, with the refresh paused while the messages are up.
#include "instr/InstrObj.h"
#include "instr/ReportInstrError.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/fakes/RecordingOperator.h"
#include "tests/support/FakeInstrument.h"
#include "tests/support/QtPrint.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sfp {
namespace {

struct ReportCase {
    const char *name;
    std::int32_t status;
    // Code and text in the order ErrorQuery() hands them out.
    std::vector<std::pair<int, std::string>> queue; // the instrument's error queue
    QStringList messages;                           // what the operator is told, in order
    int beeps;
    // The exact calls in order, so one call too many fails the case as well.
    std::vector<std::string> calls; // of the instrument
};

// Shows a failing case by its name instead of its raw bytes.
void PrintTo(const ReportCase &c, std::ostream *os) {
    *os << c.name;
}

class ReportInstrErrorCoreTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportInstrErrorCoreTest, TellsTheOperatorWithTheRefreshPaused) {
    const ReportCase &c = GetParam();
    CFakeInstrument instrument;
    // Copied into the fake, which uses up its own queue while the case stays unchanged.
    instrument.errors = {c.queue.begin(), c.queue.end()};
    CRecordingOperator op;
    ReportInstrError(op, &instrument, c.status);
    EXPECT_EQ(op.messages, c.messages);
    EXPECT_EQ(op.beeps, c.beeps);
    // One entry for each message shown; a case without messages skips the loop and rests on the
    // counts around it.
    for (std::size_t i = 0; i < op.refreshPausedAtMessage.size(); ++i) {
        EXPECT_TRUE(op.refreshPausedAtMessage[i]) << i;
        if (c.beeps > 0) {
            // The beep count is read as each message comes up: 1 at the first and 2 at the second,
            // so each beep precedes its own message and they do not all come at the start.
            EXPECT_EQ(op.beepsAtMessage[i], static_cast<int>(i) + 1) << "a beep before each error";
        }
    }
    // The refresh is paused once around the whole report, not once for each message.
    EXPECT_EQ(op.pauses, 1);
    EXPECT_EQ(op.resumes, 1);
    EXPECT_EQ(instrument.calls, c.calls);
}

// Two queued errors take three ErrorQuery() calls, as the last one has to find the queue empty.
// The time-out and the other failure have an entry queued as well, to show that it is left unread:
// a time-out only clears the device, and another failure does not touch the instrument at all.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ReportInstrErrorCoreTest,
    ::testing::Values(
        ReportCase{"QueuedErrors",
                   INSTR_ERROR_DETECTED,
                   {{-222, "Data out of range"}, {-310, "System error"}},
                   {QStringLiteral("Instrument reports error: -222 Data out of range"),
                    QStringLiteral("Instrument reports error: -310 System error")},
                   2,
                   {"DeviceClear", "ErrorQuery", "ErrorQuery", "ErrorQuery"}},
        ReportCase{"EmptyQueue", INSTR_ERROR_DETECTED, {}, {}, 0, {"DeviceClear", "ErrorQuery"}},
        ReportCase{"TimeOut",
                   STATUS_VI_ERROR_TMO,
                   {{-222, "Data out of range"}},
                   {LoadString(ids::IDS_TIME_OUT)},
                   0,
                   {"DeviceClear"}},
        ReportCase{"OtherFailure",
                   static_cast<std::int32_t>(0xBFFF003Eu),
                   {{-222, "Data out of range"}},
                   {LoadString(ids::IDS_API_FAILURE)},
                   0,
                   {}}),
    [](const ::testing::TestParamInfo<ReportCase> &info) { return std::string(info.param.name); });

TEST(ReportInstrErrorCore, EndlessQueueEnds) {
    CFakeInstrument instrument;
    // Far more entries than the reporter may read; it has to stop at a limit of its own before the
    // fake runs dry.
    for (int i = 0; i < 1000; ++i)
        instrument.errors.emplace_back(-350, "Queue overflow");
    CRecordingOperator op;
    ReportInstrError(op, &instrument, INSTR_ERROR_DETECTED);
    EXPECT_GE(op.messages.size(), 31); // a full queue and its overflow entry are all shown
    EXPECT_LT(op.messages.size(), 1000);
    // Stopping at the limit must still let the refresh run again.
    EXPECT_EQ(op.resumes, 1);
}

TEST(ReportInstrErrorCore, WithoutAnInstrumentOnlyTheMessage) {
    CRecordingOperator op;
    ReportInstrError(op, nullptr, INSTR_ERROR_DETECTED);
    // Queued errors can only be read from an instrument, so without one there is nothing to tell.
    // The time-out message below does not depend on it.
    EXPECT_TRUE(op.messages.isEmpty());
    ReportInstrError(op, nullptr, STATUS_VI_ERROR_TMO);
    EXPECT_EQ(op.messages, QStringList{LoadString(ids::IDS_TIME_OUT)});
    // Totals of both reports: each one pauses and resumes even when it shows nothing.
    EXPECT_EQ(op.pauses, 2);
    EXPECT_EQ(op.resumes, 2);
}

} // namespace
} // namespace sfp

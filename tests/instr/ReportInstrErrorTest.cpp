// Error reporting over a scripted instrument with the whole program running,
// and end to end over the simulated switchbox.
#include "instr/ReportInstrError.h"

#include "app/MainFrame.h"
#include "instr/InstrException.h"
#include "instr/InstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrFixture.h"
#include "tests/support/FakeInstrument.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sfp {

namespace {

// To the reporter this is just one of the other statuses; it gets no treatment of its own.
constexpr std::int32_t kNoCard = static_cast<std::int32_t>(0xBFFC0D06u);

class ReportInstrErrorTest : public InstrFixture {
protected:
    void SetUp() override {
        InstrFixture::SetUp();
        auto fake = std::make_unique<CFakeInstrument>();
        // The plain pointer has to be taken before the move, after which the application owns the
        // fake. It is valid only as long as the application keeps that instrument.
        instr = fake.get();
        StartOver(std::move(fake));
        // Drops the calls made while the program started, so that a test sees only its own.
        instr->calls.clear();
    }

    // The reporter's own calls (the panels may read the instrument meanwhile).
    std::vector<std::string> ReporterCalls() const {
        std::vector<std::string> calls;
        // An exact comparison of all calls would depend on what the panels happen to read; these
        // two names are the ones the reporter uses.
        for (const std::string &call : instr->calls)
            if (call == "DeviceClear" || call == "ErrorQuery")
                calls.push_back(call);
        return calls;
    }

    // Checks two moments: the timer runs again now, and it stood still while each box was up. With
    // no boxes the second part checks nothing.
    void ExpectTimerRunsAt300() {
        EXPECT_TRUE(Frame().IsRefreshTimerRunning());
        EXPECT_EQ(Frame().RefreshInterval(), 300);
        for (const auto &box : modal.boxes)
            EXPECT_FALSE(box.refreshTimerRunning) << box.text.toStdString();
    }

    // Not owned; see SetUp().
    CFakeInstrument *instr = nullptr;
};

// A report that starts inside another report's box leaves the refresh stopped
// until the outer report has ended.
TEST_F(ReportInstrErrorTest, ARefreshResumesOnlyWhenTheOutermostReportHasEnded) {
    // Starts as true, so that the false expected below also proves the inner report ran.
    bool runningAfterInnerReport = true;
    // The action runs inside the first box only, hence two boxes in all and no endless nesting.
    modal.SetInsideBoxAction([&] {
        ReportInstrError(app->Operator(), instr, STATUS_VI_ERROR_TMO);
        // Read while the outer box is still up: the end of the inner report must not start the
        // timer.
        runningAfterInnerReport = Frame().IsRefreshTimerRunning();
    });
    ReportInstrError(app->Operator(), instr, STATUS_VI_ERROR_TMO);
    EXPECT_EQ(modal.boxes.size(), 2u);
    EXPECT_FALSE(runningAfterInnerReport);
    ExpectTimerRunsAt300();
}

// The frame closing while a box is up (shut-down frees the instrument after it): the
// report asks the instrument nothing more and shows no further box.
TEST_F(ReportInstrErrorTest, AFrameClosingWhileABoxIsUpEndsTheReport) {
    // Two errors are queued so that there is a second one left to ask for after the frame has
    // closed.
    instr->errors = {{-222, "Data out of range"}, {-310, "System error"}};
    modal.SetInsideBoxAction([this] { Frame().close(); });
    ReportInstrError(app->Operator(), instr, INSTR_ERROR_DETECTED);
    EXPECT_EQ(modal.boxes.size(), 1u);
    // Just one ErrorQuery() call: the second error is not even fetched, let alone shown, since the
    // instrument may be gone once the box returns.
    EXPECT_EQ(ReporterCalls(), (std::vector<std::string>{"DeviceClear", "ErrorQuery"}));
    EXPECT_FALSE(Frame().IsRefreshTimerRunning()) << "no refresh once the frame is closing";
}

TEST_F(ReportInstrErrorTest, EachQueuedErrorGetsABeepAndABox) {
    instr->errors = {{-222, "Data out of range"}, {-310, "System error"}};
    ReportInstrError(app->Operator(), app->m_pInstr.get(), INSTR_ERROR_DETECTED);
    EXPECT_EQ(modal.texts(),
              (QStringList{QStringLiteral("Instrument reports error: -222 Data out of range"),
                           QStringLiteral("Instrument reports error: -310 System error")}));
    EXPECT_EQ(modal.beeps, 2);
    // The count runs on over the whole report, so 1 and then 2 means one new beep ahead of each
    // box.
    EXPECT_EQ(modal.beepsBeforeBox(0), 1);
    EXPECT_EQ(modal.beepsBeforeBox(1), 2);
    // The third ErrorQuery() finds the queue empty and ends the loop.
    EXPECT_EQ(ReporterCalls(),
              (std::vector<std::string>{"DeviceClear", "ErrorQuery", "ErrorQuery", "ErrorQuery"}));
    for (const auto &box : modal.boxes) {
        EXPECT_EQ(box.caption, LoadString(ids::IDS_APP_TITLE));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    }
    ExpectTimerRunsAt300();
}

TEST_F(ReportInstrErrorTest, EmptyQueueShowsNothingButClearsTheDevice) {
    ReportInstrError(app->Operator(), app->m_pInstr.get(), INSTR_ERROR_DETECTED);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(modal.beeps, 0);
    // The device is cleared before the queue is read, so this happens even when there turns out to
    // be nothing to show.
    EXPECT_EQ(ReporterCalls(), (std::vector<std::string>{"DeviceClear", "ErrorQuery"}));
    ExpectTimerRunsAt300();
}

TEST_F(ReportInstrErrorTest, TimeOutClearsTheDeviceWithoutBeep) {
    ReportInstrError(app->Operator(), app->m_pInstr.get(), STATUS_VI_ERROR_TMO);
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    // The beep goes with queued errors only.
    EXPECT_EQ(modal.beeps, 0);
    EXPECT_EQ(ReporterCalls(), std::vector<std::string>{"DeviceClear"});
    ExpectTimerRunsAt300();
}

class OtherStatusTest : public ReportInstrErrorTest,
                        public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(OtherStatusTest, ShowsApiFailureWithoutClearing) {
    ReportInstrError(app->Operator(), app->m_pInstr.get(), GetParam());
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
    EXPECT_EQ(modal.beeps, 0);
    EXPECT_TRUE(ReporterCalls().empty());
    ExpectTimerRunsAt300();
}

// Besides failures the list holds 0 and a positive status: the reporter does not test for success,
// so whatever is neither a detected error nor a time-out gets the same text. Callers should call
// it only after a failure.
INSTANTIATE_TEST_SUITE_P(Statuses, OtherStatusTest,
                         ::testing::Values(kNoCard, static_cast<std::int32_t>(0xBFFF003Eu),
                                           static_cast<std::int32_t>(0xBFFC0002u), 0,
                                           static_cast<std::int32_t>(0x3FFF0085)));

TEST_F(ReportInstrErrorTest, StartsTheStoppedTimerAt300) {
    // The end of a report starts the timer rather than restoring its earlier state, so a timer
    // that was stopped beforehand is running afterwards.
    Frame().StopRefreshTimer();
    ASSERT_FALSE(Frame().IsRefreshTimerRunning());
    ReportInstrError(app->Operator(), app->m_pInstr.get(), kNoCard);
    ExpectTimerRunsAt300();
}

// An instrument that never reports an empty queue cannot keep the operator for ever.
TEST_F(ReportInstrErrorTest, EndlessQueueEnds) {
    for (int i = 0; i < 1000; ++i)
        instr->errors.emplace_back(-350, "Queue overflow");
    ReportInstrError(app->Operator(), app->m_pInstr.get(), INSTR_ERROR_DETECTED);
    EXPECT_GE(modal.boxes.size(), 31u); // a full queue and its overflow entry are all shown
    // Fewer boxes than entries shows that the reporter stopped by itself and not because the queue
    // ran out.
    EXPECT_LT(modal.boxes.size(), 1000u);
    ExpectTimerRunsAt300();
}

// ---- End to end ----

using ReportInstrErrorLiveTest = InstrFixture;

TEST_F(ReportInstrErrorLiveTest, QueuedErrorsOfTheSwitchboxInQueueOrder) {
    // The bench has to be chosen before StartApp(), which connects to it.
    UseBench(QStringLiteral("instr-open-queues-error.json"));
    StartApp();
    CInstrObj &live = *app->m_pInstr;
    ASSERT_TRUE(live.m_live);
    EXPECT_THROW(live.RouteOpen(10005), CInstrException);  // queues -310
    EXPECT_THROW(live.RouteClose(10300), CInstrException); // no channel 300: queues -222
    // LastStatus() belongs to the second call only, yet one report reads the whole queue and so
    // shows the error of the first call too, oldest first.
    ReportInstrError(app->Operator(), app->m_pInstr.get(), live.LastStatus());
    EXPECT_EQ(modal.texts(),
              (QStringList{QStringLiteral("Instrument reports error: -310 System error"),
                           QStringLiteral("Instrument reports error: -222 Data out of range")}));
    EXPECT_EQ(modal.beeps, 2);
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
    // The queue is empty now.
    int code = 1;
    std::string message;
    // Code starts at 1 above, so the 0 shows that the switchbox really answered with an empty
    // queue.
    live.ErrorQuery(code, message);
    EXPECT_EQ(code, 0);
}

TEST_F(ReportInstrErrorLiveTest, ErrorQueryTimingOutEndsTheLoop) {
    UseBench(QStringLiteral("instr-error-query-timeout.json"));
    StartApp();
    CInstrObj &live = *app->m_pInstr;
    ASSERT_TRUE(live.m_live);
    EXPECT_THROW(live.RouteClose(10300), CInstrException);
    // The report must start on the path that reads the queue; with a time-out status it would
    // never call ErrorQuery().
    ASSERT_EQ(live.LastStatus(), INSTR_ERROR_DETECTED);
    ReportInstrError(app->Operator(), app->m_pInstr.get(), live.LastStatus());
    // The box comes from ErrorQuery() itself, which shows the time-out and returns code 0. The
    // reporter takes that for an empty queue and stops, so there is one box and no beep.
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    EXPECT_EQ(modal.beeps, 0);
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
}

} // namespace

} // namespace sfp

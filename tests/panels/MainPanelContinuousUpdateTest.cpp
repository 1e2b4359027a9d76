// Continuous update on the main panel: what a refresh tick reads, what it
// brings in step, what it leaves unpainted, and how a failing read ends it.
#include "app/Panel.h"
#include "tests/panels/MainPanelTestSupport.h"

#include <QAction>
#include <QMenuBar>
#include <algorithm>

namespace sfp {

namespace panels_test {
namespace {

constexpr std::int32_t kIoError = static_cast<std::int32_t>(0xBFFF003Eu);

class MainPanelContinuousUpdateTest : public MainPanelFixture {
protected:
    QAction *ContinuousUpdateItem() {
        for (QAction *action : Frame().menuBar()->findChildren<QAction *>())
            if (action->data().toInt() == ids::ID_TOGGLE_POLLING)
                return action;
        return nullptr;
    }

    // Switches continuous update on as the operator does, through its menu item.
    void SwitchOnFromTheMenu() {
        QAction *item = ContinuousUpdateItem();
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(app->m_bPolling);
        ASSERT_TRUE(item->isChecked());
    }

    QString FunctionText() { return Dialog().FunctionField()->Text(); }
};

TEST_F(MainPanelContinuousUpdateTest, ATickThatFindsNothingChangedPaintsNothing) {
    Start({.closed = {4, 257}});
    SwitchOnFromTheMenu();
    const int reads = fake->Count("QueryClosedList");
    const QImage before = OnScreen(Diagram());
    PaintLog log(Diagram());
    for (int tick = 0; tick < 5; ++tick)
        Panel().OnTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake->Count("QueryClosedList"), reads + 5) << "every tick reads the instrument";
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(OnScreen(Diagram()), before);
    EXPECT_EQ(FunctionText(), QStringLiteral("256 Channel One Wire"));
}

struct RelayChange {
    const char *what;
    std::vector<int> closedBefore;
    std::vector<int> closedAfter;
    int relay; // the relay whose contact shows the change
    bool bus;  // relay is a bus relay (its position: relay - 256)
};

void PrintTo(const RelayChange &change, std::ostream *os) {
    *os << change.what;
}

class MainPanelRelayChangeTest : public MainPanelContinuousUpdateTest,
                                 public ::testing::WithParamInterface<RelayChange> {};

// Closed or opened behind the program's back (by another client of the
// switchbox): the next tick paints the diagram in full with it.
TEST_P(MainPanelRelayChangeTest, ARelayChangedElsewhereShowsWithinOneTick) {
    const RelayChange &change = GetParam();
    Start({.closed = change.closedBefore});
    SwitchOnFromTheMenu();
    Panel().OnTick(); // in step with the instrument
    PaintLog log(Diagram());
    fake->closedList = ClosedList(change.closedAfter);
    Panel().OnTick();
    EXPECT_EQ(log.kinds, Kinds{kFull});
    const bool closed = std::find(change.closedAfter.begin(), change.closedAfter.end(),
                                  change.relay) != change.closedAfter.end();
    EXPECT_EQ(Diagram().WantedState(change.relay), closed ? 1 : 0);
    const QPoint contact =
        change.bus ? BusContact(change.relay - CHANNEL_RELAY_COUNT) : ChannelContact(change.relay);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), contact), closed ? kYellow : kBlue);
    Panel().OnTick();
    EXPECT_EQ(log.kinds, Kinds{kFull}) << "the tick after shows the same relays: no paint";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MainPanelRelayChangeTest,
    ::testing::Values(RelayChange{"channel closed", {}, {9}, 9, false},
                      RelayChange{"channel opened", {9, 12}, {12}, 9, false},
                      RelayChange{"bus relay closed", {3}, {3, 256}, 256, true},
                      RelayChange{"channel closed beside a closed one", {5}, {5, 6}, 6, false}));

// Another client changed the card's wiring function: the tick brings the
// name, the scroll range and the view in step, not just the diagram.
TEST_F(MainPanelContinuousUpdateTest, AFunctionChangedElsewhereIsBroughtInStepByATick) {
    Start({.function = 1, .firstChannel = 192});
    SwitchOnFromTheMenu();
    ASSERT_EQ(Dialog().ScrollBar()->maximum(), 192);
    PaintLog log(Diagram());
    fake->function = 2;
    Panel().OnTick();
    EXPECT_EQ(FunctionText(), QStringLiteral("128 Channel Two Wire"));
    EXPECT_EQ(Dialog().ScrollBar()->maximum(), 64);
    EXPECT_EQ(Dialog().ScrollBar()->value(), 64);
    EXPECT_EQ(Panel().m_firstChannel, 64);
    EXPECT_EQ(Layout().function, 2);
    EXPECT_EQ(Layout().view.first, 64);
    EXPECT_EQ(log.kinds, Kinds{kFull});

    fake->function = 4; // 64 channels: nothing to scroll
    Panel().OnTick();
    EXPECT_EQ(FunctionText(), QStringLiteral("64 Channel Four Wire"));
    EXPECT_EQ(Dialog().ScrollBar()->maximum(), 0);
    EXPECT_FALSE(Dialog().ScrollBar()->isVisible());
    EXPECT_EQ(Panel().m_firstChannel, 0);
    EXPECT_EQ(Layout().function, 4);
    EXPECT_EQ(log.kinds, (Kinds{kFull, kFull}));
}

struct TickFailure {
    const char *operation;
    std::int32_t status;
    int report; // the string the report shows
};

void PrintTo(const TickFailure &failure, std::ostream *os) {
    *os << failure.operation << " " << std::hex << failure.status;
}

class MainPanelTickFailureTest : public MainPanelContinuousUpdateTest,
                                 public ::testing::WithParamInterface<TickFailure> {};

// The instrument locked by another client or gone: the refresh timer's ticks
// report the first failure and switch continuous update off, check mark
// included, instead of a box at every tick.
TEST_P(MainPanelTickFailureTest, AFailingTickReportsOnceAndSwitchesContinuousUpdateOff) {
    Start({.closed = {4}});
    SwitchOnFromTheMenu();
    ASSERT_TRUE(Frame().IsRefreshTimerRunning());
    fake->FailFromNowOn(GetParam().operation, GetParam().status);
    const int reads = fake->Count(GetParam().operation);
    QTest::qWait(5 * CMainFrame::kRefreshPeriodMs);
    EXPECT_EQ(modal.texts(), QStringList{LoadString(GetParam().report)});
    EXPECT_FALSE(app->m_bPolling);
    EXPECT_FALSE(ContinuousUpdateItem()->isChecked());
    EXPECT_EQ(fake->Count(GetParam().operation), reads + 1);
    EXPECT_TRUE(Frame().IsRefreshTimerRunning()) << "the timer goes on, the reads do not";
    EXPECT_EQ(Diagram().WantedState(4), 1) << "nothing applied";

    // Switched on again while the instrument still fails: one more report, once.
    SwitchOnFromTheMenu();
    QTest::qWait(3 * CMainFrame::kRefreshPeriodMs);
    EXPECT_EQ(modal.texts().size(), 2);
    EXPECT_FALSE(ContinuousUpdateItem()->isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MainPanelTickFailureTest,
    ::testing::Values(TickFailure{"QueryClosedList", kIoError, ids::IDS_API_FAILURE},
                      TickFailure{"QueryClosedList", STATUS_VI_ERROR_TMO, ids::IDS_TIME_OUT},
                      TickFailure{"QueryFunction", kIoError, ids::IDS_API_FAILURE}));

} // namespace
} // namespace panels_test

} // namespace sfp

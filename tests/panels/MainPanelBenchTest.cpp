// The main panel against the simulated switchbox: the real driver library
// over the simulated VISA library, one bench file per case.
#include "instr/InstrObj.h"
#include "tests/panels/MainPanelTestSupport.h"

namespace sfp {

namespace panels_test {
namespace {

class MainPanelBenchTest : public MainPanelFixture {
protected:
    void TearDown() override {
        MainPanelFixture::TearDown();
        UseBench({});
    }

    // Runs the whole program, connection included, against a bench.
    void StartOnBench(const char *bench) {
        UseBench(QString::fromLatin1(bench));
        StartLive();
    }
};

TEST_F(MainPanelBenchTest, ShowsTheRelaysClosedOnTheSwitchbox) {
    StartOnBench("closed-relays.json");
    EXPECT_EQ(Dialog().SlotField().Text(), QStringLiteral("3"));
    EXPECT_EQ(Dialog().FunctionField()->Text(), QStringLiteral("256 Channel One Wire"));
    const QImage screen = OnScreen(Diagram());
    for (int relay : {5, 17})
        EXPECT_EQ(PixelAt(screen, ChannelContact(relay)), kYellow) << relay;
    EXPECT_EQ(PixelAt(screen, ChannelContact(6)), kBlue);
    EXPECT_EQ(PixelAt(screen, BusContact(0)), kYellow);
}

TEST_F(MainPanelBenchTest, AClickSwitchesTheRelayOnTheSwitchbox) {
    StartOnBench("default.json");
    Click(ChannelContact(5));
    EXPECT_EQ(Switchbox()[5], 1);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kYellow);
    Click(ChannelContact(5));
    EXPECT_EQ(Switchbox()[5], 0);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kBlue);
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
}

TEST_F(MainPanelBenchTest, AStepClickWalksTheClosedChannelOverTheView) {
    StartOnBench("default.json");
    Click(ChannelContact(63));
    Click(Centre(Layout().bars[4]));
    const RelayStates relays = Switchbox();
    EXPECT_EQ(relays[63], 0);
    EXPECT_EQ(relays[64], 1);
    EXPECT_EQ(Diagram().FirstChannel(), 64);
    EXPECT_EQ(Dialog().ScrollBar()->value(), 64);
    EXPECT_EQ(OnScreen(Diagram()), Diagram().grab().toImage());
}

TEST_F(MainPanelBenchTest, TwoWireGuardIsChannel993) {
    StartOnBench("default.json");
    app->m_pInstr->SetFunction(2);
    ShowMainPanel();
    ASSERT_TRUE(Diagram().IsBusRelayUsed(3));
    Click(BusContact(3));
    EXPECT_EQ(Switchbox()[259], 1);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), BusContact(3)), kYellow);
}

TEST_F(MainPanelBenchTest, ATimeOutOnTheSwitchboxShowsTheOldState) {
    StartOnBench("relay-close-timeout.json");
    Click(ChannelContact(5));
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    EXPECT_EQ(Diagram().WantedState(5), 0);
    EXPECT_EQ(Panel().m_relayStates[5], 0);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kBlue);
}

TEST_F(MainPanelBenchTest, PollingRefreshesFromTheSwitchbox) {
    StartOnBench("default.json");
    app->m_pInstr->RouteClose(RelayNumber(app->m_pInstr->GetCardNumber(), 9));
    EXPECT_EQ(Diagram().WantedState(9), 0);
    app->m_bPolling = true;
    Panel().OnTick();
    EXPECT_EQ(Diagram().WantedState(9), 1);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(9)), kYellow);
}

} // namespace
} // namespace panels_test

} // namespace sfp

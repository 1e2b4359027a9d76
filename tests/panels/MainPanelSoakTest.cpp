// The whole program over a simulated switchbox with faults, continuous update on,
// driven by seeded random clicks on relay and bus contacts, step clicks, scrolls, panel
// switches and now and then a reset or a read of the relays; every box is answered as
// it comes. In the end the diagram shows the relays the switchbox has, read through a
// session of its own.
//
// SFP_SOAK_ACTIONS (default 300) and SFP_SOAK_SEED (default a fixed one) make a longer
// or another run by hand; a failure names the seed.
#include "instr/InstrObj.h"
#include "tests/panels/MainPanelTestSupport.h"
#include "tests/support/SecondSession.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>

namespace sfp {

namespace panels_test {
namespace {

constexpr const char *kResource = "GPIB-VXI0::72::INSTR";
constexpr int kDefaultActions = 300;
constexpr std::uint32_t kDefaultSeed = 7315;
constexpr int kChannels = 256;
constexpr int kSettleRounds = 20; // reads at the end until one runs without a box

std::uint32_t EnvironmentNumber(const char *name, std::uint32_t fallback) {
    const char *text = std::getenv(name);
    return text != nullptr && *text != '\0'
               ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0))
               : fallback;
}

// A relay command of the driver for channel of card 1.
std::string RelayCommand(const char *command, int channel) {
    return std::string(command) + " (@1" +
           (channel < 10    ? "000"
            : channel < 100 ? "00"
                            : "0") +
           std::to_string(channel) + ")";
}

// The faults of one run: some relays always fail to switch in one of the ways a
// switchbox fails, and the first few reads of the relays and of the function fail.
std::string FaultsFor(std::mt19937 &random) {
    const char *commandFaults[] = {
        R"("action": "timeout")", R"("action": "io-error")",
        R"("action": "error", "code": -240, "message": "Hardware error")",
        R"("action": "delay", "ms": 5000)"};
    const char *queryFaults[] = {
        R"("action": "timeout")",
        R"("action": "io-error")",
        R"("action": "error", "code": -350, "message": "Queue overflow")",
        R"("action": "answer", "text": "1")",
        R"("action": "answer", "text": "1,0,x,#,,7")",
        R"("action": "answer", "text": "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")"};
    std::ostringstream faults;
    const char *separator = "";
    auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    for (int i = 0; i < 6; ++i) {
        const char *command = pick(2) == 0 ? "ROUT:CLOS" : "ROUT:OPEN";
        faults << separator << R"({ "match": ")" << RelayCommand(command, pick(kChannels))
               << R"(", )" << commandFaults[pick(4)] << " }";
        separator = ",\n";
    }
    const char *queries[] = {"ROUT:CLOS? (@1(0000:0127)", "ROUT:CLOS? (@1(0128:0255)",
                             "ROUT:CLOS? (@1(0990:0994)", "ROUT:FUNC? 1"};
    for (int i = 0; i < 4; ++i)
        faults << separator << R"({ "match": ")" << queries[pick(4)] << R"(", "times": )"
               << 1 + pick(3) << ", " << queryFaults[pick(6)] << " }";
    return faults.str();
}

std::string BenchText(const std::string &faults) {
    return R"({ "bench": 1, "resources": [ {
  "name": "GPIB-VXI0::72::INSTR", "interface": "GPIB-VXI", "slot": 3, "logical_address": 72,
  "manufacturer_id": 2741, "model_code": 1627,
  "instrument": { "kind": "switchbox", "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
    "cards": [ { "number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 1,
                 "closed": [5, 17, 990] } ] },
  "faults": [
)" + faults +
           "\n  ] } ] }\n";
}

class MainPanelSoakTest : public MainPanelFixture {
protected:
    void TearDown() override {
        MainPanelFixture::TearDown();
        UseBench({});
        ResetSimulator();
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    bool MainPanelShown() {
        return app->m_pShownPanel == app->FindPanel(LoadString(ids::IDS_MAIN_PANEL)) &&
               Dialog().isVisible() && Diagram().LastGeometry().has_value();
    }

    void ClickAChannel() {
        const SwitchDiagramGeometry &layout = Layout();
        Click(Centre(layout.channels[static_cast<std::size_t>(Pick(layout.view.Count()))].contact));
    }
    void ClickABusContact() {
        const int position = Pick(SwitchDiagramGeometry::kBusPositions);
        if (Diagram().IsBusRelayUsed(position))
            Click(BusContact(position));
    }
    void StepClick() {
        Click(Centre(
            Layout().bars[static_cast<std::size_t>(Pick(SwitchDiagramGeometry::kBarCount))]));
    }
    void Scroll() {
        QScrollBar &bar = *Dialog().ScrollBar();
        const QAbstractSlider::SliderAction actions[] = {
            QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
            QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
            QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
        bar.triggerAction(actions[Pick(6)]);
    }
    void SwitchPanel() {
        const int panels[] = {ids::ID_MAIN_PANEL, ids::ID_CONFIG_PANEL, ids::ID_STATUS_PANEL};
        Frame().OnCommand(panels[Pick(3)]);
    }

    void RandomAction() {
        const int action = Pick(100);
        if (action < 8) {
            SwitchPanel();
        } else if (!MainPanelShown()) {
            Frame().OnCommand(ids::ID_MAIN_PANEL);
        } else if (action < 50) {
            ClickAChannel();
        } else if (action < 65) {
            ClickABusContact();
        } else if (action < 78) {
            StepClick();
        } else if (action < 90) {
            Scroll();
        } else if (action < 92) {
            Frame().OnCommand(Pick(2) == 0 ? ids::ID_RESET : ids::ID_READ_RELAY_STATES);
        } else {
            QTest::qWait(CMainFrame::kRefreshPeriodMs + 20); // let continuous update read
        }
        QCoreApplication::processEvents();
    }

    // The relays of card 1 as the switchbox has them, read by a session of its own.
    RelayStates SwitchboxRelays() {
        CSecondSession session(SFP_BIN_DIR "/libsimvisa.so", kResource);
        EXPECT_TRUE(session.IsOpen());
        const std::optional<std::string> flags =
            session.Ask("ROUT:CLOS? (@10000:10255,10990:10994)");
        EXPECT_TRUE(flags.has_value());
        return ClosedListToStates(flags.value_or(std::string()));
    }

    // Continuous update reads the relays again until a read runs without a box.
    void Settle() {
        Frame().OnCommand(ids::ID_MAIN_PANEL);
        for (int round = 0; round < kSettleRounds; ++round) {
            const std::size_t boxes = modal.boxes.size();
            Panel().OnTick();
            QCoreApplication::processEvents();
            if (modal.boxes.size() == boxes)
                return;
        }
        ADD_FAILURE() << "every read at the end gave a box";
    }

    // Every page of the diagram, drawn, against the switchbox.
    void ExpectTheDiagramShows(const RelayStates &relays) {
        QScrollBar &bar = *Dialog().ScrollBar();
        for (int first = 0; first < kChannels; first += SwitchDiagramGeometry::kVisibleChannels) {
            bar.setValue(first);
            Diagram().repaint();
            QCoreApplication::processEvents();
            const SwitchDiagramGeometry::View view = Layout().view;
            for (int relay = view.first; relay < view.end; ++relay)
                EXPECT_EQ(Diagram().DrawnState(relay), relays[relay]) << "channel " << relay;
            for (int relay = FIRST_BUS_RELAY; relay < RELAY_STATE_COUNT; ++relay)
                EXPECT_EQ(Diagram().DrawnState(relay), relays[relay]) << "bus relay " << relay;
        }
    }

    std::mt19937 random;
    QTemporaryDir folder;
};

TEST_F(MainPanelSoakTest, AfterRandomWorkUnderFaultsTheDiagramShowsTheSwitchbox) {
    const std::uint32_t seed = EnvironmentNumber("SFP_SOAK_SEED", kDefaultSeed);
    const int actions = static_cast<int>(EnvironmentNumber("SFP_SOAK_ACTIONS", kDefaultActions));
    SCOPED_TRACE(testing::Message() << "SFP_SOAK_SEED=" << seed << " SFP_SOAK_ACTIONS=" << actions);
    random.seed(seed);

    ASSERT_TRUE(folder.isValid());
    const QString bench = folder.filePath(QStringLiteral("soak.json"));
    QFile file(bench);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(BenchText(FaultsFor(random))));
    file.close();

    ResetSimulator();
    UseBench(bench);
    StartApp();
    ASSERT_TRUE(app->m_pInstr->m_live) << modal.texts().join(" / ").toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    Frame().OnCommand(ids::ID_TOGGLE_POLLING);
    ASSERT_TRUE(app->m_bPolling);

    for (int action = 0; action < actions; ++action)
        RandomAction();

    Settle();
    EXPECT_FALSE(modal.boxes.empty()) << "no fault was met";
    ExpectTheDiagramShows(SwitchboxRelays());
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
}

} // namespace
} // namespace panels_test

} // namespace sfp

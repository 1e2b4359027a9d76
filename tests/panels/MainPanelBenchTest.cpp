// The main panel against the simulated switchbox: the real driver library
// over the simulated VISA library, one bench file per case.
#include "app/Modal.h"
#include "instr/InstrObj.h"
#include "tests/panels/MainPanelTestSupport.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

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
        StartApp();
        ASSERT_TRUE(app->m_pInstr->m_live)
            << "not connected: " << modal.texts().join(" / ").toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        QCoreApplication::processEvents();
    }

    // The switchbox's own record of the current card's relays.
    RelayStates Switchbox() {
        std::string closed;
        app->m_pInstr->QueryClosedList(closed);
        return ClosedListToStates(closed);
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

TEST_F(MainPanelBenchTest, AShortClosedListAnswerIsReportedAndNothingIsDrawnFromIt) {
    StartOnBench("closed-list-short-answer.json");
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
    const QImage screen = OnScreen(Diagram());
    for (const int relay : {0, 5, 17, 63}) {
        EXPECT_EQ(Diagram().WantedState(relay), 0) << relay;
        EXPECT_EQ(PixelAt(screen, ChannelContact(relay)), kBlue) << relay;
    }
    EXPECT_EQ(Diagram().WantedState(129), 0);
    // The next answers are whole again: a refresh shows the switchbox's relays.
    app->m_bPolling = true;
    Panel().OnTick();
    for (const int relay : {5, 17, 256})
        EXPECT_EQ(Diagram().WantedState(relay), 1) << relay;
    EXPECT_EQ(modal.boxes.size(), 1u);
}

TEST_F(MainPanelBenchTest, AfterAFailedPaintsReportTheDiagramIsDrawnWhole) {
    StartOnBench("instr-function-timeout-3.json");
    QTest::qWait(50); // whatever the failed paints left to do
    const QString timeOut = LoadString(ids::IDS_TIME_OUT);
    EXPECT_EQ(modal.texts(), (QStringList{timeOut, timeOut, timeOut}));
    // The start-up read failed, so every relay shows open: but the picture is there.
    const QImage screen = OnScreen(Diagram());
    EXPECT_EQ(PixelAt(screen, ChannelContact(5)), kBlue);
    EXPECT_EQ(PixelAt(screen, BusContact(0)), kBlue);
    EXPECT_EQ(screen, Diagram().grab().toImage());
}

TEST_F(MainPanelBenchTest, AnUnknownFunctionIsWarnedAfterThePaintsOnceAndClicksActOnWhatIsDrawn) {
    StartOnBench("instr-function-answer-5.json"); // also warns at start-up, outside paints
    const QString unknown = LoadString(ids::IDS_UNKNOWN_FUNCTION);
    QTest::qWait(50);
    ASSERT_TRUE(modal.texts().contains(unknown));
    modal.boxes.clear();
    BoxesInsidePaints inside(Diagram(), modal);
    Diagram().repaint();
    Diagram().repaint();
    QScrollBar &scrollBar = *Dialog().ScrollBar();
    const QPoint rightArrow(scrollBar.width() - 3, scrollBar.height() / 2);
    for (int column = 0; column < 3; ++column) {
        QTest::mouseClick(&scrollBar, Qt::LeftButton, {}, rightArrow);
        QCoreApplication::processEvents(); // the end of the scroll repaints the diagram
    }
    QTest::qWait(50);
    EXPECT_EQ(inside.count, 0);
    // The diagram's first paints warned already; the instrument repeating it does not.
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(scrollBar.value(), 48);
    EXPECT_EQ(Diagram().FirstChannel(), 48);
    EXPECT_EQ(OnScreen(Diagram()), Diagram().grab().toImage());
    Click(ChannelContact(53)); // drawn as chan053, where chan005 was before the scroll
    EXPECT_EQ(Switchbox()[53], 1);
    EXPECT_EQ(Switchbox()[5], 0);
    EXPECT_EQ(inside.count, 0);
}

// Exit chosen while a failed paint's report is up, or before it has run: the
// frame goes once its boxes have ended, through shut-down, and no report follows.
class ExitWhileAReportIsDueTest : public MainPanelBenchTest {
protected:
    // The program on a bench whose every function query times out, past its two
    // start-up reports; the diagram's first paint has not happened yet.
    void StartFailing() {
        UseBench(QStringLiteral("instr-function-timeout.json"));
        StartApp();
        ASSERT_TRUE(app->m_pInstr->m_live);
        ASSERT_EQ(modal.boxes.size(), 2u) << modal.texts().join(QLatin1Char('|')).toStdString();
        frame = &Frame();
    }

    // Boxes from now on: the operator's action comes from the next box's own event
    // loop, and nobody answers that box (closing the frame must end it); any later
    // box is answered after a while.
    void WhileTheNextBoxIsUp(std::function<void()> action) {
        modal::SetObserver([this, action](QDialog *box) {
            if (++laterBoxes == 1)
                QTimer::singleShot(0, frame.data(), action);
            else
                QTimer::singleShot(kBoxUpMs, box, [box] { box->accept(); });
        });
    }

    // Runs an event loop, as the program's own, until the frame is gone.
    void RunUntilTheFrameIsGone() {
        QEventLoop loop;
        QObject::connect(frame.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void ExpectShutDown() {
        EXPECT_TRUE(frame.isNull());
        EXPECT_TRUE(app->m_panels.empty());
        EXPECT_EQ(app->m_pInstr, nullptr);
    }

    static constexpr int kBoxUpMs = 200;
    static constexpr int kPatienceMs = 5000;
    QPointer<CMainFrame> frame;
    int laterBoxes = 0;
};

TEST_F(ExitWhileAReportIsDueTest, ExitFromInsideTheReportsBoxEndsTheFrameAfterTheBox) {
    StartFailing();
    WhileTheNextBoxIsUp([this] { frame->OnCommand(ids::ID_APP_EXIT); });
    RunUntilTheFrameIsGone();
    ExpectShutDown();
    EXPECT_EQ(laterBoxes, 1) << "no report after the exit";
}

TEST_F(ExitWhileAReportIsDueTest, TheCloseBoxFromInsideTheReportsBoxEndsTheFrameAfterTheBox) {
    StartFailing();
    WhileTheNextBoxIsUp([this] { frame->close(); });
    RunUntilTheFrameIsGone();
    ExpectShutDown();
    EXPECT_EQ(laterBoxes, 1) << "no report after the close";
}

TEST_F(ExitWhileAReportIsDueTest, NoReportRunsOnceTheFrameIsClosing) {
    StartFailing();
    WhileTheNextBoxIsUp([] {});
    QTimer::singleShot(0, frame.data(), [this] {
        Diagram().repaint(); // fails; its report is due
        frame->OnCommand(ids::ID_APP_EXIT);
    });
    RunUntilTheFrameIsGone();
    ExpectShutDown();
    EXPECT_EQ(laterBoxes, 0);
}

} // namespace
} // namespace panels_test

} // namespace sfp

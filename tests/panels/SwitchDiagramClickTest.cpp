// Clicks on the real diagram: toggling a contact, the bus positions by
// wiring function, step clicks with their scrolling, double clicks and the
// failure paths.
#include "app/WaitCursor.h"
#include "tests/panels/MainPanelTestSupport.h"

#include <algorithm>

namespace sfp {

namespace panels_test {
namespace {
using Geometry = SwitchDiagramGeometry;

// Sends mouse events to the diagram of a started panel and compares what each layer made of them:
// the route calls recorded by the fake instrument, the state the diagram wants, the state the
// panel holds, and the pixels on screen. A test starts the panel first, then creates its PaintLog
// and queues its failures, so that both concern the click and not the start. A click on a contact
// toggles one relay, while a click on a bar moves a closed channel on by one and may scroll the
// view. Where a relay call fails, the tests pin down which layers go back to the old state and
// which report box appears.
constexpr std::int32_t kIoError = static_cast<std::int32_t>(0xBFFF003Eu);

// Cuts towards zero, so 7.9 becomes 7; it turns the fractional switch coordinates of the geometry
// into pixel positions.
int Trunc(double value) {
    return static_cast<int>(value);
}

// Remembers how deep the wait cursor was at every relay call.
class CursorWatchingInstrument : public CFakeInstrument {
public:
    // The depth is noted before the call is passed on, so an entry exists even when a failure was
    // queued for that call.
    void RouteClose(long channel) override {
        cursorDepths.push_back(wait_cursor::Depth());
        CFakeInstrument::RouteClose(channel);
    }
    void RouteOpen(long channel) override {
        cursorDepths.push_back(wait_cursor::Depth());
        CFakeInstrument::RouteOpen(channel);
    }
    // One entry per relay call, in call order; 0 means that the wait cursor was not up during that
    // call.
    std::vector<int> cursorDepths;
};

class DiagramClickTest : public MainPanelFixture {
protected:
    // Starts the panel with a watching instrument and returns a reference to it for reading the
    // depths later. The reference does not own the instrument, so it is usable only as long as the
    // fixture keeps the object.
    CursorWatchingInstrument &StartWatching(const Setup &setup) {
        auto instrument = std::make_unique<CursorWatchingInstrument>();
        // Must be taken before the move below, after which the pointer is empty.
        CursorWatchingInstrument &watching = *instrument;
        Start(setup, std::move(instrument));
        // Drops entries from relay calls made during the start, so the expected depths begin with
        // the test's first click.
        watching.cursorDepths.clear();
        return watching;
    }

    // Keeps the recorded calls that begin with "Route", in their order. The paints after a click
    // query the instrument too, and those calls would otherwise end up in the expected lists.
    std::vector<std::string> RouteCalls() const {
        std::vector<std::string> routes;
        for (const std::string &call : fake->calls)
            if (call.rfind("Route", 0) == 0)
                routes.push_back(call);
        return routes;
    }

    // Compares the pixels left by the partial paints with a fresh rendering of the whole widget. A
    // partial paint that erased too little or skipped a changed part shows up here even where no
    // single pixel is tested.
    void ExpectScreenMatchesAFullPaint() {
        EXPECT_EQ(OnScreen(Diagram()), Diagram().grab().toImage());
    }

    // The channel table is indexed by place in the view, not by relay: with a view starting at 64,
    // relay 70 is entry 6. The relay must therefore be a channel in the current view; bus relays
    // are not in this table.
    QPoint SwitchMiddle(int relay) {
        const Geometry &g = Layout();
        const Geometry::Channel &c = g.channels[static_cast<std::size_t>(relay - g.view.first)];
        return {Trunc((c.switchStart.x() + c.switchEnd.x()) / 2), Trunc(c.switchStart.y())};
    }

    // Bars 0 to 3 are the vertical ones, so bar 4 is the first horizontal bar. Clicking it makes
    // the step.
    QPoint StepBar() { return Centre(Layout().bars[4]); }
};

TEST_F(DiagramClickTest, ClickOnAnOpenContactClosesThatRelayOfTheCard) {
    CursorWatchingInstrument &instrument = StartWatching({.card = 3});
    PaintLog log(Diagram());
    Click(ChannelContact(5));
    // The number joins card and channel: 3 * 10000 + 5 = 30005.
    EXPECT_EQ(RouteCalls(), std::vector<std::string>{"RouteClose 30005"});
    // The cursor was up during the call, and the next line checks that it has been taken down
    // again.
    EXPECT_EQ(instrument.cursorDepths, std::vector<int>{1});
    EXPECT_EQ(wait_cursor::Depth(), 0);
    EXPECT_EQ(Panel().m_relayStates[5], 1);
    EXPECT_EQ(log.kinds, Kinds{kUpdate});
    const QImage screen = OnScreen(Diagram());
    EXPECT_EQ(PixelAt(screen, ChannelContact(5)), kYellow);
    EXPECT_EQ(PixelAt(screen, SwitchMiddle(5)), kYellow);
    ExpectScreenMatchesAFullPaint();
}

TEST_F(DiagramClickTest, ClickOnAClosedContactOpensIt) {
    Start({.card = 2, .closed = {70}, .firstChannel = 64});
    // Channel 70 has a contact to click only if the view really starts at 64.
    ASSERT_EQ(Layout().view.first, 64);
    Click(ChannelContact(70));
    EXPECT_EQ(RouteCalls(), std::vector<std::string>{"RouteOpen 20070"});
    EXPECT_EQ(Panel().m_relayStates[70], 0);
    const QImage screen = OnScreen(Diagram());
    EXPECT_EQ(PixelAt(screen, ChannelContact(70)), kBlue);
    // An open relay has no yellow switch core, so the plain face shows between its ends.
    EXPECT_EQ(PixelAt(screen, SwitchMiddle(70)), kFace);
    ExpectScreenMatchesAFullPaint();
}

TEST_F(DiagramClickTest, ARightClickDoesNothing) {
    Start({});
    PaintLog log(Diagram());
    QTest::mouseClick(&Diagram(), Qt::RightButton, {}, ChannelContact(5));
    EXPECT_TRUE(RouteCalls().empty());
    // Not even an update paint, unlike a left click on the bare face.
    EXPECT_EQ(log.kinds, Kinds{});
}

TEST_F(DiagramClickTest, AClickOnTheBareFaceChangesNothing) {
    Start({.closed = {5}});
    const QPoint bare(Diagram().width() - 8, Diagram().height() - 8);
    // Makes sure that the point really misses the contacts and bars; a changed layout would
    // otherwise turn this into another test.
    ASSERT_EQ(Layout().HitTest(bare).kind, Geometry::Hit::Kind::Nothing);
    PaintLog log(Diagram());
    const QImage before = OnScreen(Diagram());
    Click(bare);
    EXPECT_TRUE(RouteCalls().empty());
    // A left click that hits nothing still causes one update paint, which must leave the picture
    // as it was.
    EXPECT_EQ(log.kinds, Kinds{kUpdate});
    EXPECT_EQ(OnScreen(Diagram()), before);
}

// Position 3 stands for different relays: two-wire closes 10993 there, four-wire 10994. The
// numbers are 10000 for card 1 plus 990 and up for the bus relays.
struct BusClickCase {
    int function;
    int position;
    const char *expectedCall; // empty: the position is not there to click
};

void PrintTo(const BusClickCase &c, std::ostream *os) {
    *os << "function " << c.function << " position " << c.position;
}

class DiagramBusClickTest : public DiagramClickTest,
                            public ::testing::WithParamInterface<BusClickCase> {};

TEST_P(DiagramBusClickTest, ABusContactSwitchesTheRelayOfItsPosition) {
    const BusClickCase &c = GetParam();
    Start({.function = c.function});
    Click(BusContact(c.position));
    if (*c.expectedCall == '\0') {
        // Only the absence of a route call is checked, since an unused position shows no contact
        // whose colour could be read.
        EXPECT_TRUE(RouteCalls().empty());
        return;
    }
    EXPECT_EQ(RouteCalls(), std::vector<std::string>{c.expectedCall});
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), BusContact(c.position)), kYellow);
    ExpectScreenMatchesAFullPaint();
}

INSTANTIATE_TEST_SUITE_P(
    ByFunction, DiagramBusClickTest,
    ::testing::Values(BusClickCase{1, 0, "RouteClose 10990"}, BusClickCase{1, 1, ""},
                      BusClickCase{2, 1, "RouteClose 10991"}, BusClickCase{2, 2, ""},
                      BusClickCase{2, 3, "RouteClose 10993"},
                      BusClickCase{3, 2, "RouteClose 10992"}, BusClickCase{3, 3, ""},
                      BusClickCase{4, 3, "RouteClose 10994"}));

// A step opens the lowest closed channel and closes the next one, wrapping to 0 after the last
// channel of the wiring function. The view then moves to where the newly closed channel is shown.
struct StepCase {
    const char *name;
    int function;
    std::vector<int> closed;
    int firstChannel;
    // Where both calls occur, the open comes before the close.
    std::vector<std::string> calls;
    int opened; // -1: none
    int closes; // the channel closed by the step
    int expectedFirst;
    // True where expectedFirst differs from firstChannel; a full paint is then expected after the
    // update paint.
    bool scrolls;
};

void PrintTo(const StepCase &c, std::ostream *os) {
    *os << c.name;
}

class DiagramStepClickTest : public DiagramClickTest,
                             public ::testing::WithParamInterface<StepCase> {};

TEST_P(DiagramStepClickTest, TheOneClosedChannelWalksOn) {
    const StepCase &c = GetParam();
    Start({.function = c.function, .closed = c.closed, .firstChannel = c.firstChannel});
    PaintLog log(Diagram());
    Click(StepBar());

    EXPECT_EQ(RouteCalls(), c.calls);
    // With -1 the cast to an unsigned index below would give a huge number, so the opened channel
    // is checked only when there is one.
    if (c.opened >= 0) {
        EXPECT_EQ(Diagram().WantedState(c.opened), 0);
        EXPECT_EQ(Panel().m_relayStates[static_cast<std::size_t>(c.opened)], 0);
    }
    EXPECT_EQ(Diagram().WantedState(c.closes), 1);
    EXPECT_EQ(Panel().m_relayStates[static_cast<std::size_t>(c.closes)], 1);
    EXPECT_EQ(Panel().m_firstChannel, c.expectedFirst);
    EXPECT_EQ(Diagram().FirstChannel(), c.expectedFirst);
    if (Dialog().ScrollBar()->isVisible()) {
        EXPECT_EQ(Dialog().ScrollBar()->value(), c.expectedFirst);
    }
    EXPECT_EQ(log.kinds, c.scrolls ? (Kinds{kUpdate, kFull}) : Kinds{kUpdate});
    // The contact is looked up after the step because the view may have moved: channel 64 is the
    // first entry of the view from 64, but has no place in the view from 0.
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(c.closes)), kYellow);
    ExpectScreenMatchesAFullPaint();
}

// The wraps follow the channel count: 255 + 1 reaches the 256 of one-wire, 127 + 1 the 128 of
// two-wire and 63 + 1 the 64 of four-wire, so each goes to 0. The list {30, 20} shows that the
// lowest number counts, not the first one given.
INSTANTIATE_TEST_SUITE_P(
    Steps, DiagramStepClickTest,
    ::testing::Values(
        StepCase{"OverTheEdgeOfTheView",
                 1,
                 {63},
                 0,
                 {"RouteOpen 10063", "RouteClose 10064"},
                 63,
                 64,
                 64,
                 true},
        StepCase{
            "WithinTheView", 1, {20}, 0, {"RouteOpen 10020", "RouteClose 10021"}, 20, 21, 0, false},
        StepCase{"LowestClosedOneMoves",
                 1,
                 {30, 20},
                 0,
                 {"RouteOpen 10020", "RouteClose 10021"},
                 20,
                 21,
                 0,
                 false},
        StepCase{"NoneClosedClosesZero", 1, {}, 0, {"RouteClose 10000"}, -1, 0, 0, false},
        StepCase{"NoneClosedScrollsBackToZero", 1, {}, 128, {"RouteClose 10000"}, -1, 0, 0, true},
        StepCase{"LastChannelWrapsToZero",
                 1,
                 {255},
                 192,
                 {"RouteOpen 10255", "RouteClose 10000"},
                 255,
                 0,
                 0,
                 true},
        StepCase{"TwoWireWrapsAt128",
                 2,
                 {127},
                 64,
                 {"RouteOpen 10127", "RouteClose 10000"},
                 127,
                 0,
                 0,
                 true},
        StepCase{"FourWireWrapsAt64",
                 4,
                 {63},
                 0,
                 {"RouteOpen 10063", "RouteClose 10000"},
                 63,
                 0,
                 0,
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DiagramClickTest, AFailingOpenStopsTheStep) {
    Start({.closed = {63}});
    PaintLog log(Diagram());
    fake->FailNext("RouteOpen", kIoError);
    Click(StepBar());
    // The failed call is recorded as well; what matters is that no RouteClose follows it.
    EXPECT_EQ(RouteCalls(), std::vector<std::string>{"RouteOpen 10063"});
    // Channel 63 stays closed in diagram and panel, and the view stays at 0, so there is an update
    // paint but no full one.
    EXPECT_EQ(Diagram().WantedState(63), 1);
    EXPECT_EQ(Diagram().WantedState(64), 0);
    EXPECT_EQ(Panel().m_relayStates[63], 1);
    EXPECT_EQ(Panel().m_firstChannel, 0);
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
    EXPECT_EQ(log.kinds, Kinds{kUpdate});
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

// Both releases of a double click switch the relay; the second one without
// the wait cursor, followed by a full repaint.
TEST_F(DiagramClickTest, ADoubleClickSwitchesTwice) {
    CursorWatchingInstrument &instrument = StartWatching({});
    PaintLog log(Diagram());
    const QPoint contact = ChannelContact(5);
    // The four events of a double click are sent singly, because the relay switches on the
    // releases and both must arrive.
    QTest::mousePress(&Diagram(), Qt::LeftButton, {}, contact);
    QTest::mouseRelease(&Diagram(), Qt::LeftButton, {}, contact);
    QTest::mouseDClick(&Diagram(), Qt::LeftButton, {}, contact);
    QTest::mouseRelease(&Diagram(), Qt::LeftButton, {}, contact);

    // The extra parentheses keep the commas of the list inside one macro argument.
    EXPECT_EQ(RouteCalls(), (std::vector<std::string>{"RouteClose 10005", "RouteOpen 10005"}));
    EXPECT_EQ(instrument.cursorDepths, (std::vector<int>{1, 0}));
    EXPECT_EQ(Diagram().WantedState(5), 0);
    EXPECT_EQ(Panel().m_relayStates[5], 0);
    EXPECT_EQ(log.kinds, (Kinds{kUpdate, kUpdate, kFull}));
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), contact), kBlue);

    // The flag ends with that release: the next click is an ordinary one.
    Click(contact);
    EXPECT_EQ(instrument.cursorDepths, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(log.kinds, (Kinds{kUpdate, kUpdate, kFull, kUpdate}));
}

TEST_F(DiagramClickTest, ATimeOutShowsTheRelayInItsOldState) {
    Start({.card = 3});
    fake->FailNext("RouteClose", STATUS_VI_ERROR_TMO);
    Click(ChannelContact(5));
    EXPECT_EQ(RouteCalls(), std::vector<std::string>{"RouteClose 30005"});
    // A time-out takes the diagram's toggle back, so diagram, panel and screen agree on the open
    // state. Other errors leave the toggle in place.
    EXPECT_EQ(Diagram().WantedState(5), 0);
    EXPECT_EQ(Panel().m_relayStates[5], 0);
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kBlue);
    EXPECT_EQ(wait_cursor::Depth(), 0);
    ExpectScreenMatchesAFullPaint();
}

TEST_F(DiagramClickTest, AnotherFailureLeavesTheToggledStateShown) {
    Start({});
    fake->FailNext("RouteClose", kIoError);
    Click(ChannelContact(5));
    // Here diagram and panel disagree on purpose of the test: the contact stays yellow although
    // the panel still counts the relay as open.
    EXPECT_EQ(Diagram().WantedState(5), 1);
    EXPECT_EQ(Panel().m_relayStates[5], 0); // the panel keeps the old state
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kYellow);
}

TEST_F(DiagramClickTest, ATimeOutAfterAScrollingStepStillRepaintsTheView) {
    Start({.closed = {63}});
    PaintLog log(Diagram());
    fake->FailNext("RouteClose", STATUS_VI_ERROR_TMO);
    Click(StepBar());
    EXPECT_EQ(RouteCalls(), (std::vector<std::string>{"RouteOpen 10063", "RouteClose 10064"}));
    // The open of 63 succeeded and the close of 64 timed out, so neither channel is closed
    // afterwards.
    EXPECT_EQ(Diagram().WantedState(63), 0);
    EXPECT_EQ(Diagram().WantedState(64), 0);
    // The scroll is not undone by the time-out, hence the full paint is still needed to show
    // channels 64 to 127.
    EXPECT_EQ(Panel().m_firstChannel, 64);
    EXPECT_EQ(log.kinds, (Kinds{kUpdate, kFull}));
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    ExpectScreenMatchesAFullPaint();
}

// A click meeting queued instrument errors: its update paint fails the same way
// (the error bit is still set). The paint's report waits for the click's report,
// whose boxes come one at a time with the refresh stopped until the last has ended.
TEST_F(DiagramClickTest, AClicksReportAndItsFailedPaintsReportComeOneAfterTheOther) {
    Start({});
    fake->FailNext("RouteClose", INSTR_ERROR_DETECTED);
    // Meant for the update paint that the click causes, as each paint asks for the wiring
    // function.
    fake->FailNext("QueryFunction", INSTR_ERROR_DETECTED);
    fake->errors = {{-222, "Data out of range"}, {-310, "System error"}};
    Click(ChannelContact(5));
    QCoreApplication::processEvents(); // whatever waits for the boxes to end
    QCoreApplication::processEvents();
    // Stops the test here if a box is missing, because the lines below index both entries.
    ASSERT_EQ(modal.boxes.size(), 2u) << modal.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(modal.boxes[0].text.startsWith(QLatin1String("Instrument reports error: -222")));
    EXPECT_TRUE(modal.boxes[1].text.startsWith(QLatin1String("Instrument reports error: -310")));
    for (const CModalRecorder::Box &box : modal.boxes) {
        EXPECT_EQ(box.openBoxes, 1) << box.text.toStdString();
        EXPECT_FALSE(box.refreshTimerRunning) << box.text.toStdString();
    }
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
    // The two queued errors account for both boxes, so the number of boxes cannot prove that a
    // second report ran; the second DeviceClear does.
    EXPECT_EQ(fake->Count("DeviceClear"), 2) << "the paint's own report ran, after the click's";
}

} // namespace
} // namespace panels_test

} // namespace sfp

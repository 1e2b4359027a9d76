// The main panel's dialog: its initialisation, the fields and lamp, the body
// it paints, loading and refreshing the diagram, and the keyboard.
#include "controls/LedButton.h"
#include "tests/panels/MainPanelTestSupport.h"

#include <QLabel>

namespace sfp {

namespace panels_test {
namespace {

// The literal is too large for a signed 32-bit integer, so it is written unsigned and cast; the
// result is negative, as VISA error codes are.
constexpr std::int32_t kIoError = static_cast<std::int32_t>(0xBFFF003Eu);

// Short ways to the shown dialog's controls and function text. Both go through Dialog(), so they
// follow the dialog when the panel is shown again.
class MainPanelTest : public MainPanelFixture {
protected:
    // Null for an id the dialog has no control for, which the body test relies on.
    QWidget *Control(int id) { return Dialog().Control(id); }
    QString FunctionText() { return Dialog().FunctionField()->Text(); }
};

TEST_F(MainPanelTest, ShowsTheInstrumentLineOfALiveInstrument) {
    Start({.slot = 7});
    EXPECT_EQ(Dialog().SlotField().Text(), QStringLiteral("7"));
    EXPECT_TRUE(Dialog().SlotField().isVisible());
    ASSERT_NE(Control(ids::IDC_SLOT_LABEL), nullptr);
    EXPECT_TRUE(Control(ids::IDC_SLOT_LABEL)->isVisible());
    EXPECT_EQ(Dialog().InstrumentField().Text(), app->m_addressText);
    ASSERT_NE(Dialog().Lamp(), nullptr);
    // The lamp has no colour of its own to test: it must take the status colour the application
    // holds.
    EXPECT_EQ(Dialog().Lamp()->OnColor(), app->m_statusColor);
    // The title band is raised: light top-left, dark bottom-right.
    EXPECT_EQ(Dialog().TitleBand().TopLeftEdge(), GetPanelColor(PC_BTNHIGHLIGHT));
    EXPECT_EQ(Dialog().TitleBand().BottomRightEdge(), GetPanelColor(PC_BTNSHADOW));
    EXPECT_EQ(Dialog().TitleBand().FillColor(), GetPanelColor(PC_TEAL));
}

// A slot number of -1 means unknown. It hides the slot field together with its label, while the
// "Active" label and the lamp stay.
TEST_F(MainPanelTest, WithoutAKnownSlotTheSlotFieldAndLabelAreHidden) {
    Start({.live = false});
    ASSERT_EQ(app->SlotNumber(), -1);
    EXPECT_FALSE(Dialog().SlotField().isVisible());
    EXPECT_FALSE(Control(ids::IDC_SLOT_LABEL)->isVisible());
    auto *active = qobject_cast<QLabel *>(Control(ids::IDC_STATIC));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->text(), QStringLiteral("Active"));
    EXPECT_TRUE(active->isVisible());
    EXPECT_TRUE(Dialog().Lamp()->isVisible());
}

// A function number the fake instrument reports, and the text the dialog must show for it.
struct FunctionNameCase {
    int function;
    const char *text;
};

void PrintTo(const FunctionNameCase &c, std::ostream *os) {
    *os << "function " << c.function;
}

// Adds the parameter to the common fixture, so these cases can use FunctionText as the plain tests
// do.
class MainPanelFunctionNameTest : public MainPanelTest,
                                  public ::testing::WithParamInterface<FunctionNameCase> {};

TEST_P(MainPanelFunctionNameTest, TheFunctionFieldNamesTheQueriedFunction) {
    Start({.function = GetParam().function});
    EXPECT_EQ(FunctionText(), QString::fromLatin1(GetParam().text));
}

// Functions 0 to 4 have names. 7 has none, and in a newly made dialog the field then stays empty.
INSTANTIATE_TEST_SUITE_P(Functions, MainPanelFunctionNameTest,
                         ::testing::Values(FunctionNameCase{0, "No Function set"},
                                           FunctionNameCase{1, "256 Channel One Wire"},
                                           FunctionNameCase{2, "128 Channel Two Wire"},
                                           FunctionNameCase{3, "64 Channel Three Wire"},
                                           FunctionNameCase{4, "64 Channel Four Wire"},
                                           FunctionNameCase{7, ""}));

TEST_F(MainPanelTest, AFailingFunctionQueryShowsQuestionMarks) {
    Start({});
    // Set after Start, so the failure meets the query made when the panel is shown again and not
    // the one at start-up.
    fake->FailNext("QueryFunction", kIoError);
    ShowMainPanel();
    EXPECT_EQ(FunctionText(), QStringLiteral("????"));
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
    // Otherwise fully usable.
    Click(ChannelContact(3));
    EXPECT_EQ(Diagram().WantedState(3), 1);
}

// The field is brought up to date in the same dialog, without showing the panel again.
TEST_F(MainPanelTest, UpdateFunctionNameFollowsTheInstrumentsFunction) {
    Start({});
    fake->m_function = 2;
    Panel().UpdateFunctionName();
    EXPECT_EQ(FunctionText(), QStringLiteral("128 Channel Two Wire"));
    // 9 is a function without a name: the field keeps its last text instead of being emptied.
    fake->m_function = 9;
    Panel().UpdateFunctionName();
    EXPECT_EQ(FunctionText(), QStringLiteral("128 Channel Two Wire"));
}

// The dialog paints the body itself: the template's frame over the diagram is gone.
TEST_F(MainPanelTest, TheBodyIsPaintedByTheDialogAroundTheDiagram) {
    Start({});
    // No control may be left under the frame's id, or it would cover what the dialog paints.
    EXPECT_EQ(Control(ids::IDC_BODY), nullptr);
    const QImage image = Dialog().grab().toImage();
    // Two pixels are taken off each side, which leaves the inside of the frame; the samples below
    // step outwards from there.
    const QRect body = Dialog().BodyRect().adjusted(2, 2, -2, -2);
    // One past the last inner column: with left 10 and width 100 this is 110, where QRect::right()
    // would give 109. So the sample at this x already lies on the frame.
    const int right = body.left() + body.width();
    const int bottom = body.top() + body.height();
    const int y = Dialog().Diagram()->geometry().center().y();
    // On the left, going inwards: dark gray, then the highlight, then the plain face. The right
    // and bottom samples expect the shadow colour.
    EXPECT_EQ(PixelAt(image, {body.left() - 2, y}), GetPanelColor(PC_DARKGRAY));
    EXPECT_EQ(PixelAt(image, {body.left() - 1, y}), GetPanelColor(PC_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, {body.left(), y}), kFace);
    EXPECT_EQ(PixelAt(image, {right, y}), GetPanelColor(PC_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, {body.center().x(), body.top() - 1}), GetPanelColor(PC_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, {body.center().x(), bottom}), GetPanelColor(PC_BTNSHADOW));
    // The diagram shows through: its first bus bar is yellow in the dialog's picture.
    const QPoint bar = Dialog().Diagram()->geometry().topLeft() + Centre(Layout().bars[4]);
    // The bar's centre is in the diagram's coordinates, so the diagram's top left corner was added
    // to find it in the dialog's picture.
    EXPECT_EQ(PixelAt(image, bar), kYellow);
}

TEST_F(MainPanelTest, EnterAndEscapeDoNothing) {
    Start({});
    // Kept to compare with later: a dialog closed and made again would also be visible, but would
    // not be this one.
    CPan1Dlg *dialog = &Dialog();
    Diagram().setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
        // Each key goes to the diagram and to the dialog itself, since either could act on it.
        QTest::keyClick(&Diagram(), key);
        QTest::keyClick(dialog, key);
    }
    // Lets queued events run first, so that anything a key set off has taken effect before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel().Dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(fake->Count("RouteClose 10000"), 0);
    EXPECT_TRUE(modal.boxes.empty());
}

// "1,0,1": relays 0 and 2 closed, 1 open, every relay past the text open.
TEST_F(MainPanelTest, ARefreshReadsTheClosedRelaysText) {
    Start({.closed = {7}});
    fake->closedList = "1,0,1";
    // Without polling the tick would not read at all.
    app->m_bPolling = true;
    PaintLog log(Diagram());
    Panel().OnTick();
    EXPECT_EQ(Diagram().WantedState(0), 1);
    EXPECT_EQ(Diagram().WantedState(1), 0);
    EXPECT_EQ(Diagram().WantedState(2), 1);
    // Relay 7 was closed at the start and lies past the three entries of the text, so the refresh
    // opens it in the diagram.
    EXPECT_EQ(Diagram().WantedState(7), 0);
    EXPECT_EQ(Panel().m_relayStates[7], 1); // a refresh leaves the panel's own states
    EXPECT_EQ(Panel().m_relayStates[0], 0);
    EXPECT_EQ(log.kinds, Kinds{kFull});
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(2)), kYellow);
}

TEST_F(MainPanelTest, TheTickReadsOnlyWhilePollingALiveInstrument) {
    Start({});
    // Start may have read already, so the counts are compared with this one and not with zero.
    const int reads = fake->Count("QueryClosedList");
    Panel().OnTick();
    EXPECT_EQ(fake->Count("QueryClosedList"), reads);
    app->m_bPolling = true;
    Panel().OnTick();
    EXPECT_EQ(fake->Count("QueryClosedList"), reads + 1);
    // Polling is still on here, which shows that it is not enough without a live instrument.
    fake->m_live = false;
    Panel().OnTick();
    EXPECT_EQ(fake->Count("QueryClosedList"), reads + 1);
}

TEST_F(MainPanelTest, AFailingRefreshKeepsWhatTheDiagramShows) {
    Start({.closed = {4}});
    app->m_bPolling = true;
    // With the list empty, a refresh that went on after the error would show relay 4 open, so the
    // check below can tell the difference.
    fake->closedList.clear();
    fake->FailNext("QueryClosedList", kIoError);
    Panel().OnTick();
    EXPECT_EQ(Diagram().WantedState(4), 1);
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
}

TEST_F(MainPanelTest, ApplyRelayStatesKeepsEntriesBelowZero) {
    Start({.closed = {4}});
    RelayStates states;
    // -1 means no news of a relay. Only 9 and 260 are given a state, the second past the 256
    // channels, among the bus relays; relay 4 must stay closed.
    states.fill(-1);
    states[9] = 1;
    states[260] = 1;
    PaintLog log(Diagram());
    Dialog().ApplyRelayStates(states);
    EXPECT_EQ(Diagram().WantedState(4), 1);
    EXPECT_EQ(Diagram().WantedState(9), 1);
    EXPECT_EQ(Diagram().WantedState(260), 1);
    // Two relays change but the diagram is painted once, in full.
    EXPECT_EQ(log.kinds, Kinds{kFull});
}

// Returning to the main panel after the card's function changed elsewhere
// forgets the states kept for the old function.
TEST_F(MainPanelTest, AFunctionChangedElsewhereClearsTheRememberedStates) {
    // One channel and one bus relay, to show that both kinds are forgotten.
    Start({.function = 1, .closed = {5, 257}});
    ASSERT_EQ(Panel().m_relayStates[5], 1);
    ASSERT_EQ(Panel().m_rememberedFunction, 1);
    // Both function values of the fake are changed, so that they agree whichever one is asked for.
    fake->m_function = 2;
    fake->function = 2;
    ShowMainPanel();
    EXPECT_EQ(Panel().m_rememberedFunction, 2);
    // A value-initialised RelayStates is all zeros, that is, every relay open.
    EXPECT_EQ(Panel().m_relayStates, RelayStates{});
    EXPECT_EQ(Diagram().WantedState(5), 0);
    EXPECT_EQ(Diagram().WantedState(257), 0);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kBlue);
}

// The counterpart of the test above: showing the panel again must not by itself lose the states.
TEST_F(MainPanelTest, TheSameFunctionKeepsTheStates) {
    Start({.function = 1, .closed = {5}});
    ShowMainPanel();
    EXPECT_EQ(Diagram().WantedState(5), 1);
    EXPECT_EQ(Diagram().ChannelLabel(5), QStringLiteral("chan005"));
    EXPECT_EQ(Diagram().ChannelLabel(255), QStringLiteral("chan255"));
}

TEST_F(MainPanelTest, TheFramesReadAndResetReachTheShownDiagram) {
    Start({});
    // Relay 256 is the first one after the channels, so the read has to cover the bus relays too.
    fake->closedList = ClosedList({9, 256});
    Frame().ReadRelayStates();
    EXPECT_EQ(Diagram().WantedState(9), 1);
    // Unlike the refresh of a tick, a read asked for through the frame also changes the panel's
    // own states.
    EXPECT_EQ(Panel().m_relayStates[256], 1);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(9)), kYellow);
    // The reset has to clear the diagram and the panel's states alike, or the old relays would
    // come back when the panel is next shown.
    Frame().OnReset();
    EXPECT_EQ(Diagram().WantedState(9), 0);
    EXPECT_EQ(Panel().m_relayStates, RelayStates{});
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(9)), kBlue);
}

TEST_F(MainPanelTest, HidingDestroysTheDialogButKeepsThePanelsStates) {
    Start({.closed = {5}});
    // A QPointer turns null when its object is destroyed, so the check after Hide does not touch a
    // dead diagram.
    QPointer<CSwitchDiagram> diagram(&Diagram());
    Panel().Hide();
    EXPECT_EQ(Panel().Dialog(), nullptr);
    EXPECT_TRUE(diagram.isNull());
    // The states belong to the panel and not to the dialog, which is how the next dialog can show
    // them again.
    EXPECT_EQ(Panel().m_relayStates[5], 1);
    Panel().OnTick(); // no dialog: nothing to do
}

} // namespace
} // namespace panels_test

} // namespace sfp

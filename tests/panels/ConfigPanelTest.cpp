// The configuration panel over a scripted instrument: the wiring function
// combo box, the time-out edit with its arrows, and what moving the focus does.
#include "app/MainFrame.h"
#include "app/Panel.h"
#include "app/WaitCursor.h"
#include "controls/ColorStatic.h"
#include "controls/PanelColor.h"
#include "instr/InstrObj.h"
#include "instr/NonLiveInstrObj.h"
#include "panels/ConfigDlg.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/panels/ConfigPanelControls.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeInstrument.h"
#include "tests/support/QtPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sfp {

namespace {

// Runs the panel over a fake instrument that records the calls made to it as text, such as
// "SetTimeOut 5000", so the tests see what is sent and when. OpenFake() starts the program over
// the fake and then clears the record, leaving only what the panel does afterwards. Together the
// tests fix these rules: typing sends nothing, Enter applies whole seconds from 1 to 15, an arrow
// changes the text on the press and applies on release, and losing the focus shows the
// instrument's own time-out. Failures are reported once and leave the controls as they are.
constexpr int kLongerThanRepeatDelayMs = 800;

// Tests open the panel over the fake or, in one case, over the non-live instrument.
class ConfigPanelTest : public ConfigPanelControls<AppFixture> {
protected:
    // Runs the program over instrument and shows the configuration panel.
    void Open(std::unique_ptr<CInstrObj> instrument) {
        StartOver(std::move(instrument));
        Frame().activateWindow();
        // Widgets get the keyboard focus only in an active window, and much of this panel's
        // behaviour hangs on the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        Frame().SwitchToPanel(LoadString(ids::IDS_CONFIG_PANEL));
        ASSERT_NE(Dialog(), nullptr);
    }
    // The program owns the fake; the returned reference and the member fake are good only while
    // that program runs.
    CFakeInstrument &OpenFake(int timeOut = 2000, int function = 1) {
        auto instrument = std::make_unique<CFakeInstrument>();
        instrument->timeOut = timeOut;
        // Set to the same value as the answer to the query below, so the function is the same
        // before and after start-up asks for it.
        instrument->m_function = function;
        instrument->function = function; // what the start-up's query finds
        // Taken before the move, which leaves the local pointer empty.
        fake = instrument.get();
        Open(std::move(instrument));
        // Drops the calls made by start-up and by opening the panel, so that tests can compare the
        // whole record.
        fake->calls.clear();
        return *fake;
    }

    // Gives the edit the focus, as a click would, and types text over its content.
    void TypeIntoEdit(const QString &text) {
        Edit().setFocus(Qt::MouseFocusReason);
        // Stops here if the focus did not arrive, as the later checks rely on the edit losing it
        // again.
        ASSERT_TRUE(Edit().hasFocus());
        QTest::keyClick(&Edit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&Edit(), text);
    }
    void PressEnter(QWidget &widget) { QTest::keyClick(&widget, Qt::Key_Return); }

    QPoint ArrowCentre(QStyle::SubControl arrow) {
        const QRect rect = ArrowRect(arrow);
        // An empty rectangle would mean that the style draws no such arrow, and the click would
        // land elsewhere.
        EXPECT_FALSE(rect.isEmpty());
        return rect.center();
    }
    // For Qt, SubLine is the step towards the minimum; here it is the upper arrow and counts the
    // seconds up.
    QPoint TopArrow() { return ArrowCentre(QStyle::SC_ScrollBarSubLine); }
    QPoint BottomArrow() { return ArrowCentre(QStyle::SC_ScrollBarAddLine); }

    // Picks out the time-out calls in their order. Searching backwards from position 0 can match
    // only at the start of the text, so "SetFunction 0" is left out.
    std::vector<std::string> TimeOutCalls() const {
        std::vector<std::string> calls;
        for (const std::string &call : fake->calls)
            if (call.rfind("SetTimeOut", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    using Calls = std::vector<std::string>;

    // Not owned. Stays null in a test that calls Open() with another instrument.
    CFakeInstrument *fake = nullptr;
};

TEST_F(ConfigPanelTest, OpensWithTheInstrumentsFunctionAndOneSecond) {
    // Values unlike the usual ones, which shows that the function is taken from the instrument and
    // the time-out is not.
    OpenFake(7000, 3);
    EXPECT_EQ(Combo().currentIndex(), 3);
    EXPECT_EQ(Combo().currentText(), QStringLiteral("64 Channel Three Wire"));
    EXPECT_EQ(Edit().text(), QStringLiteral("1 S")); // not the instrument's 7 s
    EXPECT_TRUE(Combo().hasFocus());
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(ConfigPanelTest, TheComboBoxHoldsTheFiveFunctions) {
    OpenFake();
    QStringList items;
    for (int i = 0; i < Combo().count(); ++i)
        items << Combo().itemText(i);
    // The order matters, because an entry's index is sent as the function number, 0 to 4.
    EXPECT_EQ(items, (QStringList{"NONE", "256 Channel One Wire", "128 Channel Two Wire",
                                  "64 Channel Three Wire", "64 Channel Four Wire"}));
}

TEST_F(ConfigPanelTest, TheBoxesTakeOverTheirPlaceholders) {
    OpenFake();
    // The lookup works only if the placeholder was replaced by a CColorStatic under the same id.
    const auto &title = Control<CColorStatic>(ids::IDC_CONFIG_TITLE);
    EXPECT_EQ(title.Text(), QStringLiteral("Config Panel"));
    EXPECT_EQ(title.FillColor(), GetPanelColor(PC_TEAL));
    EXPECT_EQ(title.TopLeftEdge(), GetPanelColor(PC_BTNSHADOW)); // sunken
    const auto &frame = Control<CColorStatic>(ids::IDC_CONFIG_FRAME);
    EXPECT_EQ(frame.Text(), QString());
    EXPECT_EQ(frame.FillColor(), GetPanelColor(PC_LIGHTGRAY));
    EXPECT_EQ(frame.TopLeftEdge(), GetPanelColor(PC_BTNHIGHLIGHT)); // raised
    EXPECT_EQ(frame.BottomRightEdge(), GetPanelColor(PC_BTNSHADOW));
    // the frame lies beneath the labels and input controls on it
    const QObjectList &children = Dialog()->children();
    // Earlier children are stacked lower, so a frame that came after the controls would cover
    // them.
    EXPECT_LT(children.indexOf(&frame), children.indexOf(&Edit()));
    EXPECT_LT(children.indexOf(&frame), children.indexOf(&Combo()));
}

struct EnterCase {
    const char *typed;
    // Name and milliseconds as the fake records them.
    std::string applied; // the SetTimeOut call
    // The text after Enter, which may keep a fraction that was not applied.
    const char *shown;
};

class ConfigEnterTest : public ConfigPanelTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(ConfigEnterTest, EnterAppliesTheClampedWholeSeconds) {
    OpenFake();
    TypeIntoEdit(QString::fromLatin1(GetParam().typed));
    EXPECT_TRUE(fake->calls.empty()) << "typing alone touches the instrument";
    PressEnter(Edit());
    // Compares the whole record, so a second call or a call of another kind would fail as well.
    EXPECT_EQ(fake->calls, Calls{GetParam().applied});
    EXPECT_EQ(Edit().text(), QString::fromLatin1(GetParam().shown));
    // The arrows take the whole seconds that were applied: after "2.9" they stand at 2.
    EXPECT_EQ(Arrows().value(), fake->timeOut / 1000);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

// The number is read with its prefix, cut to whole seconds and held to 1 to 15: "1 kS" is 1000 s
// and becomes 15, "12000 m" is 12 s. Empty text, "abc" and "nan" count as the lowest value, 1. A
// fraction stays in the text only within the range, so "2.9" is kept but "0.5" turns into "1 S".
INSTANTIATE_TEST_SUITE_P(Texts, ConfigEnterTest,
                         ::testing::Values(EnterCase{"20", "SetTimeOut 15000", "15 S"},
                                           EnterCase{"abc", "SetTimeOut 1000", "1 S"},
                                           EnterCase{"2.9", "SetTimeOut 2000", "2.9 S"},
                                           EnterCase{"5", "SetTimeOut 5000", "5 S"},
                                           EnterCase{"5 S", "SetTimeOut 5000", "5 S"},
                                           EnterCase{"0.5", "SetTimeOut 1000", "1 S"},
                                           EnterCase{"-3", "SetTimeOut 1000", "1 S"},
                                           EnterCase{"", "SetTimeOut 1000", "1 S"},
                                           EnterCase{"1 kS", "SetTimeOut 15000", "15 S"},
                                           EnterCase{"12000 m", "SetTimeOut 12000", "12 S"},
                                           EnterCase{"nan", "SetTimeOut 1000", "1 S"},
                                           EnterCase{"inf", "SetTimeOut 15000", "15 S"}));

TEST_F(ConfigPanelTest, TypingThenMovingTheFocusAppliesNothing) {
    OpenFake(2000);
    TypeIntoEdit(QStringLiteral("3"));
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_FALSE(Edit().hasFocus());
    EXPECT_TRUE(TimeOutCalls().empty());
    EXPECT_EQ(Edit().text(), QStringLiteral("2 S")); // the instrument's 2000 ms
    // The arrows follow the instrument too, so the next step does not start from the dropped 3.
    EXPECT_EQ(Arrows().value(), 2);
}

TEST_F(ConfigPanelTest, FocusLostShowsTheInstrumentsTimeOutInSeconds) {
    struct Case {
        int milliseconds;
        const char *shown;
    };
    // The prefix follows the size: 500 ms shows as "500 mS". As an unsigned count, -1 is
    // 4294967295 ms, or 4294967.295 s, which six digits show as "4.29497 MS".
    for (const Case c : {Case{2000, "2 S"}, Case{500, "500 mS"}, Case{12500, "12.5 S"},
                         Case{-1, "4.29497 MS"}}) { // an unsigned count
        SCOPED_TRACE(c.milliseconds);
        // Starts the program afresh over a new fake on each pass.
        OpenFake(c.milliseconds);
        Edit().setFocus(Qt::MouseFocusReason);
        // Taking the focus away from the edit is what makes it show the time-out.
        Combo().setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(Edit().text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(ConfigPanelTest, TheNonLiveInstrumentsTimeOutShowsAsTenSeconds) {
    // There is no fake here, so the instrument is read through app.
    Open(std::make_unique<CNonLiveInstrObj>());
    Edit().setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_EQ(Edit().text(), QStringLiteral("10 S"));

    TypeIntoEdit(QStringLiteral("5"));
    PressEnter(Edit());
    EXPECT_EQ(app->m_pInstr->GetTimeOut(), 5000);
    // Shows 5 s rather than 10, so the non-live instrument keeps what was applied to it.
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_EQ(Edit().text(), QStringLiteral("5 S"));
}

TEST_F(ConfigPanelTest, AnAppliedValueStaysUntilTheFocusMoves) {
    OpenFake();
    // Enter applies 2000 ms but leaves "2.5 S" in the edit; the difference shows only when the
    // focus moves and the instrument is read.
    TypeIntoEdit(QStringLiteral("2.5"));
    PressEnter(Edit());
    EXPECT_EQ(Edit().text(), QStringLiteral("2.5 S"));
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_EQ(Edit().text(), QStringLiteral("2 S")); // what the instrument holds now
}

TEST_F(ConfigPanelTest, HoldingTheTopArrowCountsUpToFifteenAndAppliesOnceOnRelease) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("14"));
    // The press itself makes the first step, from 14 to 15; the repeats below then push against
    // the limit.
    QTest::mousePress(&Arrows(), Qt::LeftButton, {}, TopArrow());
    EXPECT_EQ(Edit().text(), QStringLiteral("15 S"));
    for (int repeat = 0; repeat < 3; ++repeat) // what the platform repeats while held
        Arrows().triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Edit().text(), QStringLiteral("15 S"));
    EXPECT_TRUE(TimeOutCalls().empty());
    QTest::mouseRelease(&Arrows(), Qt::LeftButton, {}, TopArrow());
    // Four steps, one call: only the release applies.
    EXPECT_EQ(TimeOutCalls(), Calls{"SetTimeOut 15000"});
    EXPECT_EQ(Edit().text(), QStringLiteral("15 S"));
    EXPECT_EQ(Arrows().value(), 15);
}

TEST_F(ConfigPanelTest, ThePlatformsRepeatWhileHeldAppliesOnce) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("14"));
    // Counts the steps of the bar itself, which go on at the limit where the text no longer
    // changes.
    QSignalSpy actions(&Arrows(), &QAbstractSlider::actionTriggered);
    QTest::mousePress(&Arrows(), Qt::LeftButton, {}, TopArrow());
    // The press and at least two repeats by the platform's own timer, waiting up to five seconds
    // for them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.count() >= 3; }, 5000));
    EXPECT_EQ(Edit().text(), QStringLiteral("15 S"));
    EXPECT_TRUE(TimeOutCalls().empty());
    QTest::mouseRelease(&Arrows(), Qt::LeftButton, {}, TopArrow());
    // Counted right after the release, so that a repeat still running would raise it during the
    // wait.
    const int afterRelease = static_cast<int>(actions.count());
    QTest::qWait(100);
    EXPECT_EQ(actions.count(), afterRelease) << "the repeat stops on release";
    EXPECT_EQ(TimeOutCalls(), Calls{"SetTimeOut 15000"});
}

struct ArrowCase {
    const char *typed;
    // True for the upper arrow, which adds one; false for the lower one, which takes one away.
    bool up;
    const char *shown;
    // The call made on release, with the number shown cut to whole seconds and held to the range.
    std::string applied;
};

class ConfigArrowTest : public ConfigPanelTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ConfigArrowTest, OneClickStepsTheLeadingNumber) {
    OpenFake();
    TypeIntoEdit(QString::fromLatin1(GetParam().typed));
    const QPoint arrow = GetParam().up ? TopArrow() : BottomArrow();
    // Press and release are sent apart, so that the change of text and the call can be checked one
    // after the other.
    QTest::mousePress(&Arrows(), Qt::LeftButton, {}, arrow);
    EXPECT_EQ(Edit().text(), QString::fromLatin1(GetParam().shown));
    EXPECT_TRUE(TimeOutCalls().empty());
    QTest::mouseRelease(&Arrows(), Qt::LeftButton, {}, arrow);
    EXPECT_EQ(TimeOutCalls(), Calls{GetParam().applied});
}

// "2.5" steps up to 3.5 and applies 3000. "abc" counts as 0, so one step up gives 1. "999" down
// shows 998, because a step down checks only the lower limit, but the release still applies no
// more than 15000.
INSTANTIATE_TEST_SUITE_P(Steps, ConfigArrowTest,
                         ::testing::Values(ArrowCase{"7 kS", false, "6 S",
                                                     "SetTimeOut 6000"}, // prefix not read
                                           ArrowCase{"5", true, "6 S", "SetTimeOut 6000"},
                                           ArrowCase{"1", false, "1 S", "SetTimeOut 1000"},
                                           ArrowCase{"abc", true, "1 S", "SetTimeOut 1000"},
                                           ArrowCase{"2.5", true, "3.5 S", "SetTimeOut 3000"},
                                           // each step clamps only in its own direction
                                           ArrowCase{"999", false, "998 S", "SetTimeOut 15000"},
                                           ArrowCase{"999", true, "15 S", "SetTimeOut 15000"},
                                           ArrowCase{"0.2", true, "1.2 S", "SetTimeOut 1000"}));

TEST_F(ConfigPanelTest, ClickingTheArrowsRepeatedlyCountsDown) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("4"));
    for (int click = 0; click < 5; ++click)
        QTest::mouseClick(&Arrows(), Qt::LeftButton, {}, BottomArrow());
    EXPECT_EQ(Edit().text(), QStringLiteral("1 S"));
    // 4 goes to 3, 2 and 1, and the last two clicks stay at 1; a click at the limit still applies
    // its value.
    EXPECT_EQ(TimeOutCalls(), (Calls{"SetTimeOut 3000", "SetTimeOut 2000", "SetTimeOut 1000",
                                     "SetTimeOut 1000", "SetTimeOut 1000"}));
}

TEST_F(ConfigPanelTest, AFailingSetTimeOutIsReportedAndTheTextStays) {
    OpenFake(2000);
    TypeIntoEdit(QStringLiteral("20"));
    const int position = Arrows().value();
    // Scripts an error for the next SetTimeOut call.
    fake->FailNext("SetTimeOut", STATUS_VI_ERROR_TMO);
    PressEnter(Edit());
    ASSERT_EQ(modal.texts(), QStringList{QStringLiteral("Time Out !")});
    EXPECT_EQ(Edit().text(), QStringLiteral("20")); // the clamped 15 is not shown
    // Text and arrows change only after the instrument has accepted the value, so a failure leaves
    // both alone.
    EXPECT_EQ(Arrows().value(), position);
    EXPECT_EQ(wait_cursor::Depth(), 0);
    // The error path must also end the wait cursor and leave the refresh timer running.
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
}

TEST_F(ConfigPanelTest, AFailingSetTimeOutOnReleaseIsReportedOnce) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("3"));
    // A status other than a time-out, which gives the general text. The cast is needed because the
    // value does not fit a positive 32-bit integer.
    fake->FailNext("SetTimeOut", static_cast<std::int32_t>(0xBFFF0000u));
    QSignalSpy actions(&Arrows(), &QAbstractSlider::actionTriggered);
    // the box stays up longer than an arrow waits before it repeats (500 ms)
    modal.SetInsideBoxAction([] { QTest::qWait(kLongerThanRepeatDelayMs); });
    // The press shows 4, and the release sends the call that fails, so the box opens while the
    // click is still being handled.
    QTest::mouseClick(&Arrows(), Qt::LeftButton, {}, TopArrow());
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("API failure.")});
    EXPECT_EQ(actions.count(), 1) << "no arrow repeats behind the report";
    EXPECT_EQ(Edit().text(), QStringLiteral("4 S")); // shown by the step, not by the apply
}

TEST_F(ConfigPanelTest, FocusGainedWithAltShowsTheInstrumentsTimeOutAndLeavesTheEdit) {
    OpenFake(3000);
    // A simulated key press with this modifier makes Qt report Alt as held; the check below makes
    // sure of it before the focus moves.
    QTest::keyPress(&Combo(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    Edit().setFocus(Qt::MouseFocusReason);
    // Sent to the dialog, which has the focus by now, and needed so that Alt does not stay held
    // for later tests.
    QTest::keyRelease(Dialog(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(Edit().text(), QStringLiteral("3 S"));
    EXPECT_FALSE(Edit().hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), Dialog());
    EXPECT_EQ(wait_cursor::Depth(), 0);
    // Showing the time-out only reads it, which leaves nothing in the record.
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(ConfigPanelTest, FocusGainedWithoutAltChangesNothing) {
    OpenFake(3000);
    Edit().setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(Edit().hasFocus());
    // The text stays "1 S" although the instrument holds 3 s: gaining the focus alone does not
    // read it.
    EXPECT_EQ(Edit().text(), QStringLiteral("1 S"));
}

TEST_F(ConfigPanelTest, EscapeDoesNothing) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("3"));
    QTest::keyClick(&Edit(), Qt::Key_Escape);
    // Moves the focus off the edit first, so that Escape is tried on the combo box and then on the
    // dialog itself.
    Combo().setFocus(Qt::TabFocusReason);
    fake->calls.clear();
    QTest::keyClick(&Combo(), Qt::Key_Escape);
    QTest::keyClick(Dialog(), Qt::Key_Escape);
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Combo().currentIndex(), 1);
}

TEST_F(ConfigPanelTest, EnterOnTheComboBoxDoesNothing) {
    OpenFake();
    ASSERT_TRUE(Combo().hasFocus());
    PressEnter(Combo());
    // a typed item name would be taken as a choice by the combo box itself
    QTest::keyClick(&Combo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&Combo(), QStringLiteral("NONE"));
    PressEnter(Combo());
    // Only an editable combo box has a line edit, which would receive Enter in its place.
    if (Combo().lineEdit() != nullptr)
        PressEnter(*Combo().lineEdit());
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_EQ(Combo().currentIndex(), 1);
    EXPECT_EQ(Edit().text(), QStringLiteral("1 S"));
}

TEST_F(ConfigPanelTest, EnterOnTheDialogDoesNotApply) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("9"));
    // Enter applies only from the edit; moving the focus to the dialog has already given up the
    // typed 9.
    Dialog()->setFocus();
    PressEnter(*Dialog());
    EXPECT_TRUE(TimeOutCalls().empty());
}

TEST_F(ConfigPanelTest, ChoosingAFunctionSendsItsIndex) {
    OpenFake(2000, 1);
    // Each key step is a choice of its own and is sent at once, without Enter.
    QTest::keyClick(&Combo(), Qt::Key_Up);
    EXPECT_EQ(Combo().currentIndex(), 0);
    EXPECT_EQ(fake->calls, Calls{"SetFunction 0"}); // "NONE"
    QTest::keyClick(&Combo(), Qt::Key_Down);
    QTest::keyClick(&Combo(), Qt::Key_Down);
    QTest::keyClick(&Combo(), Qt::Key_Down);
    QTest::keyClick(&Combo(), Qt::Key_Down);
    // The record was not cleared in between, so it holds the step up and the four steps down.
    EXPECT_EQ(fake->calls, (Calls{"SetFunction 0", "SetFunction 1", "SetFunction 2",
                                  "SetFunction 3", "SetFunction 4"}));
    EXPECT_EQ(fake->m_function, 4);
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

TEST_F(ConfigPanelTest, OnlyTheOperatorsChoiceSendsAFunction) {
    OpenFake();
    // A selection made by code sends nothing, so setting the combo box from the instrument does
    // not write the function back to it.
    Combo().setCurrentIndex(2);
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(ConfigPanelTest, AFailingSetFunctionIsReportedAndTheSelectionStays) {
    OpenFake(2000, 1);
    fake->FailNext("SetFunction", STATUS_VI_ERROR_TMO);
    QTest::keyClick(&Combo(), Qt::Key_Down);
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("Time Out !")});
    // The box stays on the entry the operator chose, although the instrument refused it.
    EXPECT_EQ(Combo().currentIndex(), 2);
    EXPECT_EQ(wait_cursor::Depth(), 0);
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
}

TEST_F(ConfigPanelTest, AnUnknownFunctionSelectsNoEntry) {
    // 7 lies outside the entries 0 to 4, so nothing is selected rather than a wrong function
    // shown.
    OpenFake(2000, 7);
    EXPECT_EQ(Combo().currentIndex(), -1);
}

TEST_F(ConfigPanelTest, ReopeningStartsAfresh) {
    OpenFake();
    TypeIntoEdit(QStringLiteral("4"));
    PressEnter(Edit());
    QTest::keyClick(&Combo(), Qt::Key_Down);
    // Switching to the panel already on show builds it again: the edit returns to "1 S" although 4
    // s was applied, while the combo box takes the function held by the instrument.
    Frame().SwitchToPanel(LoadString(ids::IDS_CONFIG_PANEL));
    EXPECT_EQ(Edit().text(), QStringLiteral("1 S"));
    EXPECT_EQ(Combo().currentIndex(), fake->m_function);
}

TEST_F(ConfigPanelTest, TicksDoNotTouchTheInstrument) {
    OpenFake();
    // Polling is on, so that a quiet tick is due to this panel and not to polling being off.
    app->m_bPolling = true;
    app->FindPanel(LoadString(ids::IDS_CONFIG_PANEL))->OnTick();
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(ConfigPanelTest, SwitchingAwayWhileTheEditHasTheFocusIsQuiet) {
    OpenFake();
    // Leaves the focus in the edit, so the panel is taken down with unapplied text; that text must
    // be dropped without a call or a box.
    TypeIntoEdit(QStringLiteral("6"));
    Frame().SwitchToPanel(LoadString(ids::IDS_STATUS_PANEL));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(TimeOutCalls().empty());
    EXPECT_TRUE(modal.boxes.empty());
}

} // namespace

} // namespace sfp

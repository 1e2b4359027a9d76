// The configuration panel over the simulated switchbox: the real driver and
// VISA library, the time-out reaching the driver's session in milliseconds.
#include "app/MainFrame.h"
#include "app/Panel.h"
#include "instr/InstrObj.h"
#include "panels/ConfigDlg.h"
#include "panels/Pan1Dlg.h"
#include "panels/Pan1Obj.h"
#include "panels/SwitchDiagram.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/panels/ConfigPanelControls.h"
#include "tests/panels/ConfigStatBenchFixture.h"
#include "tests/support/QtPrint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <array>
#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace {

// Works the configuration panel with keys, mouse and wheel while the real driver talks to a
// simulated switchbox, and checks both ends: what the controls show, and what reached the session
// or the card. The second is read from the trace of VISA calls or asked back from the instrument.
// Open() starts the program on a bench and shows the panel, so it comes before a control is
// touched. Where start-up may have made the same setting already, a test counts before and after
// its action and compares.
class ConfigPanelBenchTest : public ConfigPanelControls<ConfigStatBenchFixture> {
protected:
    // The expected values rest on default.json, where card 1 is one-wire and the session opens
    // with a time-out of 2000 ms.
    void Open(const QString &bench = QStringLiteral("default.json")) {
        StartOnBench(bench, LoadString(ids::IDS_CONFIG_PANEL));
        ASSERT_NE(Dialog(), nullptr);
    }
    // The VISA calls that set the session's time-out to milliseconds.
    int TimeOutSettings(int milliseconds) const {
        // The blank after the number ends it, so that a search for 1500 does not also count a
        // setting of 15000.
        return TraceCount({QStringLiteral("viSetAttribute"),
                           QStringLiteral("VI_ATTR_TMO_VALUE:=%1 ").arg(milliseconds)});
    }

    // Selecting the old text first makes the typed text replace it rather than join it.
    void TypeIntoEdit(const QString &text) {
        Edit().setFocus(Qt::MouseFocusReason);
        QTest::keyClick(&Edit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&Edit(), text);
    }
    QPoint Arrow(QStyle::SubControl arrow) { return ArrowRect(arrow).center(); }
};

struct TypedCase {
    const char *typed;
    // What the session must receive: whole seconds, held between 1000 and 15000.
    int milliseconds;
    // The text can keep a fraction that is not applied: "2.9" shows as "2.9 S" while the session
    // gets 2000.
    const char *shown;
};

void PrintTo(const TypedCase &c, std::ostream *os) {
    *os << '"' << c.typed << '"';
}

class ConfigBenchEnterTest : public ConfigPanelBenchTest,
                             public ::testing::WithParamInterface<TypedCase> {};

TEST_P(ConfigBenchEnterTest, EnterSetsTheDriversTimeOut) {
    Open();
    EXPECT_EQ(Edit().text(), QStringLiteral("1 S")); // whatever the session holds
    // Taken as a starting count because the session opens with 2000 ms, which the "2.9" case sets
    // again.
    const int before = TimeOutSettings(GetParam().milliseconds);
    TypeIntoEdit(QString::fromLatin1(GetParam().typed));
    QTest::keyClick(&Edit(), Qt::Key_Return);
    EXPECT_EQ(Edit().text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(Instrument().GetTimeOut(), GetParam().milliseconds);
    EXPECT_EQ(TimeOutSettings(GetParam().milliseconds), before + 1);
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigBenchEnterTest,
                         ::testing::Values(TypedCase{"20", 15000, "15 S"},
                                           TypedCase{"abc", 1000, "1 S"},
                                           TypedCase{"2.9", 2000, "2.9 S"},
                                           TypedCase{"7", 7000, "7 S"}));

// Leaving the edit drops the typed 3 and reads the time-out back from the session; no setting of
// 3000 is sent.
TEST_F(ConfigPanelBenchTest, TypingThenMovingTheFocusShowsTheSessionsTimeOut) {
    Open();
    TypeIntoEdit(QStringLiteral("3"));
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_EQ(Edit().text(), QStringLiteral("2 S")); // the session opens with 2000 ms
    EXPECT_EQ(Instrument().GetTimeOut(), 2000);
    EXPECT_EQ(TimeOutSettings(3000), 0);
}

TEST_F(ConfigPanelBenchTest, TheArrowsSetTheTimeOutOnRelease) {
    Open();
    TypeIntoEdit(QStringLiteral("14"));
    // SubLine is the upper arrow and counts up: the press turns 14 into 15, and the repeated step
    // then stays at the limit of 15.
    QTest::mousePress(&Arrows(), Qt::LeftButton, {}, Arrow(QStyle::SC_ScrollBarSubLine));
    Arrows().triggerAction(QAbstractSlider::SliderSingleStepSub); // held: repeated
    EXPECT_EQ(Edit().text(), QStringLiteral("15 S"));
    // Nothing is sent while the button is down, so a held arrow costs one setting and not one for
    // each step.
    EXPECT_EQ(TimeOutSettings(15000), 0);
    QTest::mouseRelease(&Arrows(), Qt::LeftButton, {}, Arrow(QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(TimeOutSettings(15000), 1);
    EXPECT_EQ(Instrument().GetTimeOut(), 15000);

    // A step takes only the leading number, so "7 kS" goes down to 6 and the prefix is dropped.
    TypeIntoEdit(QStringLiteral("7 kS"));
    QTest::mouseClick(&Arrows(), Qt::LeftButton, {}, Arrow(QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(Edit().text(), QStringLiteral("6 S"));
    EXPECT_EQ(Instrument().GetTimeOut(), 6000);
    // Losing the focus reads the session again; the text stays the same only because 6000 ms was
    // really applied.
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_EQ(Edit().text(), QStringLiteral("6 S"));
}

TEST_F(ConfigPanelBenchTest, EscapeAndEnterOnTheComboBoxDoNothing) {
    Open();
    ASSERT_TRUE(Combo().hasFocus());
    QTest::keyClick(&Combo(), Qt::Key_Return);
    QTest::keyClick(&Combo(), Qt::Key_Escape);
    // Escape neither applies the 9 nor puts the old text back.
    TypeIntoEdit(QStringLiteral("9"));
    QTest::keyClick(&Edit(), Qt::Key_Escape);
    EXPECT_EQ(Edit().text(), QStringLiteral("9"));
    EXPECT_EQ(Instrument().GetTimeOut(), 2000);
    EXPECT_EQ(Instrument().QueryFunction(), 1);
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(ConfigPanelBenchTest, ChoosingAFunctionChangesTheSimulatedCard) {
    Open();
    ASSERT_EQ(Combo().currentIndex(), 1); // card 1 of the bench is one-wire
    // The entry's index is the function number, so Down from entry 1 sets 2, and two steps Up pass
    // through 1 to 0.
    QTest::keyClick(&Combo(), Qt::Key_Down);
    EXPECT_EQ(Instrument().QueryFunction(), 2);
    QTest::keyClick(&Combo(), Qt::Key_Up);
    QTest::keyClick(&Combo(), Qt::Key_Up);
    EXPECT_EQ(Instrument().QueryFunction(), 0);
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigPanelBenchTest, AFailingFunctionChangeIsReportedAndTheSelectionStays) {
    // The bench answers the function command with an I/O error, while the query at the end still
    // works.
    Open(WriteBench("GPIB-VXI0::72::INSTR", "GPIB-VXI", "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
                    R"({"match": "ROUT:FUNC 1,", "action": "io-error"})"));
    QTest::keyClick(&Combo(), Qt::Key_Down);
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("API failure.")});
    // The combo box keeps the operator's choice of 2 although the card stays at 1; the panel does
    // not roll the selection back.
    EXPECT_EQ(Combo().currentIndex(), 2);
    EXPECT_EQ(Instrument().QueryFunction(), 1) << "the card kept its function";
}

TEST_F(ConfigPanelBenchTest, TheWheelOverTheFunctionComboChangesNothing) {
    Open();
    TypeIntoEdit(QStringLiteral("3")); // the focus is elsewhere on the panel
    ASSERT_FALSE(Combo().hasFocus());
    // Start-up or opening the panel may have written a function, so only a change in this count
    // matters.
    const int functionSettings =
        TraceCount({QStringLiteral("viWrite"), QStringLiteral("ROUT:FUNC 1,")});
    // An editable combo box has a line edit that receives wheel events of its own; lineEdit() is
    // null when the box is not editable, hence the check in the loop.
    const std::array<QWidget *, 2> overCombo{&Combo(), Combo().lineEdit()};
    for (QWidget *target : overCombo) {
        if (target == nullptr)
            continue;
        // Two notches down and one up do not cancel out: a box that followed the wheel would go
        // from 1 to 3 and back to 2, and the check for 1 would fail.
        for (const int notch : {-120, -120, 120}) {
            const QPointF at = QRectF(target->rect()).center();
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
    }
    EXPECT_EQ(Combo().currentIndex(), 1);
    EXPECT_EQ(TraceCount({QStringLiteral("viWrite"), QStringLiteral("ROUT:FUNC 1,")}),
              functionSettings);
    EXPECT_EQ(Instrument().QueryFunction(), 1);
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigPanelBenchTest, ChoosingTheCurrentFunctionAgainShowsEveryRelayOpen) {
    // Setting a wiring function opens every relay of the card, even the function it has.
    Open(QStringLiteral("closed-relays.json"));
    auto *mainPanel = dynamic_cast<CPan1Obj *>(app->FindPanel(LoadString(ids::IDS_MAIN_PANEL)));
    ASSERT_NE(mainPanel, nullptr);
    // Relay 5 must be closed at the start, or finding it open at the end would prove nothing.
    ASSERT_EQ(mainPanel->m_relayStates[5], 1);
    ASSERT_EQ(Combo().currentIndex(), 1);
    Combo().showPopup();
    // Enter in the popup chooses the entry without changing the index, so the panel has to act on
    // the choice and not on a change.
    QTest::keyClick(Combo().view(), Qt::Key_Return); // the entry already chosen
    ASSERT_EQ(TraceCount({QStringLiteral("viWrite"), QStringLiteral("ROUT:FUNC 1,1")}), 1);

    // The diagram is reached through the main panel's dialog, so that panel is shown first.
    Frame().SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
    CSwitchDiagram *diagram = mainPanel->Dialog()->Diagram();
    std::string closed;
    Instrument().QueryClosedList(closed);
    const RelayStates onSwitchbox = ClosedListToStates(closed);
    // The switchbox, the panel's stored states and the diagram must agree on the three relays that
    // the bench had closed.
    for (const int relay : {5, 17, 256}) {
        EXPECT_EQ(onSwitchbox[static_cast<std::size_t>(relay)], 0) << relay;
        EXPECT_EQ(mainPanel->m_relayStates[static_cast<std::size_t>(relay)], 0) << relay;
        EXPECT_EQ(diagram->WantedState(relay), 0) << relay;
    }
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace

} // namespace sfp

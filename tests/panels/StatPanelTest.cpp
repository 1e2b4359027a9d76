// The status panel: error queue, operation-complete query, status byte and
// revisions, over the non-live instrument and a scripted one.
#include "app/MainFrame.h"
#include "app/Panel.h"
#include "app/WaitCursor.h"
#include "controls/ColorButton.h"
#include "controls/ColorStatic.h"
#include "controls/PanelColor.h"
#include "instr/InstrObj.h"
#include "instr/NonLiveInstrObj.h"
#include "panels/StatDlg.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeInstrument.h"
#include "tests/support/QtPrint.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sfp {

namespace {

// Drives the status panel over instruments built in the test: the non-live one with its fixed
// answers, and a fake whose revisions, error queue, status byte and failures are scripted. Open
// starts the program over the instrument and switches to the panel, which reads the revisions
// once. A revision answer or failure meant for that first read must therefore be set before Open,
// while the rest can be scripted later through the reference OpenFake returns. Clicks and ticks
// then drive the panel, and the tests compare texts, call counts and recorded message boxes.
const QString kWarning = QStringLiteral("It appears that the Downloaded driver is not being used!");

// The tests work through the real dialog, and the fake is reached only to script answers and count
// calls.
class StatPanelTest : public AppFixture {
protected:
    // Runs the program over instrument and shows the status panel.
    void Open(std::unique_ptr<CInstrObj> instrument, short interfaceType = 3) {
        StartOver(std::move(instrument));
        // Set before the switch, so that the type is in place when the panel is shown and decides
        // on its warning.
        app->m_interfaceType = interfaceType;
        Frame().SwitchToPanel(LoadString(ids::IDS_STATUS_PANEL));
        ASSERT_NE(Dialog(), nullptr);
    }
    // The interface type goes to both the fake and the program, so the two agree.
    CFakeInstrument &OpenFake(short interfaceType = 3, const std::string &firmware = "A.10.00",
                              bool live = true) {
        auto instrument = std::make_unique<CFakeInstrument>(live);
        instrument->firmwareRevision = firmware;
        instrument->interfaceType = interfaceType;
        // Ownership moves away in the next line, so the plain pointer is kept to script the fake
        // afterwards. It is valid only as long as the program keeps that instrument.
        fake = instrument.get();
        Open(std::move(instrument), interfaceType);
        return *fake;
    }

    // Found by its title at each call, and also while another panel is showing, which the hidden
    // panel test relies on.
    CPanel &Panel() const { return *app->FindPanel(LoadString(ids::IDS_STATUS_PANEL)); }
    CStatDlg *Dialog() const { return qobject_cast<CStatDlg *>(Panel().m_pDlg.data()); }
    template <typename T> T &Control(int id) const {
        auto *control = qobject_cast<T *>(dialog_builder::Control(Dialog(), id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return *control;
    }
    QString Line(int id) const { return Control<QLabel>(id).text(); }
    QStringList Revisions() const {
        return {Line(ids::IDC_FIRMWARE_REV), Line(ids::IDC_DRIVER_WARNING),
                Line(ids::IDC_DRIVER_REV)};
    }
    // Empty until the queue is first read, then a number, so "" and "0" tell an unread queue from
    // an empty one.
    QString ErrorNumber() const { return Control<CColorStatic>(ids::IDC_ERROR_NUMBER).Text(); }
    QString ErrorMessage() const { return Control<CColorStatic>(ids::IDC_ERROR_MESSAGE).Text(); }
    // The button is also the display: a click reads the status byte and the result becomes its
    // label, which is "*" until a read succeeds.
    CColorButton &StatusByte() const { return Control<CColorButton>(ids::IDC_STATUS_BYTE); }
    void Click(int id) { QTest::mouseClick(&Control<QAbstractButton>(id), Qt::LeftButton); }

    CFakeInstrument *fake = nullptr;
};

TEST_F(StatPanelTest, TheNonLiveInstrumentAnswersItsFixedValues) {
    Open(std::make_unique<CNonLiveInstrObj>(), 0);
    EXPECT_EQ(Revisions(), (QStringList{"Not Live Mode", "", "Not Live Mode"}));
    EXPECT_EQ(ErrorNumber(), QString());
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));

    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(ErrorNumber(), QStringLiteral("0"));
    EXPECT_EQ(ErrorMessage(), QStringLiteral("None"));

    // The operation-complete query must leave the error texts from the click before it, and the
    // "*", untouched.
    Click(ids::IDC_OPC);
    EXPECT_EQ(ErrorNumber(), QStringLiteral("0"));
    EXPECT_EQ(ErrorMessage(), QStringLiteral("None"));
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));

    Click(ids::IDC_STATUS_BYTE);
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("0"));
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

TEST_F(StatPanelTest, TheDrawnControlsTakeOverTheirPlaceholders) {
    OpenFake();
    // A raised box has its light edge at the top left and its shadow at the bottom right; a sunken
    // one has them swapped.
    struct Box {
        int id;
        PanelColorIndex fill;
        bool raised;
        const char *text;
    };
    for (const Box box : {Box{ids::IDC_STATUS_TITLE, PC_TEAL, false, "Status Panel"},
                          Box{ids::IDC_ERROR_FRAME, PC_LIGHTGRAY, true, ""},
                          Box{ids::IDC_STATUS_FRAME, PC_LIGHTGRAY, true, ""},
                          Box{ids::IDC_ERROR_NUMBER, PC_WHITE, false, ""},
                          Box{ids::IDC_ERROR_MESSAGE, PC_WHITE, false, ""}}) {
        SCOPED_TRACE(box.id);
        const auto &control = Control<CColorStatic>(box.id);
        EXPECT_EQ(control.FillColor(), GetPanelColor(box.fill));
        EXPECT_EQ(control.TopLeftEdge(),
                  GetPanelColor(box.raised ? PC_BTNHIGHLIGHT : PC_BTNSHADOW));
        EXPECT_EQ(control.BottomRightEdge(),
                  GetPanelColor(box.raised ? PC_BTNSHADOW : PC_BTNHIGHLIGHT));
        EXPECT_EQ(control.Text(), QString::fromLatin1(box.text));
    }
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));
}

// The label is wider than its 24-unit box: it is widened to its text.
TEST_F(StatPanelTest, TheStatusByteLabelShowsAllOfItsText) {
    OpenFake();
    QLabel *label = nullptr;
    // The label is found by its text, so the text has to match the template exactly.
    for (QLabel *candidate : Dialog()->findChildren<QLabel *>())
        if (candidate->text() == QStringLiteral("Status Byte"))
            label = candidate;
    ASSERT_NE(label, nullptr);
    const QSize base = dialog_builder::BaseUnits(Dialog()->font());
    const QRect box = dialog_builder::ToPixels({187, 170, 24, 8}, base);
    // Guards the test itself: if a font made the text fit the template box, the width check below
    // would pass without any widening.
    EXPECT_GT(QFontMetrics(label->font()).horizontalAdvance(label->text()), box.width())
        << "the template box is too narrow";
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    // Only the width may change. With the corner and height fixed, the label grows to the right,
    // towards the status byte button.
    EXPECT_EQ(label->geometry().topLeft(), box.topLeft());
    EXPECT_EQ(label->height(), box.height());
    // it still lies inside the status frame and clear of the status byte button
    EXPECT_TRUE(Control<QWidget>(ids::IDC_STATUS_FRAME).geometry().contains(label->geometry()));
    EXPECT_FALSE(StatusByte().geometry().intersects(label->geometry()));
}

// Exact geometry is compared here, so widening one of these labels, or moving it, fails the test.
TEST_F(StatPanelTest, TheOtherLabelsKeepTheirTemplateBoxes) {
    OpenFake();
    const QSize base = dialog_builder::BaseUnits(Dialog()->font());
    struct Label {
        const char *text;
        DuRect box;
    };
    for (const Label expected :
         {Label{"Error", {14, 39, 28, 8}}, Label{"Number", {161, 26, 28, 8}},
          Label{"Message", {13, 49, 30, 8}}, Label{"Firmware:", {9, 82, 51, 8}},
          Label{"P&P Driver", {9, 106, 51, 8}}}) {
        SCOPED_TRACE(expected.text);
        QLabel *label = nullptr;
        for (QLabel *candidate : Dialog()->findChildren<QLabel *>())
            if (candidate->text() == QString::fromLatin1(expected.text))
                label = candidate;
        // Stops here when no label has the text, before the pointer is used.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), dialog_builder::ToPixels(expected.box, base));
    }
}

// The warning is a little wider than its template line: the revision lines
// reach to the status frame's inner edge and show it whole.
TEST_F(StatPanelTest, TheWholeWarningShows) {
    // A G revision on interface type 3 brings the warning up; without it there would be no text to
    // measure.
    OpenFake(3, "G.01.00");
    const QLabel &warning = Control<QLabel>(ids::IDC_DRIVER_WARNING);
    ASSERT_EQ(warning.text(), kWarning);
    EXPECT_GE(warning.width(), QFontMetrics(warning.font()).horizontalAdvance(kWarning));
    const QRect frame = Control<QWidget>(ids::IDC_STATUS_FRAME).geometry();
    for (const int id : {ids::IDC_FIRMWARE_REV, ids::IDC_DRIVER_WARNING, ids::IDC_DRIVER_REV}) {
        SCOPED_TRACE(id);
        const QRect line = Control<QLabel>(id).geometry();
        // The frame is shrunk by 2 pixels on each side, so a line may not touch its border. A
        // frame 100 wide and 50 high leaves 96 by 46 for the lines.
        EXPECT_TRUE(frame.adjusted(2, 2, -2, -2).contains(line));
        // All three lines share one width, so they are widened together and not just the warning.
        EXPECT_EQ(line.width(), warning.width());
    }
}

struct WarningCase {
    const char *firmware;
    short interfaceType;
    bool warned;
};

// Makes a failing case print as its revision and interface instead of as raw bytes.
void PrintTo(const WarningCase &c, std::ostream *os) {
    *os << '"' << c.firmware << "\" on interface " << c.interfaceType;
}

class StatWarningTest : public StatPanelTest, public ::testing::WithParamInterface<WarningCase> {};

// The warning needs a capital G as the very first character and an interface type other than 2. So
// "G.01.00" warns on 3 and 1 but not on 2, while "g.01.00" and " G.01.00" don't warn at all: case
// counts and leading spaces aren't trimmed. An empty revision has no first character and gives no
// warning.
TEST_P(StatWarningTest, WarnsWhenTheDownloadedDriverIsNotUsed) {
    OpenFake(GetParam().interfaceType, GetParam().firmware);
    EXPECT_EQ(Revisions(), (QStringList{QString::fromLatin1(GetParam().firmware),
                                        GetParam().warned ? kWarning : QString(), "A.02.01"}));
}

INSTANTIATE_TEST_SUITE_P(Revisions, StatWarningTest,
                         ::testing::Values(WarningCase{"G.01.00", 3, true},  // GPIB-VXI
                                           WarningCase{"G.01.00", 1, true},  // GPIB
                                           WarningCase{"G.01.00", 2, false}, // VXI
                                           WarningCase{"g.01.00", 3, false},
                                           WarningCase{"A.10.00", 3, false},
                                           WarningCase{" G.01.00", 3, false},
                                           WarningCase{"", 3, false}));

TEST_F(StatPanelTest, AFailingRevisionQueryShowsQuestionMarks) {
    // Built by hand because the failure must be armed before Open, whose first revision read uses
    // it up.
    auto instrument = std::make_unique<CFakeInstrument>();
    // A revision that would warn if it were read, so the empty warning below shows that a failed
    // query doesn't judge it.
    instrument->firmwareRevision = "G.01.00";
    instrument->FailNext("RevisionQuery", STATUS_VI_ERROR_TMO);
    Open(std::move(instrument));
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("Time Out !")});
    EXPECT_EQ(Revisions(), (QStringList{"???", "", "???"}));
    // The wait cursor must be released on the failure path too, or it would stay on after the
    // message box.
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

TEST_F(StatPanelTest, ReadErrorQueueDrainsOneEntryAClick) {
    CFakeInstrument &instrument = OpenFake();
    // Filled after opening, as the panel reads the queue only on a click.
    instrument.errors = {{-310, "System error"}, {-113, "Undefined header"}};
    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(ErrorNumber(), QStringLiteral("-310"));
    EXPECT_EQ(ErrorMessage(), QStringLiteral("System error"));
    // One entry is taken from the front at each click; the second stays for the next one.
    EXPECT_EQ(instrument.errors.size(), 1U);
    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(ErrorNumber(), QStringLiteral("-113"));
    EXPECT_EQ(ErrorMessage(), QStringLiteral("Undefined header"));
    // Reading an empty queue isn't an error: it shows 0 and "No error" and opens no message box.
    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(ErrorNumber(), QStringLiteral("0"));
    EXPECT_EQ(ErrorMessage(), QStringLiteral("No error"));
    // Three clicks, three queries: opening the panel sends none of its own.
    EXPECT_EQ(instrument.Count("ErrorQuery"), 3);
    EXPECT_TRUE(modal.boxes.empty());
}

TEST_F(StatPanelTest, InstrumentTextsAreBounded) {
    // Of the 300 characters 255 are shown, and the first one still decides the warning.
    CFakeInstrument &instrument = OpenFake(3, std::string(300, 'G'));
    EXPECT_EQ(Line(ids::IDC_FIRMWARE_REV), QString(255, QLatin1Char('G')));
    EXPECT_EQ(Line(ids::IDC_DRIVER_WARNING), kWarning);

    // The length 8 counts the embedded zero: 3 + 1 + 4. Without it the string would end at "cut"
    // by itself and the test would prove nothing. The other message, 400 characters long, is cut
    // to 259.
    instrument.errors = {{-350, std::string(400, 'x')}, {-100, std::string("cut\0here", 8)}};
    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(ErrorMessage(), QString(259, QLatin1Char('x')));
    Click(ids::IDC_READ_ERROR_QUEUE);
    // The text stops at the zero character, so "here" isn't shown.
    EXPECT_EQ(ErrorMessage(), QStringLiteral("cut"));
}

TEST_F(StatPanelTest, OpcQueryShowsNothing) {
    CFakeInstrument &instrument = OpenFake();
    const QStringList before = Revisions();
    Click(ids::IDC_OPC);
    // Shows that the click did reach the instrument; the unchanged texts below would otherwise
    // also fit a dead button.
    EXPECT_EQ(instrument.Count("QueryOpc"), 1);
    EXPECT_EQ(Revisions(), before);
    EXPECT_EQ(ErrorNumber(), QString());
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));
    EXPECT_TRUE(modal.boxes.empty());
}

// A failure opens one message box and still leaves the panel as it was, with the wait cursor
// released.
TEST_F(StatPanelTest, AFailingOpcQueryIsReported) {
    CFakeInstrument &instrument = OpenFake();
    instrument.FailNext("QueryOpc", STATUS_VI_ERROR_TMO);
    Click(ids::IDC_OPC);
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("Time Out !")});
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

TEST_F(StatPanelTest, TheStatusByteButtonShowsTheStatusByte) {
    CFakeInstrument &instrument = OpenFake();
    // The value appears in decimal: 68 is 64 + 4, bits 6 and 2.
    instrument.statusByte = 68;
    Click(ids::IDC_STATUS_BYTE);
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("68"));
    // A negative value is shown with its sign and isn't masked to 255.
    instrument.statusByte = -1;
    Click(ids::IDC_STATUS_BYTE);
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("-1"));
}

TEST_F(StatPanelTest, AFailingStatusByteReadKeepsTheOldText) {
    CFakeInstrument &instrument = OpenFake();
    // The first failure comes before any good read, so the text to keep is the initial "*".
    instrument.FailNext("ReadStatusByte", STATUS_VI_ERROR_TMO);
    Click(ids::IDC_STATUS_BYTE);
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));

    instrument.statusByte = 4;
    Click(ids::IDC_STATUS_BYTE);
    ASSERT_EQ(StatusByte().Text(), QStringLiteral("4"));
    // Differs from the 4 on the button, so showing the value despite the failure would be noticed.
    instrument.statusByte = 0;
    // This status makes the report fetch the error from the queue, which is why an entry is
    // supplied next.
    instrument.FailNext("ReadStatusByte", INSTR_ERROR_DETECTED);
    instrument.errors = {{-222, "Data out of range"}};
    Click(ids::IDC_STATUS_BYTE);
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("4"));
    // The boxes aren't cleared between the clicks, so both reports are expected, in order. The
    // good read between them adds none.
    EXPECT_EQ(modal.texts(),
              (QStringList{QStringLiteral("Time Out !"),
                           QStringLiteral("Instrument reports error: -222 Data out of range")}));
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

TEST_F(StatPanelTest, TheTickRereadsTheRevisionsOnlyWhilePolling) {
    CFakeInstrument &instrument = OpenFake();
    const int opened = instrument.Count("RevisionQuery");
    EXPECT_EQ(opened, 1);
    // Changed behind the panel's back, so the old text below proves that the tick read nothing.
    instrument.firmwareRevision = "G.02.00";
    Panel().OnTick();
    EXPECT_EQ(instrument.Count("RevisionQuery"), opened) << "polling is off after start-up";
    EXPECT_EQ(Line(ids::IDC_FIRMWARE_REV), QStringLiteral("A.10.00"));

    app->m_bPolling = true;
    Panel().OnTick();
    EXPECT_EQ(instrument.Count("RevisionQuery"), opened + 1);
    // The warning is worked out again at each reread: it was absent for A.10.00 and appears with
    // G.02.00.
    EXPECT_EQ(Revisions(), (QStringList{"G.02.00", kWarning, "A.02.01"}));
}

// Here the tick comes from the running timer and not from a direct call, which ties the timer to
// the panel.
TEST_F(StatPanelTest, TheRefreshTimerDrivesThePolling) {
    CFakeInstrument &instrument = OpenFake();
    app->m_bPolling = true;
    instrument.driverRevision = "A.03.00";
    // Checked first, so that a stopped timer fails at once instead of using up the wait.
    ASSERT_TRUE(Frame().IsRefreshTimerRunning());
    // Waiting runs the event loop, which the timer needs to fire. It ends as soon as the text
    // changes, and 5 seconds is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Line(ids::IDC_DRIVER_REV) == QStringLiteral("A.03.00"); }, 5000));
}

// Polling needs a live instrument as well as the flag: the last argument makes the fake non-live,
// and the tick then sends nothing.
TEST_F(StatPanelTest, ANonLiveInstrumentIsNotPolled) {
    CFakeInstrument &instrument = OpenFake(3, "A.10.00", false);
    app->m_bPolling = true;
    const int opened = instrument.Count("RevisionQuery");
    Panel().OnTick();
    EXPECT_EQ(instrument.Count("RevisionQuery"), opened);
}

TEST_F(StatPanelTest, AFailingPolledRevisionQueryShowsQuestionMarks) {
    CFakeInstrument &instrument = OpenFake();
    app->m_bPolling = true;
    // The value is too large for a signed 32-bit number, so the cast turns it into the negative
    // status -1073807360.
    instrument.FailNext("RevisionQuery", static_cast<std::int32_t>(0xBFFF0000u));
    Panel().OnTick();
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("API failure.")});
    EXPECT_EQ(Revisions(), (QStringList{"???", "", "???"}));
}

// A revision read that keeps failing (the switchbox locked or gone): one
// report, and continuous update goes off with its check mark.
TEST_F(StatPanelTest, AFailingTickSwitchesContinuousUpdateOff) {
    CFakeInstrument &instrument = OpenFake();
    // Switched on through the frame, not by setting the flag, so that the menu state is involved
    // as well.
    Frame().SetContinuousUpdate(true);
    // Every later read fails too, unlike with FailNext, so polling that went on would show up as
    // more reads and more boxes.
    instrument.FailFromNowOn("RevisionQuery", static_cast<std::int32_t>(0xBFFF0000u));
    const int reads = instrument.Count("RevisionQuery");
    // Long enough for about five ticks, yet exactly one read and one message box are expected: the
    // first failure ends the polling.
    QTest::qWait(5 * CMainFrame::kRefreshPeriodMs);
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("API failure.")});
    EXPECT_EQ(instrument.Count("RevisionQuery"), reads + 1);
    EXPECT_FALSE(app->m_bPolling);
    EXPECT_EQ(Revisions(), (QStringList{"???", "", "???"}));
}

TEST_F(StatPanelTest, AHiddenPanelIsNotPolled) {
    CFakeInstrument &instrument = OpenFake();
    app->m_bPolling = true;
    Frame().SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
    // Counted after the switch, so that only the tick can change it.
    const int before = instrument.Count("RevisionQuery");
    Panel().OnTick();
    EXPECT_EQ(instrument.Count("RevisionQuery"), before);
}

// Both displays are filled first, with 9 and -310, so that the empty texts after the second switch
// prove a reset.
TEST_F(StatPanelTest, ReopeningStartsAfresh) {
    CFakeInstrument &instrument = OpenFake();
    instrument.statusByte = 9;
    instrument.errors = {{-310, "System error"}};
    Click(ids::IDC_STATUS_BYTE);
    Click(ids::IDC_READ_ERROR_QUEUE);
    // Switching to the panel already showing opens it anew instead of doing nothing.
    Frame().SwitchToPanel(LoadString(ids::IDS_STATUS_PANEL));
    EXPECT_EQ(StatusByte().Text(), QStringLiteral("*"));
    EXPECT_EQ(ErrorNumber(), QString());
    EXPECT_EQ(ErrorMessage(), QString());
    // One read for each of the two openings.
    EXPECT_EQ(instrument.Count("RevisionQuery"), 2);
}

} // namespace

} // namespace sfp

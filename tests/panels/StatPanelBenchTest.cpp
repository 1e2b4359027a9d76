// The status panel over the simulated switchbox: revisions from its *IDN?
// answer, the driver's own revision, its error queue and status byte.
#include "app/Panel.h"
#include "controls/ColorButton.h"
#include "controls/ColorStatic.h"
#include "panels/StatDlg.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/panels/ConfigStatBenchFixture.h"
#include "tests/support/QtPrint.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace sfp {

namespace {

// Runs the status panel against a simulated switchbox, set up from a bench file or one written by
// the test, and checks the texts it shows. Each test calls Open first, then clicks controls by
// resource id or ticks the panel by hand. Results come back through the label texts, the recorded
// message boxes and the count of traced writes. The helpers look the dialog up afresh at each use,
// so they hold no pointer that a reopened panel could leave stale.
const QString kWarning = QStringLiteral("It appears that the Downloaded driver is not being used!");

class StatPanelBenchTest : public ConfigStatBenchFixture {
protected:
    // The assertion leaves only this helper, not the calling test, so a test goes on after a
    // failed Open.
    void Open(const QString &bench) {
        StartOnBench(bench, LoadString(ids::IDS_STATUS_PANEL));
        ASSERT_NE(Dialog(), nullptr);
    }
    CStatDlg *Dialog() const {
        CPanel *panel = app->FindPanel(LoadString(ids::IDS_STATUS_PANEL));
        return panel != nullptr ? qobject_cast<CStatDlg *>(panel->m_pDlg.data()) : nullptr;
    }
    // T must match the control's real class, as the cast gives null for a wrong type as well as
    // for an unknown id; the message names the id.
    template <typename T> T &Control(int id) const {
        auto *control = qobject_cast<T *>(dialog_builder::Control(Dialog(), id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return *control;
    }
    // The order is firmware, warning, driver. An empty middle entry in a comparison therefore
    // asserts that no warning shows.
    QStringList Revisions() const {
        return {Control<QLabel>(ids::IDC_FIRMWARE_REV).text(),
                Control<QLabel>(ids::IDC_DRIVER_WARNING).text(),
                Control<QLabel>(ids::IDC_DRIVER_REV).text()};
    }
    void Click(int id) { QTest::mouseClick(&Control<QAbstractButton>(id), Qt::LeftButton); }
};

TEST_F(StatPanelBenchTest, ShowsTheSwitchboxAndDriverRevisions) {
    Open(QStringLiteral("default.json"));
    EXPECT_EQ(Revisions(), (QStringList{"A.10.00", "", "A.02.01"}));
    Click(ids::IDC_OPC);
    Click(ids::IDC_STATUS_BYTE);
    EXPECT_EQ(Control<CColorButton>(ids::IDC_STATUS_BYTE).Text(), QStringLiteral("0"));
    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(Control<CColorStatic>(ids::IDC_ERROR_NUMBER).Text(), QStringLiteral("0"));
    EXPECT_EQ(Control<CColorStatic>(ids::IDC_ERROR_MESSAGE).Text(), QStringLiteral("No error"));
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
}

struct InterfaceCase {
    const char *name;
    const char *interface;
    bool warned;
};

class StatBenchWarningTest : public StatPanelBenchTest,
                             public ::testing::WithParamInterface<InterfaceCase> {};

// The firmware line shows the fourth comma-separated field of the *IDN? answer, here G.01.00. The
// same answer is used on both interfaces, so only the interface can change the outcome.
TEST_P(StatBenchWarningTest, AFirmwareRevisionWithGWarnsExceptOnVxi) {
    Open(WriteBench(GetParam().name, GetParam().interface, "KORVANE-TELLMAR,SWITCHBOX,0,G.01.00"));
    EXPECT_EQ(Revisions(),
              (QStringList{"G.01.00", GetParam().warned ? kWarning : QString(), "A.02.01"}));
}

INSTANTIATE_TEST_SUITE_P(Interfaces, StatBenchWarningTest,
                         ::testing::Values(InterfaceCase{"GPIB-VXI0::72::INSTR", "GPIB-VXI", true},
                                           InterfaceCase{"VXI0::72::INSTR", "VXI", false}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // resource names can't serve. The suffix rests on warned alone, and a
                             // further case would need another rule to stay unique.
                             return std::string(info.param.warned ? "GpibVxi" : "Vxi");
                         });

TEST_F(StatPanelBenchTest, AnErrorTheSwitchboxQueuesIsReadOneAClick) {
    // The switchbox queues an error when it answers OPC?.
    Open(WriteBench("GPIB-VXI0::72::INSTR", "GPIB-VXI", "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
                    R"({"match": "*OPC?", "action": "error", "code": -310,
                        "message": "System error"})"));
    Click(ids::IDC_OPC);
    // the driver sees the error bit after the query and the report drains the queue
    EXPECT_EQ(modal.texts(),
              QStringList{QStringLiteral("Instrument reports error: -310 System error")});
    modal.boxes.clear();
    // The report has already taken the -310 entry, so this click finds an empty queue and shows 0.
    Click(ids::IDC_READ_ERROR_QUEUE);
    EXPECT_EQ(Control<CColorStatic>(ids::IDC_ERROR_NUMBER).Text(), QStringLiteral("0"));
}

TEST_F(StatPanelBenchTest, ATimedOutRevisionQueryShowsQuestionMarks) {
    Open(WriteBench("GPIB-VXI0::72::INSTR", "GPIB-VXI", "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
                    R"({"match": "*IDN?", "action": "timeout"})"));
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("Time Out !")});
    // One failed query blanks both revisions, the driver's too, and leaves the warning empty.
    EXPECT_EQ(Revisions(), (QStringList{"???", "", "???"}));
}

TEST_F(StatPanelBenchTest, PollingRereadsTheRevisions) {
    Open(QStringLiteral("default.json"));
    // Counted after opening, so that only writes caused by the ticks below make a difference.
    const int opened = TraceCount({QStringLiteral("viWrite"), QStringLiteral("*IDN?")});
    app->m_bPolling = true;
    app->FindPanel(LoadString(ids::IDS_STATUS_PANEL))->OnTick();
    EXPECT_EQ(TraceCount({QStringLiteral("viWrite"), QStringLiteral("*IDN?")}), opened + 1);
    app->m_bPolling = false;
    app->FindPanel(LoadString(ids::IDS_STATUS_PANEL))->OnTick();
    EXPECT_EQ(TraceCount({QStringLiteral("viWrite"), QStringLiteral("*IDN?")}), opened + 1);
}

} // namespace

} // namespace sfp

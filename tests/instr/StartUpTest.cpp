// The whole start-up over the simulated switchbox: connection, panels, the
// relay states read at start.
#include "app/MainFrame.h"
#include "app/Panel.h"
#include "app/WaitCursor.h"
#include "instr/InstrObj.h"
#include "panels/Pan1Obj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrFixture.h"

#include <QDialog>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace sfp {

namespace {

// Starts the whole application over a simulated VISA library and checks what the operator would
// find: the connection, the address and card fields, the relay states in the main panel, and the
// boxes and cursors met on the way. Each test first picks a bench, or no VISA at all, and only
// then calls StartApp(), because the choice must be in place when start-up connects. Boxes and
// dialogs are recorded in modal, so they can be examined once start-up has finished.
class StartUpTest : public InstrFixture, public ::testing::WithParamInterface<const char *> {
protected:
    // An empty bench name: the simulator's built-in bench.
    void UseDefaultBench(const char *bench) {
        if (*bench == '\0') {
            setenv("SFP_VISA_LIBRARY", SFP_BIN_DIR "/libsimvisa.so", 1);
            // Removes a bench name left in the environment, which would otherwise be used in place
            // of the built-in bench.
            unsetenv("SIMVISA_BENCH");
        } else {
            UseBench(QString::fromLatin1(bench));
        }
    }

    // Null when the panel is missing or of another class, so the tests assert on it before reading
    // its relays.
    CPan1Obj *MainPanel() const {
        return dynamic_cast<CPan1Obj *>(app->FindPanel(LoadString(ids::IDS_MAIN_PANEL)));
    }
};

TEST_P(StartUpTest, ComesUpLiveOnCard1OfTheDefaultSwitchbox) {
    UseDefaultBench(GetParam());
    StartApp();
    ASSERT_NE(app->m_pInstr, nullptr);
    EXPECT_TRUE(app->m_pInstr->m_live);
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(modal.dialogTitles.empty());
    EXPECT_EQ(app->m_statusColor, QColor(0, 255, 0));
    EXPECT_EQ(app->m_addressText, QStringLiteral("GPIB-VXI0::72"));
    EXPECT_EQ(app->SlotNumber(), 3);
    EXPECT_EQ(app->CardNumber(), 1);
    EXPECT_EQ(app->InterfaceType(), 3);
    EXPECT_EQ(app->m_logicalAddress, 72);
    EXPECT_EQ(app->m_pInstr->m_function, 1);
    ASSERT_NE(MainPanel(), nullptr);
    EXPECT_EQ(app->m_pShownPanel, MainPanel());
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
}

// gtest allows only letters, digits and underscores in these names, so neither the empty text nor
// "default.json" can serve as one.
INSTANTIATE_TEST_SUITE_P(Benches, StartUpTest, ::testing::Values("", "default.json"),
                         [](const auto &info) {
                             return std::string(*info.param == '\0' ? "BuiltIn" : "DefaultJson");
                         });

using StartUpRelaysTest = StartUpTest;

// The alias gives these tests a suite name of their own, since gtest does not let TEST_F and
// TEST_P share a suite. GetParam() has no value here, so the bench is named directly.
TEST_F(StartUpRelaysTest, MainPanelHoldsTheRelaysOfTheBench) {
    // Card 1 of the bench has channels 5 and 17 and bus relay 990 closed.
    UseBench(QStringLiteral("closed-relays.json"));
    StartApp();
    ASSERT_TRUE(app->m_pInstr->m_live);
    ASSERT_NE(MainPanel(), nullptr);
    // Channels 5 and 17 are their own indexes, while bus relay 990 is held at index 256. The loop
    // visits the open relays too, so one wrongly read as closed also fails.
    const std::set<int> closed = {5, 17, 256};
    for (int i = 0; i < RELAY_STATE_COUNT; ++i)
        EXPECT_EQ(MainPanel()->m_relayStates[static_cast<std::size_t>(i)], closed.count(i) ? 1 : 0)
            << "relay index " << i;
}

// Without VISA there is still an instrument object, with m_live false and a slot number of -1.
TEST_F(StartUpRelaysTest, NonLiveStartShowsWhy) {
    UseNoVisa();
    StartApp();
    EXPECT_FALSE(app->m_pInstr->m_live);
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_NO_VISA)});
    EXPECT_EQ(app->m_addressText, QStringLiteral("No Visa"));
    EXPECT_EQ(app->SlotNumber(), -1);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].caption, LoadString(ids::IDS_APP_TITLE));
}

// Every box and dialog of start-up waits for the operator under the normal arrow; the
// busy cursor is gone once the window is up.
struct CursorCase {
    // Becomes part of the test's name, so letters and digits only.
    const char *name;
    const char *bench; // empty: no VISA library
    int boxes;
    int dialogs;
};

// gtest finds this by argument lookup and prints the name instead of the raw bytes of the struct.
void PrintTo(const CursorCase &c, std::ostream *os) {
    *os << c.name;
}

class StartUpCursorTest : public InstrFixture, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(StartUpCursorTest, BoxesAndDialogsShowTheArrow) {
    const CursorCase &c = GetParam();
    if (*c.bench == '\0')
        UseNoVisa();
    else
        UseBench(QString::fromLatin1(c.bench));
    // Accepts a dialog unchanged, so that start-up goes on instead of waiting for an operator.
    modal.SetDialogHandler([](QDialog *dialog) { dialog->accept(); });
    StartApp();
    // The counts come first, because the cursor loops below would pass over empty lists.
    EXPECT_EQ(modal.boxes.size(), static_cast<std::size_t>(c.boxes))
        << modal.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(modal.dialogCursors.size(), static_cast<std::size_t>(c.dialogs));
    for (const CModalRecorder::Box &box : modal.boxes)
        EXPECT_EQ(box.cursor, Qt::ArrowCursor) << box.text.toStdString();
    for (const Qt::CursorShape cursor : modal.dialogCursors)
        EXPECT_EQ(cursor, Qt::ArrowCursor);
    // No override cursor and a depth of 0 together show that each begun wait was also ended.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

const CursorCase kCursorCases[] = {
    {"NoVisaBox", "", 1, 0},
    {"InitFailedBox", "init-fails.json", 1, 0},
    {"InstrumentDialog", "gpib-high-card-and-gpib-vxi.json", 0, 1},
    {"CardDialog", "cards-2-and-5.json", 0, 1},
    {"ErrorReportWhileSelectingTheCard", "gpib-card-scan-timeout.json", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartUpCursorTest, ::testing::ValuesIn(kCursorCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace sfp

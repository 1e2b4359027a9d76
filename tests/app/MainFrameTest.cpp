/*
 * Drives the main frame through start-up, menu commands, the refresh timer, message boxes and
 * exit. A test starts the program either non-live or over a fake instrument, then acts through a
 * menu action or OnCommand. It checks the result in the application's state, in the boxes recorded
 * by the fixture, or in the calls logged by the fake.
 */
#include "app/MainFrame.h"

#include "app/Modal.h"
#include "app/Panel.h"
#include "instr/NonLiveInstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeInstrument.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <memory>

namespace sfp {

namespace {

class MainFrameTest : public AppFixture {
protected:
    // Starts the program over a fake instrument, which connection keeps.
    CFakeInstrument &StartOverFake() {
        auto fake = std::make_unique<CFakeInstrument>();
        // Taken before the move, which leaves the unique pointer empty. The reference returned is
        // good only as long as the program keeps the instrument.
        CFakeInstrument *raw = fake.get();
        StartOver(std::move(fake));
        return *raw;
    }

    // Gives null for an id that is not in the menu, so that a test can also check that a command
    // has no item.
    QAction *MenuAction(int commandId) {
        for (QAction *action : Frame().menuBar()->findChildren<QAction *>())
            if (action->data().toInt() == commandId)
                return action;
        return nullptr;
    }
};

TEST_F(MainFrameTest, WindowIsTitledAndCentredAndShownAfterSetup) {
    StartNonLiveApp();
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Veltran Q7315S SFP (SWITCHBOX Version)"));
    // Centred on the whole primary screen, with each offset half of what the window leaves free.
    EXPECT_EQ(Frame().pos(), QPoint((desktop.width() - CMainFrame::kInitialWidth) / 2,
                                    (desktop.height() - CMainFrame::kInitialHeight) / 2));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_FALSE(Frame().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Frame().minimumSize(), Frame().maximumSize()); // no sizing border
}

TEST_F(MainFrameTest, NonLiveStartUpShowsTheMainPanelWithNoBox) {
    StartNonLiveApp();
    // The cast succeeds only for the non-live instrument, which shows what start-up fell back to.
    EXPECT_NE(dynamic_cast<CNonLiveInstrObj *>(app->m_pInstr.get()), nullptr);
    EXPECT_EQ(app->m_addressText, QStringLiteral("Unknown"));
    ASSERT_NE(app->m_pShownPanel, nullptr);
    EXPECT_EQ(app->m_pShownPanel->m_name, QStringLiteral("Main Panel"));
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
    EXPECT_EQ(Frame().RefreshInterval(), 300);
}

TEST_F(MainFrameTest, MenuHasTheItemsAndCommandIds) {
    StartNonLiveApp();
    const QList<QAction *> popups = Frame().menuBar()->actions();
    ASSERT_EQ(popups.size(), 3);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("&Options"));
    EXPECT_EQ(popups[1]->text(), QStringLiteral("&Panels"));
    EXPECT_EQ(popups[2]->text(), QStringLiteral("&Help"));
    const struct {
        int id;
        const char *text;
    } items[] = {{ids::ID_RESET, "&Reset"},
                 {ids::ID_SELF_TEST, "Self &Test"},
                 {ids::ID_TOGGLE_POLLING, "Continuous &Update"},
                 {ids::ID_APP_EXIT, "&Exit"},
                 {ids::ID_MAIN_PANEL, "&Main Panel"},
                 {ids::ID_CONFIG_PANEL, "&Config"},
                 {ids::ID_STATUS_PANEL, "&Status "},
                 {ids::ID_HELP_CONTENTS, "&Help Contents"},
                 {ids::ID_APP_ABOUT, "&About..."}};
    // Texts are compared exactly, with the ampersand that marks the access key and the blank at
    // the end of "&Status ".
    for (const auto &item : items) {
        QAction *action = MenuAction(item.id);
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->text(), QString::fromLatin1(item.text));
    }
    // This command id exists but must have no menu item.
    EXPECT_EQ(MenuAction(ids::ID_READ_RELAY_STATES), nullptr);
}

// Continuous update: the last item of Options above Exit's separator, unchecked at start-up.
TEST_F(MainFrameTest, ContinuousUpdateIsACheckableOptionsItemAboveExit) {
    StartNonLiveApp();
    const QList<QAction *> options = Frame().menuBar()->actions()[0]->menu()->actions();
    // Five entries, counting the separator: Reset, Self Test, Continuous Update, the separator and
    // Exit.
    ASSERT_EQ(options.size(), 5);
    EXPECT_EQ(options[2], MenuAction(ids::ID_TOGGLE_POLLING));
    EXPECT_TRUE(options[3]->isSeparator());
    EXPECT_EQ(options[4], MenuAction(ids::ID_APP_EXIT));
    EXPECT_TRUE(options[2]->isCheckable());
    EXPECT_FALSE(options[2]->isChecked());
}

// Polling can be switched by the item, by the bare command and by SetContinuousUpdate, and the
// check mark must agree after each. The test goes on, off, on, off. Only a click changes the mark
// by itself; on the other two ways the frame has to set it.
TEST_F(MainFrameTest, TheContinuousUpdateItemSwitchesPollingWithItsCheckMark) {
    StartNonLiveApp();
    QAction *item = MenuAction(ids::ID_TOGGLE_POLLING);
    item->trigger();
    EXPECT_TRUE(app->m_bPolling);
    EXPECT_TRUE(item->isChecked());
    Frame().OnCommand(ids::ID_TOGGLE_POLLING); // the command without the menu
    EXPECT_FALSE(app->m_bPolling);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    Frame().SetContinuousUpdate(false);
    EXPECT_FALSE(app->m_bPolling);
    EXPECT_FALSE(item->isChecked());
}

TEST_F(MainFrameTest, SelfTestShowsTheNonLiveResultInABox) {
    StartNonLiveApp();
    MenuAction(ids::ID_SELF_TEST)->trigger();
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text, QStringLiteral("Self Test Passed."));
    EXPECT_EQ(modal.boxes[0].caption, QStringLiteral("Veltran Q7351S SFP"));
    EXPECT_EQ(modal.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(modal.boxes[0].buttons, QStringList{QStringLiteral("OK")});
}

TEST_F(MainFrameTest, FailingSelfTestIsReportedInsteadOfTheResult) {
    CFakeInstrument &fake = StartOverFake();
    // The constant is too large for a positive int32, so the cast makes it a negative status. It
    // is set after start-up, so that the menu command is what meets it.
    fake.FailNext("SelfTest", static_cast<std::int32_t>(0xBFFF003Eu));
    MenuAction(ids::ID_SELF_TEST)->trigger();
    // Exactly one box: the error text appears and no result box follows it.
    EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("API failure.")});
}

TEST_F(MainFrameTest, ResetOpensEveryRelayOfTheCurrentCard) {
    CFakeInstrument &fake = StartOverFake();
    // A card other than 1, the one start-up uses, shows that Reset takes the current card and not
    // a fixed number.
    fake.card = 12;
    MenuAction(ids::ID_RESET)->trigger();
    EXPECT_EQ(fake.Count("RouteOpenList 12(0000:0994)"), 1);
}

TEST_F(MainFrameTest, StartUpReadsTheRelaysUnlessOnVxi) {
    for (const short interfaceType : {1, 2, 3}) {
        auto fake = std::make_unique<CFakeInstrument>();
        // Must be set before the start, because start-up chooses by it: type 2 opens the relays of
        // card 1 and asks for no closed list, while types 1 and 3 only ask for the list.
        fake->interfaceType = interfaceType;
        CFakeInstrument *raw = fake.get();
        StartOver(std::move(fake));
        const bool vxi = interfaceType == 2;
        EXPECT_EQ(raw->Count("RouteOpenList 1(0000:0994)"), vxi ? 1 : 0) << interfaceType;
        EXPECT_EQ(raw->Count("QueryClosedList"), vxi ? 0 : 1) << interfaceType;
    }
}

TEST_F(MainFrameTest, TogglePollingById) {
    StartNonLiveApp();
    EXPECT_FALSE(app->m_bPolling);
    // The return value tells that the frame handled the command.
    EXPECT_TRUE(Frame().OnCommand(ids::ID_TOGGLE_POLLING));
    EXPECT_TRUE(app->m_bPolling);
    Frame().OnCommand(ids::ID_TOGGLE_POLLING);
    EXPECT_FALSE(app->m_bPolling);
}

// Counts the ticks that reach it and opens a box on the first one.
class TickPanel : public CPanel {
public:
    explicit TickPanel(const CPanelContext &context)
        : CPanel(QStringLiteral("Tick Panel"), context) {}
    const char *ClassName() const override { return "TickPanel"; }
    // The tick is counted before the box opens, so one arriving while the box is up would show in
    // the count. Only the first tick opens a box, which keeps boxes from nesting.
    void OnTick() override {
        ++ticks;
        if (ticks == 1)
            modal::ShowMessage(QStringLiteral("tick"));
    }
    int ticks = 0;
};

TEST_F(MainFrameTest, TickArrivingWhileABoxIsOpenIsSkipped) {
    StartNonLiveApp();
    // Borrows an existing panel's context and joins the application's list, which is how the
    // frame's timer reaches it.
    auto panel = std::make_unique<TickPanel>(app->m_panels.front()->Context());
    TickPanel *tick = panel.get();
    app->m_panels.push_back(std::move(panel));
    // Inside the box's own event loop, wait long enough for several more ticks.
    modal.SetInsideBoxAction([] { QTest::qWait(3 * CMainFrame::kRefreshPeriodMs); });
    constexpr int kPatienceMs = 10000; // a slow machine may be late with the first tick
    // The box runs inside the event processing of this wait, so the condition is looked at again
    // only once the box and its inner wait are over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.boxes.empty(); }, kPatienceMs));
    ASSERT_EQ(modal.boxes.size(), 1u);
    // Still one, although several refresh periods passed inside the box.
    EXPECT_EQ(tick->ticks, 1);
}

TEST_F(MainFrameTest, ExitEndsThroughShutDown) {
    StartNonLiveApp();
    // Becomes null when the frame is destroyed, so the check below does not touch freed memory.
    QPointer<CMainFrame> frame = &Frame();
    MenuAction(ids::ID_APP_EXIT)->trigger();
    // Carries out the frame's deferred deletion, as no event loop is running to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    // The panels and the instrument must be released as well, not just the window.
    EXPECT_TRUE(app->m_panels.empty());
    EXPECT_EQ(app->m_pInstr, nullptr);
}

TEST_F(MainFrameTest, AboutBoxIsPlacedFromTheClientArea) {
    StartNonLiveApp();
    QPoint shownAt;
    QString caption;
    // The position and title are copied while the dialog exists; accepting it then lets the menu
    // command return. The expected offset is 34 * 6 / 4 = 51 across and 22 * 12 / 8 = 33 down,
    // measured from the client area and not from the window's frame.
    modal.SetDialogHandler([&](QDialog *dialog) {
        shownAt = dialog->pos();
        caption = dialog->windowTitle();
        dialog->accept();
    });
    MenuAction(ids::ID_APP_ABOUT)->trigger();
    EXPECT_EQ(caption, QStringLiteral("About kvq7315 Sfp"));
    // 34 x 22 dialog units of the About box's font (base units 6 x 12).
    EXPECT_EQ(shownAt, Frame().ClientArea()->mapToGlobal(QPoint(51, 33)));
}

} // namespace

} // namespace sfp

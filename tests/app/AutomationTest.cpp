// The automation's menu commands: chosen in their order, once, and only after
// the shown panel's first paint has completed.
#include "app/Automation.h"

#include "app/MainFrame.h"
#include "app/Panel.h"
#include "panels/Pan1Dlg.h"
#include "panels/SwitchDiagram.h"
#include "res/ResourceIds.h"
#include "tests/support/AppFixture.h"

#include <QAction>
#include <QList>
#include <QMenuBar>
#include <QTest>
#include <stdexcept>
#include <vector>

namespace sfp {

namespace {

// Upper limit only: qWaitFor returns as soon as its condition holds.
constexpr int kPatienceMs = 5000;

class AutomationTest : public AppFixture {
protected:
    // Finds a menu action by the command id kept in its data. A wrong id throws, so the test fails
    // there and no null pointer is followed.
    QAction &MenuAction(int commandId) {
        for (QAction *action : Frame().menuBar()->findChildren<QAction *>())
            if (action->data().toInt() == commandId)
                return *action;
        throw std::invalid_argument("no such menu command");
    }

    // Neither the shown panel nor the cast is checked, so call this only while the shown panel's
    // dialog is a CPan1Dlg, as it is straight after start-up.
    CSwitchDiagram &Diagram() {
        auto *dialog = dynamic_cast<CPan1Dlg *>(app->m_pShownPanel->m_pDlg.data());
        return *dialog->Diagram();
    }

    // Each chosen command with the number of diagram paints completed before it.
    struct Chosen {
        int command = 0;
        int paintsBefore = 0;
    };

    // Notes the command at the moment its action is triggered, together with the paint count so
    // far. The frame is the connection's context, so the connection ends with that frame and must
    // be made again for a new one.
    void Record(int commandId) {
        QObject::connect(&MenuAction(commandId), &QAction::triggered, &Frame(), [this, commandId] {
            chosen.push_back({commandId, paints});
        });
    }

    // Must run while the diagram's panel is shown, and before the event loop, or the first paint
    // would go uncounted.
    void CountPaints() {
        QObject::connect(&Diagram(), &CSwitchDiagram::Painted, &Frame(), [this] { ++paints; });
    }

    std::vector<Chosen> chosen;
    int paints = 0;
};

TEST_F(AutomationTest, CommandsWaitForTheMainPanelsFirstPaint) {
    StartNonLiveApp();
    CountPaints();
    Record(ids::ID_MAIN_PANEL);
    ASSERT_EQ(paints, 0) << "the start-up painted before the event loop ran";
    sfp::CAutomation::ChooseAfterFirstPaint(&Frame(), QStringLiteral("32777"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.size() == 1; }, kPatienceMs));
    EXPECT_GE(chosen[0].paintsBefore, 1) << "the command ran before the diagram was painted";
}

// The last valid command decides which panel stays shown. In the third case junk, the empty item
// and 0 are dropped, leaving 32778 then 32777, so the Main Panel ends up shown.
TEST_F(AutomationTest, CommandsAreChosenOnceInTheirOrder) {
    const struct {
        const char *commands;
        const char *lastPanel;
    } cases[] = {{"32783, 32778", "Status Panel"},
                 {"32778,32783", "Config Panel"},
                 {"32778,junk,,0,32777", "Main Panel"}};
    for (const auto &each : cases) {
        StartNonLiveApp();
        // The list outlives each start of the program; entries left from the case before would
        // spoil the counts.
        chosen.clear();
        for (const int id : {ids::ID_MAIN_PANEL, ids::ID_CONFIG_PANEL, ids::ID_STATUS_PANEL})
            Record(id);
        const QString commands = QString::fromLatin1(each.commands);
        sfp::CAutomation::ChooseAfterFirstPaint(&Frame(), commands);
        const QList<int> expected = sfp::CAutomation::ParseCommands(commands);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return chosen.size() == static_cast<std::size_t>(expected.size()); },
            kPatienceMs));
        // Later paints of the panels shown by the commands choose nothing more.
        Frame().RedrawShownPanel();
        // Gives the repaint time to be delivered; a command chosen a second time would then make
        // the size check below fail.
        QTest::qWait(50);
        ASSERT_EQ(chosen.size(), static_cast<std::size_t>(expected.size())) << each.commands;
        for (std::size_t i = 0; i < chosen.size(); ++i)
            EXPECT_EQ(chosen[i].command, expected[static_cast<qsizetype>(i)]) << each.commands;
        ASSERT_NE(app->m_pShownPanel, nullptr);
        EXPECT_EQ(app->m_pShownPanel->m_name, QString::fromLatin1(each.lastPanel)) << each.commands;
    }
}

// Blanks around an id are ignored, and items that are not a number or are 0 are dropped. Repeats
// are kept: 32772 given twice is read as two commands.
TEST_F(AutomationTest, CommandTextsAreReadAsIds) {
    const struct {
        const char *text;
        QList<int> ids;
    } cases[] = {{"", {}},
                 {"32779", {32779}},
                 {" 32777 , 32778 ", {32777, 32778}},
                 {"x,0,,32779,-", {32779}},
                 {"32772,32772", {32772, 32772}}};
    for (const auto &each : cases)
        EXPECT_EQ(sfp::CAutomation::ParseCommands(QString::fromLatin1(each.text)), each.ids)
            << each.text;
}

TEST_F(AutomationTest, APanelClosedBeforeItsFirstPaintStillLetsTheCommandsRun) {
    StartNonLiveApp();
    Record(ids::ID_STATUS_PANEL);
    sfp::CAutomation::ChooseAfterFirstPaint(&Frame(), QStringLiteral("32778"));
    // Hidden before the event loop has run, so the panel that was to be painted first never is.
    // The command must still run and bring up the Status Panel.
    app->m_pShownPanel->Hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.size() == 1; }, kPatienceMs));
    EXPECT_EQ(app->m_pShownPanel->m_name, QStringLiteral("Status Panel"));
}

TEST_F(AutomationTest, NoCommandsOrNoFrameDoNothing) {
    // No program has been started yet, so this call has only the null frame to go by and must
    // simply return.
    sfp::CAutomation::ChooseAfterFirstPaint(nullptr, QStringLiteral("32779"));
    StartNonLiveApp();
    Record(ids::ID_APP_EXIT);
    // Neither item is an id, so there is no command to choose.
    sfp::CAutomation::ChooseAfterFirstPaint(&Frame(), QStringLiteral(" , junk"));
    QTest::qWait(50);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(Frame().isVisible());
}

} // namespace

} // namespace sfp

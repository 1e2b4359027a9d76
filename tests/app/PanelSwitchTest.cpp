/*
 * Starts the application through the fixture, drives the frame's panel switch, then reads the
 * panel list and the shown-panel pointer to see what the switch did. The tests expect a switch to
 * build the chosen panel's dialog anew and to leave the hidden panels without one. A dialog
 * pointer taken before a switch therefore must not be used after it.
 */
#include "app/MainFrame.h"
#include "app/Panel.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/support/AppFixture.h"

#include <QPointer>

namespace sfp {

namespace {

class PanelSwitchTest : public AppFixture {};

TEST_F(PanelSwitchTest, FindPanelByExactName) {
    StartNonLiveApp();
    ASSERT_EQ(app->m_panels.size(), 3u);
    EXPECT_EQ(app->FindPanel(QStringLiteral("Main Panel")), app->m_panels[0].get());
    EXPECT_EQ(app->FindPanel(QStringLiteral("Config Panel")), app->m_panels[1].get());
    EXPECT_EQ(app->FindPanel(QStringLiteral("Status Panel")), app->m_panels[2].get());
    EXPECT_EQ(app->FindPanel(QStringLiteral("main panel")), nullptr);
}

TEST_F(PanelSwitchTest, EverySwitchFitsTheFrameAndKeepsItsCorner) {
    StartNonLiveApp();
    const QPoint corner = Frame().pos();
    // The main panel stands twice at the end, so the last round switches to the panel already
    // shown and must give the same size and corner.
    for (const int id :
         {ids::IDS_CONFIG_PANEL, ids::IDS_STATUS_PANEL, ids::IDS_MAIN_PANEL, ids::IDS_MAIN_PANEL}) {
        Frame().SwitchToPanel(LoadString(id));
        CPanel *shown = app->m_pShownPanel;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->m_name, LoadString(id));
        ASSERT_NE(shown->m_pDlg, nullptr);
        EXPECT_EQ(Frame().ClientSize(), shown->m_pDlg->size());
        EXPECT_EQ(shown->m_pDlg->size(), QSize(413, 330));
        EXPECT_EQ(shown->m_pDlg->pos(), QPoint(0, 0));
        EXPECT_EQ(Frame().pos(), corner);
    }
}

TEST_F(PanelSwitchTest, ChoosingTheShownPanelRecreatesItsDialog) {
    StartNonLiveApp();
    CPanel *main = app->FindPanel(LoadString(ids::IDS_MAIN_PANEL));
    // QPointer turns null when the widget is destroyed; a raw pointer could not tell, since the
    // new dialog may get the old address.
    QPointer<QWidget> before = main->m_pDlg.data();
    ASSERT_FALSE(before.isNull());
    Frame().SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(main->m_pDlg, nullptr);
}

TEST_F(PanelSwitchTest, HiddenPanelsForgetTheirDialogs) {
    StartNonLiveApp();
    Frame().SwitchToPanel(LoadString(ids::IDS_CONFIG_PANEL));
    EXPECT_EQ(app->FindPanel(LoadString(ids::IDS_MAIN_PANEL))->m_pDlg, nullptr);
    EXPECT_EQ(app->FindPanel(LoadString(ids::IDS_STATUS_PANEL))->m_pDlg, nullptr);
    Frame().OnCommand(ids::ID_READ_RELAY_STATES); // ticks and commands with no dialog shown
}

} // namespace

} // namespace sfp

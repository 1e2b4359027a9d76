/*
 * Builds the main window and turns menu commands and timer ticks into instrument calls and panel
 * updates. After construction, SetupFrame connects the instrument and makes the panels, which the
 * commands rely on. The panels, the shown-panel pointer and the polling flag live in the
 * application object, so commands and ticks work on the same state. Closing stops the timer at
 * once, but the frame's deletion waits while a modal box is open.
 */
#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/Modal.h"
#include "app/Panel.h"
#include "app/SfpApp.h"
#include "instr/CallInstrument.h"
#include "instr/InstrObj.h"
#include "res/DialogBuilder.h"
#include "res/MenuTemplate.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "visa/visa.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <string>

namespace sfp {

namespace {

constexpr int kClientEdgeWidth = 2;          // the sunken edge around the client area
constexpr DuRect kAboutOffset{34, 22, 0, 0}; // About box, from the client area's corner

// Looks the panel up afresh by its name; callers check for null.
CPanel *MainPanel(const CSfpApp &app) {
    return app.FindPanel(LoadString(ids::IDS_MAIN_PANEL));
}

} // namespace

CMainFrame::CMainFrame(CSfpApp &app) : m_app(app) {
    // The frame deletes itself on close, so it must be created with new; EndAfterOpenBoxes
    // switches this off when a box is still open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(LoadString(ids::IDS_WINDOW_TITLE));
    BuildMenu();

    m_clientEdge = new QFrame(this);
    m_clientEdge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_clientEdge->setLineWidth(kClientEdgeWidth);
    auto *layout = new QVBoxLayout(m_clientEdge);
    layout->setContentsMargins(0, 0, 0, 0);
    m_client = new QWidget(m_clientEdge);
    layout->addWidget(m_client);
    setCentralWidget(m_clientEdge);

    setFixedSize(kInitialWidth, kInitialHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        // Centred by the initial size: on a 1920 x 1080 screen the frame goes to (759, 338).
        move((desktop.width() - kInitialWidth) / 2, (desktop.height() - kInitialHeight) / 2);
    }
}

// The order matters: no tick may reach the panels during teardown, and the client area goes while
// the application object still holds its panels. Left to the base class, it would be deleted only
// after ShutDown.
CMainFrame::~CMainFrame() {
    m_timer.stop();
    delete m_clientEdge; // the shown panel's dialog goes with the client area
    m_clientEdge = nullptr;
    m_client = nullptr;
    m_app.ShutDown();
}

void CMainFrame::BuildMenu() {
    for (const MenuPopupTemplate &popup : MainFrameMenu()) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(popup.text));
        for (const MenuItemTemplate &item : popup.items) {
            // Command id 0 marks a separator in the menu template.
            if (item.commandId == 0) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QString::fromLatin1(item.text));
            // The id kept here is how SetContinuousUpdate and CAutomation find an action again.
            action->setData(item.commandId);
            action->setCheckable(item.checkable);
            const int id = item.commandId;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
    }
}

// The result tells whether the id is known, not whether the command succeeded.
bool CMainFrame::OnCommand(int commandId) {
    switch (commandId) {
    case ids::ID_RESET:
        OnReset();
        return true;
    case ids::ID_SELF_TEST:
        OnSelfTest();
        return true;
    case ids::ID_READ_RELAY_STATES:
        ReadRelayStates();
        return true;
    case ids::ID_TOGGLE_POLLING:
        OnTogglePolling();
        return true;
    case ids::ID_APP_EXIT:
        OnExit();
        return true;
    case ids::ID_MAIN_PANEL:
        SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
        return true;
    case ids::ID_CONFIG_PANEL:
        SwitchToPanel(LoadString(ids::IDS_CONFIG_PANEL));
        return true;
    case ids::ID_STATUS_PANEL:
        SwitchToPanel(LoadString(ids::IDS_STATUS_PANEL));
        return true;
    case ids::ID_HELP_CONTENTS:
        OnHelpContents();
        return true;
    case ids::ID_APP_ABOUT:
        OnAbout();
        return true;
    default:
        return false;
    }
}

// The instrument must be connected before its interface type is asked for, and the panels made
// before the first relay states are set on them. The window is shown last, with its main panel
// already in place.
void CMainFrame::SetupFrame() {
    CSfpApp &app = m_app;
    app.Operator().BeginBusy();
    app.ConnectInstrument();
    app.MakePanels(*this);
    StartRefreshTimer();
    // Over VXI the start-up opens the relays on the card; over other interfaces it only queries
    // them.
    if (app.m_pInstr->GetInterfaceType() == VI_INTF_VXI)
        OnReset();
    else
        ReadRelayStates();
    SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
    app.Operator().EndBusy();
    show();
}

void CMainFrame::ReadRelayStates() {
    CPanel *panel = MainPanel(m_app);
    CInstrObj &instrument = *m_app.m_pInstr;
    RelayStates states;
    states.fill(-1);
    // On failure the panel is left alone and keeps the states it showed before.
    if (!CallInstrument(m_app.Operator(), instrument, [&] {
            instrument.QueryFunction();
            std::string closed;
            instrument.QueryClosedList(closed);
            states = ClosedListToStates(closed);
        }))
        return;
    if (panel != nullptr) {
        panel->SetRelayStates(states);
        panel->UpdateFunctionName();
    }
    RedrawShownPanel();
}

void CMainFrame::OnReset() {
    CPanel *panel = MainPanel(m_app);
    CInstrObj &instrument = *m_app.m_pInstr;
    CallInstrument(m_app.Operator(), instrument, [&] {
        // The card number is asked for inside the call, so a failure there is handled like one in
        // the command itself. For card 2 the list is "2(0000:0994)".
        const short card = instrument.GetCardNumber();
        instrument.RouteOpenList(std::to_string(card) + "(0000:0994)");
    });
    ShowEveryRelayOpen();
    if (panel != nullptr)
        panel->UpdateFunctionName();
    RedrawShownPanel();
}

// Null also when the shown panel no longer has a dialog.
QWidget *CMainFrame::ShownDialog() const {
    const CPanel *panel = m_app.m_pShownPanel;
    return panel != nullptr ? panel->m_pDlg.data() : nullptr;
}

void CMainFrame::ShowEveryRelayOpen() {
    // A value-initialised RelayStates stands for all relays open.
    if (CPanel *panel = MainPanel(m_app))
        panel->SetRelayStates(RelayStates{});
}

void CMainFrame::OnSelfTest() {
    CInstrObj &instrument = *m_app.m_pInstr;
    std::string text;
    if (!CallInstrument(m_app.Operator(), instrument, [&] { instrument.SelfTest(text); }))
        return;
    // The box opens after CallInstrument has returned, so its event loop does not run inside the
    // instrument call.
    modal::ShowMessage(QString::fromStdString(text));
}

void CMainFrame::OnTogglePolling() {
    SetContinuousUpdate(!m_app.m_bPolling);
}

// The timer itself keeps running; only the flag and the check mark change.
void CMainFrame::SetContinuousUpdate(bool on) {
    m_app.m_bPolling = on;
    for (QAction *action : menuBar()->findChildren<QAction *>())
        if (action->data().toInt() == ids::ID_TOGGLE_POLLING) {
            action->setCheckable(true);
            // setChecked emits toggled, not triggered, so this does not call OnCommand again. It
            // also brings the mark in line with the flag after a click, when Qt has already
            // flipped it.
            action->setChecked(on);
        }
}

void CMainFrame::OnHelpContents() {
    CHelpWindow::ShowContents(this);
}

void CMainFrame::OnAbout() {
    CAboutDlg about(this);
    const QSize base = dialog_builder::BaseUnits(about.font());
    // The offset is in dialog units, so it is scaled by the box's own font before it is mapped to
    // the screen.
    const QRect offset = dialog_builder::ToPixels(kAboutOffset, base);
    about.move(m_client->mapToGlobal(offset.topLeft()));
    modal::Run(about);
}

void CMainFrame::OnExit() {
    close();
}

void CMainFrame::closeEvent(QCloseEvent *event) {
    // Set first: from here on modal::Run refuses new boxes and CAppOperator::ResumeRefresh leaves
    // the timer stopped.
    m_bClosing = true;
    StopRefreshTimer();
    if (modal::OpenCount() > 0)
        EndAfterOpenBoxes();
    QMainWindow::closeEvent(event);
}

// Closed from inside the event loop of one of its own boxes, whose caller goes
// on once the box has returned: the boxes end first, and the frame (with the
// panels and the instrument) goes only once no box is open.
void CMainFrame::EndAfterOpenBoxes() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    modal::CloseAll();
    // CloseAll only asks the boxes to end; their exec() calls return later, so the deletion has to
    // wait for the count to reach 0.
    modal::WhenNoBoxOpen(this, [this] { deleteLater(); });
}

void CMainFrame::SwitchToPanel(const QString &name) {
    CSfpApp &app = m_app;
    CPanel *panel = app.FindPanel(name);
    if (panel == nullptr)
        return;
    // Switching to the panel already shown hides it and shows it again.
    if (app.m_pShownPanel != nullptr)
        app.m_pShownPanel->Hide();
    panel->Show();
    if (panel->m_pDlg != nullptr)
        app.m_pShownPanel = panel;
}

void CMainFrame::RedrawShownPanel() {
    CPanel *shown = m_app.m_pShownPanel;
    // repaint() draws at once instead of waiting for the event loop, so the new states are visible
    // when the command returns.
    if (shown != nullptr && shown->m_pDlg != nullptr)
        shown->m_pDlg->repaint();
}

void CMainFrame::StartRefreshTimer() {
    m_timerInterval = kRefreshPeriodMs;
    // Starting a running timer begins its period anew. The interval field keeps its value after a
    // stop and is 0 before the first start.
    m_timer.start(kRefreshPeriodMs, this);
}

void CMainFrame::StopRefreshTimer() {
    m_timer.stop();
}

void CMainFrame::timerEvent(QTimerEvent *event) {
    // Only the refresh timer reaches the handler; Qt's own timers of the window pass on.
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        QMainWindow::timerEvent(event);
}

void CMainFrame::OnTimer() {
    // A tick that arrives while a panel is still handling the last one, as from a nested event
    // loop, is dropped and not queued.
    if (m_bInTick)
        return;
    m_bInTick = true;
    for (const auto &panel : m_app.m_panels)
        panel->OnTick();
    m_bInTick = false;
}

QWidget *CMainFrame::ClientArea() const {
    return m_client;
}

QSize CMainFrame::ClientSize() const {
    // Layouts are applied lazily, so a size read after a resize could be stale. The outer one goes
    // first because it gives the edge the size that the inner one divides.
    if (QLayout *frameLayout = layout())
        frameLayout->activate();
    if (QLayout *edgeLayout = m_clientEdge->layout())
        edgeLayout->activate();
    return m_client->size();
}

void CMainFrame::FitClientTo(const QSize &size) {
    // The border is whatever the frame adds around the client area: with a 402 x 404 frame and a
    // 398 x 378 client it is 4 x 26, so a 500 x 300 panel needs 504 x 326.
    const QSize border = this->size() - ClientSize();
    setFixedSize(size + border);
    ClientSize(); // lay the client area out at its new size at once
}

} // namespace sfp

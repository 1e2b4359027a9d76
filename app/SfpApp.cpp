/*
 * Holds the program-wide state and carries it through one run. StartUp sets the look and creates
 * the frame; ConnectInstrument hands the instrument pointer and the inherited connection fields to
 * the connector; MakePanels then builds the panels over a context that refers to both. MakePanels
 * dereferences m_pInstr, so an instrument must exist by then. ShutDown takes this apart from the
 * panels down to the connection.
 */
#include "app/SfpApp.h"

#include "app/MainFrame.h"
#include "app/Panel.h"
#include "controls/PanelColor.h"
#include "instr/InstrConnector.h"
#include "instr/InstrObj.h"
#include "res/BitmapResource.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "visa/SharedLibrary.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <utility>

namespace sfp {

namespace {

CSfpApp *g_app = nullptr;
constexpr int kLiveGreen = 255;

constexpr const char *kStyleName = "Fusion";

// The panels' look is the program's own: one style, whatever the desktop or a
// -style option asks for.
void UseTheProgramsStyle() {
    QApplication::setStyle(QString::fromLatin1(kStyleName));
}

// The style's light colours for every role of every group, each marked as set so
// that none is taken from the desktop's (perhaps dark) palette.
QPalette CompleteLightPalette() {
    QPalette palette = QApplication::style()->standardPalette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole) {
                const auto colorRole = static_cast<QPalette::ColorRole>(role);
                palette.setBrush(group, colorRole, palette.brush(group, colorRole));
            }
    return palette;
}

// The program-wide dialog colours, and classic button colours for the drawn controls.
void SetDialogColors() {
    QPalette palette = CompleteLightPalette();
    const QColor background(192, 192, 192);
    const QColor text(0, 0, 0);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Button, background);
        palette.setColor(group, QPalette::Light, QColor(255, 255, 255));
        palette.setColor(group, QPalette::Dark, QColor(128, 128, 128));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    // Disabled is left out, so that greyed text keeps the style's own colour instead of turning
    // black.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    QApplication::setPalette(palette);
}

} // namespace

CSfpApp::CSfpApp(QString commandLine, PanelFactory panelFactory)
    : m_commandLine(std::move(commandLine)), m_options(m_commandLine),
      m_panelFactory(std::move(panelFactory)) {
    g_app = this;
}

CSfpApp::~CSfpApp() {
    delete m_pMainWnd.data(); // a frame still open ends through ShutDown
    ShutDown();
    // Cleared only if it still points here, as a later object may have replaced it.
    if (g_app == this)
        g_app = nullptr;
}

CSfpApp *CSfpApp::Current() {
    return g_app;
}

CSfpApp &SfpApp() {
    // Valid only while an application object exists; Current() gives null instead.
    return *g_app;
}

CMainFrame *CSfpApp::MainFrame() const {
    return m_pMainWnd.data();
}

bool CSfpApp::StartUp() {
    // The style comes first because SetDialogColors derives its palette from the style in use.
    UseTheProgramsStyle();
    SetDialogColors();
    dialog_builder::RegisterFontSubstitutions();
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(LoadBitmapResource(ids::IDR_MAINFRAME_ICON))));
    auto *frame = new CMainFrame(*this);
    // Recorded before SetupFrame, so MainFrame() already answers while the frame sets itself up.
    m_pMainWnd = frame;
    frame->SetupFrame();
    return true;
}

void CSfpApp::ShutDown() {
    // Panels go first, in menu order: they refer to the context, which itself refers to the
    // instrument. A repeated call finds these members already empty.
    for (auto &panel : m_panels)
        panel.reset();
    m_panels.clear();
    m_pShownPanel = nullptr;
    m_panelContext.reset();
    m_pInstr.reset();
    CInstrConnector::Disconnect(*this);
}

void CSfpApp::ConnectInstrument() {
    CConnectOptions options;
    if (HasOption('a'))
        options.resource = OptionArgument('a').toStdString();
    options.offerEveryResource = HasOption('n');
    options.resetOnOpen = HasOption('r');
    // Noted before Connect, which is handed m_pInstr. An instrument set beforehand keeps the lamp
    // colour already in m_statusColor; otherwise the colour follows m_live.
    const bool instrumentGiven = m_pInstr != nullptr;
    CInstrConnector(*this, m_pInstr, m_operator, std::move(options)).Connect();
    if (!instrumentGiven)
        m_statusColor = LampColor(m_live);
}

void CSfpApp::MakePanels(CMainFrame &frame) {
    // Instrument, connection and polling flag are held by reference, so panels see later changes
    // to them; the lamp colour is a copy taken now, so it must be settled before this call.
    m_panelContext.reset(
        new CPanelContext{*m_pInstr, *this, m_bPolling, m_statusColor, m_operator, frame});
    if (m_panelFactory)
        m_panels = m_panelFactory(*m_panelContext);
}

QColor CSfpApp::LampColor(bool live) {
    return live ? QColor(0, kLiveGreen, 0) : GetPanelColor(PC_DARKGRAY);
}

// The first panel whose name matches exactly, case included; null if none does.
CPanel *CSfpApp::FindPanel(const QString &name) const {
    for (const auto &panel : m_panels)
        if (panel->m_name == name)
            return panel.get();
    return nullptr;
}

int CSfpApp::SlotNumber() const {
    return m_pInstr && m_pInstr->m_live ? m_slot : -1;
}

short CSfpApp::CardNumber() const {
    // Without a live session the fallback is 1, whereas the slot gives -1 and the interface type
    // 0.
    return m_pInstr && m_pInstr->m_live ? m_cardNumber : 1;
}

short CSfpApp::InterfaceType() const {
    return m_pInstr && m_pInstr->m_live ? m_interfaceType : 0;
}

bool CSfpApp::HasOption(char letter) const {
    return m_options.HasOption(letter);
}

QString CSfpApp::OptionArgument(char letter) const {
    return m_options.OptionArgument(letter);
}

} // namespace sfp

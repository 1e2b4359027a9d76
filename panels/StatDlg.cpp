#include "panels/StatDlg.h"

#include "controls/ColorButton.h"
#include "controls/ColorStatic.h"
#include "controls/PanelColor.h"
#include "instr/CallInstrument.h"
#include "instr/InstrObj.h"
#include "instr/Operator.h"
#include "panels/StatObj.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "visa/visa.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>
#include <string>

namespace sfp {

namespace {

// Sizes of the text buffers the instrument's answers are written into,
// terminating zero included.
constexpr std::size_t kRevisionBufferSize = 256;
constexpr std::size_t kErrorMessageBufferSize = 260;

constexpr int kFrameEdgeWidth = 4; // pixels of a box's margin and edge frame

// An instrument's text as the panel shows it: up to its first zero and no
// longer than the buffer it was given.
QString InstrText(const std::string &text, std::size_t bufferSize) {
    const std::size_t length = std::min({text.find('\0'), text.size(), bufferSize - 1});
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(length));
}

CColorStatic *NewBox(PanelColorIndex fill) {
    return new CColorStatic(GetPanelColor(fill), GetPanelColor(PC_BLACK),
                            GetPanelColor(PC_BTNSHADOW), GetPanelColor(PC_BTNHIGHLIGHT));
}

} // namespace

CStatDlg::CStatDlg(QWidget *parent, CStatObj &panel)
    : CPanelDlg(parent, ids::IDD_STATUS), m_panel(panel) {
    // The base has fitted the frame and built the template.
    CreateControls();
    FitStatusByteLabel();
    WidenRevisionLines();
    ConnectButtons();
    RefreshRevisions();
}

CStatDlg::~CStatDlg() {
    delete m_pTitle;
    delete m_pErrorFrame;
    delete m_pStatusFrame;
    delete m_pErrorNumber;
    delete m_pErrorMessage;
    delete m_pStatusByte;
}

void CStatDlg::CreateControls() {
    m_pTitle = NewBox(PC_TEAL);
    m_pTitle->Attach(this, ids::IDC_STATUS_TITLE);
    m_pTitle->SetFontWindow(this);

    m_pErrorFrame = NewBox(PC_LIGHTGRAY);
    m_pErrorFrame->SwapEdgeColors(); // raised
    m_pErrorFrame->Attach(this, ids::IDC_ERROR_FRAME);
    m_pErrorFrame->SetFontWindow(this);

    m_pStatusFrame = NewBox(PC_LIGHTGRAY);
    m_pStatusFrame->SwapEdgeColors(); // raised
    m_pStatusFrame->Attach(this, ids::IDC_STATUS_FRAME);
    m_pStatusFrame->SetFontWindow(this);

    m_pErrorNumber = NewBox(PC_WHITE);
    m_pErrorNumber->Attach(this, ids::IDC_ERROR_NUMBER);
    m_pErrorNumber->SetFontWindow(this);

    m_pErrorMessage = NewBox(PC_WHITE);
    m_pErrorMessage->Attach(this, ids::IDC_ERROR_MESSAGE);
    m_pErrorMessage->SetFontWindow(this);

    m_pStatusByte = new CColorButton(GetPanelColor(PC_WHITE), GetPanelColor(PC_BLACK),
                                     GetPanelColor(PC_BTNSHADOW), GetPanelColor(PC_BTNHIGHLIGHT));
    m_pStatusByte->Attach(this, ids::IDC_STATUS_BYTE);

    m_pTitle->ShowText(LoadString(ids::IDS_STATUS_PANEL));
    m_pStatusByte->ShowText(LoadString(ids::IDS_STATUS_BYTE_UNREAD));
}

// "Status Byte" is wider than the 24 units its template box gives it: every
// plain label whose text does not fit is widened to its text, its left edge
// kept, so that nothing of it is cut off.
void CStatDlg::FitStatusByteLabel() {
    const QString labelName = dialog_builder::ControlName(ids::IDC_STATIC);
    for (QLabel *label : findChildren<QLabel *>(labelName, Qt::FindDirectChildrenOnly)) {
        const int textWidth = label->sizeHint().width();
        if (textWidth > label->width())
            label->resize(textWidth, label->height());
    }
}

// The warning is a little wider than the 179 units of its line in the
// template font: the revision lines reach to the status frame's inner edge,
// so that a whole warning or revision text shows.
void CStatDlg::WidenRevisionLines() {
    const QWidget *frame = Control(ids::IDC_STATUS_FRAME);
    if (frame == nullptr)
        return;
    const int innerRight = frame->geometry().right() - kFrameEdgeWidth;
    for (const int id : {ids::IDC_FIRMWARE_REV, ids::IDC_DRIVER_WARNING, ids::IDC_DRIVER_REV})
        if (QWidget *line = Control(id); line != nullptr && innerRight > line->geometry().right())
            line->resize(innerRight - line->x() + 1, line->height());
}

void CStatDlg::ConnectButtons() {
    if (auto *readErrors = qobject_cast<QAbstractButton *>(Control(ids::IDC_READ_ERROR_QUEUE)))
        connect(readErrors, &QAbstractButton::clicked, this, &CStatDlg::OnReadErrorQueue);
    if (auto *opc = qobject_cast<QAbstractButton *>(Control(ids::IDC_OPC)))
        connect(opc, &QAbstractButton::clicked, this, &CStatDlg::OnOpcQuery);
    connect(m_pStatusByte, &QAbstractButton::clicked, this, &CStatDlg::OnStatusByte);
}

void CStatDlg::OnReadErrorQueue() {
    int code = 0;
    std::string message;
    // Reports its own time-outs; guarded all the same, so that an instrument
    // that does throw cannot end the program.
    if (!CallInstrument(m_panel.Context().op, Instrument(),
                        [&] { Instrument().ErrorQuery(code, message); }))
        return;
    m_pErrorMessage->ShowText(InstrText(message, kErrorMessageBufferSize));
    m_pErrorNumber->ShowText(QString::number(code));
}

void CStatDlg::OnOpcQuery() {
    CallInstrument(m_panel.Context().op, Instrument(), [&] { Instrument().QueryOpc(); });
}

void CStatDlg::OnStatusByte() {
    short statusByte = 0;
    if (!CallInstrument(m_panel.Context().op, Instrument(),
                        [&] { statusByte = Instrument().ReadStatusByte(); }))
        return; // the button keeps its text
    m_pStatusByte->ShowText(QString::number(statusByte));
}

bool CStatDlg::RefreshRevisions() {
    std::string driverRevision;
    std::string firmwareRevision;
    if (!CallInstrument(m_panel.Context().op, Instrument(),
                        [&] { Instrument().RevisionQuery(driverRevision, firmwareRevision); })) {
        SetLine(ids::IDC_FIRMWARE_REV, LoadString(ids::IDS_REVISION_UNKNOWN));
        SetLine(ids::IDC_DRIVER_WARNING, QString());
        SetLine(ids::IDC_DRIVER_REV, LoadString(ids::IDS_REVISION_UNKNOWN));
        return false;
    }
    const QString firmware = InstrText(firmwareRevision, kRevisionBufferSize);
    SetLine(ids::IDC_FIRMWARE_REV, firmware);
    const bool downloadedDriverUnused =
        firmware.startsWith(QLatin1Char('G')) && m_panel.Context().InterfaceType() != VI_INTF_VXI;
    SetLine(ids::IDC_DRIVER_WARNING,
            downloadedDriverUnused ? LoadString(ids::IDS_DRIVER_NOT_USED) : QString());
    SetLine(ids::IDC_DRIVER_REV, InstrText(driverRevision, kRevisionBufferSize));
    return true;
}

CInstrObj &CStatDlg::Instrument() const {
    return m_panel.Context().instrument;
}

void CStatDlg::SetLine(int id, const QString &text) {
    if (auto *line = qobject_cast<QLabel *>(Control(id)))
        line->setText(text);
}

} // namespace sfp

#include "panels/ConfigDlg.h"

#include "app/MainFrame.h"
#include "controls/ColorStatic.h"
#include "controls/PanelColor.h"
#include "instr/CallInstrument.h"
#include "instr/InstrObj.h"
#include "instr/Operator.h"
#include "panels/ConfigObj.h"
#include "panels/UnitField.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <limits>

namespace sfp {

namespace {

const char *const kTimeOutUnit = "S";
constexpr double kInitialTimeOut = 1.0; // seconds, shown whatever the instrument holds

// The arrows' position follows the time-out in whole seconds; the range reaches
// one beyond every time-out the instrument can report (an unsigned count of
// milliseconds), so that neither arrow is ever drawn as disabled.
constexpr int kMaxArrowsPosition =
    static_cast<int>(std::numeric_limits<unsigned>::max() / CConfigDlg::kMillisecondsPerSecond);
constexpr int kArrowsMinimum = -1;
constexpr int kArrowsMaximum = kMaxArrowsPosition + 1;

// Values outside 1..15 are clamped, a text that is not a number gives 1.
double ClampTimeOut(double seconds) {
    if (!(seconds >= CConfigDlg::kMinTimeOut)) // also NaN
        return CConfigDlg::kMinTimeOut;
    if (seconds > CConfigDlg::kMaxTimeOut)
        return CConfigDlg::kMaxTimeOut;
    return seconds;
}

bool IsEnterKey(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Window activation and popups (a menu, the edit's own context menu) take the
// keyboard away for a moment and give it back: that is not the operator
// moving the focus to or from the edit.
bool IsOperatorFocusChange(const QEvent *event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Setting a wiring function opens every relay of the card, even when the card
// had that function already: the main panel shows them open from now on.
// Lets watched handle event itself before the filter acts on it.
void DeliverFirst(QObject *watched, QEvent *event) {
    watched->event(event);
}

} // namespace

CConfigDlg::CConfigDlg(QWidget *parent, CConfigObj &panel)
    : CPanelDlg(parent, ids::IDD_CONFIG), m_panel(panel) {
    // The base has fitted the frame and filled the combo box from the template.
    CreateBoxes();
    if (QComboBox *combo = Combo())
        combo->setCurrentIndex(Instrument().m_function);
    m_pTimeOut = std::make_unique<CUnitField>(this, ids::IDC_TIMEOUT_EDIT,
                                              QString::fromLatin1(kTimeOutUnit));
    m_pTimeOut->SetShowUnit(true);
    m_pTimeOut->ShowValuePlain(kInitialTimeOut);
    ConnectControls();
    if (QComboBox *combo = Combo()) // the first tab stop
        combo->setFocus();
}

CConfigDlg::~CConfigDlg() {
    // No filtering while the controls go: the time-out field goes first.
    for (QObject *watched : m_watched)
        if (watched != nullptr)
            watched->removeEventFilter(this);
    delete m_pTitle;
    m_pTimeOut.reset();
    delete m_pFrame;
}

void CConfigDlg::CreateBoxes() {
    m_pTitle = new CColorStatic(GetPanelColor(PC_TEAL), GetPanelColor(PC_BLACK),
                                GetPanelColor(PC_BTNSHADOW), GetPanelColor(PC_BTNHIGHLIGHT));
    m_pTitle->Attach(this, ids::IDC_CONFIG_TITLE);
    m_pTitle->SetFontWindow(this);
    m_pTitle->ShowText(LoadString(ids::IDS_CONFIG_PANEL));

    m_pFrame = new CColorStatic(GetPanelColor(PC_LIGHTGRAY), GetPanelColor(PC_BLACK),
                                GetPanelColor(PC_BTNSHADOW), GetPanelColor(PC_BTNHIGHLIGHT));
    m_pFrame->Attach(this, ids::IDC_CONFIG_FRAME);
    m_pFrame->SetFontWindow(this);
    m_pFrame->SwapEdgeColors();
}

void CConfigDlg::ConnectControls() {
    m_pCombo = Combo();
    m_pEdit = TimeOutEdit();
    m_pArrows = Arrows();
    if (QComboBox *combo = m_pCombo) {
        connect(combo, &QComboBox::activated, this, &CConfigDlg::OnFunctionSelected);
        Watch(combo);
        if (combo->lineEdit() != nullptr)
            Watch(combo->lineEdit());
    }
    if (QLineEdit *edit = m_pEdit) {
        connect(edit, &QLineEdit::returnPressed, this, &CConfigDlg::ApplyTimeOut);
        Watch(edit);
    }
    if (QScrollBar *arrows = m_pArrows) {
        arrows->setRange(kArrowsMinimum, kArrowsMaximum);
        arrows->setSingleStep(1);
        connect(arrows, &QAbstractSlider::actionTriggered, this, [this](int action) {
            OnArrows(static_cast<QAbstractSlider::SliderAction>(action), false);
        });
        Watch(arrows);
    }
}

void CConfigDlg::Watch(QObject *control) {
    control->installEventFilter(this);
    m_watched.emplace_back(control);
}

bool CConfigDlg::eventFilter(QObject *watched, QEvent *event) {
    if (m_pTimeOut == nullptr)
        return CPanelDlg::eventFilter(watched, event);
    if (watched == m_pEdit)
        return FilterTimeOutEdit(event);
    if (watched == m_pArrows)
        return FilterArrows(watched, event);
    // Enter in the combo box is the dialog's OK, which does nothing there.
    if (IsEnterKey(event))
        return true;
    // A function is chosen by a click or the keyboard; a wheel turned over the
    // combo box on its way elsewhere must not reprogram the card.
    if (event->type() == QEvent::Wheel)
        return true;
    return CPanelDlg::eventFilter(watched, event);
}

bool CConfigDlg::FilterTimeOutEdit(QEvent *event) {
    if (event->type() == QEvent::FocusOut && IsOperatorFocusChange(event)) {
        DeliverFirst(m_pEdit, event);
        ShowInstrumentTimeOut(); // a typed value that was not applied is replaced
        return true;
    }
    if (event->type() == QEvent::FocusIn && IsOperatorFocusChange(event) &&
        QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
        DeliverFirst(m_pEdit, event);
        const CBusy busy(m_panel.Context().op);
        ShowInstrumentTimeOut();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool CConfigDlg::FilterArrows(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_bArrowPressed = true;
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton || !m_bArrowPressed)
            return false;
        // The scroll bar ends its click first (its repeat stops), then the
        // scroll ends: a report box must not find an arrow still repeating.
        DeliverFirst(watched, event);
        m_bArrowPressed = false;
        OnArrows(QAbstractSlider::SliderNoAction, true);
        return true;
    default:
        return false;
    }
}

void CConfigDlg::OnFunctionSelected(int index) {
    // Busy until any report of a failure has been acknowledged.
    const CBusy busy(m_panel.Context().op);
    if (CallInstrument(m_panel.Context().op, Instrument(), [&] { Instrument().SetFunction(index); }))
        m_panel.Context().frame.ShowEveryRelayOpen(); // setting the function opens them
}

void CConfigDlg::ApplyTimeOut() {
    const double seconds = ClampTimeOut(m_pTimeOut->ReadValue());
    const CBusy busy(m_panel.Context().op);
    CallInstrument(m_panel.Context().op, Instrument(), [&] {
        const int wholeSeconds = static_cast<int>(seconds);
        Instrument().SetTimeOut(wholeSeconds * kMillisecondsPerSecond);
        m_pTimeOut->ShowValue(seconds); // 2.5 shows as 2.5 S, the instrument gets 2 s
        SetArrowsPosition(wholeSeconds);
    });
}

void CConfigDlg::ShowInstrumentTimeOut() {
    CallInstrument(
        m_panel.Context().op, Instrument(),
        [&] {
            const auto milliseconds = static_cast<unsigned>(Instrument().GetTimeOut());
            m_pTimeOut->ShowValue(static_cast<double>(milliseconds) / kMillisecondsPerSecond);
            SetArrowsPosition(static_cast<int>(milliseconds / kMillisecondsPerSecond));
        },
        ShowBusy::No);
}

void CConfigDlg::OnArrows(QAbstractSlider::SliderAction action, bool endOfScroll) {
    double seconds = CUnitField::LeadingNumber(m_pEdit != nullptr ? m_pEdit->text() : QString());
    if (action == QAbstractSlider::SliderSingleStepSub) { // line up, the top arrow
        seconds += 1.0;
        if (seconds > kMaxTimeOut)
            seconds = kMaxTimeOut;
    } else if (action == QAbstractSlider::SliderSingleStepAdd) { // line down
        seconds -= 1.0;
        if (seconds < kMinTimeOut)
            seconds = kMinTimeOut;
    }
    m_pTimeOut->ShowValue(seconds);
    if (endOfScroll)
        ApplyTimeOut();
}

void CConfigDlg::SetArrowsPosition(int seconds) {
    if (m_pArrows != nullptr)
        m_pArrows->setValue(seconds);
}

CInstrObj &CConfigDlg::Instrument() const {
    return m_panel.Context().instrument;
}

QComboBox *CConfigDlg::Combo() const {
    return qobject_cast<QComboBox *>(Control(ids::IDC_FUNCTION_COMBO));
}

QLineEdit *CConfigDlg::TimeOutEdit() const {
    return qobject_cast<QLineEdit *>(Control(ids::IDC_TIMEOUT_EDIT));
}

QScrollBar *CConfigDlg::Arrows() const {
    return qobject_cast<QScrollBar *>(Control(ids::IDC_TIMEOUT_ARROWS));
}

} // namespace sfp

#include "panels/Pan1Dlg.h"

#include "controls/BitmapStatic.h"
#include "controls/LedButton.h"
#include "controls/PanelColor.h"
#include "instr/CallInstrument.h"
#include "panels/Pan1Obj.h"
#include "panels/SwitchDiagram.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <string>

namespace sfp {

namespace {

constexpr int kLineStep = kChannelsPerColumn; // one column of the diagram
constexpr int kPageStep = kVisibleChannels;   // the whole view
constexpr int kThumbSlack = 3;                // a thumb a little short of a column counts as there
constexpr int kBodyInset = 2;
constexpr int kBodyEdgeWidth = 2;
constexpr int kLampBackground = 192;
constexpr int kFieldTextInset = 3; // a field's text face inside its frame
constexpr int kFieldGap = 4;       // between a widened field and the control beside it

QColor LampBackground() {
    return {kLampBackground, kLampBackground, kLampBackground};
}

// Light gray box with black text and the sunken edge, as every field of the panel.
std::unique_ptr<CColorStatic> NewField() {
    return std::make_unique<CColorStatic>(GetPanelColor(PC_LIGHTGRAY), GetPanelColor(PC_BLACK),
                                          GetPanelColor(PC_BTNSHADOW),
                                          GetPanelColor(PC_BTNHIGHLIGHT));
}

// The largest multiple of 16 that does not exceed thumb + 3.
int ColumnOfThumb(int thumb) {
    return (thumb + kThumbSlack) / kLineStep * kLineStep;
}

int HighestFirstChannel(const CInstrObj &instrument) {
    return std::max(ChannelCount(instrument) - kVisibleChannels, 0);
}

} // namespace

CPan1Dlg::CPan1Dlg(QWidget *parent, CPan1Obj &panel)
    : CPanelDlg(parent, ids::IDD_PAN1),
      m_slotField(GetPanelColor(PC_LIGHTGRAY), GetPanelColor(PC_BLACK), GetPanelColor(PC_BTNSHADOW),
                  GetPanelColor(PC_BTNHIGHLIGHT)),
      m_instrumentField(GetPanelColor(PC_LIGHTGRAY), GetPanelColor(PC_BLACK),
                        GetPanelColor(PC_BTNSHADOW), GetPanelColor(PC_BTNHIGHLIGHT)),
      m_cardBand(GetPanelColor(PC_LIGHTGRAY), GetPanelColor(PC_BLACK), GetPanelColor(PC_BTNSHADOW),
                 GetPanelColor(PC_BTNHIGHLIGHT)),
      m_titleBand(GetPanelColor(PC_TEAL), GetPanelColor(PC_BLACK), GetPanelColor(PC_BTNSHADOW),
                  GetPanelColor(PC_BTNHIGHLIGHT)),
      m_panel(panel) {
    Initialise();
}

CPan1Dlg::~CPan1Dlg() {
    m_pLamp.reset();
    m_pLogo1.reset();
    m_pLogo2.reset();
    m_pDiagram.reset();
    m_pFunctionField.reset();
}

void CPan1Dlg::Initialise() {
    const CPanelContext &context = m_panel.Context();
    TakeOverBody();

    // The four fields and bands; the base has fitted the frame to the dialog already.
    m_slotField.SetFontWindow(this);
    m_instrumentField.SetFontWindow(this);
    m_titleBand.SetFontWindow(this);
    m_slotField.Attach(this, ids::IDC_SLOT);
    m_instrumentField.Attach(this, ids::IDC_INSTRUMENT);
    m_cardBand.Attach(this, ids::IDC_CARD_BAND);
    m_titleBand.Attach(this, ids::IDC_TITLE_BAND);

    // The lamp and the two logos.
    m_pLamp = std::make_unique<CLedButton>(context.lampColor, LampBackground());
    m_pLamp->Attach(this, ids::IDC_ACTIVE_LAMP);
    m_titleBand.SwapEdgeColors();
    m_pLogo1 = std::make_unique<CBitmapStatic>(ids::IDB_LOGO);
    m_pLogo1->Attach(this, ids::IDC_LOGO1);
    m_pLogo2 = std::make_unique<CBitmapStatic>(ids::IDB_PNP_LOGO);
    m_pLogo2->Attach(this, ids::IDC_LOGO2);
    // The title area has room for both logos at natural size, though their
    // placeholders are smaller: show them whole.
    m_pLogo1->FitToBitmap();
    m_pLogo2->FitToBitmap();

    // Where the instrument is.
    ShowSlotNumber();
    ShowAddressText(context.connection.m_addressText);

    // The switch diagram and its scroll bar.
    m_pDiagram = std::make_unique<CSwitchDiagram>(*this, m_panel);
    m_pDiagram->Attach(this, ids::IDC_DIAGRAM);
    LoadDiagram();
    SetUpScrollBar();

    // The wiring function's name.
    m_pFunctionField = NewField();
    m_pFunctionField->Attach(this, ids::IDC_FUNCTION_NAME);
    m_pFunctionField->SetFontWindow(this);
    ShowQueriedFunctionName();
}

// The body placeholder lies above the diagram in the template; the dialog
// paints the body itself, so the placeholder goes.
void CPan1Dlg::TakeOverBody() {
    if (QWidget *body = Control(ids::IDC_BODY)) {
        m_bodyRect = body->geometry();
        delete body;
    }
}

void CPan1Dlg::ShowSlotNumber() {
    const int slot = m_panel.Context().SlotNumber();
    if (slot >= 0) {
        m_slotField.ShowText(QString::number(slot));
        return;
    }
    m_slotField.hide();
    if (QWidget *label = Control(ids::IDC_SLOT_LABEL))
        label->hide();
}

void CPan1Dlg::ShowAddressText(const QString &address) {
    const QFontMetrics metrics(font()); // the dialog is the field's font window
    const int margins = 2 * kFieldTextInset + 1;
    const int needed = metrics.horizontalAdvance(address) + margins;
    if (needed > m_instrumentField.width()) {
        // A longer name (a LAN resource's) widens the field along its line as
        // far as the next control shown there; what still does not fit is
        // elided in the middle, the whole name in the tool tip.
        const int room = RoomRightOf(m_instrumentField) - kFieldGap;
        m_instrumentField.resize(std::max(m_instrumentField.width(), std::min(needed, room)),
                                 m_instrumentField.height());
        m_instrumentField.setToolTip(address);
    }
    const int available = m_instrumentField.width() - margins;
    m_instrumentField.ShowText(metrics.horizontalAdvance(address) <= available
                                   ? address
                                   : metrics.elidedText(address, Qt::ElideMiddle, available));
}

int CPan1Dlg::RoomRightOf(const QWidget &field) const {
    const QRect line = field.geometry();
    int right = m_bodyRect.isNull() ? width() : m_bodyRect.right();
    for (const QObject *child : children()) {
        const auto *control = qobject_cast<const QWidget *>(child);
        if (control == nullptr || control == &field || control->isHidden())
            continue;
        const QRect box = control->geometry();
        const bool onTheLine = box.top() <= line.bottom() && box.bottom() >= line.top();
        if (onTheLine && box.left() > line.left())
            right = std::min(right, box.left());
    }
    return right - line.left();
}

void CPan1Dlg::SetUpScrollBar() {
    m_pScrollBar = qobject_cast<QScrollBar *>(Control(ids::IDC_CHANNEL_SCROLL));
    if (m_pScrollBar == nullptr)
        return;
    // The positions are the program's own; the steps only size the thumb.
    m_pScrollBar->setSingleStep(kLineStep);
    m_pScrollBar->setPageStep(kPageStep);
    m_pScrollBar->setContextMenuPolicy(Qt::NoContextMenu);
    const int highest = HighestFirstChannel(Instrument());
    m_pScrollBar->setRange(0, highest);
    m_pScrollBar->setValue(m_panel.m_firstChannel);
    m_pScrollBar->setVisible(highest > 0);
    connect(m_pScrollBar, &QScrollBar::actionTriggered, this, &CPan1Dlg::OnScrollAction);
    connect(m_pScrollBar, &QScrollBar::sliderReleased, this, &CPan1Dlg::OnThumbReleased);
    m_pScrollBar->installEventFilter(this);
}

void CPan1Dlg::ShowQueriedFunctionName() {
    CInstrObj &instrument = Instrument();
    if (!CallInstrument(
            m_panel.Context().op, instrument, [&] { ShowFunctionName(instrument.QueryFunction()); },
            ShowBusy::No))
        m_pFunctionField->ShowText(LoadString(ids::IDS_FUNCTION_UNKNOWN));
}

void CPan1Dlg::ShowFunctionName(int function) {
    m_functionShown = function;
    if (function >= 0 && function <= kLastFunction)
        m_pFunctionField->ShowText(LoadString(ids::IDS_FUNCTION_NONE + function));
}

CInstrObj &CPan1Dlg::Instrument() const {
    return m_panel.Context().instrument;
}

void CPan1Dlg::UpdateFunctionName() {
    if (!m_pFunctionField)
        return;
    ShowFunctionName(Instrument().m_function);
    m_pFunctionField->repaint();
}

void CPan1Dlg::ApplyRelayStates(const RelayStates &states) {
    if (!m_pDiagram)
        return;
    for (int i = 0; i < RELAY_STATE_COUNT; ++i)
        if (states[i] >= 0)
            m_pDiagram->SetRelayState(states[i], i);
    m_pDiagram->repaint(); // a full paint: the diagram paints in full unless a release asked
}

bool CPan1Dlg::RefreshRelays() {
    CInstrObj &instrument = Instrument();
    int function = 0;
    std::string closed;
    if (!CallInstrument(
            m_panel.Context().op, instrument,
            [&] {
                function = instrument.QueryFunction();
                instrument.QueryClosedList(closed);
            },
            ShowBusy::No))
        return false;
    if (function != m_functionShown) {
        UpdateFunctionName();
        UpdateScrollBar();
    }
    const RelayStates states = ClosedListToStates(closed);
    if (m_pDiagram && !m_pDiagram->Shows(states, function))
        ApplyRelayStates(states);
    return true;
}

void CPan1Dlg::LoadDiagram() {
    if (!m_pDiagram)
        return;
    CInstrObj &instrument = Instrument();
    CallInstrument(
        m_panel.Context().op, instrument,
        [&] {
            // States kept for another wiring function are forgotten.
            if (m_panel.m_rememberedFunction != instrument.m_function)
                m_panel.SetRelayStates(RelayStates{});
            for (int i = 0; i < RELAY_STATE_COUNT; ++i)
                m_pDiagram->SetRelayState(m_panel.m_relayStates[i], i);
            CSwitchDiagram::ChannelLabels labels;
            for (int channel = 0; channel < CHANNEL_RELAY_COUNT; ++channel)
                labels[channel] = QStringLiteral("chan%1").arg(channel, 3, 10, QLatin1Char('0'));
            m_pDiagram->SetChannelLabels(labels);
            m_pDiagram->SetFirstChannel(m_panel.m_firstChannel);
        },
        ShowBusy::No);
}

void CPan1Dlg::UpdateScrollBar() {
    const int highest = HighestFirstChannel(Instrument());
    m_panel.m_firstChannel = std::min(m_panel.m_firstChannel, highest);
    if (m_pScrollBar != nullptr) {
        m_pScrollBar->setRange(0, highest);
        m_pScrollBar->setValue(m_panel.m_firstChannel);
        m_pScrollBar->setVisible(highest > 0);
    }
    if (m_pDiagram)
        m_pDiagram->SetFirstChannel(m_panel.m_firstChannel);
}

// ---------------------------------------------------------------------------
// Scroll bar requests. A request sets the position and stores it as the
// panel's first channel; the diagram follows at the end of the scroll.

void CPan1Dlg::SetScrollPosition(int position) {
    m_pScrollBar->setValue(position);
    m_panel.m_firstChannel = position;
}

void CPan1Dlg::OnScrollAction(int action) {
    const int position = m_pScrollBar->value(); // not yet moved by this request
    const int highest = ChannelCount(Instrument()) - kVisibleChannels;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        SetScrollPosition(position < kLineStep ? 0 : position - kLineStep);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        SetScrollPosition(std::min(position + kLineStep, highest));
        break;
    case QAbstractSlider::SliderPageStepSub:
        SetScrollPosition(position < kPageStep ? 0 : position - kPageStep);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        SetScrollPosition(std::min(position + kPageStep, highest));
        break;
    case QAbstractSlider::SliderToMinimum:
        SetScrollPosition(0);
        break;
    case QAbstractSlider::SliderToMaximum:
        SetScrollPosition(highest);
        break;
    case QAbstractSlider::SliderMove:
        OnThumbDragged(m_pScrollBar->sliderPosition());
        break;
    default:
        break; // Qt's own handling
    }
}

void CPan1Dlg::OnThumbDragged(int thumb) {
    const int first = ColumnOfThumb(thumb);
    if (first == m_panel.m_firstChannel) {
        // The thumb stays on the column shown.
        m_pScrollBar->setValue(first);
        return;
    }
    SetScrollPosition(first);
    m_pDiagram->SetFirstChannel(first);
    m_pDiagram->repaint();
}

void CPan1Dlg::OnThumbReleased() {
    SetScrollPosition(ColumnOfThumb(m_pScrollBar->sliderPosition()));
}

void CPan1Dlg::OnEndScroll() {
    m_pDiagram->SetFirstChannel(m_panel.m_firstChannel);
    m_pDiagram->repaint();
}

bool CPan1Dlg::eventFilter(QObject *watched, QEvent *event) {
    // The release that ends a click or drag on the scroll bar ends the scroll,
    // once the scroll bar has handled it.
    if (watched == m_pScrollBar && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &CPan1Dlg::OnEndScroll, Qt::QueuedConnection);
    return CPanelDlg::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void CPan1Dlg::paintEvent(QPaintEvent *event) {
    CPanelDlg::paintEvent(event);
    if (m_bodyRect.isNull())
        return;
    QPainter painter(this);
    const QRect body = m_bodyRect.adjusted(kBodyInset, kBodyInset, -kBodyInset, -kBodyInset);
    const int l = body.left();
    const int t = body.top();
    const int r = body.left() + body.width();
    const int b = body.top() + body.height();
    painter.setPen(QPen(GetPanelColor(PC_BTNHIGHLIGHT), kBodyEdgeWidth, Qt::SolidLine,
                        Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(QPolygon({QPoint(l, b), QPoint(l, t), QPoint(r, t)}));
    painter.setPen(QPen(GetPanelColor(PC_BTNSHADOW), kBodyEdgeWidth, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.drawPolyline(QPolygon({QPoint(r, t), QPoint(r, b), QPoint(l, b)}));
    painter.fillRect(body, GetPanelColor(PC_LIGHTGRAY));
}

void CPan1Dlg::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept(); // neither closes nor changes the panel
        return;
    default:
        CPanelDlg::keyPressEvent(event);
    }
}

} // namespace sfp

#include "panels/SwitchDiagram.h"

#include "app/MainFrame.h"
#include "app/Modal.h"
#include "controls/PanelColor.h"
#include "controls/PixelRect.h"
#include "controls/Placeholder.h"
#include "instr/InstrException.h"
#include "instr/Operator.h"
#include "instr/ReportInstrError.h"
#include "panels/EllipseStamp.h"
#include "panels/Pan1Dlg.h"
#include "panels/Pan1Obj.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <algorithm>
#include <utility>

namespace sfp {

namespace {

using Geometry = SwitchDiagramGeometry;

constexpr int kLabelLength = 7; // "chan000"
constexpr int kEdgePenWidth = 4;
constexpr int kSwitchPenWidth = 4;
constexpr int kSwitchCorePenWidth = 2;

// The colours of the picture, taken afresh at every paint.
struct Palette {
    QColor face = GetPanelColor(PC_LIGHTGRAY);
    QColor shadow = GetPanelColor(PC_BTNSHADOW);
    QColor highlight = GetPanelColor(PC_BTNHIGHLIGHT);
    QColor black = GetPanelColor(PC_BLACK);
    QColor yellow{255, 255, 0};
    QColor blue{0, 0, 255};
};

bool IsClosed(int state) {
    return state != 0;
}

// A rectangle filled with colour and outlined by the 1-pixel black pen, the
// outline inside the rectangle.
void FillOutlined(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &outline) {
    painter.fillRect(rect, outline);
    painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
}

// An ellipse inside rect with the painter's pen and brush, outline included.
void DrawEllipseIn(QPainter &painter, const QRect &rect) {
    sfp::DrawEllipseStamp(painter,
                          QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
}

// A closed switch from start to (end.x, start.y): a raised black bar with a
// yellow core.
void DrawClosedSwitch(QPainter &painter, QPointF start, QPointF end, const Palette &colours) {
    const auto line = [&](const QColor &colour, int width, double offset) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        const int y = Trunc(start.y() + offset);
        painter.drawLine(QPoint(Trunc(start.x() + offset), y), QPoint(Trunc(end.x() + offset), y));
    };
    line(colours.highlight, kSwitchPenWidth, -1);
    line(colours.shadow, kSwitchPenWidth, 1);
    line(colours.black, kSwitchPenWidth, 0);
    line(colours.yellow, kSwitchCorePenWidth, 0);
}

// Draws text with its top-left corner at origin.
void DrawTextAt(QPainter &painter, QPoint origin, const QString &text) {
    painter.drawText(QPoint(origin.x(), origin.y() + painter.fontMetrics().ascent()), text);
}

QString TerminalText(int position, int function) {
    switch (position) {
    case 0:
        return QStringLiteral("term0-ABUS H1");
    case 1:
        return QStringLiteral("term2-ABUS L1");
    case 2:
        return QStringLiteral("term4-ABUS L2");
    default:
        return function == kTwoWire ? QStringLiteral("term2-GUARD")
                                    : QStringLiteral("term6-ABUS H2");
    }
}

// The light grey face, outlined in black, with its sunken edge: the whole
// picture of a full paint before anything is drawn on it.
void DrawFaceAndEdge(QPainter &painter, const QRect &client, const Palette &colours) {
    const int l = client.left();
    const int t = client.top();
    const int r = client.left() + client.width();
    const int b = client.top() + client.height();
    FillOutlined(painter, client, colours.face, colours.black);
    painter.setPen(
        QPen(colours.shadow, kEdgePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(QPolygon({QPoint(l, b), QPoint(l, t), QPoint(r, t)}));
    painter.setPen(
        QPen(colours.highlight, kEdgePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(QPolygon({QPoint(r, t), QPoint(r, b), QPoint(l, b)}));
}

// Keeps the message boxes the instrument would open while it lives.
class HeldMessages {
public:
    HeldMessages() { modal::HoldMessages(); }
    ~HeldMessages() {
        if (!m_released)
            modal::ReleaseMessages();
    }
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // Ends the hold: the texts kept, each once.
    QStringList Release() {
        m_released = true;
        return modal::ReleaseMessages();
    }

private:
    bool m_released = false;
};

bool IsRelayIndex(int relayIndex) {
    return relayIndex >= 0 && relayIndex < RELAY_STATE_COUNT;
}

// One paint of the face, step by step. A full paint draws everything; an
// update paint only the relays whose wanted state differs from the drawn one,
// while the bars, the bus contacts and all dots are drawn in every paint.
struct FacePaint {
    QPainter &painter;
    const Geometry &g;
    const RelayStates &wanted;
    const RelayStates &drawn;
    const CSwitchDiagram::ChannelLabels &labels;
    bool full;
    Palette colours;

    bool Closed(int relay) const { return IsClosed(wanted[relay]); }
    bool DrawnClosed(int relay) const { return IsClosed(drawn[relay]); }
    // Whether this paint draws the relay's switch and contact.
    bool Draws(int relay) const { return full || Closed(relay) != DrawnClosed(relay); }

    template <typename Action> void ForEachShownChannel(Action action) const {
        for (const Geometry::Channel &channel : g.channels)
            if (channel.relay >= 0)
                action(channel);
    }

    QPen ContextPen() const { return QPen(colours.black, 1); }

    void Run() {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(ContextPen());
        if (full)
            FaceAndEdge();
        else
            ClearChanged();
        ClosedSwitches();
        painter.setPen(ContextPen());
        if (full)
            Texts();
        Contacts();
        BarsAndDots();
    }

    // The face, outlined, with its sunken edge.
    void FaceAndEdge() { DrawFaceAndEdge(painter, g.client, colours); }

    // Update paint: the switches that open and the bus relays that change are cleared first.
    void ClearChanged() {
        ForEachShownChannel([this](const Geometry::Channel &channel) {
            if (DrawnClosed(channel.relay) && !Closed(channel.relay))
                painter.fillRect(channel.erase, colours.face);
        });
        for (int relay = Geometry::kFirstBusRelay; relay <= Geometry::kLastBusRelay; ++relay)
            if (wanted[relay] != drawn[relay])
                painter.fillRect(g.bus[Geometry::BusPositionOfRelay(relay)].erase, colours.face);
    }

    void ClosedSwitches() {
        ForEachShownChannel([this](const Geometry::Channel &channel) {
            if (Closed(channel.relay) && Draws(channel.relay))
                DrawClosedSwitch(painter, channel.switchStart, channel.switchEnd, colours);
        });
        for (const Geometry::BusPosition &position : g.bus)
            if (position.used && Closed(position.relay) && Draws(position.relay))
                DrawClosedSwitch(painter, position.switchStart, position.switchEnd, colours);
    }

    // Full paint: the terminal texts of the used positions and the channel labels.
    void Texts() {
        const QFontMetrics metrics = painter.fontMetrics();
        for (int j = 0; j < Geometry::kBusPositions; ++j) {
            if (!g.bus[j].used)
                continue;
            const QString text = TerminalText(j, g.function);
            const QSize size(metrics.horizontalAdvance(text), metrics.height());
            DrawTextAt(painter, g.TerminalTextOrigin(j, size), text);
        }
        ForEachShownChannel([&](const Geometry::Channel &channel) {
            const QString &label = labels[channel.relay];
            const int width = metrics.horizontalAdvance(label);
            if (!label.isEmpty() && width != 0)
                DrawTextAt(painter, g.LabelOrigin(channel, QSize(width, metrics.height())), label);
        });
    }

    // Open contacts in blue, then closed ones in yellow; the bus contacts of
    // the used positions in every paint.
    void Contacts() {
        for (const bool closed : {false, true}) {
            painter.setBrush(closed ? colours.yellow : colours.blue);
            ForEachShownChannel([&](const Geometry::Channel &channel) {
                if (Closed(channel.relay) == closed && Draws(channel.relay))
                    DrawEllipseIn(painter, channel.contact);
            });
            for (const Geometry::BusPosition &position : g.bus)
                if (position.used && Closed(position.relay) == closed)
                    DrawEllipseIn(painter, position.contact);
        }
    }

    // The seven bars, then the dots of the closed channels, the bus joints
    // and the used terminals.
    void BarsAndDots() {
        for (const QRect &bar : g.bars)
            FillOutlined(painter, bar, colours.yellow, colours.black);
        ForEachShownChannel([this](const Geometry::Channel &channel) {
            if (Closed(channel.relay))
                DrawEllipseIn(painter, channel.terminalDot);
        });
        for (const Geometry::BusPosition &position : g.bus) {
            DrawEllipseIn(painter, position.dot);
            if (position.used)
                DrawEllipseIn(painter, position.terminalDot);
        }
    }
};

} // namespace

CSwitchDiagram::CSwitchDiagram(CPan1Dlg &dialog, CPan1Obj &panel)
    : m_dialog(dialog), m_panel(panel) {
    SetPaintAttributes();
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CSwitchDiagram::SetPaintAttributes() {
    // An update paint draws only part of the face: the rest must stay as the
    // last paint left it, and nothing below (the dialog) may paint over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The face does not follow the mouse.
    setAttribute(Qt::WA_Hover, false);
}

bool CSwitchDiagram::Attach(QWidget *dialog, int id) {
    return TakeOverPlaceholder(this, dialog, id);
}

CInstrObj &CSwitchDiagram::Instrument() const {
    return m_panel.Context().instrument;
}

COperator &CSwitchDiagram::Operator() const {
    return m_panel.Context().op;
}

void CSwitchDiagram::SetRelayState(int state, int relayIndex) {
    if (IsRelayIndex(relayIndex))
        m_wanted[relayIndex] = state;
}

void CSwitchDiagram::SetChannelLabels(const ChannelLabels &labels) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        m_labels[i] = labels[i].left(kLabelLength);
}

void CSwitchDiagram::SetFirstChannel(int firstChannel) {
    m_firstChannel = firstChannel;
}

bool CSwitchDiagram::IsBusRelayUsed(int position) const {
    return Geometry::IsBusRelayUsed(position, Instrument().m_function);
}

bool CSwitchDiagram::Shows(const RelayStates &states, int function) const {
    return m_geometry && m_geometry->function == function && !m_fullPaintOwed &&
           m_drawn == m_wanted && m_wanted == states;
}

int CSwitchDiagram::WantedState(int relayIndex) const {
    return IsRelayIndex(relayIndex) ? m_wanted[relayIndex] : 0;
}

int CSwitchDiagram::DrawnState(int relayIndex) const {
    return IsRelayIndex(relayIndex) ? m_drawn[relayIndex] : 0;
}

const QString &CSwitchDiagram::ChannelLabel(int channel) const {
    static const QString none;
    return channel >= 0 && channel < CHANNEL_RELAY_COUNT ? m_labels[channel] : none;
}

// ---------------------------------------------------------------------------
// Painting

bool CSwitchDiagram::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
        // Whatever paint comes next must draw the whole face.
        m_fullPaintOwed = true;
        break;
    default:
        break;
    }
    const bool handled = QAbstractButton::event(event);
    // A style's polish may make a button transparent and hover-tracking.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        SetPaintAttributes();
    return handled;
}

void CSwitchDiagram::paintEvent(QPaintEvent * /*event*/) {
    const PaintKind kind =
        m_updatePaintDue && !m_fullPaintOwed ? PaintKind::Update : PaintKind::Full;
    m_updatePaintDue = false;
    QPainter painter(this);
    // No message box inside a paint: what the instrument would show, and a
    // failure's report, follow once the paint has returned.
    HeldMessages held;
    std::optional<std::int32_t> failure;
    try {
        Render(painter, kind);
        if (kind == PaintKind::Full)
            m_fullPaintOwed = false;
    } catch (const CInstrException &) {
        DrawPlainFace(painter);
        m_fullPaintOwed = true;
        failure = Instrument().LastStatus();
    }
    if (std::exchange(m_repaintAfterReport, false))
        failure.reset(); // the paint after a report fails quietly
    ReportAfterPaint(held.Release(), failure);
}

void CSwitchDiagram::DrawPlainFace(QPainter &painter) {
    // Nothing of the last picture stays clickable on a face that shows none of it.
    m_geometry.reset();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawFaceAndEdge(painter, rect(), Palette{});
    painter.restore();
}

void CSwitchDiagram::ReportAfterPaint(const QStringList &messages,
                                      std::optional<std::int32_t> failure) {
    if (messages.isEmpty() && !failure) {
        m_messagesShown.clear(); // the instrument answered without a warning again
        return;
    }
    if (m_reportPending)
        return; // one report at a time; paints under its box fail quietly
    // A warning shows once, not at every paint while the instrument repeats it.
    QStringList fresh;
    for (const QString &message : messages)
        if (!m_messagesShown.contains(message))
            fresh << message;
    if (fresh.isEmpty() && !failure)
        return;
    m_messagesShown += fresh;
    m_reportPending = true;
    // The report runs while the frame lives, and with it the panel's context; after the
    // paint, and after any report whose box is up now (one report at a time).
    const CPanelContext *panelContext = &m_panel.Context();
    modal::WhenNoBoxOpen(&panelContext->frame, [self = QPointer<CSwitchDiagram>(this), panelContext,
                                                fresh, failure] {
        if (panelContext->op.IsLeaving())
            return; // nothing is reported once the frame is closing
        for (const QString &message : fresh)
            panelContext->op.ShowMessage(message);
        if (failure)
            ReportInstrError(panelContext->op, &panelContext->instrument, *failure);
        if (self)
            self->OnReportEnded(failure.has_value());
    });
}

void CSwitchDiagram::OnReportEnded(bool paintFailed) {
    m_reportPending = false;
    if (!paintFailed)
        return;
    // Once: if the instrument still fails, the plain face stays without another
    // box until the operator acts on the diagram again.
    m_repaintAfterReport = true;
    update();
}

void CSwitchDiagram::Render(QPainter &painter, PaintKind kind) {
    CInstrObj &instrument = Instrument();
    const int channelCount = ChannelCount(instrument); // before the query changes m_function
    const int function = instrument.QueryFunction();
    const Geometry::View view = Geometry::NormaliseView(m_firstChannel, channelCount, function);
    m_firstChannel = view.first;
    m_geometry = Geometry::Compute(rect(), view, function);
    const Geometry &geometry = *m_geometry;

    if (kind == PaintKind::Update && !AnyVisibleChange(geometry)) {
        emit Painted(kind);
        return;
    }
    painter.save();
    painter.setFont(font());
    DrawFace(painter, geometry, kind);
    painter.restore();
    m_drawn = m_wanted;
    emit Painted(kind);
}

bool CSwitchDiagram::AnyVisibleChange(const Geometry &geometry) const {
    for (int relay = geometry.view.first; relay < geometry.view.end; ++relay)
        if (m_wanted[relay] != m_drawn[relay])
            return true;
    for (int relay = Geometry::kFirstBusRelay; relay <= Geometry::kLastBusRelay; ++relay)
        if (m_wanted[relay] != m_drawn[relay])
            return true;
    return false;
}

void CSwitchDiagram::DrawFace(QPainter &painter, const Geometry &geometry, PaintKind kind) {
    FacePaint paint{painter, geometry, m_wanted, m_drawn, m_labels, kind == PaintKind::Full, {}};
    paint.Run();
}

// ---------------------------------------------------------------------------
// Mouse and keyboard: only the left button's release and double click act;
// pressing, focus changes and the keyboard paint nothing.

void CSwitchDiagram::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void CSwitchDiagram::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void CSwitchDiagram::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_doubleClick = true;
}

void CSwitchDiagram::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnButtonRelease(event->position().toPoint());
}

void CSwitchDiagram::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)
        event->accept();
    else
        QAbstractButton::keyPressEvent(event);
}

void CSwitchDiagram::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)
        event->accept();
    else
        QAbstractButton::keyReleaseEvent(event);
}

void CSwitchDiagram::focusInEvent(QFocusEvent *event) {
    event->accept();
}

void CSwitchDiagram::focusOutEvent(QFocusEvent *event) {
    event->accept();
}

// ---------------------------------------------------------------------------
// Clicks

void CSwitchDiagram::OnButtonRelease(QPoint point) {
    // Before the first paint nothing is on the face to be hit.
    const Geometry::Hit hit = m_geometry ? m_geometry->HitTest(point) : Geometry::Hit{};
    switch (hit.kind) {
    case Geometry::Hit::Kind::Nothing:
        m_doubleClick = false;
        FinishRelease();
        return;
    case Geometry::Hit::Kind::Bar:
        StepClick();
        return;
    case Geometry::Hit::Kind::Channel:
    case Geometry::Hit::Kind::BusRelay: {
        const int relay = hit.relay;
        const int old = m_wanted[relay];
        m_wanted[relay] = old == 0 ? 1 : 0;
        SwitchRelay(relay, old, false);
        return;
    }
    }
}

void CSwitchDiagram::StepClick() {
    CInstrObj &instrument = Instrument();
    const int count = std::min(ChannelCount(instrument), CHANNEL_RELAY_COUNT);
    int closed = -1;
    for (int channel = 0; channel < count && closed < 0; ++channel)
        if (IsClosed(m_wanted[channel]))
            closed = channel;

    int next = 0;
    if (closed >= 0) {
        const bool busyCursor = !m_doubleClick;
        if (busyCursor)
            Operator().BeginBusy();
        try {
            instrument.RouteOpen(RelayNumber(instrument.GetCardNumber(), closed));
        } catch (const CInstrException &) {
            const std::int32_t status = instrument.LastStatus();
            m_doubleClick = false;
            FinishRelease();
            ReportInstrError(Operator(), &instrument, status);
            if (busyCursor)
                Operator().EndBusy();
            return;
        }
        m_wanted[closed] = 0;
        m_panel.m_relayStates[closed] = 0;
        if (busyCursor)
            Operator().EndBusy();
        next = closed + 1 >= count ? 0 : closed + 1;
    }

    const int old = m_wanted[next];
    m_wanted[next] = 1;
    bool scrolled = false;
    if (next >= m_firstChannel + Geometry::kVisibleChannels || next < m_firstChannel) {
        m_panel.m_firstChannel = next / Geometry::kChannelsPerColumn * Geometry::kChannelsPerColumn;
        m_dialog.UpdateScrollBar();
        scrolled = true;
    }
    SwitchRelay(next, old, scrolled);
}

void CSwitchDiagram::SwitchRelay(int relay, int oldState, bool scrolled) {
    CInstrObj &instrument = Instrument();
    const bool busyCursor = !m_doubleClick;
    if (busyCursor)
        Operator().BeginBusy();
    try {
        const long number = RelayNumber(instrument.GetCardNumber(), relay);
        if (IsClosed(m_wanted[relay]))
            instrument.RouteClose(number);
        else
            instrument.RouteOpen(number);
    } catch (const CInstrException &) {
        const std::int32_t status = instrument.LastStatus();
        if (status == STATUS_VI_ERROR_TMO)
            m_wanted[relay] = oldState; // a time-out leaves the relay as it was
        m_doubleClick = false;
        FinishRelease();
        ReportInstrError(Operator(), &instrument, status);
        if (busyCursor)
            Operator().EndBusy();
        if (scrolled)
            RepaintFull();
        return;
    }
    m_panel.m_relayStates[relay] = m_wanted[relay];
    FinishRelease();
    if (busyCursor)
        Operator().EndBusy();
    if (scrolled || m_doubleClick)
        RepaintFull();
    m_doubleClick = false;
}

void CSwitchDiagram::FinishRelease() {
    // Paints already asked for (an activation change, an uncovered part) are
    // full paints: they go first, so that this paint is the update paint alone.
    if (QWidget *top = window())
        QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    m_updatePaintDue = true;
    repaint();
    m_updatePaintDue = false; // a paint that did not happen now is no update paint
}

void CSwitchDiagram::RepaintFull() {
    m_updatePaintDue = false;
    repaint();
}

} // namespace sfp

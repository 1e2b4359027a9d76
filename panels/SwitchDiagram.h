// The switch diagram of the main panel: one card's relays as a switching
// picture (64 channels at a time, the bus relays and the bus terminals);
// a click on a contact switches that relay, a click on a bus bar steps the
// one closed channel on to the next.
#ifndef SFP_PANELS_SWITCHDIAGRAM_H
#define SFP_PANELS_SWITCHDIAGRAM_H

#include "instr/InstrObj.h"
#include "panels/SwitchDiagramGeometry.h"

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class QPainter;

namespace sfp {

class COperator;
class CPan1Dlg;
class CPan1Obj;

class CSwitchDiagram : public QAbstractButton {
    Q_OBJECT
public:
    // A full paint draws the whole face; an update paint (the one that follows
    // a handled button release) draws only the relays whose wanted state
    // differs from the state they were last drawn in.
    enum class PaintKind { Full, Update };
    Q_ENUM(PaintKind)

    using ChannelLabels = std::array<QString, CHANNEL_RELAY_COUNT>;

    CSwitchDiagram(CPan1Dlg &dialog, CPan1Obj &panel);

    // Takes over the owner-drawn button placeholder id of dialog.
    bool Attach(QWidget *dialog, int id);

    // Wanted state of relay index 0..260; no repaint. Other indices are ignored.
    void SetRelayState(int state, int relayIndex);
    void SetChannelLabels(const ChannelLabels &labels);
    // No repaint; the next paint brings it into the card's range.
    void SetFirstChannel(int firstChannel);
    // Whether bus position 0..3 exists for the instrument's wiring function.
    bool IsBusRelayUsed(int position) const;

    int FirstChannel() const { return m_firstChannel; }
    int WantedState(int relayIndex) const;
    int DrawnState(int relayIndex) const;
    const QString &ChannelLabel(int channel) const;
    // The geometry of the last paint, if there was one.
    const std::optional<SwitchDiagramGeometry> &LastGeometry() const { return m_geometry; }

    // Draws a paint of the given kind with painter, as a paint request does:
    // asks the instrument for its wiring function, brings the first channel
    // into range, draws and records the drawn states. An instrument failure
    // throws CInstrException and leaves the rest undrawn.
    void Render(QPainter &painter, PaintKind kind);

signals:
    // After every paint that ran to its end (also an update paint that found
    // nothing to draw).
    void Painted(CSwitchDiagram::PaintKind kind);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    CInstrObj &Instrument() const;
    COperator &Operator() const;
    void SetPaintAttributes();
    bool AnyVisibleChange(const SwitchDiagramGeometry &geometry) const;
    void DrawFace(QPainter &painter, const SwitchDiagramGeometry &geometry, PaintKind kind);

    void OnButtonRelease(QPoint point);
    void StepClick();
    void SwitchRelay(int relay, int oldState, bool scrolled);
    // The end of a handled release: the control's update paint, at once.
    void FinishRelease();
    void RepaintFull();
    // A failed paint: the face without relays, and nothing on it to be clicked.
    void DrawPlainFace(QPainter &painter);
    // Shows, after the paint, the messages held while painting and the report of its failure.
    void ReportAfterPaint(const QStringList &messages, std::optional<std::int32_t> failure);
    // After a failed paint's report, the whole picture again.
    void OnReportEnded(bool paintFailed);

    CPan1Dlg &m_dialog;
    CPan1Obj &m_panel;
    RelayStates m_wanted{};
    RelayStates m_drawn{};
    int m_firstChannel = 0;
    ChannelLabels m_labels;
    bool m_doubleClick = false;

    bool m_updatePaintDue = false;     // the paint now requested follows a handled release
    bool m_fullPaintOwed = false;      // the face was invalidated since the last full paint
    bool m_reportPending = false;      // a paint failure's report has not run yet
    bool m_repaintAfterReport = false; // the next paint follows a failed paint's report
    QStringList m_messagesShown; // warnings of paints, shown while the instrument repeats them
    std::optional<SwitchDiagramGeometry> m_geometry;
};

} // namespace sfp

#endif

// The main panel's dialog (template 103): title band with the two logos, the
// instrument line with slot and "Active" lamp, the wiring function's name,
// the switch diagram and the channel scroll bar.
#ifndef SFP_PANELS_PAN1DLG_H
#define SFP_PANELS_PAN1DLG_H

#include "app/PanelDlg.h"
#include "controls/ColorStatic.h"
#include "instr/InstrObj.h"

#include <QRect>
#include <memory>

class QScrollBar;

namespace sfp {

class CBitmapStatic;
class CLedButton;
class CPan1Obj;
class CSwitchDiagram;

class CPan1Dlg : public CPanelDlg {
    Q_OBJECT
public:
    CPan1Dlg(QWidget *parent, CPan1Obj &panel);
    ~CPan1Dlg() override;

    // Shows the name of the instrument's wiring function (unchanged for an
    // unknown one) and repaints the function field at once.
    void UpdateFunctionName();
    // Hands every entry >= 0 to the diagram, then repaints it in full at once.
    void ApplyRelayStates(const RelayStates &states);
    // Reads the wiring function and the closed relays from the instrument. A
    // function changed since it was shown brings its name and the scroll range
    // in step; the diagram is repainted in full only when it does not show the
    // relays read under that function already. False when the instrument
    // failed (reported, nothing applied).
    bool RefreshRelays();
    // Fills the diagram from the panel object.
    void LoadDiagram();
    // Clamps the panel's first channel to the scroll range, sets the scroll
    // bar and hands the first channel to the diagram (no repaint).
    void UpdateScrollBar();

    CSwitchDiagram *Diagram() const { return m_pDiagram.get(); }
    QScrollBar *ScrollBar() const { return m_pScrollBar; }
    CColorStatic *FunctionField() const { return m_pFunctionField.get(); }
    const CColorStatic &SlotField() const { return m_slotField; }
    const CColorStatic &InstrumentField() const { return m_instrumentField; }
    const CColorStatic &TitleBand() const { return m_titleBand; }
    CLedButton *Lamp() const { return m_pLamp.get(); }
    // The body area the dialog paints itself (control 1012's rectangle).
    QRect BodyRect() const { return m_bodyRect; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CInstrObj &Instrument() const;
    void Initialise();
    void TakeOverBody();
    void ShowSlotNumber();
    // The address text in the instrument field, whole where the line has room.
    void ShowAddressText(const QString &address);
    // The width from field's left edge to the next control shown on its line
    // (or to the body's right edge).
    int RoomRightOf(const QWidget &field) const;
    void SetUpScrollBar();
    void ShowQueriedFunctionName();
    // The name of function 0..4 in the function field; other values show nothing new.
    void ShowFunctionName(int function);

    // Scroll bar requests.
    void OnScrollAction(int action);
    void OnThumbDragged(int thumb);
    void OnThumbReleased();
    void OnEndScroll();
    // Sets the scroll bar's position and stores it as the panel's first channel.
    void SetScrollPosition(int position);

    CColorStatic m_slotField;
    CColorStatic m_instrumentField;
    CColorStatic m_cardBand;
    CColorStatic m_titleBand;
    CPan1Obj &m_panel;

    std::unique_ptr<CLedButton> m_pLamp;
    std::unique_ptr<CBitmapStatic> m_pLogo1;
    std::unique_ptr<CBitmapStatic> m_pLogo2;
    std::unique_ptr<CSwitchDiagram> m_pDiagram;
    std::unique_ptr<CColorStatic> m_pFunctionField;
    QScrollBar *m_pScrollBar = nullptr; // the template's scroll bar, a child of the dialog
    QRect m_bodyRect;
    int m_functionShown = -1; // the wiring function the name field and scroll range were set for
};

} // namespace sfp

#endif

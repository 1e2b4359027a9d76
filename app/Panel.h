// A panel of the main window: the object lives for the whole run, its dialog
// only while the panel is shown.
#ifndef SFP_APP_PANEL_H
#define SFP_APP_PANEL_H

#include "app/PanelContext.h"
#include "app/SFPObject.h"
#include "instr/InstrObj.h"

#include <QPointer>
#include <QWidget>
#include <utility>

namespace sfp {

class CPanel : public CSFPObject {
public:
    CPanel(QString name, const CPanelContext &context)
        : CSFPObject(std::move(name)), m_context(context) {}

    // Creates the panel's dialog in the frame's client area (base: nothing).
    virtual void Show() {}
    // Destroys the dialog window and forgets it.
    virtual void Hide();
    // Called by every tick of the refresh timer, shown or not (base: nothing).
    virtual void OnTick() {}

    // The relay states the frame read from the instrument (base: ignored):
    // every entry >= 0 is taken.
    virtual void SetRelayStates(const RelayStates & /*states*/) {}
    // Shows the name of the instrument's wiring function again (base: nothing).
    virtual void UpdateFunctionName() {}

    const CPanelContext &Context() const { return m_context; }

    // The dialog while the panel is shown; null otherwise (also once the
    // dialog's window has been destroyed with the frame).
    QPointer<QWidget> m_pDlg;

protected:
    // Records dialog as this panel's shown dialog (Show's last step).
    void Shown(QWidget *dialog) { m_pDlg = dialog; }
    // A tick's read failed and was reported: the operator switches continuous
    // update on again when the instrument is back, rather than getting a box
    // at every tick.
    void StopContinuousUpdate();

private:
    const CPanelContext &m_context;
};

} // namespace sfp

#endif

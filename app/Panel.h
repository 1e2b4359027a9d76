// A panel of the main window: the object lives for the whole run, its dialog
// only while the panel is shown.
#ifndef SFP_APP_PANEL_H
#define SFP_APP_PANEL_H

#include "app/SFPObject.h"

#include <QPointer>
#include <QWidget>

class CPanel : public CSFPObject {
public:
    using CSFPObject::CSFPObject;

    // Creates the panel's dialog in the frame's client area (base: nothing).
    virtual void Show() {}
    // Destroys the dialog window and forgets it.
    virtual void Hide();
    // Called by every tick of the refresh timer, shown or not (base: nothing).
    virtual void OnTick() {}

    // The dialog while the panel is shown; null otherwise (also once the
    // dialog's window has been destroyed with the frame).
    QPointer<QWidget> m_pDlg;

protected:
    // Records dialog as this panel's shown dialog (Show's last steps).
    void Shown(QWidget *dialog);
};

#endif

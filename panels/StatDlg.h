// The status panel's dialog (template 106): the error queue, the
// operation-complete query, the status byte and the revisions.
#ifndef SFP_PANELS_STATDLG_H
#define SFP_PANELS_STATDLG_H

#include "app/PanelDlg.h"

namespace sfp {

class CColorButton;
class CColorStatic;
class CInstrObj;
class CStatObj;

class CStatDlg : public CPanelDlg {
    Q_OBJECT
public:
    CStatDlg(QWidget *parent, CStatObj &panel);
    ~CStatDlg() override;

    // Reads the next entry of the instrument's error queue and shows it.
    void OnReadErrorQueue();
    // Sends the operation-complete query; the answer is not shown.
    void OnOpcQuery();
    // Reads the status byte and shows it on its button.
    void OnStatusByte();
    // Reads and shows the firmware and driver revisions; false when the
    // instrument failed (reported, "???" shown).
    bool RefreshRevisions();

private:
    CInstrObj &Instrument() const;
    void CreateControls();
    void ConnectButtons();
    void FitStatusByteLabel();
    void WidenRevisionLines();
    void SetLine(int id, const QString &text);

    CStatObj &m_panel;
    CColorStatic *m_pTitle = nullptr;
    CColorStatic *m_pErrorFrame = nullptr;
    CColorStatic *m_pStatusFrame = nullptr;
    CColorStatic *m_pErrorNumber = nullptr;
    CColorStatic *m_pErrorMessage = nullptr;
    CColorButton *m_pStatusByte = nullptr;
};

} // namespace sfp

#endif

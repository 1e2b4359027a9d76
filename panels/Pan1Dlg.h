// The main panel's dialog (template 103).
#ifndef SFP_PANELS_PAN1DLG_H
#define SFP_PANELS_PAN1DLG_H

#include "app/PanelDlg.h"
#include "instr/InstrObj.h"

class CPan1Obj;

class CPan1Dlg : public CPanelDlg {
    Q_OBJECT
public:
    CPan1Dlg(QWidget *parent, CPan1Obj &panel);

    void UpdateFunctionName();
    void ApplyRelayStates(const RelayStates &states);
    void RefreshRelays();
    void LoadDiagram();
    void UpdateScrollBar();

private:
    CPan1Obj &m_panel;
};

#endif

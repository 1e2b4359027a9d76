#include "panels/Pan1Dlg.h"

#include "panels/Pan1Obj.h"
#include "res/ResourceIds.h"

CPan1Dlg::CPan1Dlg(QWidget *parent, CPan1Obj &panel)
    : CPanelDlg(parent, ids::IDD_PAN1), m_panel(panel) {}

void CPan1Dlg::UpdateFunctionName() {}

void CPan1Dlg::ApplyRelayStates(const RelayStates & /*states*/) {}

void CPan1Dlg::RefreshRelays() {}

void CPan1Dlg::LoadDiagram() {}

void CPan1Dlg::UpdateScrollBar() {}

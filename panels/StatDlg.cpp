#include "panels/StatDlg.h"

#include "panels/StatObj.h"
#include "res/ResourceIds.h"

CStatDlg::CStatDlg(QWidget *parent, CStatObj &panel)
    : CPanelDlg(parent, ids::IDD_STATUS), m_panel(panel) {}

void CStatDlg::RefreshRevisions() {}

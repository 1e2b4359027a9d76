#include "panels/ConfigDlg.h"

#include "panels/ConfigObj.h"
#include "res/ResourceIds.h"

CConfigDlg::CConfigDlg(QWidget *parent, CConfigObj &panel)
    : CPanelDlg(parent, ids::IDD_CONFIG), m_panel(panel) {}

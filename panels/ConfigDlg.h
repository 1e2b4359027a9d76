// The configuration panel's dialog (template 114).
#ifndef SFP_PANELS_CONFIGDLG_H
#define SFP_PANELS_CONFIGDLG_H

#include "app/PanelDlg.h"

class CConfigObj;

class CConfigDlg : public CPanelDlg {
    Q_OBJECT
public:
    CConfigDlg(QWidget *parent, CConfigObj &panel);

private:
    CConfigObj &m_panel;
};

#endif

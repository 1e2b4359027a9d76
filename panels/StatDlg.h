// The status panel's dialog (template 106).
#ifndef SFP_PANELS_STATDLG_H
#define SFP_PANELS_STATDLG_H

#include "app/PanelDlg.h"

class CStatObj;

class CStatDlg : public CPanelDlg {
    Q_OBJECT
public:
    CStatDlg(QWidget *parent, CStatObj &panel);

    void RefreshRevisions();

private:
    CStatObj &m_panel;
};

#endif

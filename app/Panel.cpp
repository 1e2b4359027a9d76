#include "app/Panel.h"

#include "app/SfpApp.h"

void CPanel::Hide() {
    delete m_pDlg.data();
    m_pDlg = nullptr;
}

void CPanel::Shown(QWidget *dialog) {
    m_pDlg = dialog;
    SfpApp().m_pShownPanel = this;
}

#include "app/Panel.h"

void CPanel::Hide() {
    delete m_pDlg.data();
    m_pDlg = nullptr;
}

#include "app/Panel.h"

namespace sfp {

void CPanel::Hide() {
    delete m_pDlg.data();
    m_pDlg = nullptr;
}

} // namespace sfp

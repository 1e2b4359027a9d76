/*
 * Destroys a panel's dialog, if one exists, and switches continuous update off.
 */
#include "app/Panel.h"

#include "app/MainFrame.h"

namespace sfp {

void CPanel::Hide() {
    delete m_pDlg.data();
    m_pDlg = nullptr;
}

void CPanel::StopContinuousUpdate() {
    m_context.frame.SetContinuousUpdate(false);
}

} // namespace sfp

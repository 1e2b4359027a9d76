#include "panels/StatObj.h"

#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "instr/InstrObj.h"
#include "panels/StatDlg.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

CStatObj::CStatObj() : CPanel(LoadString(ids::IDS_STATUS_PANEL)) {}

void CStatObj::Show() {
    auto *dialog = new CStatDlg(SfpApp().MainFrame()->ClientArea(), *this);
    Shown(dialog);
}

void CStatObj::OnTick() {
    auto *dialog = qobject_cast<CStatDlg *>(m_pDlg.data());
    if (dialog == nullptr)
        return;
    const CSfpApp &app = SfpApp();
    if (app.m_bPolling && app.m_pInstr != nullptr && app.m_pInstr->m_live)
        dialog->RefreshRevisions();
}

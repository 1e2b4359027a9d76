/*
 * Opens the status dialog and, on ticks, has it query the revisions again until a query fails.
 */
#include "panels/StatObj.h"

#include "app/MainFrame.h"
#include "instr/InstrObj.h"
#include "panels/StatDlg.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace sfp {

CStatObj::CStatObj(const CPanelContext &context)
    : CPanel(LoadString(ids::IDS_STATUS_PANEL), context) {}

void CStatObj::Show() {
    auto *dialog = new CStatDlg(Context().frame.ClientArea(), *this);
    Shown(dialog);
}

void CStatObj::OnTick() {
    auto *dialog = qobject_cast<CStatDlg *>(m_pDlg.data());
    if (dialog == nullptr)
        return;
    // The query stands last, so the instrument is asked only while polling is on and it is live.
    if (Context().polling && Context().instrument.m_live && !dialog->RefreshRevisions())
        StopContinuousUpdate();
}

} // namespace sfp

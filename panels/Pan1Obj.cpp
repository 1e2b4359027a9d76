/*
 * Each call looks the dialog up afresh through Dialog(), so relay states are kept even while none
 * is shown.
 */
#include "panels/Pan1Obj.h"

#include "app/MainFrame.h"
#include "panels/Pan1Dlg.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace sfp {

CPan1Obj::CPan1Obj(const CPanelContext &context)
    : CPanel(LoadString(ids::IDS_MAIN_PANEL), context) {}

CPan1Dlg *CPan1Obj::Dialog() const {
    return qobject_cast<CPan1Dlg *>(m_pDlg.data());
}

void CPan1Obj::Show() {
    auto *dialog = new CPan1Dlg(Context().frame.ClientArea(), *this);
    Shown(dialog);
}

void CPan1Obj::OnTick() {
    CPan1Dlg *dialog = Dialog();
    // The tests run left to right: relays are refreshed only while polling a live instrument, and
    // a false result ends the continuous update.
    if (dialog != nullptr && Context().polling && Context().instrument.m_live &&
        !dialog->RefreshRelays())
        StopContinuousUpdate();
}

void CPan1Obj::SetRelayStates(const RelayStates &states) {
    // A negative entry keeps the old value: 1, -1, 0 over 0, 1, 1 gives 1, 1, 0.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] >= 0)
            m_relayStates[i] = states[i];
    m_rememberedFunction = Context().instrument.m_function;
    if (CPan1Dlg *dialog = Dialog()) {
        dialog->ApplyRelayStates(states);
        dialog->UpdateFunctionName();
    }
}

void CPan1Obj::UpdateFunctionName() {
    if (CPan1Dlg *dialog = Dialog())
        dialog->UpdateFunctionName();
}

} // namespace sfp

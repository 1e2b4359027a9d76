// The main panel's object: keeps the card's relay states, the wiring function
// they belong to and the scroll position while its dialog comes and goes.
#ifndef SFP_PANELS_PAN1OBJ_H
#define SFP_PANELS_PAN1OBJ_H

#include "app/Panel.h"
#include "instr/InstrObj.h"

namespace sfp {

class CPan1Dlg;

class CPan1Obj : public CPanel {
public:
    explicit CPan1Obj(const CPanelContext &context);

    const char *ClassName() const override { return "CPan1Obj"; }
    void Show() override;
    void OnTick() override;

    // Copies every entry >= 0, remembers the instrument's function and hands
    // the states on to the dialog when it is shown.
    void SetRelayStates(const RelayStates &states) override;
    void UpdateFunctionName() override;

    CPan1Dlg *Dialog() const;

    int m_rememberedFunction = 0;
    RelayStates m_relayStates{};
    int m_firstChannel = 0;
};

} // namespace sfp

#endif

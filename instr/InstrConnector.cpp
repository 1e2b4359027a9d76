#include "instr/InstrConnector.h"

#include "app/SfpApp.h"
#include "app/WaitCursor.h"
#include "controls/PanelColor.h"
#include "instr/NonLiveInstrObj.h"

void CInstrConnector::Connect() {
    m_app.m_addressText = QStringLiteral("Unknown");
    m_app.m_cardNumber = 1;
    if (m_app.m_pInstr)
        return;
    CWaitCursor::Begin();
    MakeNonLiveInstrument();
}

void CInstrConnector::MakeNonLiveInstrument() {
    m_app.m_statusColor = GetPanelColor(PC_DARKGRAY);
    m_app.m_pInstr = std::make_unique<CNonLiveInstrObj>();
    CWaitCursor::End();
}

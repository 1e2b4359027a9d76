// What a panel is handed when it is made: the instrument it shows and
// changes, the connection facts it shows, the polling flag, the operator and
// the frame it is shown in.
#ifndef SFP_APP_PANELCONTEXT_H
#define SFP_APP_PANELCONTEXT_H

#include "instr/Connection.h"
#include "instr/InstrObj.h"

#include <QColor>
#include <functional>
#include <memory>
#include <vector>

namespace sfp {

class CMainFrame;
class COperator;
class CPanel;

struct CPanelContext {
    CInstrObj &instrument;
    const CConnection &connection;
    // Whether the refresh timer reads the instrument again on each tick.
    const bool &polling;
    // The "Active" lamp's colour.
    QColor lampColor;
    COperator &op;
    CMainFrame &frame;

    // The slot shown; -1 (none) without a driver session.
    int SlotNumber() const { return instrument.m_live ? connection.m_slot : -1; }
    // The VISA interface type; 0 without a driver session.
    short InterfaceType() const { return instrument.m_live ? connection.m_interfaceType : 0; }
};

// Makes the program's panels, in menu order, over context (which outlives them).
using PanelFactory = std::function<std::vector<std::unique_ptr<CPanel>>(const CPanelContext &)>;

} // namespace sfp

#endif

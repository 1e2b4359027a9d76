// Calling the instrument from a command: the operator sees the busy state
// while the instrument works, and a failure is reported to the operator.
#ifndef SFP_INSTR_CALLINSTRUMENT_H
#define SFP_INSTR_CALLINSTRUMENT_H

#include "instr/InstrException.h"
#include "instr/InstrObj.h"
#include "instr/Operator.h"
#include "instr/ReportInstrError.h"

#include <optional>

namespace sfp {

// Whether the operator is shown the busy state during the call.
enum class ShowBusy { Yes, No };

// Runs operation (which calls instrument); on a failure reports the
// instrument's last status once the busy state has ended. True when operation
// ran to its end.
template <typename Operation>
bool CallInstrument(COperator &op, CInstrObj &instrument, Operation &&operation,
                    ShowBusy showBusy = ShowBusy::Yes) {
    try {
        std::optional<CBusy> busy;
        if (showBusy == ShowBusy::Yes)
            busy.emplace(op);
        operation();
        return true;
    } catch (const CInstrException &) {
        ReportInstrError(op, &instrument, instrument.LastStatus());
        return false;
    }
}

} // namespace sfp

#endif

// The one place where a failed instrument operation reaches the operator.
#ifndef SFP_INSTR_REPORTINSTRERROR_H
#define SFP_INSTR_REPORTINSTRERROR_H

#include <cstdint>

namespace sfp {

class CInstrObj;
class COperator;

// Shows the operator the instrument's queued errors, "Time Out !" or "API
// failure." for status, with the refresh paused while the messages are up.
// instrument: the one that failed, or null. Nothing is shown once the operator is
// leaving, and the instrument is not asked again after a message from then on.
void ReportInstrError(COperator &op, CInstrObj *instrument, std::int32_t status);

} // namespace sfp

#endif

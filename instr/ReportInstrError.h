// The one place where a failed instrument operation reaches the operator.
#ifndef SFP_INSTR_REPORTINSTRERROR_H
#define SFP_INSTR_REPORTINSTRERROR_H

#include <cstdint>

// Shows the instrument's queued errors, "Time Out !" or "API failure." for
// status, with the refresh timer stopped while the boxes are up.
void ReportInstrError(std::int32_t status);

#endif

// Thrown by an instrument operation whose driver status is negative; the
// status itself stays in the instrument (LastStatus).
#ifndef SFP_INSTR_INSTREXCEPTION_H
#define SFP_INSTR_INSTREXCEPTION_H

#include <exception>

namespace sfp {

class CInstrException : public std::exception {
public:
    const char *what() const noexcept override { return "instrument operation failed"; }
};

} // namespace sfp

#endif

// The instrument of the "non live panel": touches no hardware, answers every
// operation with fixed or remembered values and never fails.
#ifndef SFP_INSTR_NONLIVEINSTROBJ_H
#define SFP_INSTR_NONLIVEINSTROBJ_H

#include "instr/InstrObj.h"

namespace sfp {

class CNonLiveInstrObj : public CInstrObj {
public:
    CNonLiveInstrObj();

    void SelfTest(std::string &text) override;
    void SetTimeOut(int milliseconds) override { m_timeOut = milliseconds; }
    int GetTimeOut() override { return m_timeOut; }
    void QueryCardType(short card, std::string &text) override;
    void SetFunction(int function) override { m_function = function; }
    int QueryFunction() override { return m_function; }

    static constexpr int kInitialTimeOut = 10000;
    int m_timeOut = kInitialTimeOut;
};

} // namespace sfp

#endif

// An instrument that is no switchbox: it answers *IDN? with its
// identification and SYST:CTYP? n with the n-th text of its card-type list
// (NONE past its end), and SYST:ERR? from its error queue; anything else
// queues -113 "Undefined header".
#ifndef SFP_SIMVISA_PLAININSTRUMENT_H
#define SFP_SIMVISA_PLAININSTRUMENT_H

#include "simvisa/Instrument.h"

#include <string>
#include <vector>

namespace simvisa {

class CPlainInstrument : public CInstrument {
public:
    CPlainInstrument(std::string idn, std::vector<std::string> cardTypes);

protected:
    bool Execute(const CScpiCommand &command, std::string &answer) override;

private:
    bool CardType(const CScpiCommand &command, std::string &answer);

    std::string m_idn;
    std::vector<std::string> m_cardTypes;
};

} // namespace simvisa

#endif

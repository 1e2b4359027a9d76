// Carries out one invocation of sfpctl on the instrument layer: connects as
// the panel does (without dialogs), runs the command, prints its answer.
#ifndef SFP_SFPCTL_CONTROLLER_H
#define SFP_SFPCTL_CONTROLLER_H

#include "instr/Connection.h"
#include "instr/InstrObj.h"
#include "sfpctl/Invocation.h"

#include <cstdio>
#include <memory>

namespace sfp {
class COperator;
}

namespace sfp::ctl {

enum ExitStatus : int { kDone = 0, kInstrumentFailed = 1, kBadUsage = 2 };

class CController {
public:
    // answers: where the command's answer goes; op: told of every failure.
    CController(COperator &op, std::FILE *answers) : m_operator(op), m_answers(answers) {}
    ~CController();
    CController(const CController &) = delete;
    CController &operator=(const CController &) = delete;

    ExitStatus Run(const Invocation &invocation);

private:
    ExitStatus List();
    bool Connect(const Invocation &invocation);
    ExitStatus RunOnInstrument(const Invocation &invocation);
    // Runs operation through CallInstrument: kDone, or kInstrumentFailed once reported.
    template <typename Operation> ExitStatus Call(Operation &&operation);

    ExitStatus Switch(const std::vector<int> &channels, bool close);
    ExitStatus Query(const std::vector<int> &channels);
    ExitStatus Function(const std::optional<int> &function);
    ExitStatus Reset();
    ExitStatus SelfTest();
    ExitStatus Errors();
    ExitStatus Identify();

    COperator &m_operator;
    std::FILE *m_answers;
    CConnection m_connection;
    std::unique_ptr<CInstrObj> m_instrument; // goes before the libraries it uses
};

} // namespace sfp::ctl

#endif

// The command line's operator: messages go to standard error, nothing is
// chosen (the resource and card come from the options), nothing is refreshed.
#ifndef SFP_SFPCTL_CONSOLEOPERATOR_H
#define SFP_SFPCTL_CONSOLEOPERATOR_H

#include "instr/Operator.h"

#include <cstdio>

namespace sfp::ctl {

class CConsoleOperator : public COperator {
public:
    explicit CConsoleOperator(std::FILE *messages = stderr) : m_messages(messages) {}

    void ShowMessage(const QString &text) override;
    void Beep() override {}
    // Declines: the operator names the resource with -a and the card with -c.
    std::optional<std::string> Choose(std::span<const std::string> texts) override;
    void PauseRefresh() override {}
    void ResumeRefresh() override {}
    void BeginBusy() override {}
    void EndBusy() override {}

    // Whether a message was shown since the object was made.
    bool Told() const { return m_told; }

private:
    std::FILE *m_messages;
    bool m_told = false;
};

} // namespace sfp::ctl

#endif

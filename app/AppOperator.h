// The panel's operator: message boxes and beeps through the modal-box
// function, the Select Instrument dialog, the frame's refresh timer and the
// wait cursor.
#ifndef SFP_APP_APPOPERATOR_H
#define SFP_APP_APPOPERATOR_H

#include "instr/Operator.h"

namespace sfp {

class CSfpApp;

class CAppOperator : public COperator {
public:
    explicit CAppOperator(const CSfpApp &app) : m_app(app) {}

    void ShowMessage(const QString &text) override;
    void Beep() override;
    std::optional<std::string> Choose(std::span<const std::string> texts) override;
    void PauseRefresh() override;
    void ResumeRefresh() override;
    bool IsLeaving() const override;
    void BeginBusy() override;
    void EndBusy() override;

private:
    const CSfpApp &m_app;
    int m_refreshPauses = 0; // reports under way
};

} // namespace sfp

#endif

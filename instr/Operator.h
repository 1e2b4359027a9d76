// What the instrument layer asks of the person (or program) using it: the
// panel answers with message boxes, the wait cursor and its refresh timer; a
// command-line program with its standard error stream.
#ifndef SFP_INSTR_OPERATOR_H
#define SFP_INSTR_OPERATOR_H

#include <QString>
#include <optional>
#include <span>
#include <string>

namespace sfp {

class COperator {
public:
    virtual ~COperator() = default;

    // A message the operator must acknowledge.
    virtual void ShowMessage(const QString &text) = 0;
    virtual void Beep() = 0;
    // One of texts as the operator chose it (empty when nothing was selected),
    // or nothing when the operator cancelled.
    virtual std::optional<std::string> Choose(std::span<const std::string> texts) = 0;
    // The periodic refresh of what is shown stops while an error is reported.
    // Reports may nest (one starts while another's message is up): the refresh
    // resumes when the outermost has ended.
    virtual void PauseRefresh() = 0;
    virtual void ResumeRefresh() = 0;
    // Whether the operator is leaving (the program is closing): nothing more is
    // told, and the instrument is not asked again.
    virtual bool IsLeaving() const { return false; }
    // Busy while the instrument works; nested requests are counted.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};

// Busy for the lifetime of the object.
class CBusy {
public:
    explicit CBusy(COperator &op) : m_operator(op) { m_operator.BeginBusy(); }
    ~CBusy() { m_operator.EndBusy(); }
    CBusy(const CBusy &) = delete;
    CBusy &operator=(const CBusy &) = delete;

private:
    COperator &m_operator;
};

} // namespace sfp

#endif

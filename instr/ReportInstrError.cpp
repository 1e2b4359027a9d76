#include "instr/ReportInstrError.h"

#include "instr/InstrObj.h"
#include "instr/Operator.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <string>

namespace sfp {

namespace {

// The queue holds at most 30 entries and an overflow marker; an instrument that
// never reports an empty queue must not keep the operator here for ever.
constexpr int kMaxQueuedReports = 64;
constexpr qsizetype kMaxReportLength = 299; // the report's text buffer holds 300 characters

QString ErrorText(const QString &format, int code, const std::string &message) {
    QString text = format;
    text.replace(QLatin1String("%ld"), QString::number(code));
    text.replace(QLatin1String("%s"), QString::fromLatin1(message.c_str()));
    return text.left(kMaxReportLength);
}

// Every box may outlast the program's will to go on: once the operator is leaving, the
// instrument is not touched again.
void ShowQueuedErrors(COperator &op, CInstrObj &instrument, const QString &format) {
    instrument.DeviceClear();
    for (int report = 0; report < kMaxQueuedReports && !op.IsLeaving(); ++report) {
        int code = 0; // stays 0, an empty queue, when the query writes no code
        std::string message;
        instrument.ErrorQuery(code, message);
        if (code == 0)
            return;
        op.Beep();
        op.ShowMessage(ErrorText(format, code, message));
    }
}

// The refresh stays paused for the whole report, however it ends.
class CRefreshPaused {
public:
    explicit CRefreshPaused(COperator &op) : m_operator(op) { m_operator.PauseRefresh(); }
    ~CRefreshPaused() { m_operator.ResumeRefresh(); }
    CRefreshPaused(const CRefreshPaused &) = delete;
    CRefreshPaused &operator=(const CRefreshPaused &) = delete;

private:
    COperator &m_operator;
};

} // namespace

void ReportInstrError(COperator &op, CInstrObj *instrument, std::int32_t status) {
    if (op.IsLeaving())
        return; // nothing more to tell
    const QString format = LoadString(ids::IDS_INSTR_REPORTS_ERROR);
    const CRefreshPaused paused(op);
    if (status == INSTR_ERROR_DETECTED) {
        if (instrument != nullptr)
            ShowQueuedErrors(op, *instrument, format);
    } else if (status == STATUS_VI_ERROR_TMO) {
        if (instrument != nullptr)
            instrument->DeviceClear();
        op.ShowMessage(LoadString(ids::IDS_TIME_OUT));
    } else {
        op.ShowMessage(LoadString(ids::IDS_API_FAILURE));
    }
}

} // namespace sfp

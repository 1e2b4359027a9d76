#include "instr/ReportInstrError.h"

#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"
#include "instr/InstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <string>

namespace {

// The queue holds at most 30 entries and an overflow marker; an instrument that
// never reports an empty queue must not keep the operator here for ever.
constexpr int kMaxQueuedReports = 64;
constexpr qsizetype kMaxReportLength = 299; // the report's text buffer holds 300 characters

// Reports under way: a report that starts inside another's box leaves the refresh
// timer to the outermost one.
int g_reportsUnderWay = 0;

QString ErrorText(const QString &format, int code, const std::string &message) {
    QString text = format;
    text.replace(QLatin1String("%ld"), QString::number(code));
    text.replace(QLatin1String("%s"), QString::fromLatin1(message.c_str()));
    return text.left(kMaxReportLength);
}

bool FrameIsClosing(const CSfpApp &app) {
    const CMainFrame *frame = app.MainFrame();
    return frame != nullptr && frame->IsClosing();
}

// The instrument as it is now: a box's event loop may outlast it, so it is
// looked up afresh after every box, never kept across one.
CInstrObj *InstrumentNow(const CSfpApp &app) {
    return FrameIsClosing(app) ? nullptr : app.m_pInstr.get();
}

void ShowQueuedErrors(const CSfpApp &app, const QString &format) {
    if (CInstrObj *instrument = InstrumentNow(app))
        instrument->DeviceClear();
    for (int report = 0; report < kMaxQueuedReports; ++report) {
        CInstrObj *instrument = InstrumentNow(app);
        if (instrument == nullptr)
            return;
        int code = 0; // stays 0, an empty queue, when the query writes no code
        std::string message;
        instrument->ErrorQuery(code, message);
        if (code == 0)
            return;
        CModal::Beep();
        CModal::ShowMessage(ErrorText(format, code, message));
    }
}

} // namespace

void ReportInstrError(std::int32_t status) {
    CSfpApp &app = SfpApp();
    if (FrameIsClosing(app))
        return; // the operator is leaving: nothing more to tell
    const QString format = LoadString(ids::IDS_INSTR_REPORTS_ERROR);
    ++g_reportsUnderWay;
    if (CMainFrame *frame = app.MainFrame())
        frame->StopRefreshTimer();
    if (status == INSTR_ERROR_DETECTED) {
        ShowQueuedErrors(app, format);
    } else if (status == STATUS_VI_ERROR_TMO) {
        if (CInstrObj *instrument = InstrumentNow(app))
            instrument->DeviceClear();
        CModal::ShowMessage(LoadString(ids::IDS_TIME_OUT));
    } else {
        CModal::ShowMessage(LoadString(ids::IDS_API_FAILURE));
    }
    if (--g_reportsUnderWay > 0)
        return;
    if (CMainFrame *frame = app.MainFrame(); frame != nullptr && !frame->IsClosing())
        frame->StartRefreshTimer();
}

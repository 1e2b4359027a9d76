/*
 * Hands the panel's requests on to the modal boxes, the wait cursor and the frame's refresh timer.
 * The frame is looked up on each call and may be null. Pauses are counted in m_refreshPauses, so
 * overlapping reports share one timer.
 */
#include "app/AppOperator.h"

#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"
#include "app/WaitCursor.h"
#include "instr/SelectInstrDlg.h"

namespace sfp {

void CAppOperator::ShowMessage(const QString &text) {
    modal::ShowMessage(text);
}

void CAppOperator::Beep() {
    modal::Beep();
}

std::optional<std::string> CAppOperator::Choose(std::span<const std::string> texts) {
    CSelectInstrDlg dialog(m_app.MainFrame(), texts);
    if (modal::Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.ChosenText();
}

void CAppOperator::PauseRefresh() {
    ++m_refreshPauses;
    if (CMainFrame *frame = m_app.MainFrame())
        frame->StopRefreshTimer();
}

void CAppOperator::ResumeRefresh() {
    // Two pauses make the count 2: the first resume leaves 1 and returns, the second reaches 0 and
    // goes on to the timer.
    if (m_refreshPauses > 0 && --m_refreshPauses > 0)
        return; // a report that started inside another's box leaves the timer to it
    if (CMainFrame *frame = m_app.MainFrame(); frame != nullptr && !frame->IsClosing())
        frame->StartRefreshTimer();
}

bool CAppOperator::IsLeaving() const {
    const CMainFrame *frame = m_app.MainFrame();
    return frame != nullptr && frame->IsClosing();
}

void CAppOperator::BeginBusy() {
    wait_cursor::Begin();
}

void CAppOperator::EndBusy() {
    wait_cursor::End();
}

} // namespace sfp

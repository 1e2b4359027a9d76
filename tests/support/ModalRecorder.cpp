/*
 * Hooks into the program's modal dialogs and beeps for as long as the recorder lives. Answer
 * receives each dialog, notes its state while it is open and then closes it, so that tests run
 * without a user.
 */
#include "tests/support/ModalRecorder.h"

#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>

namespace sfp {

CModalRecorder::CModalRecorder() {
    modal::SetObserver([this](QDialog *dialog) { Answer(dialog); });
    modal::SetBeepObserver([this] { ++beeps; });
}

// The observers capture this, so they must be removed before the object goes away.
CModalRecorder::~CModalRecorder() {
    modal::SetObserver(nullptr);
    modal::SetBeepObserver(nullptr);
}

void CModalRecorder::Answer(QDialog *dialog) {
    auto *box = qobject_cast<QMessageBox *>(dialog);
    if (box == nullptr) {
        dialogTitles.push_back(dialog->windowTitle());
        dialogCursors.push_back(ShownCursor());
        if (m_handler)
            m_handler(dialog);
        else
            dialog->reject();
        return;
    }
    Box record;
    record.caption = box->windowTitle();
    record.icon = box->icon();
    record.text = box->text();
    // Button texts carry a mnemonic mark, so "&OK" is recorded as "OK".
    for (QAbstractButton *button : box->buttons())
        record.buttons << button->text().remove(QLatin1Char('&'));
    const CSfpApp *app = CSfpApp::Current();
    record.refreshTimerRunning =
        app != nullptr && app->MainFrame() != nullptr && app->MainFrame()->IsRefreshTimerRunning();
    record.cursor = ShownCursor();
    record.openBoxes = modal::OpenCount();
    boxes.push_back(record);
    m_beepsAtBox.push_back(beeps);
    // Emptied before it runs, so a box opened by the action does not start it again. The current
    // box is already recorded by then, so a nested one follows it in boxes.
    if (m_insideBox) {
        auto action = std::move(m_insideBox);
        m_insideBox = nullptr;
        action();
    }
    box->button(QMessageBox::Ok)->click();
}

// The running total, not the beeps since the previous box: two beeps, a box, one beep and another
// box give 2 and 3. An index with no box gives -1.
int CModalRecorder::beepsBeforeBox(std::size_t box) const {
    return box < m_beepsAtBox.size() ? m_beepsAtBox[box] : -1;
}

QStringList CModalRecorder::texts() const {
    QStringList result;
    for (const Box &box : boxes)
        result << box.text;
    return result;
}

Qt::CursorShape CModalRecorder::ShownCursor() {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace sfp

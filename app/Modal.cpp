/*
 * Runs modal boxes and keeps the state they share: the open count, the open dialogs, the actions
 * waiting for no box and the held messages. Run counts a dialog in and out around its event loop,
 * so boxes may nest, and the outermost one to return releases the waiting actions. Nothing here is
 * locked: calls belong on the GUI thread.
 */
#include "app/Modal.h"

#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace sfp {

namespace {

modal::Observer &DialogObserver() {
    static modal::Observer observer;
    return observer;
}

modal::BeepObserver &BeepWatcher() {
    static modal::BeepObserver observer;
    return observer;
}

int g_openCount = 0;
// Guarded pointers: a dialog destroyed early reads as null and is skipped.
std::vector<QPointer<QDialog>> g_openDialogs;

bool MainFrameIsClosing() {
    const CSfpApp *app = CSfpApp::Current();
    const CMainFrame *frame = app != nullptr ? app->MainFrame() : nullptr;
    return frame != nullptr && frame->IsClosing();
}

// Actions that came due while a box was open, to be run once none is.
struct WaitingAction {
    QPointer<QObject> context;
    std::function<void()> action;
};
std::vector<WaitingAction> g_waitingForNoBox;
int g_holdDepth = 0;
QStringList g_heldMessages;

// A box or dialog waits for the operator: it shows the normal arrow over any busy
// cursor, which returns when it closes.
class ArrowWhileWaiting {
public:
    ArrowWhileWaiting() : m_overBusyCursor(QGuiApplication::overrideCursor() != nullptr) {
        if (m_overBusyCursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowWhileWaiting() {
        // Restoring pops Qt's cursor stack, so it is done only if the constructor pushed an arrow.
        if (m_overBusyCursor)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileWaiting(const ArrowWhileWaiting &) = delete;
    ArrowWhileWaiting &operator=(const ArrowWhileWaiting &) = delete;

private:
    const bool m_overBusyCursor;
};

} // namespace

void modal::ShowMessage(const QString &text) {
    if (g_holdDepth > 0) {
        // Repeats are dropped: A, B, A is held as A, B.
        if (!g_heldMessages.contains(text))
            g_heldMessages << text;
        return;
    }
    QMessageBox box(QMessageBox::Warning, LoadString(ids::IDS_APP_TITLE), text, QMessageBox::Ok,
                    CSfpApp::Current() != nullptr ? CSfpApp::Current()->MainFrame() : nullptr);
    Run(box);
}

int modal::Run(QDialog &dialog) {
    // Callers see a refused dialog as one the operator cancelled.
    if (MainFrameIsClosing())
        return QDialog::Rejected;
    ++g_openCount;
    g_openDialogs.emplace_back(&dialog);
    // exec() blocks, so the observer is called from the dialog's own event loop, once it runs.
    if (DialogObserver())
        QTimer::singleShot(0, &dialog, [&dialog] {
            // The observer may have been removed since the timer was set.
            if (DialogObserver())
                DialogObserver()(&dialog);
        });
    const ArrowWhileWaiting arrow;
    const int result = dialog.exec();
    std::erase_if(g_openDialogs, [&dialog](const QPointer<QDialog> &open) {
        return open.isNull() || open == &dialog;
    });
    --g_openCount;
    // Each action is scheduled anew rather than run here, so the caller of this box goes on first;
    // if another box is open by then, the action waits again.
    if (g_openCount == 0)
        for (WaitingAction &waiting : std::exchange(g_waitingForNoBox, {}))
            if (waiting.context)
                WhenNoBoxOpen(waiting.context, std::move(waiting.action));
    return result;
}

void modal::CloseAll() {
    // reject() does not touch this list: Run removes the entry after exec() has returned.
    for (const QPointer<QDialog> &dialog : g_openDialogs)
        if (dialog)
            dialog->reject();
}

void modal::WhenNoBoxOpen(QObject *context, std::function<void()> action) {
    // Deferred even with no box open. The timer can fire inside a box's event loop, hence the
    // count check when it does.
    QTimer::singleShot(
        0, context, [context = QPointer<QObject>(context), action = std::move(action)]() mutable {
            if (g_openCount > 0)
                g_waitingForNoBox.push_back({context, std::move(action)});
            else
                action();
        });
}

void modal::Beep() {
    if (BeepWatcher())
        BeepWatcher()();
    QApplication::beep();
}

void modal::HoldMessages() {
    ++g_holdDepth;
}

QStringList modal::ReleaseMessages() {
    if (g_holdDepth > 0)
        --g_holdDepth;
    // With two holds the first release returns an empty list and the second returns all the
    // messages, for the caller to show.
    if (g_holdDepth > 0)
        return {};
    return std::exchange(g_heldMessages, {});
}

void modal::SetObserver(Observer observer) {
    DialogObserver() = std::move(observer);
}

void modal::SetBeepObserver(BeepObserver observer) {
    BeepWatcher() = std::move(observer);
}

int modal::OpenCount() {
    return g_openCount;
}

} // namespace sfp

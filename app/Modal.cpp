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
#include <QTimer>
#include <utility>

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

// A box or dialog waits for the operator: it shows the normal arrow over any busy
// cursor, which returns when it closes.
class ArrowWhileWaiting {
public:
    ArrowWhileWaiting() : m_overBusyCursor(QGuiApplication::overrideCursor() != nullptr) {
        if (m_overBusyCursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowWhileWaiting() {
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
    QMessageBox box(QMessageBox::Warning, LoadString(ids::IDS_APP_TITLE), text, QMessageBox::Ok,
                    CSfpApp::Current() != nullptr ? CSfpApp::Current()->MainFrame() : nullptr);
    Run(box);
}

int modal::Run(QDialog &dialog) {
    ++g_openCount;
    if (DialogObserver())
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (DialogObserver())
                DialogObserver()(&dialog);
        });
    const ArrowWhileWaiting arrow;
    const int result = dialog.exec();
    --g_openCount;
    return result;
}

void modal::Beep() {
    if (BeepWatcher())
        BeepWatcher()();
    QApplication::beep();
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

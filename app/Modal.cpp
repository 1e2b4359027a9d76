#include "app/Modal.h"

#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QDialog>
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

#include "tests/support/ModalRecorder.h"

#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"

#include <QAbstractButton>
#include <QDialog>

CModalRecorder::CModalRecorder() {
    CModal::SetObserver([this](QDialog *dialog) { Answer(dialog); });
    CModal::SetBeepObserver([this] { ++beeps; });
}

CModalRecorder::~CModalRecorder() {
    CModal::SetObserver(nullptr);
    CModal::SetBeepObserver(nullptr);
}

void CModalRecorder::Answer(QDialog *dialog) {
    auto *box = qobject_cast<QMessageBox *>(dialog);
    if (box == nullptr) {
        dialogTitles.push_back(dialog->windowTitle());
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
    for (QAbstractButton *button : box->buttons())
        record.buttons << button->text().remove(QLatin1Char('&'));
    const CSfpApp *app = CSfpApp::Current();
    record.refreshTimerRunning =
        app != nullptr && app->MainFrame() != nullptr && app->MainFrame()->IsRefreshTimerRunning();
    record.openBoxes = CModal::OpenCount();
    boxes.push_back(record);
    m_beepsAtBox.push_back(beeps);
    if (m_insideBox) {
        auto action = std::move(m_insideBox);
        m_insideBox = nullptr;
        action();
    }
    box->button(QMessageBox::Ok)->click();
}

int CModalRecorder::beepsBeforeBox(std::size_t box) const {
    return box < m_beepsAtBox.size() ? m_beepsAtBox[box] : -1;
}

QStringList CModalRecorder::texts() const {
    QStringList result;
    for (const Box &box : boxes)
        result << box.text;
    return result;
}

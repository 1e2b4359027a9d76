#include "app/Automation.h"

#include "app/MainFrame.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace sfp {

void CAutomation::ChooseAfterFirstPaint(CMainFrame *frame, const QString &commands) {
    QList<int> ids = ParseCommands(commands);
    if (frame == nullptr || ids.isEmpty())
        return;
    QWidget *shown = frame->ShownDialog();
    new CAutomation(*frame, shown != nullptr ? *shown : *frame, std::move(ids));
}

QList<int> CAutomation::ParseCommands(const QString &commands) {
    QList<int> ids;
    for (const QString &command : commands.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int id = command.trimmed().toInt(&number);
        if (number && id != 0)
            ids.append(id);
    }
    return ids;
}

CAutomation::CAutomation(CMainFrame &frame, QWidget &painted, QList<int> commands)
    : QObject(&frame), m_frame(&frame), m_painted(&painted), m_commands(std::move(commands)) {
    painted.installEventFilter(this);
    // A panel closed before it was ever painted: the commands go on regardless.
    connect(&painted, &QObject::destroyed, this, &CAutomation::ChooseCommands);
}

bool CAutomation::eventFilter(QObject *watched, QEvent *event) {
    // The paint is about to be drawn and flushed in this same turn of the
    // event loop: the commands follow in the next one.
    if (watched == m_painted && event->type() == QEvent::Paint && !m_due) {
        m_due = true;
        QTimer::singleShot(0, this, &CAutomation::ChooseCommands);
    }
    return QObject::eventFilter(watched, event);
}

void CAutomation::ChooseCommands() {
    if (m_painted != nullptr) {
        m_painted->removeEventFilter(this);
        disconnect(m_painted, nullptr, this, nullptr);
    }
    const QList<int> commands = std::exchange(m_commands, {});
    if (m_frame == nullptr)
        return;
    for (const int id : commands)
        for (QAction *action : m_frame->menuBar()->findChildren<QAction *>())
            if (action->data().toInt() == id)
                QTimer::singleShot(0, action, &QAction::trigger);
}

} // namespace sfp

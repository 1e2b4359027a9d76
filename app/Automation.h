// SFP_AUTOMATION: menu command ids, comma separated, chosen from the frame's
// menu one after the other once the shown panel has been painted for the first
// time (how the program's own tests and benchmarks drive it): whatever they do
// or time sees a painted window.
#ifndef SFP_APP_AUTOMATION_H
#define SFP_APP_AUTOMATION_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QWidget;

namespace sfp {

class CMainFrame;

class CAutomation : public QObject {
    Q_OBJECT
public:
    // Chooses the commands once the first paint of the panel shown now (or of
    // the frame, with no panel shown) has completed. Does nothing without a
    // frame or without commands. The automation lives as long as the frame.
    static void ChooseAfterFirstPaint(CMainFrame *frame, const QString &commands);

    // The command ids in commands; entries that are no number are left out.
    static QList<int> ParseCommands(const QString &commands);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CAutomation(CMainFrame &frame, QWidget &painted, QList<int> commands);
    void ChooseCommands();

    QPointer<CMainFrame> m_frame;
    QPointer<QWidget> m_painted;
    QList<int> m_commands;
    bool m_due = false;
};

} // namespace sfp

#endif

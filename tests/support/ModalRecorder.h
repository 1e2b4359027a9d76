// Records every modal box the program opens (caption, icon, text, buttons)
// and answers it, while the real dialog runs; counts beeps.
#ifndef SFP_TESTS_SUPPORT_MODALRECORDER_H
#define SFP_TESTS_SUPPORT_MODALRECORDER_H

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QDialog;

namespace sfp {

class CModalRecorder {
public:
    struct Box {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QStringList buttons;                      // texts of the box's buttons
        bool refreshTimerRunning = false;         // the refresh timer's state while the box was up
        Qt::CursorShape cursor = Qt::ArrowCursor; // the cursor shown while the box was up
        int openBoxes = 0;                        // modal boxes open then, this one included
    };

    // Answers a dialog that is not a message box (return after closing it).
    using DialogHandler = std::function<void(QDialog *)>;

    CModalRecorder();
    ~CModalRecorder();
    CModalRecorder(const CModalRecorder &) = delete;
    CModalRecorder &operator=(const CModalRecorder &) = delete;

    // Message boxes are answered with OK; other dialogs go to the handler,
    // or are rejected when there is none.
    void SetDialogHandler(DialogHandler handler) { m_handler = std::move(handler); }
    // Runs once inside the next message box's own event loop, before it is answered.
    void SetInsideBoxAction(std::function<void()> action) { m_insideBox = std::move(action); }

    std::vector<Box> boxes;
    std::vector<QString> dialogTitles;          // window titles of the other dialogs, in order
    std::vector<Qt::CursorShape> dialogCursors; // the cursor each of them showed
    int beeps = 0;
    int beepsBeforeBox(std::size_t box) const;

    QStringList texts() const;
    // The application's cursor now: the override cursor's shape, else the arrow.
    static Qt::CursorShape ShownCursor();

private:
    void Answer(QDialog *dialog);

    DialogHandler m_handler;
    std::function<void()> m_insideBox;
    std::vector<int> m_beepsAtBox;
};

} // namespace sfp

#endif

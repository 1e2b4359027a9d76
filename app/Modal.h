// Every modal box and dialog of the program runs through here, so that a test
// can watch each one (and answer it) while the real dialog runs.
#ifndef SFP_APP_MODAL_H
#define SFP_APP_MODAL_H

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QObject;
class QWidget;

namespace sfp {

namespace modal {

// Called with each modal dialog once it is on screen; a test answers it.
using Observer = std::function<void(QDialog *)>;
// Called for each beep.
using BeepObserver = std::function<void()>;

// A warning box: application title as caption, exclamation icon, one OK button.
void ShowMessage(const QString &text);
// Runs dialog modally; returns its result code. Once the main frame is
// closing no box opens (the result is QDialog::Rejected).
int Run(QDialog &dialog);
// The default system beep.
void Beep();

// While messages are held (inside a paint, where no box may open), ShowMessage
// keeps each text once instead of showing it. ReleaseMessages ends the hold
// and gives the texts kept since HoldMessages, in order.
void HoldMessages();
QStringList ReleaseMessages();

// Runs action from the event loop at a moment when no box is open (never
// inside the loop of another box); not at all once context is gone.
void WhenNoBoxOpen(QObject *context, std::function<void()> action);

// Ends every box open now, as if it were cancelled.
void CloseAll();

void SetObserver(Observer observer);
void SetBeepObserver(BeepObserver observer);
// Number of modal dialogs open right now.
int OpenCount();

} // namespace modal

} // namespace sfp

#endif

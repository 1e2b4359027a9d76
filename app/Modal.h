// Every modal box and dialog of the program runs through here, so that a test
// can watch each one (and answer it) while the real dialog runs.
#ifndef SFP_APP_MODAL_H
#define SFP_APP_MODAL_H

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace sfp {

namespace modal {

// Called with each modal dialog once it is on screen; a test answers it.
using Observer = std::function<void(QDialog *)>;
// Called for each beep.
using BeepObserver = std::function<void()>;

// A warning box: application title as caption, exclamation icon, one OK button.
void ShowMessage(const QString &text);
// Runs dialog modally; returns its result code.
int Run(QDialog &dialog);
// The default system beep.
void Beep();

void SetObserver(Observer observer);
void SetBeepObserver(BeepObserver observer);
// Number of modal dialogs open right now.
int OpenCount();

} // namespace modal

} // namespace sfp

#endif

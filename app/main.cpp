#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "sfp/Installation.h"
#include "panels/PanelFactory.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>
#include <cstdlib>

namespace sfp {
namespace {

// SFP_AUTOMATION: menu command ids, comma separated, chosen from the menu one
// after the other once the window is up (how the program's own tests drive it).
void ChooseAutomatedCommands(CMainFrame *frame) {
    const char *commands = std::getenv("SFP_AUTOMATION");
    if (commands == nullptr || frame == nullptr)
        return;
    for (const QString &command : QString::fromLatin1(commands).split(QLatin1Char(','))) {
        const int id = command.trimmed().toInt();
        for (QAction *action : frame->menuBar()->findChildren<QAction *>())
            if (id != 0 && action->data().toInt() == id)
                QTimer::singleShot(0, action, &QAction::trigger);
    }
}

} // namespace
} // namespace sfp

int main(int argc, char *argv[]) {
    using namespace sfp;
    QApplication application(argc, argv);
    // Ties the window to its desktop entry (icon, name; the application id on Wayland).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(sfp::installation::kDesktopFileName));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CSfpApp app(arguments.join(QLatin1Char(' ')), MakeProgramPanels);
    app.StartUp();
    ChooseAutomatedCommands(app.MainFrame());
    return QApplication::exec();
}

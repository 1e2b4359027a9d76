#include "app/DisplayOpener.h"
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
#include <memory>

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

// The arguments as the operator gave them: Qt takes its own options (-reverse, -name,
// -geometry, ...) out of argv and acts on them, but the program's options are looked
// for in the whole line.
QString GivenCommandLine(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(QLatin1Char(' '));
}

} // namespace
} // namespace sfp

int main(int argc, char *argv[]) {
    using namespace sfp;
    const QString commandLine = GivenCommandLine(argc, argv);
    const std::unique_ptr<QApplication> application = CDisplayOpener::OpenApplication(argc, argv);
    // Ties the window to its desktop entry (icon, name; the application id on Wayland).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(sfp::installation::kDesktopFileName));
    CSfpApp app(commandLine, MakeProgramPanels);
    app.StartUp();
    ChooseAutomatedCommands(app.MainFrame());
    return QApplication::exec();
}

#include "app/Automation.h"
#include "app/DisplayOpener.h"
#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "sfp/Installation.h"
#include "panels/PanelFactory.h"

#include <QApplication>
#include <QStringList>
#include <cstdlib>
#include <memory>

namespace sfp {
namespace {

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
    sfp::CAutomation::ChooseAfterFirstPaint(app.MainFrame(),
                                            QString::fromLatin1(std::getenv("SFP_AUTOMATION")));
    return QApplication::exec();
}

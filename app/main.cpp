#include "app/Automation.h"
#include "app/MainFrame.h"
#include "app/SfpApp.h"

#include <QApplication>
#include <QStringList>
#include <cstdlib>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CSfpApp app(arguments.join(QLatin1Char(' ')));
    app.StartUp();
    sfp::CAutomation::ChooseAfterFirstPaint(app.MainFrame(),
                                            QString::fromLatin1(std::getenv("SFP_AUTOMATION")));
    return QApplication::exec();
}

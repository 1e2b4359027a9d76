// sfp_panelshot: runs the program against the simulated switchbox of a bench
// file on the offscreen platform and saves the main window as a PNG.
//
//   sfp_panelshot BENCH.json OUT.png [--function N] [--first CHANNEL] [--panel main|config|status]
//
// --function sets the current card's wiring function first, --first the
// main panel's first channel shown, --panel the panel shown. Message boxes are closed at once and
// their texts written to standard error.
#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/Panel.h"
#include "app/SfpApp.h"
#include "instr/InstrException.h"
#include "instr/InstrObj.h"
#include "panels/Pan1Obj.h"
#include "panels/PanelFactory.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace sfp {
namespace {

// An upper limit, not a fixed delay: WaitUntilExposed returns as soon as the window is exposed.
constexpr int kExposeWaitMs = 5000;

// The two file names point into argv and are not copied. An empty optional means the option was
// not given, which keeps a given 0 apart from "leave it alone".
struct Options {
    const char *bench = nullptr;
    const char *output = nullptr;
    std::optional<int> function;
    std::optional<int> firstChannel;
    int panelName = ids::IDS_MAIN_PANEL;
};

// The string id of a panel's name given on the command line; 0 for none.
int PanelNameId(const std::string &panel) {
    if (panel == "main")
        return ids::IDS_MAIN_PANEL;
    if (panel == "config")
        return ids::IDS_CONFIG_PANEL;
    if (panel == "status")
        return ids::IDS_STATUS_PANEL;
    return 0;
}

// Accepts text that strtol reads to its end as a number from 0 to CHANNEL_RELAY_COUNT: "12"
// passes, "12x" and "" do not. The range is checked while the number is still a long, so a huge
// input is refused before it could be cut down to an int. value is left untouched on failure.
bool ParseNumber(const char *text, int &value) {
    char *end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > CHANNEL_RELAY_COUNT)
        return false;
    value = static_cast<int>(number);
    return true;
}

std::optional<Options> Parse(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        int value = 0;
        // An option counts as matched here only together with a usable value. "--first 12x" fails
        // this test and reaches the "--" branch below, which rejects the command line instead of
        // taking the option for a file name.
        if ((argument == "--function" || argument == "--first") && i + 1 < argc &&
            ParseNumber(argv[i + 1], value)) {
            (argument == "--function" ? options.function : options.firstChannel) = value;
            ++i;
        } else if (argument == "--panel" && i + 1 < argc && PanelNameId(argv[i + 1]) != 0) {
            options.panelName = PanelNameId(argv[++i]);
        } else if (argument.rfind("--", 0) == 0) {
            return std::nullopt;
        } else if (options.bench == nullptr) {
            options.bench = argv[i];
        } else if (options.output == nullptr) {
            options.output = argv[i];
        } else {
            return std::nullopt;
        }
    }
    if (options.bench == nullptr || options.output == nullptr)
        return std::nullopt;
    return options;
}

// Polls the event loop until the window system reports the window as exposed. The window handle is
// null until the native window exists, so it is tested first. A timeout is not reported; the
// caller goes on and takes the picture anyway. The last processEvents handles what the exposure
// itself queued, such as painting.
void WaitUntilExposed(QWidget &window) {
    const QDeadlineTimer deadline(kExposeWaitMs);
    while (!deadline.hasExpired() &&
           (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

} // namespace
} // namespace sfp

int main(int argc, char **argv) {
    using namespace sfp;
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s BENCH.json OUT.png [--function N] [--first CHANNEL] "
                     "[--panel main|config|status]\n",
                     argc > 0 ? argv[0] : "sfp_panelshot");
        return 2;
    }
    // Qt picks its platform while QApplication is constructed, so this must come first. The final
    // 0 keeps a value the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const QString visa = QCoreApplication::applicationDirPath() + QStringLiteral("/libsimvisa.so");
    // The library can be replaced from outside (0, keep), while the bench always comes from the
    // command line (1, overwrite).
    setenv("SFP_VISA_LIBRARY", visa.toLocal8Bit().constData(), 0);
    setenv("SIMVISA_BENCH", options->bench, 1);
    // Installed before StartUp so that dialogs shown during start-up are dismissed too; nobody can
    // click them offscreen. Every dialog is rejected, but text is printed for message boxes alone.
    modal::SetObserver([](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            std::fprintf(stderr, "message: %s\n", box->text().toLocal8Bit().constData());
        dialog->reject();
    });

    CSfpApp app({}, MakeProgramPanels);
    app.StartUp();
    CMainFrame *frame = app.MainFrame();
    const QString mainPanel = LoadString(ids::IDS_MAIN_PANEL);
    if (options->function) {
        // A refused function is reported, yet the run continues: the picture is still taken and
        // the exit code can still be 0.
        try {
            app.m_pInstr->SetFunction(*options->function);
        } catch (const CInstrException &) {
            std::fprintf(stderr, "setting the function failed (status %d)\n",
                         static_cast<int>(app.m_pInstr->LastStatus()));
        }
    }
    if (options->firstChannel)
        if (auto *panel = static_cast<CPan1Obj *>(app.FindPanel(mainPanel)))
            panel->m_firstChannel = *options->firstChannel;
    // The function and first channel were set without going through the frame, so the switch is
    // made for the main panel as well when either was given. With no options the panel chosen at
    // start-up stays.
    if (options->function || options->firstChannel || options->panelName != ids::IDS_MAIN_PANEL)
        frame->SwitchToPanel(LoadString(options->panelName));
    WaitUntilExposed(*frame);

    const QImage image = frame->grab().toImage();
    if (!image.save(QString::fromLocal8Bit(options->output), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", options->output);
        return 1;
    }
    return 0;
}

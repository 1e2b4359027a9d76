// The program's start-up (frame, connection, panels, first relay read, main
// panel) against a bare Qt main window, both on the offscreen platform.
#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "panels/PanelFactory.h"

#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace sfp {
namespace {

void BareWindow(benchmark::State &state) {
    for (auto _ : state) {
        QMainWindow window;
        window.resize(CMainFrame::kInitialWidth, CMainFrame::kInitialHeight);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BareWindow)->Unit(benchmark::kMillisecond);

void ProgramStartUp(benchmark::State &state) {
    for (auto _ : state) {
        CSfpApp app({}, MakeProgramPanels);
        app.StartUp();
        QApplication::processEvents();
    }
}
BENCHMARK(ProgramStartUp)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sfp

int main(int argc, char **argv) {
    using namespace sfp;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SFP_VISA_LIBRARY", SFP_BIN_DIR "/libsimvisa.so", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

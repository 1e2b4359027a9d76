// The switch diagram's paints: a full paint against the update paint of one
// relay (into an image and on the shown window), and a relay click from the
// mouse release to the end of its update paint, over an in-process
// instrument and against the simulated switchbox through driver and VISA.
#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"
#include "instr/InstrObj.h"
#include "panels/Pan1Dlg.h"
#include "panels/Pan1Obj.h"
#include "panels/PanelFactory.h"
#include "panels/SwitchDiagram.h"
#include "panels/SwitchDiagramGeometry.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace sfp {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = CSwitchDiagram::PaintKind;

constexpr int kClickedRelay = 5;
constexpr int kClosedEveryNth = 7; // some closed channels, so that dots and switches are drawn

// Answers at once and remembers nothing but the function: the paints' own cost.
class BenchInstrument : public CInstrObj {
public:
    BenchInstrument() {
        m_live = true;
        m_function = 1;
    }
    void SelfTest(std::string &text) override { text = "Self Test Passed."; }
    void QueryCardType(short /*card*/, std::string &text) override {
        text = "KORVANE-TELLMAR,Q7315A,0,A.10.00";
    }
    void SetFunction(int function) override { m_function = function; }
    int QueryFunction() override { return m_function; }
    short GetInterfaceType() override { return 3; }
};

// The whole program, its main panel shown on the offscreen screen.
class Program {
public:
    explicit Program(std::unique_ptr<CInstrObj> instrument) {
        m_app.m_pInstr = std::move(instrument);
        Run();
    }
    Program() { Run(); }

    bool Ready() const { return m_exposed && Panel() != nullptr && Panel()->Dialog() != nullptr; }
    bool Live() const { return m_app.m_pInstr && m_app.m_pInstr->m_live; }
    CPan1Obj *Panel() const {
        return static_cast<CPan1Obj *>(m_app.FindPanel(LoadString(ids::IDS_MAIN_PANEL)));
    }
    CSwitchDiagram &Diagram() const { return *Panel()->Dialog()->Diagram(); }

    void CloseSome() {
        for (int relay = 0; relay < CHANNEL_RELAY_COUNT; relay += kClosedEveryNth)
            Diagram().SetRelayState(1, relay);
        Diagram().repaint();
    }

    QPoint Contact(int relay) const {
        const QRect &rect = Diagram().LastGeometry()->channels[relay].contact;
        return rect.center();
    }

private:
    void Run() {
        m_app.StartUp();
        m_exposed = QTest::qWaitForWindowExposed(m_app.MainFrame());
        QApplication::processEvents();
    }

    CSfpApp m_app{{}, MakeProgramPanels};
    bool m_exposed = false;
};

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void FullPaintToImage(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>());
    program.CloseSome();
    QImage image(program.Diagram().size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        program.Diagram().Render(painter, Kind::Full);
    }
}
BENCHMARK(FullPaintToImage)->Unit(benchmark::kMicrosecond);

// One relay changes before each update paint; the counter gives its cost as
// a share of a full paint measured alongside.
void UpdatePaintToImage(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>());
    program.CloseSome();
    CSwitchDiagram &diagram = program.Diagram();
    QImage image(diagram.size(), QImage::Format_RGB32);
    Clock::duration update{};
    Clock::duration full{};
    int wanted = 0;
    for (auto _ : state) {
        wanted = 1 - wanted;
        diagram.SetRelayState(wanted, kClickedRelay);
        QPainter painter(&image);
        const auto start = Clock::now();
        diagram.Render(painter, Kind::Update);
        const auto middle = Clock::now();
        diagram.Render(painter, Kind::Full);
        const auto end = Clock::now();
        update += middle - start;
        full += end - middle;
        state.SetIterationTime(Seconds(middle - start));
    }
    state.counters["update_over_full"] = Seconds(update) / Seconds(full);
}
BENCHMARK(UpdatePaintToImage)->UseManualTime()->Unit(benchmark::kMicrosecond);

void FullRepaintOnScreen(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>());
    program.CloseSome();
    for (auto _ : state)
        program.Diagram().repaint();
}
BENCHMARK(FullRepaintOnScreen)->Unit(benchmark::kMicrosecond);

// A click on a contact: the time from the release (which switches the relay
// and paints the update) to its end; the press is not timed.
void ClickRelease(benchmark::State &state, Program &program) {
    CSwitchDiagram &diagram = program.Diagram();
    const QPoint contact = program.Contact(kClickedRelay);
    for (auto _ : state) {
        QTest::mousePress(&diagram, Qt::LeftButton, {}, contact);
        const auto start = Clock::now();
        QTest::mouseRelease(&diagram, Qt::LeftButton, {}, contact);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}

// As against the simulated switchbox below (no other relay closed), so that
// the two differ only by the driver and VISA calls.
void ClickOnScreen(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>());
    ClickRelease(state, program);
}
BENCHMARK(ClickOnScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Against the simulated switchbox (bench default.json, no delay), through
// the driver library and the simulated VISA library.
void ClickSimulatedSwitchbox(benchmark::State &state) {
    setenv("SFP_VISA_LIBRARY", SFP_BIN_DIR "/libsimvisa.so", 1);
    setenv("SIMVISA_BENCH", SFP_TEST_BENCHES "/default.json", 1);
    Program program;
    if (!program.Ready() || !program.Live()) {
        state.SkipWithError("the simulated switchbox is not reachable");
        return;
    }
    ClickRelease(state, program);
}
BENCHMARK(ClickSimulatedSwitchbox)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace sfp

int main(int argc, char **argv) {
    using namespace sfp;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // A message box must not stop a run: each one is closed at once.
    modal::SetObserver([](QDialog *dialog) { dialog->reject(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The switch diagram's paints: a full paint against the update paint of one
// relay (into an image, at device pixel ratio 1 and 2, and on the shown
// window), and a relay click from the mouse release to the end of its update
// paint, for every wiring function over an in-process instrument, and against
// the simulated switchbox through driver and VISA.
//
// With --table it prints instead the rows that perf/panels/run.sh and
// perf/run-all.sh collect: the on-screen full paint and click of each wiring
// function (medians, one process per platform and scale factor; these alone
// with --screen-only), and the paints into an image at ratio 2 against ratio
// 1, measured in alternating blocks in this process (alone with --image-only).
#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"
#include "instr/InstrObj.h"
#include "panels/Pan1Dlg.h"
#include "panels/Pan1Obj.h"
#include "panels/PanelFactory.h"
#include "panels/SwitchDiagram.h"
#include "panels/SwitchDiagramGeometry.h"
#include "perf/support/PairedRatio.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sfp {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = CSwitchDiagram::PaintKind;

constexpr int kClickedRelay = 5;
constexpr int kClosedEveryNth = 7; // some closed channels, so that dots and switches are drawn
constexpr int kFirstFunction = 0;
constexpr int kLastFunction = 4;
constexpr int kImageFunction = 1;
constexpr int kScreenSamples = 301;
constexpr int kWarmUp = 20;
constexpr int kImageBlocks = 41;
constexpr int kPaintsPerBlock = 20;
constexpr double kMicro = 1e6;

// Answers at once and remembers nothing but the function: the paints' own cost.
class BenchInstrument : public CInstrObj {
public:
    explicit BenchInstrument(int function) {
        m_live = true;
        m_function = function;
    }
    void SelfTest(std::string &text) override { text = "Self Test Passed."; }
    void QueryCardType(short /*card*/, std::string &text) override {
        text = "KORVANE-TELLMAR,Q7315A,0,A.10.00";
    }
    void SetFunction(int function) override { m_function = function; }
    int QueryFunction() override { return m_function; }
    short GetInterfaceType() override { return 3; }
};

// The whole program, its main panel shown on the screen of the platform.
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

// An image the diagram paints into at the given device pixel ratio.
QImage DiagramImage(const CSwitchDiagram &diagram, int ratio) {
    QImage image(diagram.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Arguments: wiring function, device pixel ratio.
void FullPaintToImage(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>(static_cast<int>(state.range(0))));
    program.CloseSome();
    QImage image = DiagramImage(program.Diagram(), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        QPainter painter(&image);
        program.Diagram().Render(painter, Kind::Full);
    }
}
BENCHMARK(FullPaintToImage)
    ->ArgsProduct({benchmark::CreateDenseRange(kFirstFunction, kLastFunction, 1), {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// One relay changes before each update paint; the counter gives its cost as
// a share of a full paint measured alongside.
void UpdatePaintToImage(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>(static_cast<int>(state.range(0))));
    program.CloseSome();
    CSwitchDiagram &diagram = program.Diagram();
    QImage image = DiagramImage(diagram, static_cast<int>(state.range(1)));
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
BENCHMARK(UpdatePaintToImage)
    ->ArgsProduct({benchmark::CreateDenseRange(kFirstFunction, kLastFunction, 1), {1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Argument: wiring function.
void FullRepaintOnScreen(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>(static_cast<int>(state.range(0))));
    program.CloseSome();
    for (auto _ : state)
        program.Diagram().repaint();
}
BENCHMARK(FullRepaintOnScreen)
    ->DenseRange(kFirstFunction, kLastFunction)
    ->Unit(benchmark::kMicrosecond);

// A click on a contact: the time from the release (which switches the relay
// and paints the update) to its end; the press is not timed.
double ClickRelease(CSwitchDiagram &diagram, QPoint contact) {
    QTest::mousePress(&diagram, Qt::LeftButton, {}, contact);
    const auto start = Clock::now();
    QTest::mouseRelease(&diagram, Qt::LeftButton, {}, contact);
    return Seconds(Clock::now() - start);
}

void ClickRelease(benchmark::State &state, Program &program) {
    CSwitchDiagram &diagram = program.Diagram();
    const QPoint contact = program.Contact(kClickedRelay);
    for (auto _ : state)
        state.SetIterationTime(ClickRelease(diagram, contact));
}

// As against the simulated switchbox below (no other relay closed), so that
// the two differ only by the driver and VISA calls. Argument: wiring function.
void ClickOnScreen(benchmark::State &state) {
    Program program(std::make_unique<BenchInstrument>(static_cast<int>(state.range(0))));
    ClickRelease(state, program);
}
BENCHMARK(ClickOnScreen)
    ->DenseRange(kFirstFunction, kLastFunction)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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

// ---------------------------------------------------------------------------
// The table

// "SAMPLE\t<figure>\t<seconds>": one process's median, combined by the script.
void PrintSample(const std::string &figure, double seconds) {
    std::printf("SAMPLE\t%s\t%.9f\n", figure.c_str(), seconds);
    std::fflush(stdout);
}

template <typename Sample> double MedianOf(int count, Sample sample) {
    for (int i = 0; i < kWarmUp; ++i)
        sample();
    std::vector<double> seconds;
    seconds.reserve(count);
    for (int i = 0; i < count; ++i)
        seconds.push_back(sample());
    return sfp::perf::SpreadOf(std::move(seconds)).median;
}

bool ScreenSamples(int function) {
    Program program(std::make_unique<BenchInstrument>(function));
    if (!program.Ready()) {
        std::fprintf(stderr, "perf_panels: the main panel was not shown\n");
        return false;
    }
    program.CloseSome();
    CSwitchDiagram &diagram = program.Diagram();
    const std::string suffix = ", function " + std::to_string(function);
    PrintSample("full paint on screen" + suffix, MedianOf(kScreenSamples, [&] {
                    const auto start = Clock::now();
                    diagram.repaint();
                    return Seconds(Clock::now() - start);
                }));
    const QPoint contact = program.Contact(kClickedRelay);
    PrintSample("click on screen" + suffix,
                MedianOf(kScreenSamples, [&] { return ClickRelease(diagram, contact); }));
    return true;
}

// Seconds per paint over a block into an image at the ratio; an update paint
// follows a change of one relay.
double ImageBlock(CSwitchDiagram &diagram, QImage &image, Kind kind) {
    QPainter painter(&image);
    Clock::duration spent{};
    for (int i = 0; i < kPaintsPerBlock; ++i) {
        if (kind == Kind::Update)
            diagram.SetRelayState(diagram.WantedState(kClickedRelay) == 0 ? 1 : 0, kClickedRelay);
        const auto start = Clock::now();
        diagram.Render(painter, kind);
        spent += Clock::now() - start;
    }
    return Seconds(spent) / kPaintsPerBlock;
}

bool ImageRatioRows() {
    Program program(std::make_unique<BenchInstrument>(kImageFunction));
    if (!program.Ready())
        return false;
    program.CloseSome();
    CSwitchDiagram &diagram = program.Diagram();
    QImage doubled = DiagramImage(diagram, 2);
    QImage single = DiagramImage(diagram, 1);
    for (const Kind kind : {Kind::Full, Kind::Update}) {
        sfp::perf::CPairedRatio ratio([&] { return ImageBlock(diagram, doubled, kind); },
                                      [&] { return ImageBlock(diagram, single, kind); });
        std::string error;
        if (!ratio.Run(kImageBlocks, error)) {
            std::fprintf(stderr, "perf_panels: %s\n", error.c_str());
            return false;
        }
        const char *name = kind == Kind::Full ? "full" : "update";
        sfp::perf::PrintTableRow(std::string(name) + " paint into an image, ratio 2 vs 1",
                                 sfp::perf::FormatValue(ratio.Ours(), kMicro, "us"),
                                 sfp::perf::FormatValue(ratio.Peer(), kMicro, "us"),
                                 sfp::perf::FormatRatio(ratio.Ratio()));
    }
    return true;
}

bool PrintTable(bool screen, bool image) {
    for (int function = kFirstFunction; screen && function <= kLastFunction; ++function)
        if (!ScreenSamples(function))
            return false;
    return !image || ImageRatioRows();
}

bool TakeFlag(int &argc, char **argv, const char *flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) {
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return true;
        }
    return false;
}

} // namespace
} // namespace sfp

int main(int argc, char **argv) {
    using namespace sfp;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool table = TakeFlag(argc, argv, "--table");
    const bool screenOnly = TakeFlag(argc, argv, "--screen-only");
    const bool imageOnly = TakeFlag(argc, argv, "--image-only");
    QApplication application(argc, argv);
    // A message box must not stop a run: each one is closed at once.
    modal::SetObserver([](QDialog *dialog) { dialog->reject(); });
    if (table || screenOnly || imageOnly)
        return PrintTable(!imageOnly, !screenOnly) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

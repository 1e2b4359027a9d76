// perf_app: the program's start-up as a user sees it, against a bare Qt
// Widgets window. Each run is a whole process: the real sfp, from exec until
// the main panel's first paint has completed and the program has exited
// (SFP_AUTOMATION chooses Exit after that paint), against perf_app_twin, the
// same menu bar at the same final size, built with the same flags. The two
// run alternately, A B A B ...; the figures are the median of the pairwise
// ratios with their smallest and largest, for the time and for the peak RSS
// of the same runs.
//
//   perf_app [--pairs=N] [--platform=offscreen|xcb]
//
// The program runs against the simulated switchbox of benches/default.json;
// a run that does not reach the live main panel (no relay read in the
// simulated VISA library's trace, a box waiting for the operator, a non-zero
// exit) is an error, not a figure.
#include "app/MainFrame.h"
#include "app/Modal.h"
#include "app/SfpApp.h"
#include "panels/PanelFactory.h"
#include "instr/InstrObj.h"
#include "perf/support/PairedRatio.h"
#include "perf/support/PrivateTempFile.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace sfp {
namespace {

constexpr const char *kProgram = SFP_BIN_DIR "/sfp";
constexpr const char *kTwin = SFP_BIN_DIR "/perf_app_twin";
constexpr const char *kSimVisa = SFP_BIN_DIR "/libsimvisa.so";
constexpr const char *kBench = SFP_TEST_BENCHES "/default.json";
constexpr std::string_view kRelayRead = "ROUT:CLOS?";
constexpr int kPairs = 31;
constexpr unsigned kGiveUpSeconds = 30;
constexpr double kMilli = 1e3;
constexpr double kMegabytesPerKilobyte = 1.0 / 1024;

struct Run {
    double seconds = -1;
    long peakKilobytes = 0;
};

// One process from spawn to exit; nullopt (and error) when it did not end well in time.
std::optional<Run> RunProcess(const std::vector<std::string> &arguments,
                              const std::vector<std::string> &environment, std::string &error) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &variable : environment)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
    if (spawned != 0) {
        error = arguments[0] + ": " + std::strerror(spawned);
        return std::nullopt;
    }
    alarm(kGiveUpSeconds);
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    alarm(0);
    if (ended != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        error = arguments[0] + ": did not exit within " + std::to_string(kGiveUpSeconds) +
                " s (a box waiting for the operator?)";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = arguments[0] + ": ended with " +
                (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                   : "signal " + std::to_string(WTERMSIG(status)));
        return std::nullopt;
    }
    return Run{std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

// The environment of this process with the given variables set or replaced.
std::vector<std::string> EnvironmentWith(const std::vector<std::string> &overrides) {
    std::vector<std::string> environment;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string &override : overrides)
            replaced = replaced || std::string_view(override).substr(0, name.size() + 1) ==
                                       std::string(name) + "=";
        if (!replaced)
            environment.emplace_back(text);
    }
    environment.insert(environment.end(), overrides.begin(), overrides.end());
    return environment;
}

// The size the program's frame has once the main panel is shown, on this platform.
std::optional<QSize> ProgramFrameSize(std::string &error) {
    bool boxShown = false;
    modal::SetObserver([&boxShown](QDialog *dialog) {
        boxShown = true;
        dialog->reject();
    });
    CSfpApp app({}, MakeProgramPanels);
    app.StartUp();
    modal::SetObserver({});
    CMainFrame *frame = app.MainFrame();
    if (frame == nullptr || !QTest::qWaitForWindowExposed(frame) || boxShown || !app.m_pInstr ||
        !app.m_pInstr->m_live) {
        error = "the program does not reach the live main panel on " + std::string(kBench);
        return std::nullopt;
    }
    return frame->size();
}

// The frame's size, from this benchmark run as a child with --frame-size: the
// measuring process itself stays small, as a child spawned by it starts with
// the parent's peak memory as its own.
std::optional<QSize> FrameSizeFromChild(const std::string &platform, std::string &error) {
    const std::string command =
        std::string(SFP_BIN_DIR "/perf_app --frame-size --platform=") + platform;
    FILE *child = popen(command.c_str(), "r");
    if (child == nullptr) {
        error = "cannot run " + command;
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    const bool read = std::fscanf(child, "%dx%d", &width, &height) == 2;
    if (pclose(child) != 0 || !read || width <= 0 || height <= 0) {
        error = "the program's frame size could not be found";
        return std::nullopt;
    }
    return QSize(width, height);
}

std::string Option(int argc, char **argv, std::string_view name, std::string fallback) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, name.size()) == name)
            return std::string(argument.substr(name.size()));
    }
    return fallback;
}

bool HasFlag(int argc, char **argv, std::string_view flag) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == flag)
            return true;
    return false;
}

} // namespace
} // namespace sfp

int main(int argc, char **argv) {
    using namespace sfp;
    const int pairs = std::atoi(Option(argc, argv, "--pairs=", std::to_string(kPairs)).c_str());
    const char *platformNow = std::getenv("QT_QPA_PLATFORM");
    const std::string platform =
        Option(argc, argv, "--platform=", platformNow != nullptr ? platformNow : "offscreen");
    if (pairs <= 0) {
        std::fprintf(stderr, "usage: perf_app [--pairs=N] [--platform=offscreen|xcb]\n");
        return 2;
    }
    // A timed-out wait4 returns instead of being restarted.
    struct sigaction onAlarm {};
    onAlarm.sa_handler = [](int) {};
    sigaction(SIGALRM, &onAlarm, nullptr);

    const std::vector<std::string> common{"QT_QPA_PLATFORM=" + platform,
                                          std::string("SFP_VISA_LIBRARY=") + kSimVisa,
                                          std::string("SIMVISA_BENCH=") + kBench};
    for (const std::string &variable : common)
        putenv(const_cast<char *>(variable.c_str()));
    if (HasFlag(argc, argv, "--frame-size")) {
        QApplication application(argc, argv);
        std::string error;
        const std::optional<QSize> size = ProgramFrameSize(error);
        if (!size) {
            std::fprintf(stderr, "perf_app: %s\n", error.c_str());
            return 1;
        }
        std::printf("%dx%d\n", size->width(), size->height());
        return 0;
    }
    std::string error;
    const std::optional<QSize> size = FrameSizeFromChild(platform, error);
    // The program's trace, emptied before each of its runs.
    const sfp::perf::CPrivateTempFile trace("perf-app-trace-");
    if (!size || trace.Path().empty()) {
        std::fprintf(stderr, "perf_app: %s\n",
                     size ? "no private trace file could be made" : error.c_str());
        return 1;
    }
    const std::string sizeText =
        std::to_string(size->width()) + "x" + std::to_string(size->height());
    std::vector<std::string> programVariables = common;
    programVariables.push_back("SFP_AUTOMATION=" + std::to_string(ids::ID_APP_EXIT));
    programVariables.push_back("SIMVISA_LOG=" + trace.Path());
    const std::vector<std::string> programEnvironment = EnvironmentWith(programVariables);
    std::vector<std::string> twinVariables = common;
    twinVariables.emplace_back("SIMVISA_LOG=");
    const std::vector<std::string> twinEnvironment = EnvironmentWith(twinVariables);

    std::vector<long> programPeaks;
    std::vector<long> twinPeaks;
    sfp::perf::CPairedRatio startUp(
        [&] {
            trace.Empty();
            const std::optional<Run> run = RunProcess({kProgram}, programEnvironment, error);
            if (!run)
                return -1.0;
            if (trace.Contents().find(kRelayRead) == std::string::npos) {
                error = "sfp: exited without reading the relays (no live main panel)";
                return -1.0;
            }
            programPeaks.push_back(run->peakKilobytes);
            return run->seconds;
        },
        [&] {
            const std::optional<Run> run = RunProcess({kTwin, sizeText}, twinEnvironment, error);
            if (!run)
                return -1.0;
            twinPeaks.push_back(run->peakKilobytes);
            return run->seconds;
        });
    std::string pairError;
    if (!startUp.Run(pairs, pairError)) {
        std::fprintf(stderr, "perf_app: %s: %s\n", pairError.c_str(), error.c_str());
        return 1;
    }
    std::vector<double> peakRatios;
    std::vector<double> programMegabytes;
    std::vector<double> twinMegabytes;
    for (std::size_t i = 0; i < programPeaks.size(); ++i) {
        peakRatios.push_back(static_cast<double>(programPeaks[i]) /
                             static_cast<double>(twinPeaks[i]));
        programMegabytes.push_back(static_cast<double>(programPeaks[i]) * kMegabytesPerKilobyte);
        twinMegabytes.push_back(static_cast<double>(twinPeaks[i]) * kMegabytesPerKilobyte);
    }
    const std::string where = platform == "xcb" ? "Xvfb" : platform;
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    std::printf("%d pairs on %s, frame %s; this process's peak RSS %.1f MB (a floor for both)\n",
                startUp.Pairs(), where.c_str(), sizeText.c_str(),
                static_cast<double>(own.ru_maxrss) * kMegabytesPerKilobyte);
    sfp::perf::PrintTableRow("start-up, exec to first paint and exit (" + where +
                                 "): sfp vs bare Qt twin",
                             sfp::perf::FormatValue(startUp.Ours(), kMilli, "ms"),
                             sfp::perf::FormatValue(startUp.Peer(), kMilli, "ms"),
                             sfp::perf::FormatRatio(startUp.Ratio()));
    sfp::perf::PrintTableRow("peak RSS (" + where + "): sfp vs bare Qt twin",
                             sfp::perf::FormatValue(sfp::perf::SpreadOf(programMegabytes), 1, "MB"),
                             sfp::perf::FormatValue(sfp::perf::SpreadOf(twinMegabytes), 1, "MB"),
                             sfp::perf::FormatRatio(sfp::perf::SpreadOf(peakRatios)));
    return 0;
}

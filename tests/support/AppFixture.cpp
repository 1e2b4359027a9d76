/*
 * Builds, starts and destroys the application object for a test case, and sets the environment
 * variables that name the VISA library and the bench. The start functions all go through MakeApp,
 * which replaces any earlier object, so references returned before that no longer hold. TearDown
 * does not restore the environment, so settings carry over to later cases in the same process.
 */
#include "tests/support/AppFixture.h"

#include "app/MainFrame.h"
#include "instr/NonLiveInstrObj.h"
#include "panels/PanelFactory.h"
#include "tests/support/SimVisaReset.h"

#include <QCoreApplication>
#include <cstdlib>

namespace sfp {

void AppFixture::TearDown() {
    app.reset();
    QCoreApplication::processEvents();
}

CSfpApp &AppFixture::MakeApp(const QString &commandLine) {
    // Destroys the old object first; the assignment alone would construct the new one while the
    // old still existed.
    app.reset();
    app = std::make_unique<CSfpApp>(commandLine, MakeProgramPanels);
    return *app;
}

CSfpApp &AppFixture::StartApp(const QString &commandLine) {
    MakeApp(commandLine).StartUp();
    return *app;
}

CSfpApp &AppFixture::StartOver(std::unique_ptr<CInstrObj> instrument, const QString &commandLine) {
    // The instrument must be in place before StartUp runs.
    MakeApp(commandLine).m_pInstr = std::move(instrument);
    app->StartUp();
    return *app;
}

CSfpApp &AppFixture::StartNonLiveApp(const QString &commandLine) {
    return StartOver(std::make_unique<CNonLiveInstrObj>(), commandLine);
}

CMainFrame &AppFixture::Frame() {
    return *app->MainFrame();
}

void AppFixture::UseBench(const QString &bench) {
    if (bench.isEmpty()) {
        unsetenv("SIMVISA_BENCH");
        return;
    }
    const QString path =
        bench.startsWith(QLatin1Char('/')) ? bench : QStringLiteral(SFP_TEST_BENCHES "/") + bench;
    setenv("SFP_VISA_LIBRARY", SFP_BIN_DIR "/libsimvisa.so", 1);
    setenv("SIMVISA_BENCH", path.toLocal8Bit().constData(), 1);
}

void AppFixture::UseNoVisa() {
    setenv("SFP_VISA_LIBRARY", SFP_BIN_DIR "/no-such-visa-library.so", 1);
    unsetenv("SIMVISA_BENCH");
}

void AppFixture::ResetSimulator() {
    ResetSimulatedVisa(SFP_BIN_DIR "/libsimvisa.so");
}

} // namespace sfp

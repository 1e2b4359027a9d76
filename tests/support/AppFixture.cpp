#include "tests/support/AppFixture.h"

#include "app/MainFrame.h"
#include "instr/NonLiveInstrObj.h"
#include "panels/PanelFactory.h"

#include <QCoreApplication>
#include <cstdlib>
#include <dlfcn.h>

void AppFixture::TearDown() {
    app.reset();
    QCoreApplication::processEvents();
}

CSfpApp &AppFixture::MakeApp(const QString &commandLine) {
    app.reset();
    app = std::make_unique<CSfpApp>(commandLine, MakeProgramPanels);
    return *app;
}

CSfpApp &AppFixture::StartApp(const QString &commandLine) {
    MakeApp(commandLine).StartUp();
    return *app;
}

CSfpApp &AppFixture::StartNonLiveApp(const QString &commandLine) {
    MakeApp(commandLine).m_pInstr = std::make_unique<CNonLiveInstrObj>();
    app->StartUp();
    return *app;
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
    void *simulator = dlopen(SFP_BIN_DIR "/libsimvisa.so", RTLD_NOW | RTLD_NOLOAD);
    if (simulator == nullptr)
        return;
    using ResetFn = void (*)();
    if (auto reset = reinterpret_cast<ResetFn>(dlsym(simulator, "simvisa_reset")))
        reset();
    dlclose(simulator);
}

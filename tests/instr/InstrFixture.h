// What the instrument tests share: a fresh application object per case over
// the simulated VISA library and the real (or a stand-in) driver, loaded from
// the build's bin folder; the simulator's I/O trace.
#ifndef SFP_TESTS_INSTR_INSTRFIXTURE_H
#define SFP_TESTS_INSTR_INSTRFIXTURE_H

#include "tests/support/AppFixture.h"
#include "tests/support/QtPrint.h"
#include "tests/support/SimVisaTrace.h"

#include <QString>
#include <QStringList>
#include <cstdlib>

namespace sfp {

// Stand-ins built in tests/instr/fakes.
#define SFP_FAKE_DRIVER_COMPLETE SFP_BIN_DIR "/libfake_kvq7315s_complete.so"
#define SFP_FAKE_DRIVER_NO_ROUTOPEN SFP_BIN_DIR "/libfake_kvq7315s_no_routopen.so"
#define SFP_FAKE_VISA_NO_MANAGER SFP_BIN_DIR "/libfake_visa_no_manager.so"

class InstrFixture : public AppFixture {
protected:
    void SetUp() override {
        ClearEnvironment();
        ResetSimulator();
    }
    void TearDown() override {
        AppFixture::TearDown();
        ClearEnvironment();
        ResetSimulator();
    }

    static void ClearEnvironment() {
        unsetenv("SFP_DRIVER_LIBRARY");
        unsetenv("SIMVISA_LOG");
        unsetenv("SIMVISA_REAL_TIME");
    }

    // The driver library to load instead of the one beside the test program.
    static void UseDriver(const char *path) { setenv("SFP_DRIVER_LIBRARY", path, 1); }
    static void UseVisa(const char *path) {
        setenv("SFP_VISA_LIBRARY", path, 1);
        unsetenv("SIMVISA_BENCH");
    }

    // Runs only the connection step on a fresh application object (no frame).
    CSfpApp &Connect(const QString &bench, const QString &commandLine = {}) {
        UseBench(bench);
        MakeApp(commandLine).ConnectInstrument();
        return *app;
    }

    // Starts the simulator's I/O trace for the next bench it reads.
    void TraceVisa() {
        ASSERT_TRUE(m_trace.IsValid());
        m_trace.Start();
    }

    // The trace so far, one call per line: time, function, object, resource, detail, status.
    QStringList TraceLines() const { return m_trace.Lines(); }
    // Trace lines of one VISA function.
    QStringList TraceOf(const QString &function) const { return m_trace.Of(function); }

private:
    CSimVisaTrace m_trace;
};

} // namespace sfp

#endif

// What the tests of the instrument layer share, without the program: a
// connection, the instrument it leaves and a recording operator, over the
// simulated VISA library and the real (or a stand-in) driver loaded from the
// build's bin folder; the simulator's I/O trace.
#ifndef SFP_TESTS_INSTR_INSTRCOREFIXTURE_H
#define SFP_TESTS_INSTR_INSTRCOREFIXTURE_H

#include "instr/Connection.h"
#include "instr/InstrConnector.h"
#include "instr/InstrObj.h"
#include "tests/instr/fakes/RecordingOperator.h"
#include "tests/support/SimVisaReset.h"
#include "tests/support/SimVisaTrace.h"

#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sfp {

// Stand-ins built in tests/instr/fakes.
#define SFP_FAKE_DRIVER_COMPLETE SFP_BIN_DIR "/libfake_kvq7315s_complete.so"

class InstrCoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ClearEnvironment();
        ResetSimulator();
    }
    void TearDown() override {
        instrument.reset();
        CInstrConnector::Disconnect(connection);
        ClearEnvironment();
        ResetSimulator();
    }

    static void ClearEnvironment() {
        unsetenv("SFP_DRIVER_LIBRARY");
        unsetenv("SIMVISA_LOG");
        unsetenv("SIMVISA_REAL_TIME");
        unsetenv("SIMVISA_BENCH");
    }
    // The driver library to load instead of the one beside the test program.
    static void UseDriver(const char *path) { setenv("SFP_DRIVER_LIBRARY", path, 1); }

    // Connects to resource of bench (a file of benches/, or an absolute path) as the
    // program does.
    void Connect(const QString &bench, const std::string &resource) {
        setenv("SFP_VISA_LIBRARY", SFP_BIN_DIR "/libsimvisa.so", 1);
        const QString path =
            bench.startsWith(QLatin1Char('/')) ? bench : QStringLiteral(SFP_TEST_BENCHES "/") + bench;
        setenv("SIMVISA_BENCH", path.toLocal8Bit().constData(), 1);
        CConnectOptions options;
        options.resource = resource;
        CInstrConnector(connection, instrument, op, options).Connect();
    }

    // Starts the simulator's I/O trace for the next bench it reads.
    void TraceVisa() {
        ASSERT_TRUE(trace.IsValid());
        trace.Start();
    }
    QStringList TraceOf(const QString &function) const { return trace.Of(function); }

    static void ResetSimulator() { ResetSimulatedVisa(SFP_BIN_DIR "/libsimvisa.so"); }

    CRecordingOperator op;
    CConnection connection;
    std::unique_ptr<CInstrObj> instrument;
    CSimVisaTrace trace;
};

} // namespace sfp

#endif

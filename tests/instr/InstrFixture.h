// What the instrument tests share: a fresh application object per case over
// the simulated VISA library and the real (or a stand-in) driver, loaded from
// the build's bin folder; the simulator's I/O trace.
#ifndef SFP_TESTS_INSTR_INSTRFIXTURE_H
#define SFP_TESTS_INSTR_INSTRFIXTURE_H

#include "tests/support/AppFixture.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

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
        ASSERT_TRUE(m_traceDir.isValid());
        setenv("SIMVISA_LOG", TracePath().toLocal8Bit().constData(), 1);
    }

    // The trace so far, one call per line: time, function, object, resource, detail, status.
    QStringList TraceLines() const {
        QFile file(TracePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Trace lines of one VISA function.
    QStringList TraceOf(const QString &function) const {
        QStringList lines;
        for (const QString &line : TraceLines())
            if (line.section(QLatin1Char(' '), 1, 1) == function)
                lines << line;
        return lines;
    }

private:
    QString TracePath() const { return m_traceDir.filePath(QStringLiteral("simvisa.log")); }

    QTemporaryDir m_traceDir;
};

#endif

// The built sfpctl over the simulated VISA library and the switchbox's driver,
// as a user runs it: its answers, its messages and its exit status.
#include "tests/support/SimVisaTrace.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace sfp {

namespace {

// What one finished run left behind. The exit code stays -1 when the program crashed, which no
// expected status (0, 1 or 2) can match.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class SfpctlProgramTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test counts lines in a
    // trace that could not be set up.
    void SetUp() override { ASSERT_TRUE(trace.IsValid()); }

    // Runs sfpctl with arguments over bench (a file of benches/, or the built-in one when empty).
    Result Run(const QStringList &arguments, const QString &bench = {},
               const QString &driver = {}) const {
        // The child gets the caller's environment with every variable that matters here either set
        // or removed. Leaving one untouched would let a value from the developer's shell choose
        // another bench or driver.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SFP_VISA_LIBRARY"),
                           QStringLiteral(SFP_BIN_DIR "/libsimvisa.so"));
        environment.insert(QStringLiteral("SIMVISA_LOG"), trace.Path());
        environment.remove(QStringLiteral("SIMVISA_REAL_TIME"));
        if (bench.isEmpty())
            environment.remove(QStringLiteral("SIMVISA_BENCH"));
        else
            environment.insert(QStringLiteral("SIMVISA_BENCH"),
                               QStringLiteral(SFP_TEST_BENCHES "/") + bench);
        if (driver.isEmpty())
            environment.remove(QStringLiteral("SFP_DRIVER_LIBRARY"));
        else
            environment.insert(QStringLiteral("SFP_DRIVER_LIBRARY"), driver);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SFP_BIN_DIR "/sfpctl"), arguments);
        constexpr int kPatienceMs = 60000;
        // Waiting also collects the child's output, so both streams can be read in full
        // afterwards. The limit of one minute turns a hung program into a test failure.
        EXPECT_TRUE(process.waitForFinished(kPatienceMs)) << process.errorString().toStdString();
        // exitCode() has no meaning after a crash, so the exit status is asked first.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Each run logs to this file, and the tests count its lines to learn what really went to the
    // instrument.
    CSimVisaTrace trace;
};

TEST_F(SfpctlProgramTest, ClosesEachChannelOfTheList) {
    const Result result = Run({QStringLiteral("close"), QStringLiteral("5,17")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    // The card number leads the address: channel 5 on card 1 is 10005. The trace shows a newline
    // as a backslash and an n inside quotes, hence the doubled backslash. Including the closing
    // quote proves that each channel went out in a write of its own.
    EXPECT_EQ(trace.Count({QStringLiteral("viWrite"), QStringLiteral("\"ROUT:CLOS (@10005)\\n\"")}),
              1);
    EXPECT_EQ(trace.Count({QStringLiteral("viWrite"), QStringLiteral("\"ROUT:CLOS (@10017)\\n\"")}),
              1);
    EXPECT_EQ(trace.Count({QStringLiteral("ROUT:OPEN")}), 0);
}

TEST_F(SfpctlProgramTest, QueryPrintsWhatTheInstrumentSays) {
    // Channels 5 and 17 and bus relay 990 are closed on this bench.
    const Result result =
        Run({QStringLiteral("query"), QStringLiteral("5,6,17,990,991")}, "closed-relays.json");
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // One line for each channel, in the order asked, with the user's own numbers and not the
    // instrument's five-digit addresses.
    EXPECT_EQ(result.out, QStringLiteral("5 closed\n6 open\n17 closed\n990 closed\n991 open\n"));
    // The needle stops after the card digit and the count is only a minimum, so the test does not
    // fix whether the channels are asked about together or one at a time.
    EXPECT_GE(trace.Count({QStringLiteral("viWrite"), QStringLiteral("ROUT:CLOS? (@1")}), 1);
}

TEST_F(SfpctlProgramTest, ListsTheSwitchboxesFound) {
    const Result result = Run({QStringLiteral("list")}, "gpib-and-gpib-vxi.json");
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.count(QLatin1Char('\n')), 2) << result.out.toStdString();
    const Result none = Run({QStringLiteral("list")}, "no-instrument.json");
    // Finding nothing counts as a failure, so a script can test the exit status. The message goes
    // to standard error and standard output stays empty.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_FALSE(none.err.isEmpty());
}

TEST_F(SfpctlProgramTest, InstrumentTimeOutIsAFailure) {
    const Result result =
        Run({QStringLiteral("close"), QStringLiteral("5")}, "relay-close-timeout.json");
    EXPECT_EQ(result.exitCode, 1);
    // The whole error output is compared, so nothing else may be printed around the driver's text.
    EXPECT_EQ(result.err, QStringLiteral("sfpctl: Time Out !\n"));
    EXPECT_TRUE(result.out.isEmpty());
}

TEST_F(SfpctlProgramTest, MissingDriverIsAFailureWithAMessage) {
    const Result result = Run({QStringLiteral("query"), QStringLiteral("1")}, {},
                              QStringLiteral(SFP_BIN_DIR "/no-such-driver.so"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains(QStringLiteral("driver"))) << result.err.toStdString();
    // The message must also offer the way round the driver, which is to name a resource with -a.
    EXPECT_TRUE(result.err.contains(QStringLiteral("-a RESOURCE"))) << result.err.toStdString();
    // Only relay commands are ruled out here; other VISA traffic may have happened before the
    // driver was found missing.
    EXPECT_EQ(trace.Count({QStringLiteral("ROUT:")}), 0);
}

TEST_F(SfpctlProgramTest, BadUsageExitsWithTwoBeforeTouchingVisa) {
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("query"), QStringLiteral("256")},
          QStringList{QStringLiteral("frob")}}) {
        const Result result = Run(arguments);
        // Status 2 marks a command line that was not understood, against 1 for a run that failed.
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("sfpctl: ")));
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
    // An empty trace after all three runs shows that the arguments are checked before any VISA
    // call is made.
    EXPECT_TRUE(trace.Lines().isEmpty());
}

TEST_F(SfpctlProgramTest, HelpPrintsUsage) {
    const Result result = Run({QStringLiteral("--help")});
    // Help that was asked for is an answer, so it goes to standard output with status 0, unlike
    // the usage errors above.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("usage: sfpctl")));
    for (const char *command :
         {"list", "close", "open", "query", "function", "reset", "selftest", "errors", "idn"})
        EXPECT_TRUE(result.out.contains(QLatin1String(command))) << command;
}

TEST_F(SfpctlProgramTest, FunctionSetsAndReadsTheCardsWiring) {
    const Result set = Run({QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("function"),
                            QStringLiteral("3")});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    // Setting prints the resulting function as number and name, just as a query would be read.
    EXPECT_EQ(set.out, QStringLiteral("3 64 Channel Three Wire\n"));
    // The card comes first and the function second, so -c 2 with function 3 becomes "2,3".
    EXPECT_EQ(trace.Count({QStringLiteral("viWrite"), QStringLiteral("ROUT:FUNC 2,3")}), 1);
}

// Two runs share one switchbox when it is served by simvisa-server: a close in the first
// shows in the query of the second.
TEST_F(SfpctlProgramTest, CloseThenQueryInTwoRunsOnAServedSwitchbox) {
    // The server outlives both runs and holds the relay state, which would otherwise end with each
    // sfpctl process. If an assertion ends the test early, the QProcess destructor kills the
    // server.
    QProcess server;
    server.start(QStringLiteral(SFP_BIN_DIR "/simvisa-server"),
                 {QStringLiteral(SFP_TEST_BENCHES "/default.json"), QStringLiteral("--socket-port"),
                  QStringLiteral("0")});
    // Port 0 lets the system pick a free port, so the real number has to be read from the server's
    // output below.
    ASSERT_TRUE(server.waitForStarted());
    QString banner;
    const QRegularExpression socketLine(QStringLiteral("socket 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch port;
    // Output comes in chunks, so the text is gathered and searched again after each one. The loop
    // gives up when the server exits or prints nothing for ten seconds.
    while (!(port = socketLine.match(banner)).hasMatch() && server.waitForReadyRead(10000))
        banner += QString::fromLocal8Bit(server.readAllStandardOutput());
    ASSERT_TRUE(port.hasMatch()) << banner.toStdString();
    const QString resource = QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(port.captured(1));

    const Result close =
        Run({QStringLiteral("-a"), resource, QStringLiteral("close"), QStringLiteral("5,17")});
    EXPECT_EQ(close.exitCode, 0) << close.err.toStdString();
    const Result query =
        Run({QStringLiteral("-a"), resource, QStringLiteral("query"), QStringLiteral("5,6,17")});
    EXPECT_EQ(query.exitCode, 0) << query.err.toStdString();
    EXPECT_EQ(query.out, QStringLiteral("5 closed\n6 open\n17 closed\n"));
    // terminate() sends SIGTERM; the wait after it checks that the server really ends.
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

} // namespace

} // namespace sfp

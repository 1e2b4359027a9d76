// The real program, started headless and told to exit through its menu.
#include "res/ResourceIds.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace sfp {

namespace {

TEST(Program, ExitThroughTheMenuEndsWithCodeZero) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SFP_AUTOMATION"), QString::number(ids::ID_APP_EXIT));
    // The default simulated bench connects without any box or dialog.
    environment.insert(QStringLiteral("SFP_VISA_LIBRARY"),
                       QStringLiteral(SFP_BIN_DIR "/libsimvisa.so"));
    environment.remove(QStringLiteral("SIMVISA_BENCH"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SFP_BIN_DIR "/sfp"), {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not exit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace

} // namespace sfp

// The real program, started headless and told to exit through its menu.
#include "app/DisplayOpener.h"
#include "res/ResourceIds.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace {

// The environment of a headless run that chooses Exit at once. The default simulated
// bench connects without any box or dialog.
QProcessEnvironment ExitingEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SFP_AUTOMATION"), QString::number(ids::ID_APP_EXIT));
    environment.insert(QStringLiteral("SFP_VISA_LIBRARY"),
                       QStringLiteral(SFP_BIN_DIR "/libsimvisa.so"));
    environment.remove(QStringLiteral("SIMVISA_BENCH"));
    return environment;
}

// Runs the program to its end; false when it did not end in time.
bool RunToTheEnd(QProcess &program, const QProcessEnvironment &environment,
                 const QStringList &arguments = {}) {
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SFP_BIN_DIR "/sfp"), arguments);
    return program.waitForStarted() && program.waitForFinished(60000);
}

TEST(Program, ExitThroughTheMenuEndsWithCodeZero) {
    QProcess program;
    ASSERT_TRUE(RunToTheEnd(program, ExitingEnvironment())) << "the program did not exit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// Qt takes "-reverse" out of the arguments (and mirrors the window); the program still
// finds "-r" in it, as in every other text of its command line.
TEST(Program, OptionsAreFoundInTheArgumentsThatQtTakes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString trace = folder.filePath(QStringLiteral("simvisa.log"));
    QProcessEnvironment environment = ExitingEnvironment();
    environment.insert(QStringLiteral("SIMVISA_LOG"), trace);
    QProcess program;
    ASSERT_TRUE(RunToTheEnd(program, environment, {QStringLiteral("-reverse")}));
    EXPECT_EQ(program.exitCode(), 0);
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\"*RST\\n\""), 1) << "the driver session resets";
}

TEST(Program, WithoutADisplayItSaysWhatToDoAndEndsWithCodeOne) {
    QProcessEnvironment environment = ExitingEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    ASSERT_TRUE(RunToTheEnd(program, environment));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.readAllStandardError().toStdString(),
              std::string(CDisplayOpener::kNoDisplayText) + '\n');
}

} // namespace

} // namespace sfp

// A fresh application object for each case, with the modal-box recorder.
#ifndef SFP_TESTS_SUPPORT_APPFIXTURE_H
#define SFP_TESTS_SUPPORT_APPFIXTURE_H

#include "app/SfpApp.h"
#include "tests/support/ModalRecorder.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace sfp {

class CInstrObj;
class CMainFrame;

class AppFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // A fresh application object with the given command line (no start-up yet).
    CSfpApp &MakeApp(const QString &commandLine = {});
    // A fresh application object that has run StartUp: frame, instrument, panels.
    CSfpApp &StartApp(const QString &commandLine = {});
    // A fresh application object started over instrument, which connection
    // keeps: no libraries, no boxes.
    CSfpApp &StartOver(std::unique_ptr<CInstrObj> instrument, const QString &commandLine = {});
    // A fresh application object started over the non-live instrument, which
    // connection keeps: no libraries, no boxes.
    CSfpApp &StartNonLiveApp(const QString &commandLine = {});
    CMainFrame &Frame();

    // Points the program at the simulated VISA library and the given bench
    // file (a name in benches/, or an absolute path); unsets both when empty.
    static void UseBench(const QString &bench);
    // Hides the VISA library: the program and the driver find none.
    static void UseNoVisa();
    // Makes a simulated VISA library still loaded in this process forget its
    // bench and close everything, so that the next case reads its own bench.
    static void ResetSimulator();

    CModalRecorder modal;
    std::unique_ptr<CSfpApp> app;
};

} // namespace sfp

#endif

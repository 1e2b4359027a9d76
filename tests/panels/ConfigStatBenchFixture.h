// What the configuration and status panel cases over the simulated switchbox
// share: the program started on a bench, a fresh simulator for each case,
// benches written for one case, the simulator's I/O trace.
#ifndef SFP_TESTS_PANELS_CONFIGSTATBENCHFIXTURE_H
#define SFP_TESTS_PANELS_CONFIGSTATBENCHFIXTURE_H

#include "app/MainFrame.h"
#include "instr/InstrObj.h"
#include "tests/support/AppFixture.h"
#include "tests/support/SimVisaTrace.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sfp {

class ConfigStatBenchFixture : public AppFixture {
protected:
    void SetUp() override { ResetSimulator(); }
    void TearDown() override {
        AppFixture::TearDown();
        unsetenv("SIMVISA_LOG");
        UseBench({});
        unsetenv("SFP_VISA_LIBRARY");
        ResetSimulator();
    }

    // Starts the program on bench (a name in benches/ or a path) with the
    // simulator's trace on, and shows the panel called panelName.
    void StartOnBench(const QString &bench, const QString &panelName) {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_trace.IsValid());
        m_trace.Start();
        UseBench(bench);
        StartApp();
        ASSERT_TRUE(app->m_pInstr->m_live) << "the simulated switchbox was not connected: "
                                           << modal.texts().join(QLatin1Char('|')).toStdString();
        modal.boxes.clear();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        Frame().SwitchToPanel(panelName);
    }

    // A bench of one switchbox with card 1, written for this case.
    QString WriteBench(const char *name, const char *interface, const char *idn,
                       const char *faults = "") {
        const QString json = QStringLiteral(R"({"bench": 1, "resources": [{
                "name": "%1", "interface": "%2",
                "slot": 3, "logical_address": 72, "manufacturer_id": 2741, "model_code": 1627,
                "instrument": {"kind": "switchbox", "idn": "%3",
                    "cards": [{"number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00",
                               "function": 1}]},
                "faults": [%4]}]})")
                                 .arg(QString::fromLatin1(name), QString::fromLatin1(interface),
                                      QString::fromLatin1(idn), QString::fromLatin1(faults));
        const QString path = m_dir.filePath(QStringLiteral("bench.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.toLatin1());
        return path;
    }

    // The trace lines that contain every one of parts.
    int TraceCount(const QStringList &parts) const { return m_trace.Count(parts); }

    CInstrObj &Instrument() const { return *app->m_pInstr; }

private:
    QTemporaryDir m_dir;
    CSimVisaTrace m_trace;
};

} // namespace sfp

#endif

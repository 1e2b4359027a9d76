// Every driver entry point the program calls, through the driver-backed
// instrument, against each way a switchbox fails: a time-out, an error it queues,
// an I/O error, a garbled answer and an overlong one. Each case runs the program on
// a bench of its own whose fault hits only that entry point's message, calls the
// operation as the program's commands do, and checks the report: the boxes' texts,
// the beeps, the refresh timer stopped under a report's box and running afterwards;
// one failure is one report, whatever the shown panel asks while its box is up.
#include "app/MainFrame.h"
#include "instr/CallInstrument.h"
#include "instr/InstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrFixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sfp {

namespace {

// The card the faults are on; the program starts on card 1 and is then pointed at it,
// so that nothing of the start-up meets them.
constexpr short kFaultyCard = 2;

enum class Fault { TimeOut, QueuedError, IoError, Garbled, Overlong };

const char *FaultName(Fault fault) {
    switch (fault) {
    case Fault::TimeOut:
        return "TimeOut";
    case Fault::QueuedError:
        return "QueuedError";
    case Fault::IoError:
        return "IoError";
    case Fault::Garbled:
        return "Garbled";
    case Fault::Overlong:
        return "Overlong";
    }
    return "";
}

// What the operator is told.
enum class Report { None, TimeOut, InstrumentError, ApiFailure };

using Operation = std::function<void(CInstrObj &)>;

struct EntryPoint {
    const char *name;
    const char *match;    // the start of the message it sends
    std::string overlong; // an answer longer than any it may give
    Operation operation;
    bool throws = true;          // false: the operation itself reports, never throws
    std::vector<Report> reports; // by Fault
};

struct MatrixCase {
    const EntryPoint *entry;
    Fault fault;
};

void PrintTo(const MatrixCase &c, std::ostream *out) {
    *out << c.entry->name << " x " << FaultName(c.fault);
}

std::string Repeated(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const std::string kLongFlags = Repeated("1,", 300) + "1";
const std::string kLongNumber = "1" + std::string(600, '0');
const std::string kLongText = "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00" + std::string(600, 'A');

constexpr auto N = Report::None;
constexpr auto T = Report::TimeOut;
constexpr auto E = Report::InstrumentError;
constexpr auto A = Report::ApiFailure;

// Columns: time-out, queued error, I/O error, garbled answer, overlong answer. A
// command that gets an answer it did not ask for has done its work; a text answer
// that is too long is cut, not refused.
const std::vector<EntryPoint> &EntryPoints() {
    static const std::vector<EntryPoint> entries{
        {"RouteClose",
         "ROUT:CLOS (@20005)",
         kLongText,
         [](CInstrObj &instr) { instr.RouteClose(20005); },
         true,
         {T, E, A, N, N}},
        {"RouteOpen",
         "ROUT:OPEN (@20005)",
         kLongText,
         [](CInstrObj &instr) { instr.RouteOpen(20005); },
         true,
         {T, E, A, N, N}},
        {"RouteOpenList",
         "ROUT:OPEN (@2(",
         kLongText,
         [](CInstrObj &instr) { instr.RouteOpenList("2(0000:0994)"); },
         true,
         {T, E, A, N, N}},
        {"SetFunction",
         "ROUT:FUNC 2,",
         kLongText,
         [](CInstrObj &instr) { instr.SetFunction(2); },
         true,
         {T, E, A, N, N}},
        {"QueryFunction",
         "ROUT:FUNC? 2",
         kLongNumber,
         [](CInstrObj &instr) { instr.QueryFunction(); },
         true,
         {T, E, A, A, A}},
        {"QueryClosedList",
         "ROUT:CLOS? (@2(0000:0127)",
         kLongFlags,
         [](CInstrObj &instr) {
             std::string closed;
             instr.QueryClosedList(closed);
         },
         true,
         {T, E, A, A, A}},
        {"QueryCardType",
         "SYST:CTYP? 2",
         kLongText,
         [](CInstrObj &instr) {
             std::string text;
             instr.QueryCardType(kFaultyCard, text);
         },
         true,
         {T, E, A, N, N}},
        {"SelfTest",
         "*TST?",
         kLongNumber,
         [](CInstrObj &instr) {
             std::string text;
             instr.SelfTest(text);
         },
         true,
         {T, E, A, A, A}},
        {"QueryOpc",
         "*OPC?",
         kLongNumber,
         [](CInstrObj &instr) { instr.QueryOpc(); },
         true,
         {T, E, A, A, A}},
        {"RevisionQuery",
         "*IDN?",
         kLongText,
         [](CInstrObj &instr) {
             std::string driver;
             std::string firmware;
             instr.RevisionQuery(driver, firmware);
         },
         true,
         {T, E, A, A, N}},
        // The error query reports a time-out itself and nothing else: the queue it
        // reads is the report.
        {"ErrorQuery",
         "SYST:ERR?",
         "-240,\"" + std::string(600, 'x') + "\"",
         [](CInstrObj &instr) {
             int code = 0;
             std::string message;
             instr.ErrorQuery(code, message);
         },
         false,
         {T, N, N, N, N}},
    };
    return entries;
}

std::vector<MatrixCase> AllCases() {
    std::vector<MatrixCase> cases;
    for (const EntryPoint &entry : EntryPoints())
        for (Fault fault :
             {Fault::TimeOut, Fault::QueuedError, Fault::IoError, Fault::Garbled, Fault::Overlong})
            cases.push_back({&entry, fault});
    return cases;
}

std::string JsonText(const std::string &text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string FaultJson(const MatrixCase &c) {
    std::string action;
    switch (c.fault) {
    case Fault::TimeOut:
        action = R"("action": "timeout")";
        break;
    case Fault::QueuedError:
        action = R"("action": "error", "code": -240, "message": "Hardware error")";
        break;
    case Fault::IoError:
        action = R"("action": "io-error")";
        break;
    case Fault::Garbled:
        action = R"("action": "answer", "text": "#!x,")";
        break;
    case Fault::Overlong:
        action = R"("action": "answer", "text": )" + JsonText(c.entry->overlong);
        break;
    }
    return R"({ "match": )" + JsonText(c.entry->match) + ", " + action + " }";
}

std::string BenchText(const std::string &fault) {
    return R"({ "bench": 1, "resources": [ {
  "name": "GPIB-VXI0::72::INSTR", "interface": "GPIB-VXI", "slot": 3, "logical_address": 72,
  "manufacturer_id": 2741, "model_code": 1627,
  "instrument": { "kind": "switchbox", "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
    "cards": [ { "number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 1 },
               { "number": 2, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 1,
                 "closed": [5] } ] },
  "faults": [ )" +
           fault + " ] } ] }\n";
}

QString ReportText(Report report) {
    switch (report) {
    case Report::None:
        return {};
    case Report::TimeOut:
        return LoadString(ids::IDS_TIME_OUT);
    case Report::InstrumentError:
        return LoadString(ids::IDS_INSTR_REPORTS_ERROR)
            .replace(QLatin1String("%ld"), QStringLiteral("-240"))
            .replace(QLatin1String("%s"), QStringLiteral("Hardware error"));
    case Report::ApiFailure:
        return LoadString(ids::IDS_API_FAILURE);
    }
    return {};
}

class FaultyBenchFixture : public InstrFixture {
protected:
    // Starts the program on card 1 of a bench with fault, then points it at the faulty card.
    void StartOnFaultyBench(const std::string &fault) {
        ASSERT_TRUE(folder.isValid());
        const QString bench = folder.filePath(QStringLiteral("bench.json"));
        QFile file(bench);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(BenchText(fault)));
        file.close();
        UseBench(bench);
        modal.SetDialogHandler([](QDialog *dialog) { dialog->accept(); });
        StartApp(QStringLiteral("/a GPIB-VXI0::72::INSTR"));
        ASSERT_TRUE(app->m_pInstr->m_live) << modal.texts().join(" / ").toStdString();
        ASSERT_EQ(app->m_cardNumber, 1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
        app->m_cardNumber = kFaultyCard;
    }

    QTemporaryDir folder;
};

class FaultMatrixTest : public FaultyBenchFixture,
                        public ::testing::WithParamInterface<MatrixCase> {};
class FaultMatrixShortAnswerTest : public FaultyBenchFixture {};

TEST_P(FaultMatrixTest, ReportsAsPromised) {
    const MatrixCase &c = GetParam();
    StartOnFaultyBench(FaultJson(c));
    if (HasFatalFailure())
        return;
    CInstrObj &instrument = *app->m_pInstr;
    const bool ranToItsEnd =
        CallInstrument(app->Operator(), instrument, [&] { c.entry->operation(instrument); });
    // The main panel stays shown: its paints after the box ask the faulty card again, and
    // still the operator gets one report.
    QTest::qWait(50);

    const Report expected = c.entry->reports[static_cast<std::size_t>(c.fault)];
    if (expected == Report::None) {
        EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
        EXPECT_TRUE(ranToItsEnd);
    } else {
        EXPECT_EQ(modal.texts(), QStringList{ReportText(expected)});
        EXPECT_EQ(ranToItsEnd, !c.entry->throws);
    }
    if (!modal.boxes.empty()) {
        const bool errorQueue = expected == Report::InstrumentError;
        EXPECT_EQ(modal.beepsBeforeBox(0), errorQueue ? 1 : 0);
        if (c.entry->throws) {
            EXPECT_FALSE(modal.boxes[0].refreshTimerRunning) << "a report runs under the timer";
        }
    }
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
    EXPECT_EQ(Frame().RefreshInterval(), CMainFrame::kRefreshPeriodMs);
}

INSTANTIATE_TEST_SUITE_P(EntryPointsByFault, FaultMatrixTest, ::testing::ValuesIn(AllCases()),
                         [](const auto &info) {
                             return std::string(info.param.entry->name) + "_" +
                                    FaultName(info.param.fault);
                         });

// A closed-relay answer with fewer flags than channels asked is a failure like a
// garbled one: nothing of it is drawn.
TEST_F(FaultMatrixShortAnswerTest, AShortClosedListIsAnApiFailure) {
    StartOnFaultyBench(
        R"json({ "match": "ROUT:CLOS? (@2(0000:0127)", "action": "answer", "text": "1" })json");
    if (HasFatalFailure())
        return;
    CInstrObj &instrument = *app->m_pInstr;
    std::string closed;
    EXPECT_FALSE(
        CallInstrument(app->Operator(), instrument, [&] { instrument.QueryClosedList(closed); }));
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
}

} // namespace

} // namespace sfp

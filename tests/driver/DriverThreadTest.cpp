// Several threads on one driver session, as a script may call the driver: each thread's
// query gets its own answer, and closing the session under running calls ends them
// cleanly. The simulated switchbox has eight cards, each with answers of its own.
#include "tests/driver/LoadedDriver.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char *kSimVisa = SFP_BIN_DIR "/libsimvisa.so";
constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
// This is also the number of cards: the bench is built with one card per thread, and Faults has
// one entry per thread.
constexpr int kThreads = 8;
constexpr int kCallsPerThread = 1500;
constexpr std::size_t kFlagsAsked = 8; // channels 0..7 of a card
// Eight one-digit flags, seven commas and the terminator make exactly 16 characters.
constexpr std::size_t kListBuffer = 2 * kFlagsAsked;

using Json = nlohmann::json;

// Card n (1..8): wiring function 1..4, its own type text, channel n-1 closed.
ViInt16 FunctionOf(int card) {
    // Cards 1 to 8 give 1, 2, 3, 4, 1, 2, 3, 4, so cards 1 and 5 share a function, while type text
    // and closed flags differ for all eight.
    return static_cast<ViInt16>(1 + (card - 1) % 4);
}
std::string TypeOf(int card) {
    return "KORVANE-TELLMAR,Q7315A," + std::to_string(card) + ",A.10.00";
}
std::string ClosedFlagsOf(int card) {
    // Card 3 gives "0,0,1,0,0,0,0,0": the comma goes before every flag but the first, and the 1
    // stands at channel card - 1.
    std::string flags;
    for (std::size_t channel = 0; channel < kFlagsAsked; ++channel)
        flags += std::string(channel == 0 ? "" : ",") +
                 (channel == static_cast<std::size_t>(card - 1) ? "1" : "0");
    return flags;
}

Json EightCardBench() {
    // The bench takes its values from the same functions that the checks compare with, so a change
    // to one of them changes the simulated card and the expected answer together.
    Json cards = Json::array();
    for (int card = 1; card <= kThreads; ++card)
        cards.push_back({{"number", card},
                         {"type", TypeOf(card)},
                         {"function", FunctionOf(card)},
                         {"closed", Json::array({card - 1})}});
    // The JSON library turns a brace list of pairs that start with a string into an object, so
    // Json::array is spelled out where a list is meant.
    return {{"bench", 1},
            {"resources", Json::array({{{"name", kSwitchbox},
                                        {"interface", "GPIB-VXI"},
                                        {"slot", 3},
                                        {"logical_address", 72},
                                        {"manufacturer_id", 2741},
                                        {"model_code", 1627},
                                        {"instrument",
                                         {{"kind", "switchbox"},
                                          {"idn", "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00"},
                                          {"cards", cards}}}}})}};
}

// Each test gets its own folder, bench file and session, and all its threads share that one
// session. The loaded driver is shared by all tests in the process.
class DriverThreadTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_driver = CLoadedDriver::Get(error);
        ASSERT_NE(m_driver, nullptr) << error;
        ASSERT_TRUE(std::filesystem::exists(kSimVisa)) << "build target simvisa first";
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the name of the new folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "kvqthrXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // The temporary stream is closed at the end of this statement, so the bench file is
        // complete before init is called.
        std::ofstream(m_folder / "bench.json") << EightCardBench().dump(2);
        // The environment is set before init and before a test starts its threads, as setenv is
        // not safe while other threads read the environment.
        setenv("SFP_VISA_LIBRARY", kSimVisa, 1);
        setenv("SIMVISA_BENCH", (m_folder / "bench.json").c_str(), 1);
        unsetenv("SIMVISA_LOG");
        ASSERT_EQ(m_driver->init(kSwitchbox, VI_TRUE, VI_FALSE, &m_vi), VI_SUCCESS);
    }

    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed. The handle is then still null if
        // init was never reached, and m_driver may be null too.
        if (m_vi != VI_NULL)
            m_driver->close(m_vi);
        unsetenv("SIMVISA_BENCH");
        std::filesystem::remove_all(m_folder);
    }

    // One query about the thread's own card, chosen by the call's number; "" when its
    // answer is the card's, else what went wrong.
    std::string AskAboutCard(int card, int call) const {
        const auto cardNumber = static_cast<ViInt16>(card);
        // Three consecutive call numbers cover all three queries: function, type text and closed
        // channels.
        switch (call % 3) {
        case 0: {
            // No card has function -1, so an output the driver leaves untouched counts as a wrong
            // answer.
            ViInt16 function = -1;
            const ViStatus status = m_driver->routFunc_Q(m_vi, cardNumber, &function);
            if (status != VI_SUCCESS || function != FunctionOf(card))
                return "function " + std::to_string(function) + ", " + StatusName(status);
            return {};
        }
        case 1: {
            std::array<ViChar, KVQ7315S_TEXT_LEN> type{};
            const ViStatus status = m_driver->systCtyp_Q(m_vi, cardNumber, type.data());
            // TypeOf returns a std::string, so this compares the characters and not the pointers.
            if (status != VI_SUCCESS || type.data() != TypeOf(card))
                return "type \"" + std::string(type.data()) + "\", " + StatusName(status);
            return {};
        }
        default: {
            std::array<ViChar, kListBuffer> closed{};
            // For card 3 the list is "3(0000:0007)", channels 0 to 7, which must be answered with
            // as many flags as ClosedFlagsOf builds.
            const std::string list = std::to_string(card) + "(0000:0007)";
            const ViStatus status = m_driver->routClosList_Q(m_vi, list.c_str(), closed.data());
            if (status != VI_SUCCESS || closed.data() != ClosedFlagsOf(card))
                return "closed \"" + std::string(closed.data()) + "\", " + StatusName(status);
            return {};
        }
        }
    }

    using Faults = std::array<std::vector<std::string>, kThreads>;

    // Runs ask(card, call) kCallsPerThread times on each of kThreads threads at once,
    // thread n on card n + 1: what went wrong, by thread.
    static Faults OnEveryCard(const std::function<std::string(int card, int call)> &ask) {
        // Each thread appends to its own entry only, so no lock is needed, and the entries are
        // read after all threads have been joined.
        Faults faults;
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
            threads.emplace_back([&, thread] {
                // Adding the thread number shifts the order of queries: thread 0 starts with the
                // function, thread 1 with the type text, thread 2 with the closed channels, so
                // different queries overlap.
                for (int call = 0; call < kCallsPerThread; ++call)
                    if (std::string fault = ask(thread + 1, call + thread); !fault.empty())
                        faults[thread].push_back(std::move(fault));
            });
        // The lambdas hold references to faults and ask, so every thread must have ended before
        // this function returns.
        for (std::thread &thread : threads)
            thread.join();
        return faults;
    }

    static void ExpectNone(const Faults &faults) {
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // called on an empty vector.
        for (int thread = 0; thread < kThreads; ++thread)
            EXPECT_TRUE(faults[thread].empty())
                << "card " << thread + 1 << ": " << faults[thread].size() << " wrong answers of "
                << kCallsPerThread << ", the first: " << faults[thread].front();
    }

    const CLoadedDriver *m_driver = nullptr;
    std::filesystem::path m_folder;
    ViSession m_vi = VI_NULL;
};

TEST_F(DriverThreadTest, EveryThreadGetsItsOwnAnswers) {
    const Faults faults =
        OnEveryCard([this](int card, int call) { return AskAboutCard(card, call); });
    ExpectNone(faults);
}

TEST_F(DriverThreadTest, EveryThreadGetsItsOwnFunctionAnswer) {
    // The fixed call number 0 always selects the function query, so all eight threads send the
    // same kind of query at once and the answers differ only in their number.
    const Faults faults = OnEveryCard([this](int card, int) { return AskAboutCard(card, 0); });
    ExpectNone(faults);
}

// A thread closing the session while others query it: each call either runs whole or is
// refused as a session no longer open, and the session ends exactly once.
TEST_F(DriverThreadTest, ClosingUnderRunningCallsEndsThemCleanly) {
    // Atomic, because this thread writes it while the others read it.
    std::atomic<bool> closed = false;
    Faults wrong;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            const int card = thread + 1;
            // A thread stops only at a multiple of 100. If it sees the flag at call 230 it goes on
            // to 300, so calls are normally also made after the session has closed.
            for (int call = 0; !closed || call % 100 != 0; ++call) {
                ViInt16 function = -1;
                const ViStatus status =
                    m_driver->routFunc_Q(m_vi, static_cast<ViInt16>(card), &function);
                const bool whole = status == VI_SUCCESS && function == FunctionOf(card);
                // A refused call must also set its output to 0. The -1 it starts with would show
                // that the driver left it alone.
                const bool refused = status == VI_ERROR_INV_OBJECT && function == 0;
                if (!whole && !refused)
                    wrong[thread].push_back(StatusName(status) + " " + std::to_string(function));
            }
        });
    // Gives the threads time to get into their calls, so that the close meets running queries.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_driver->close(m_vi), VI_SUCCESS);
    // Set only after close has returned, so the threads keep calling throughout the close.
    closed = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(m_driver->close(m_vi), VI_ERROR_INV_OBJECT);
    // The threads read m_vi without a lock, so it may change only after the joins. Null keeps
    // TearDown from closing the session again.
    m_vi = VI_NULL;
    ExpectNone(wrong);
}

} // namespace

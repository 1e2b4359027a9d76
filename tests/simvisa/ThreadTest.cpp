// The simulated VISA library called from several threads at once: sessions
// keep their own answers, and viLock waits for a lock another session holds.
#include "tests/simvisa/SimVisaFixture.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace simvisa {
namespace {

// Runs the simulated library's locking and its per-session answers against real threads. Workers
// store their results in plain variables or counters, and the main thread compares them after
// joining, because the join is what makes those values visible to it. The lock tests share a
// pattern: a holder session takes the lock, a waiter session asks for it, and the holder then lets
// go, keeps it, or sees the waiter closed.
constexpr const char *kGpibVxi = "GPIB-VXI0::72::INSTR";
const std::string kBenches = SFP_TEST_BENCHES;
// Long enough that no wait in these tests runs out on a loaded machine.
constexpr ViUInt32 kPatientMs = 20000;
// Time for a waiting thread to get into its wait; the tests hold without it.
constexpr auto kHeadStart = std::chrono::milliseconds(50);

class Threads : public SimVisaFixture {};

TEST_F(Threads, CallersOnSeveralThreadsEachGetTheirOwnAnswers) {
    UseBenchFile(kBenches + "/gpib-and-gpib-vxi.json");
    const ViSession rm = OpenRm();
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    // Each thread writes its own element and the main thread reads them after the joins, so the
    // counts need no atomics.
    std::array<int, 2> good{};
    const std::array<std::string, 2> names{"GPIB0::9::INSTR", kGpibVxi};
    for (std::size_t t = 0; t < names.size(); ++t) {
        // t is captured by value because the loop changes it while the thread may still be
        // starting; the rest is captured by reference and outlives the joins below.
        threads.emplace_back([&, t] {
            ViSession vi = VI_NULL;
            // A failed open leaves this thread's count at 0, which the comparison with kRounds
            // then reports.
            if (m_visa.Open(rm, names[t].c_str(), VI_NO_LOCK, 0, &vi) != VI_SUCCESS)
                return;
            const std::string message = "ROUT:CLOS? (@10005)";
            for (int i = 0; i < kRounds; ++i) {
                ViUInt32 count = 0;
                std::array<ViByte, 16> answer{};
                m_visa.Write(vi, reinterpret_cast<const ViByte *>(message.data()),
                             static_cast<ViUInt32>(message.size()), &count);
                // This test closes no relay, so the expected state of 10005 is "0" plus the line
                // feed. The string is built from count bytes, which keeps the unused rest of the
                // 16-byte buffer out of the comparison.
                if (m_visa.Read(vi, answer.data(), answer.size(), &count) == VI_SUCCESS &&
                    std::string(reinterpret_cast<char *>(answer.data()), count) == "0\n")
                    ++good[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(good[0], kRounds);
    EXPECT_EQ(good[1], kRounds);
}

// One thread holds a lock; another asks for it and is let in once it goes.
struct SLockRelease {
    std::string what;
    ViAccessMode held;
    ViAccessMode wanted;
    bool closeHolder; // release by closing the session, not by viUnlock
};

class LockRelease : public Threads, public testing::WithParamInterface<SLockRelease> {};

TEST_P(LockRelease, WaitingLockIsGrantedWhenTheHolderLetsGo) {
    const SLockRelease &release = GetParam();
    const ViSession rm = OpenRm();
    const ViSession holder = Open(rm, kGpibVxi);
    const ViSession waiter = Open(rm, kGpibVxi);
    // VISA errors are negative, while completion codes and warnings are zero or above, so this
    // accepts any form of success.
    ASSERT_GE(m_visa.Lock(holder, release.held, 0, nullptr, nullptr), VI_SUCCESS);
    std::atomic<bool> released{false};
    std::atomic<bool> grantedAfterRelease{false};
    // Starts as an error, so the check at the end passes only if Lock itself stored a success.
    ViStatus status = VI_ERROR_SYSTEM_ERROR;
    std::thread waiting([&] {
        status = m_visa.Lock(waiter, release.wanted, kPatientMs, nullptr, nullptr);
        // Sampled right after Lock returns: a grant given during the head start finds the flag
        // still false and fails the test.
        grantedAfterRelease = released.load();
    });
    std::this_thread::sleep_for(kHeadStart);
    // Set before the release, because the waiter may return from Lock before Unlock or Close has
    // returned on this thread.
    released = true;
    // These checks are EXPECT, not ASSERT: returning early would destroy a std::thread that is
    // still joinable, which terminates the process.
    if (release.closeHolder)
        EXPECT_EQ(m_visa.Close(holder), VI_SUCCESS);
    else
        EXPECT_EQ(m_visa.Unlock(holder), VI_SUCCESS);
    waiting.join();
    EXPECT_EQ(status, VI_SUCCESS);
    EXPECT_TRUE(grantedAfterRelease);
    EXPECT_EQ(Query(waiter, "*OPC?"), "1\n");
}

// The last argument turns what into the end of the test's name, so each entry needs a different
// one made only of characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Table, LockRelease,
    testing::Values(SLockRelease{"ExclusiveUnlocked", VI_EXCLUSIVE_LOCK, VI_EXCLUSIVE_LOCK, false},
                    SLockRelease{"ExclusiveClosed", VI_EXCLUSIVE_LOCK, VI_EXCLUSIVE_LOCK, true},
                    SLockRelease{"SharedForExclusive", VI_SHARED_LOCK, VI_EXCLUSIVE_LOCK, false},
                    SLockRelease{"ExclusiveForShared", VI_EXCLUSIVE_LOCK, VI_SHARED_LOCK, true}),
    [](const testing::TestParamInfo<SLockRelease> &info) { return info.param.what; });

TEST_F(Threads, LockStillHeldAfterTheTimeoutIsRefused) {
    const ViSession rm = OpenRm();
    const ViSession holder = Open(rm, kGpibVxi);
    const ViSession waiter = Open(rm, kGpibVxi);
    ASSERT_EQ(m_visa.Lock(holder, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
    EXPECT_EQ(m_visa.Lock(waiter, VI_EXCLUSIVE_LOCK, 20, nullptr, nullptr), VI_ERROR_TMO);
    // Asking for a shared lock with a key does not help the waiter, since the lock being held is
    // exclusive.
    EXPECT_EQ(m_visa.Lock(waiter, VI_SHARED_LOCK, 20, "some-key", nullptr), VI_ERROR_TMO);
    EXPECT_EQ(Write(waiter, "*OPC?"), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(Query(holder, "*OPC?"), "1\n");
}

TEST_F(Threads, WaitingSessionClosedMeanwhileEndsItsWait) {
    const ViSession rm = OpenRm();
    const ViSession holder = Open(rm, kGpibVxi);
    const ViSession waiter = Open(rm, kGpibVxi);
    ASSERT_EQ(m_visa.Lock(holder, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
    // Starts as a value the test does not accept, so a result that was never stored cannot pass.
    ViStatus status = VI_SUCCESS;
    std::thread waiting(
        [&] { status = m_visa.Lock(waiter, VI_EXCLUSIVE_LOCK, kPatientMs, nullptr, nullptr); });
    std::this_thread::sleep_for(kHeadStart);
    // If this runs before the other thread has reached Lock, that call meets a session already
    // closed; the same status is expected either way, so the head start does not decide the
    // result.
    EXPECT_EQ(m_visa.Close(waiter), VI_SUCCESS);
    waiting.join();
    EXPECT_EQ(status, VI_ERROR_INV_OBJECT);
    EXPECT_EQ(Query(holder, "*OPC?"), "1\n");
}

TEST_F(Threads, SessionsTakingTurnsUnderALockEachGetTheirOwnAnswers) {
    const ViSession rm = OpenRm();
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    std::array<int, kThreads> good{};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ViSession vi = VI_NULL;
            if (m_visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &vi) != VI_SUCCESS)
                return;
            // Each thread closes its own relay and reads back its own list.
            const std::string channel = std::to_string(10000 + t);
            const std::string close = "ROUT:CLOS (@" + channel + ")";
            const std::string query = "ROUT:CLOS? (@" + channel + ");*OPC?";
            for (int i = 0; i < kRounds; ++i) {
                // The lock keeps one round's close, query and read together while seven other
                // threads work the same instrument. A round whose lock is refused is skipped, so
                // the count falls short of kRounds.
                if (m_visa.Lock(vi, VI_EXCLUSIVE_LOCK, kPatientMs, nullptr, nullptr) != VI_SUCCESS)
                    continue;
                ViUInt32 count = 0;
                std::array<ViByte, 16> answer{};
                m_visa.Write(vi, reinterpret_cast<const ViByte *>(close.data()),
                             static_cast<ViUInt32>(close.size()), &count);
                m_visa.Write(vi, reinterpret_cast<const ViByte *>(query.data()),
                             static_cast<ViUInt32>(query.size()), &count);
                // The query holds two questions, and their answers come back joined by a
                // semicolon: for t = 3, the first 1 is relay 10003 closed and the second is the
                // reply to *OPC?.
                if (m_visa.Read(vi, answer.data(), answer.size(), &count) == VI_SUCCESS &&
                    std::string(reinterpret_cast<char *>(answer.data()), count) == "1;1\n")
                    ++good[static_cast<std::size_t>(t)];
                // Given back in every round, so that the threads alternate instead of running one
                // after another.
                m_visa.Unlock(vi);
            }
            m_visa.Close(vi);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(good[static_cast<std::size_t>(t)], kRounds) << "thread " << t;
}

} // namespace
} // namespace simvisa

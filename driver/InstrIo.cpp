/*
 * Runs the raw VISA calls of a message exchange and reduces their results to one status. Query
 * joins Write and ReadAnswer and trims the terminator; once the answer has parsed, TakeAnswer ends
 * with Finish, whose serial poll has to come after the answer. A negative status stops the
 * sequence at once.
 */
#include "driver/InstrIo.h"

#include "driver/AnswerParser.h"
#include "driver/kvq7315s.h"

#include <algorithm>
#include <array>

namespace kvq7315s {

namespace {

constexpr ViUInt16 kErrorQueueBit = 0x04;
constexpr std::size_t kReadChunk = CInstrIo::kMaxAnswerKept;

// 256 flags with one separator or terminator each take 512 bytes, so a valid list fits in the 1024
// kept.
static_assert(CInstrIo::kMaxAnswerKept > 2 * KVQ7315S_MAX_LIST_FLAGS,
              "a cut answer must be longer than the longest flag list");

} // namespace

ViStatus CInstrIo::Write(std::string_view message) const {
    ViUInt32 written = 0;
    const auto count = static_cast<ViUInt32>(message.size());
    const ViStatus status =
        m_visa->write(m_vi, reinterpret_cast<ViConstBuf>(message.data()), count, &written);
    if (status < 0)
        return status;
    return written == count ? VI_SUCCESS : VI_ERROR_IO;
}

ViStatus CInstrIo::ReadAnswer(std::string &answer) const {
    answer.clear();
    std::array<ViByte, kReadChunk> chunk{};
    for (std::size_t total = 0; total < kMaxAnswerRead;) {
        ViUInt32 count = 0;
        const ViStatus status =
            m_visa->read(m_vi, chunk.data(), static_cast<ViUInt32>(chunk.size()), &count);
        if (status < 0)
            return status;
        const std::size_t got = std::min<std::size_t>(count, chunk.size());
        // Once answer holds 1024 bytes, kept is 0: later chunks are still drained, so they cannot
        // pass for the start of the next answer.
        const std::size_t kept = std::min(got, kMaxAnswerKept - answer.size());
        answer.append(reinterpret_cast<const char *>(chunk.data()), kept);
        if (status != VI_SUCCESS_MAX_CNT)
            return VI_SUCCESS;
        // A read that reports more data but brings no bytes counts as 1, so the loop still ends.
        total += std::max<std::size_t>(got, 1);
    }
    return KVQ7315S_ERROR_BAD_ANSWER;
}

ViStatus CInstrIo::Query(std::string_view message, std::string &answer) const {
    answer.clear();
    ViStatus status = Write(message);
    if (status < 0)
        return status;
    status = ReadAnswer(answer);
    if (status < 0)
        return status;
    answer.resize(answer::WithoutTerminator(answer).size());
    return VI_SUCCESS;
}

ViStatus CInstrIo::Finish(ViStatus status) const {
    if (status < 0 || !m_errorDetect)
        return status;
    ViUInt16 statusByte = 0;
    const ViStatus poll = m_visa->readSTB(m_vi, &statusByte);
    if (poll < 0)
        return poll;
    return (statusByte & kErrorQueueBit) != 0 ? KVQ7315S_INSTR_ERROR_DETECTED : status;
}

} // namespace kvq7315s

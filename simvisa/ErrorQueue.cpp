/*
 * Adds errors at the back of a deque and takes them from the front, so that an instrument reports
 * them oldest first.
 */
#include "simvisa/ErrorQueue.h"

namespace simvisa {

namespace {

constexpr std::string_view kNoErrorText = "No error";
constexpr std::string_view kOverflowText = "Queue overflow";

} // namespace

void CErrorQueue::Push(int code, std::string_view message) {
    // The 31st error replaces the 30th, so the first 29 survive and the size stays at 30.
    if (m_entries.size() < kCapacity) {
        m_entries.push_back({code, std::string(message)});
        return;
    }
    // Full: the oldest entries stay, the newest says that some were lost.
    m_entries.back() = {kQueueOverflow, std::string(kOverflowText)};
}

CErrorQueue::SEntry CErrorQueue::Pop() {
    if (m_entries.empty())
        return {kNoError, std::string(kNoErrorText)};
    SEntry entry = std::move(m_entries.front());
    m_entries.pop_front();
    return entry;
}

std::string CErrorQueue::PopText() {
    // This removes the entry, so asking again reports the next error.
    const SEntry entry = Pop();
    std::string text = std::to_string(entry.code);
    text += ",\"";
    text += entry.message;
    text += '"';
    return text;
}

} // namespace simvisa

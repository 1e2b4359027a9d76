// An instrument's SCPI error queue: first in, first out, 30 entries; when it
// overflows, the newest entry becomes -350 "Queue overflow".
#ifndef SFP_SIMVISA_ERRORQUEUE_H
#define SFP_SIMVISA_ERRORQUEUE_H

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace simvisa {

class CErrorQueue {
public:
    struct SEntry {
        int code = 0;
        std::string message;
    };

    static constexpr std::size_t kCapacity = 30;
    static constexpr int kNoError = 0;
    static constexpr int kQueueOverflow = -350;

    void Push(int code, std::string_view message);
    // The oldest entry, or 0 "No error" when the queue is empty.
    SEntry Pop();
    // Pop() written as SYST:ERR? answers it: `<code>,"<message>"`.
    std::string PopText();
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

private:
    std::deque<SEntry> m_entries;
};

} // namespace simvisa

#endif

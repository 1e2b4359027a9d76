// A simulated message-based instrument: it takes whole messages, executes
// their commands, keeps the answer for the reader, and holds the SCPI error
// queue and the status byte. The kinds of instrument supply the commands.
#ifndef SFP_SIMVISA_INSTRUMENT_H
#define SFP_SIMVISA_INSTRUMENT_H

#include "simvisa/ErrorQueue.h"
#include "simvisa/ScpiCommand.h"
#include "visa/visa.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace simvisa {

class CInstrument {
public:
    static constexpr ViUInt16 kErrorQueueBit = 0x04;
    static constexpr ViUInt16 kMessageAvailableBit = 0x10;

    // SCPI errors the instruments queue.
    struct SScpiError {
        int code;
        const char *text;
    };
    static constexpr SScpiError kSyntaxError{-102, "Syntax error"};
    static constexpr SScpiError kParameterNotAllowed{-108, "Parameter not allowed"};
    static constexpr SScpiError kMissingParameter{-109, "Missing parameter"};
    static constexpr SScpiError kUndefinedHeader{-113, "Undefined header"};
    static constexpr SScpiError kDataOutOfRange{-222, "Data out of range"};
    static constexpr SScpiError kTooMuchData{-223, "Too much data"};
    static constexpr SScpiError kSelfTestFailed{-330, "Self-test failed"};
    static constexpr SScpiError kQueryInterrupted{-410, "Query INTERRUPTED"};

    // What one message may make the instrument do: this many items of work
    // (each command is one, each relay a channel list names one, each card a
    // reset opens one), and an answer of this many bytes, line feed included.
    // A flag of ROUT:CLOS? takes two bytes, so the two bounds agree.
    static constexpr std::size_t kMaxMessageItems = 32768;
    static constexpr std::size_t kMaxAnswerSize = 2 * kMaxMessageItems;

    CInstrument() = default;
    virtual ~CInstrument() = default;
    CInstrument(const CInstrument &) = delete;
    CInstrument &operator=(const CInstrument &) = delete;

    // Takes one complete message (its terminator already removed). An
    // answer still unread is lost (-410), as IEEE 488.2 has it. The
    // answers of the message's queries, joined by ';', end with a line feed.
    // A message that asks for more than the bounds above queues -223 "Too
    // much data"; the command that passes them does nothing, nor do the
    // commands after it.
    void Receive(std::string_view message);

    bool HasAnswer() const { return m_readPos < m_output.size(); }
    // The part of the answer not read yet.
    std::string_view PendingAnswer() const;
    void Consume(std::size_t count);
    // Replaces the answer (a line feed is added when the text has none).
    void SetAnswer(std::string_view text);
    // Device clear: the unread answer and its delay are dropped.
    void Clear();

    // Milliseconds before the pending answer can be read.
    unsigned AnswerDelay() const { return m_answerDelayMs; }
    void SetAnswerDelay(unsigned milliseconds) { m_answerDelayMs = milliseconds; }

    // Error bit (0x04) while the error queue holds entries, MAV (0x10)
    // while an answer waits.
    ViUInt16 StatusByte() const;

    CErrorQueue &Errors() { return m_errors; }
    const CErrorQueue &Errors() const { return m_errors; }
    void QueueError(const SScpiError &error) { m_errors.Push(error.code, error.text); }

protected:
    // Executes one command. A query appends its answer to `answer` and
    // returns true; a command, or a query that failed, returns false.
    virtual bool Execute(const CScpiCommand &command, std::string &answer) = 0;

    // SYSTem:ERRor? and its parameter checks, shared by every kind.
    bool AnswerNextError(const CScpiCommand &command, std::string &answer);
    // False (with -108 queued) when a command that takes none has parameters.
    bool NoParameters(const CScpiCommand &command);
    // Counts work the current message asks for; false, with -223 queued and
    // the rest of the message dropped, once it asks for more than the bound.
    bool TakeItems(std::size_t count);
    std::size_t ItemsLeft() const { return m_itemsLeft; }

private:
    void DropRestOfMessage();

    CErrorQueue m_errors;
    std::string m_output;
    std::size_t m_readPos = 0;
    std::size_t m_itemsLeft = 0; // of the current message's work
    bool m_dropsRest = false;    // of the current message
    unsigned m_answerDelayMs = 0;
};

} // namespace simvisa

#endif

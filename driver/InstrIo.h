// The message exchange with one switchbox session: messages out, bounded answers in, and
// the serial poll that turns a queued instrument error into a status.
#ifndef SFP_DRIVER_INSTRIO_H
#define SFP_DRIVER_INSTRIO_H

#include "driver/Outputs.h"
#include "driver/VisaLibrary.h"
#include "driver/kvq7315s.h"
#include "visa/visa.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kvq7315s {

class CInstrIo {
public:
    // Answers are kept up to this many bytes; the rest of a longer answer is read and
    // dropped. Longer than any answer the driver parses, so a cut answer never parses.
    static constexpr std::size_t kMaxAnswerKept = 1024;
    // An answer still going on after this many bytes is given up.
    static constexpr std::size_t kMaxAnswerRead = 1024 * 1024;

    CInstrIo(const CVisaLibrary::Functions &visa, ViSession vi, bool errorDetect)
        : m_visa(&visa), m_vi(vi), m_errorDetect(errorDetect) {}

    ViSession Session() const { return m_vi; }
    const CVisaLibrary::Functions &Visa() const { return *m_visa; }
    // The same exchange without the serial poll after each operation.
    CInstrIo WithoutErrorDetection() const { return {*m_visa, m_vi, false}; }

    // Sends the whole message (which ends with its line feed).
    ViStatus Write(std::string_view message) const;
    // Sends the message and reads the answer without its line feed.
    ViStatus Query(std::string_view message, std::string &answer) const;
    // Reads one answer to its end, keeping at most kMaxAnswerKept bytes.
    ViStatus ReadAnswer(std::string &answer) const;

    // The status of an operation once it is done: a failure as it is; after a success with
    // error detection on, the serial poll's failure or KVQ7315S_INSTR_ERROR_DETECTED when
    // the status byte shows the error-queue bit.
    ViStatus Finish(ViStatus status) const;

    // One query: sends message, reads the answer with read (nothing: the answer cannot be
    // parsed) and, once the operation is done, hands what it read to deliver when the
    // status lets the call write its outputs.
    template <typename Read, typename Write>
    ViStatus Ask(std::string_view message, Read &&read, Write &&deliver) const {
        std::string answer;
        const ViStatus status = Query(message, answer);
        return status < 0 ? status : TakeAnswer(answer, read, deliver);
    }

    // The end of a query whose answer has come, as in Ask.
    template <typename Read, typename Write>
    ViStatus TakeAnswer(std::string_view answer, Read &&read, Write &&deliver) const {
        const auto value = read(answer);
        if (!value)
            return KVQ7315S_ERROR_BAD_ANSWER;
        const ViStatus status = Finish(VI_SUCCESS);
        if (WritesOutputs(status))
            deliver(*value);
        return status;
    }

private:
    const CVisaLibrary::Functions *m_visa;
    ViSession m_vi;
    bool m_errorDetect;
};

} // namespace kvq7315s

#endif

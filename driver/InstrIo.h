// The message exchange with one switchbox session: messages out, bounded answers in, and
// the serial poll that turns a queued instrument error into a status.
#ifndef SFP_DRIVER_INSTRIO_H
#define SFP_DRIVER_INSTRIO_H

#include "driver/VisaLibrary.h"
#include "visa/visa.h"

#include <cstddef>
#include <string>
#include <string_view>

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

private:
    const CVisaLibrary::Functions *m_visa;
    ViSession m_vi;
    bool m_errorDetect;
};

#endif

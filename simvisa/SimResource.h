// One resource of the bench at run time: its name, the instrument behind it
// with its state, the faults still to apply, and the locks on it. It lives
// from the bench's reading until the next reading.
#ifndef SFP_SIMVISA_SIMRESOURCE_H
#define SFP_SIMVISA_SIMRESOURCE_H

#include "simvisa/Bench.h"
#include "simvisa/Instrument.h"
#include "simvisa/ResourceLock.h"
#include "simvisa/ResourceName.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simvisa {

class CSimResource {
public:
    // What the bench's faults do to one message.
    struct SWriteFaults {
        bool ioError = false; // the write fails with VI_ERROR_IO, nothing is delivered
        bool timeout = false; // the instrument takes the message but never answers
        unsigned delayMs = 0; // before the answer can be read
        const std::string *answer = nullptr;        // replaces the answer
        std::vector<const CBench::SFault *> errors; // queued after the message
    };

    explicit CSimResource(const CBench::SResource &description);

    // The expanded name (VI_ATTR_RSRC_NAME, find lists).
    const std::string &Name() const { return m_name; }
    const CResourceName &ParsedName() const { return m_parsed; }
    const CBench::SResource &Description() const { return m_description; }
    // Null for a resource with no instrument.
    CInstrument *Instrument() const { return m_instrument.get(); }
    CResourceLock &Lock() { return m_lock; }

    // Each use counts against the fault's `times`.
    SWriteFaults TakeWriteFaults(std::string_view message);
    std::optional<ViStatus> TakeOpenFault();
    bool TakeAttributeFault(ViAttr attribute);

private:
    static std::unique_ptr<CInstrument> MakeInstrument(const CBench::SInstrument &description);
    static bool Use(CBench::SFault &fault);

    CBench::SResource m_description;
    CResourceName m_parsed;
    std::string m_name;
    std::unique_ptr<CInstrument> m_instrument;
    std::vector<CBench::SFault> m_faults; // with the uses left
    CResourceLock m_lock;
};

} // namespace simvisa

#endif

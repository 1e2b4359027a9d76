// A bench: the simulated resources and their instruments, read from a bench
// file (JSON, format version 1) or the built-in default. A file that cannot
// be read raises CBench::CError with "<file>: <key>: <reason>".
#ifndef SFP_SIMVISA_BENCH_H
#define SFP_SIMVISA_BENCH_H

#include "simvisa/ErrorQueue.h"
#include "visa/visa.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace simvisa {

class CBench {
public:
    static constexpr int kVersion = 1;
    static constexpr int kAlways = -1; // a fault's `times` when it has none

    class CError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    enum class EKind { Switchbox, Plain };

    struct SCard {
        int number = 0;
        std::string type;
        int function = 1;
        std::vector<int> closed; // channels closed at start
    };

    struct SInstrument {
        EKind kind = EKind::Switchbox;
        std::string idn;
        std::vector<SCard> cards;           // switchbox
        std::vector<std::string> cardTypes; // plain: `ctyp`
        std::vector<CErrorQueue::SEntry> errors;
        int selfTestResult = 0;
    };

    enum class EAction { Timeout, Delay, Answer, Error, IoError, OpenFails, AttributeFails };

    struct SFault {
        EAction action = EAction::Timeout;
        std::string match; // empty: every message
        int times = kAlways;
        unsigned ms = 0;                        // delay
        std::string text;                       // answer
        int code = 0;                           // error
        std::string message;                    // error
        ViAttr attribute = 0;                   // attribute-fails
        ViStatus status = VI_ERROR_RSRC_NFOUND; // open-fails
    };

    struct SResource {
        std::string name; // as the bench writes it
        ViUInt16 interfaceType = 0;
        std::optional<int> primary;
        std::optional<int> secondary;
        std::optional<int> slot;
        std::optional<int> logicalAddress;
        std::optional<int> manufacturerId;
        std::optional<int> modelCode;
        std::optional<SInstrument> instrument; // none: messages are taken, never answered
        std::vector<SFault> faults;
        // simvisa-server: the raw socket port and the VXI-11 device name
        // that reach this resource.
        std::optional<int> socketPort;
        std::string lanDevice;
    };

    // A LAN instrument the bench names (key `lan`): find lists show it; it
    // is opened over the network.
    struct SLanResource {
        std::string name; // expanded
        int portmapperPort = kPortmapperPort;
    };
    static constexpr int kPortmapperPort = 111;

    static CBench FromFile(const std::string &path);
    // `source` names the text in messages.
    static CBench FromText(std::string_view text, const std::string &source);
    // One switchbox on GPIB-VXI0::72::INSTR (the same as benches/default.json).
    static CBench BuiltIn();
    static std::string_view BuiltInText();

    const std::vector<SResource> &Resources() const { return m_resources; }
    const std::vector<SLanResource> &Lan() const { return m_lan; }

private:
    std::vector<SResource> m_resources;
    std::vector<SLanResource> m_lan;
};

} // namespace simvisa

#endif

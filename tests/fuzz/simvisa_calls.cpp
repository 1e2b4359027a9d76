// Sequences of VISA calls on the simulated library: the input is a program of
// calls on managers, sessions and find lists (real and made-up handles),
// over a bench with faults and the trace on. No sequence may crash, leak,
// or write past a caller's buffer.
#include "simvisa/SimVisa.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each fuzz input gets a fresh simulator, and Run reads the bytes through a CProgram cursor: one
// byte chooses a call, the following ones supply its arguments, until the input ends. Handles that
// calls hand back are kept in CHandles and drawn on by later calls, so an open can be followed by
// writes, reads, locks and closes on the same session. Text outputs land in a CTextBuffer whose
// guard bytes are checked at the end of the step; a changed guard byte or a read count larger than
// the buffer aborts. The bench is parsed once and serves all inputs.
constexpr std::string_view kBench = R"({"bench": 1, "resources": [
  {"name": "GPIB-VXI0::72::INSTR", "slot": 3, "logical_address": 72,
   "manufacturer_id": 2741, "model_code": 1627,
   "instrument": {"kind": "switchbox", "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
     "cards": [{"number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 1,
                "closed": [5, 990]},
               {"number": 2, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 3}]},
   "faults": [{"action": "delay", "match": "*TST", "ms": 5000},
              {"action": "error", "match": "ROUT:FUNC", "code": -200, "message": "Busy",
               "times": 3},
              {"action": "answer", "match": "*OPC?", "text": "0", "times": 2},
              {"action": "timeout", "match": "ROUT:OPEN?", "times": 1},
              {"action": "io-error", "match": "*CLS", "times": 1},
              {"action": "attribute-fails", "attribute": "VI_ATTR_SLOT", "times": 1}]},
  {"name": "GPIB0::9::INSTR", "primary": 9,
   "instrument": {"kind": "plain", "idn": "ACME,DMM,1,1.0", "ctyp": ["ACME,CARD-A"],
                  "errors": [[-100, "Command error"]]},
   "faults": [{"action": "open-fails", "times": 1}]},
  {"name": "TCPIP0::lab-rack7::inst0::INSTR"}
]})";

// The mix covers names spelled as in the bench, the same resources in other case or another form,
// well-formed names the bench does not list, and one text that is no name.
constexpr std::array<const char *, 8> kNames = {
    "GPIB-VXI0::72::INSTR",     "gpib-vxi0::72::0::instr", "GPIB0::9::INSTR", "GPIB0::9::0::INSTR",
    "TCPIP0::lab-rack7::INSTR", "VXI0::1::INSTR",          "ASRL1::INSTR",    "not a name"};
constexpr std::array<const char *, 5> kExpressions = {"?*", "?*INSTR", "GPIB?*", "(GPIB|VXI)?*",
                                                      "[^G]?*"};
// The null entry makes a lock call that requests no key of its own.
constexpr std::array<const char *, 3> kKeys = {nullptr, "key-a", "key-b"};
constexpr std::array<ViAttr, 12> kAttributes = {VI_ATTR_RSRC_NAME,
                                                VI_ATTR_RSRC_CLASS,
                                                VI_ATTR_TMO_VALUE,
                                                VI_ATTR_TERMCHAR,
                                                VI_ATTR_TERMCHAR_EN,
                                                VI_ATTR_SEND_END_EN,
                                                VI_ATTR_SLOT,
                                                VI_ATTR_VXI_LA,
                                                VI_ATTR_MANF_NAME,
                                                VI_ATTR_MODEL_NAME,
                                                VI_ATTR_GPIB_SECONDARY_ADDR,
                                                0x3FFF0000u};
constexpr std::size_t kBufferSize = 300;
constexpr std::size_t kTextSize = 256; // VISA's text outputs

// Reads the program: bytes, small numbers, texts.
class CProgram {
public:
    // Keeps only the pointer, so the input must outlive the program.
    CProgram(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    // Past the end it yields 0 instead of failing, so a call whose arguments are cut off still
    // runs, with zeros for what is missing.
    std::uint8_t Byte() { return AtEnd() ? 0 : m_data[m_pos++]; }
    // The first byte is the highest: 00 00 01 02 gives 0x0102, or 258. With a single byte 01 left,
    // the three missing ones read as 0 and the result is 0x01000000.
    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return value;
    }
    // The remainder keeps the index in range for any byte; with the 8 names, byte 9 picks index 1.
    template <typename T, std::size_t N> T Pick(const std::array<T, N> &choices) {
        return choices[Byte() % N];
    }
    std::string Text() {
        const std::size_t length = std::min<std::size_t>(Byte(), m_size - m_pos);
        std::string text(reinterpret_cast<const char *>(m_data + m_pos), length);
        m_pos += length;
        return text;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Handles the program has been given, and a few it makes up.
class CHandles {
public:
    // Calls that make no object leave VI_NULL, which is not kept. Nothing is removed after a
    // close, so later steps also try handles that are no longer valid.
    void Add(ViObject object) {
        if (object != VI_NULL)
            m_known.push_back(object);
    }
    // Two byte values are reserved for the null handle and an all-ones one. Others index the known
    // handles, so with 3 known, byte 7 picks index 1; before there are any, the byte itself serves
    // as a made-up handle.
    ViObject Pick(CProgram &program) {
        const std::uint8_t choice = program.Byte();
        if (choice == 0xFF)
            return VI_NULL;
        if (choice == 0xFE)
            return 0xFFFFFFFFu;
        if (m_known.empty())
            return choice;
        return m_known[choice % m_known.size()];
    }

private:
    std::vector<ViObject> m_known;
};

// A caller's text buffer with guard bytes after VISA's 256.
class CTextBuffer {
public:
    CTextBuffer() { m_bytes.fill('#'); }
    char *Data() { return m_bytes.data(); }
    // Looks only at the 16 bytes from index 256 on; what a call wrote before them is its own
    // affair.
    void Check() const {
        for (std::size_t i = kTextSize; i < m_bytes.size(); ++i)
            if (m_bytes[i] != '#')
                std::abort();
    }

private:
    std::array<char, kTextSize + 16> m_bytes{};
};

// Ends for any input, since the choice of call alone consumes a byte per pass.
void Run(simvisa::CSimVisa &visa, CProgram &program) {
    CHandles handles;
    std::array<ViByte, kBufferSize> buffer{};
    while (!program.AtEnd()) {
        CTextBuffer text;
        // Declared inside the loop so that a step which makes nothing cannot add the previous
        // step's handle again.
        ViObject made = VI_NULL;
        // Remainders 0 to 18 have a case each and 19 falls to the default, so byte 45 is a search
        // (5) and byte 39 a whole query.
        switch (program.Byte() % 20) {
        case 0:
            visa.OpenDefaultRM(&made);
            break;
        case 1: {
            const ViSession rm = handles.Pick(program);
            // 0 to 7 covers every combination of the three lowest mode bits.
            const ViAccessMode mode = program.Byte() % 8;
            visa.Open(rm, program.Pick(kNames), mode, 0, &made);
            break;
        }
        case 2:
            visa.Close(handles.Pick(program));
            break;
        case 3: {
            const ViSession vi = handles.Pick(program);
            const std::string message = program.Text();
            ViUInt32 written = 0;
            visa.Write(vi, reinterpret_cast<const ViByte *>(message.data()),
                       static_cast<ViUInt32>(message.size()), &written);
            break;
        }
        case 4: {
            const ViSession vi = handles.Pick(program);
            ViUInt32 read = 0;
            // A byte is at most 255, so the request stays within the 300 bytes of the buffer; 0 is
            // a possible request too.
            visa.Read(vi, buffer.data(), program.Byte() % (kBufferSize + 1), &read);
            if (read > kBufferSize)
                std::abort();
            break;
        }
        case 5: {
            const ViSession rm = handles.Pick(program);
            const std::string expression =
                program.Byte() % 2 == 0 ? program.Pick(kExpressions) : program.Text();
            ViUInt32 count = 0;
            // The find list comes back in made and joins the known handles, which is how a later
            // FindNext can reach it.
            visa.FindRsrc(rm, expression.c_str(), &made, &count, text.Data());
            break;
        }
        case 6:
            visa.FindNext(handles.Pick(program), text.Data());
            break;
        case 7: {
            const ViObject object = handles.Pick(program);
            // The attribute decides whether a number or a string is written, so one buffer large
            // enough for VISA's texts takes either.
            visa.GetAttribute(object, program.Pick(kAttributes), text.Data());
            break;
        }
        case 8: {
            const ViObject object = handles.Pick(program);
            const ViAttr attribute = program.Pick(kAttributes);
            visa.SetAttribute(object, attribute, program.Word());
            break;
        }
        case 9: {
            ViUInt16 status = 0;
            visa.ReadSTB(handles.Pick(program), &status);
            break;
        }
        case 10:
            visa.Clear(handles.Pick(program));
            break;
        case 11: {
            const ViSession vi = handles.Pick(program);
            const ViAccessMode mode = program.Byte() % 4;
            // A millisecond at most: another session's lock is waited for in real time.
            const ViUInt32 timeout = program.Byte() % 2;
            visa.Lock(vi, mode, timeout, program.Pick(kKeys), text.Data());
            break;
        }
        case 12:
            visa.Unlock(handles.Pick(program));
            break;
        case 13: {
            const ViSession rm = handles.Pick(program);
            const std::string name = program.Text();
            ViUInt16 type = 0;
            ViUInt16 board = 0;
            CTextBuffer resourceClass;
            CTextBuffer alias;
            // c_str() ends the name at its first zero byte, unlike the writes, which pass a
            // length. The expanded name goes to text, whose guard is checked at the end of the
            // step.
            visa.ParseRsrc(rm, name.c_str(), &type, &board, resourceClass.Data(), text.Data(),
                           alias.Data());
            resourceClass.Check();
            alias.Check();
            break;
        }
        case 14: {
            const ViObject object = handles.Pick(program);
            // Any 32-bit pattern is tried as a status, negative ones (errors) included.
            visa.StatusDesc(object, static_cast<ViStatus>(program.Word()), text.Data());
            break;
        }
        case 15:
            visa.Flush(handles.Pick(program), program.Byte());
            break;
        case 16:
            visa.EventCall("viDiscardEvents", handles.Pick(program), program.Word(), 0xFFFF);
            break;
        case 17:
            // Only a zero byte resets, so most sequences keep their state. The known handles are
            // not cleared, so calls after a reset still use the old numbers.
            if (program.Byte() == 0)
                visa.Reset();
            break;
        case 18:
            visa.Unsupported("viEnableEvent", handles.Pick(program));
            break;
        default: {
            // A whole query: write, then read it all.
            const ViSession vi = handles.Pick(program);
            const std::string message = program.Text();
            ViUInt32 count = 0;
            visa.Write(vi, reinterpret_cast<const ViByte *>(message.data()),
                       static_cast<ViUInt32>(message.size()), &count);
            // VI_SUCCESS_MAX_CNT means the buffer was filled before the answer ended, so there may
            // be more. Any other status, an error included, ends the loop.
            while (visa.Read(vi, buffer.data(), kBufferSize, &count) == VI_SUCCESS_MAX_CNT) {
            }
            break;
        }
        }
        text.Check();
        handles.Add(made);
    }
}

} // namespace

// Few object numbers, so that sequences bring them round and use them all up.
constexpr ViObject kLastObject = 6;

// The static is built at the first call and reused, so the JSON is not parsed again for each
// input.
const simvisa::CBench &Bench() {
    static const simvisa::CBench bench = simvisa::CBench::FromText(kBench, "fuzz bench");
    return bench;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv(simvisa::CSimVisa::kLogVariable, "/dev/null", 1); // the trace is written, and dropped
    unsetenv(simvisa::CSimVisa::kRealTimeVariable);
    // Parses the bench before the first input, so that a mistake in it shows at start-up and not
    // as a finding on some input.
    static_cast<void>(Bench());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // A simulator per input keeps results independent of earlier inputs. Run closes nothing itself
    // at the end, so objects still open are left to this object's destruction.
    simvisa::CSimVisa visa(
        simvisa::CSimVisa::SOptions{.bench = Bench(), .lastObject = kLastObject});
    CProgram program(data, size);
    Run(visa, program);
    return 0;
}

// SCPI messages into a switchbox and a plain instrument: any message is
// answered within the bound, and the instruments stay usable.
#include "simvisa/Card.h"
#include "simvisa/PlainInstrument.h"
#include "simvisa/Switchbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kCardType = "KORVANE-TELLMAR,Q7315A,0,A.10.00";

void Exchange(simvisa::CInstrument &instrument, std::string_view message) {
    instrument.Receive(message);
    if (instrument.PendingAnswer().size() > simvisa::CInstrument::kMaxAnswerSize)
        std::abort();
    instrument.Consume(instrument.PendingAnswer().size());
    // Still answering, and the error queue drains to "No error".
    instrument.Receive("*IDN?;SYST:ERR?");
    if (!instrument.HasAnswer())
        std::abort();
    instrument.Clear();
    for (std::size_t i = 0; i <= simvisa::CErrorQueue::kCapacity; ++i)
        instrument.Errors().Pop();
    if (!instrument.Errors().Empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view message(reinterpret_cast<const char *>(data), size);
    std::vector<simvisa::CCard> cards{
        simvisa::CCard(1, kCardType, 1), simvisa::CCard(2, kCardType, 2),
        simvisa::CCard(3, kCardType, 3), simvisa::CCard(99, kCardType, 0)};
    simvisa::CSwitchbox switchbox("KORVANE-TELLMAR,SWITCHBOX,0,A.10.00", std::move(cards));
    Exchange(switchbox, message);
    simvisa::CPlainInstrument plain("ACME,DMM,1,1.0", {"ACME,CARD-A"});
    Exchange(plain, message);
    return 0;
}

/*
 * Builds the run-time state of one bench resource and decides which of its faults strike. The
 * constructor copies the description, makes the instrument with its closed channels and queued
 * errors, and keeps a second copy of the faults. The three Take methods walk that copy in bench
 * order and count uses down through Use, so a call to them changes what later calls get.
 */
#include "simvisa/SimResource.h"

#include "simvisa/Card.h"
#include "simvisa/PlainInstrument.h"
#include "simvisa/Switchbox.h"
#include "simvisa/TextUtil.h"

namespace simvisa {

// The description's name must parse, as the result is dereferenced here. m_parsed is declared
// before m_name and so is ready when Canonical() is called.
CSimResource::CSimResource(const CBench::SResource &description)
    : m_description(description), m_parsed(*CResourceName::Parse(description.name)),
      m_name(m_parsed.Canonical()), m_faults(description.faults) {
    if (description.instrument)
        m_instrument = MakeInstrument(*description.instrument);
}

std::unique_ptr<CInstrument> CSimResource::MakeInstrument(const CBench::SInstrument &description) {
    std::unique_ptr<CInstrument> instrument;
    if (description.kind == CBench::EKind::Switchbox) {
        std::vector<CCard> cards;
        for (const CBench::SCard &listed : description.cards) {
            CCard card(listed.number, listed.type, listed.function);
            for (int channel : listed.closed)
                card.SetClosed(channel, true);
            cards.push_back(std::move(card));
        }
        instrument = std::make_unique<CSwitchbox>(description.idn, std::move(cards),
                                                  description.selfTestResult);
    } else {
        instrument = std::make_unique<CPlainInstrument>(description.idn, description.cardTypes);
    }
    for (const CErrorQueue::SEntry &error : description.errors)
        instrument->Errors().Push(error.code, error.message);
    return instrument;
}

bool CSimResource::Use(CBench::SFault &fault) {
    if (fault.times == 0)
        return false;
    // A fault with times 2 yields true twice and then false; kAlways is left as it is and so does
    // not run out.
    if (fault.times != CBench::kAlways)
        --fault.times;
    return true;
}

CSimResource::SWriteFaults CSimResource::TakeWriteFaults(std::string_view message) {
    SWriteFaults effects;
    const std::string_view text = simvisa::Trim(message);
    for (CBench::SFault &fault : m_faults) {
        if (fault.action == CBench::EAction::OpenFails ||
            fault.action == CBench::EAction::AttributeFails)
            continue;
        // The text is compared first, so a message that does not match uses nothing up.
        if (!simvisa::StartsWithNoCase(text, fault.match) || !Use(fault))
            continue;
        switch (fault.action) {
        case CBench::EAction::IoError:
            effects.ioError = true;
            return effects; // the message goes no further
        case CBench::EAction::Timeout:
            effects.timeout = true;
            return effects;
        case CBench::EAction::Delay:
            effects.delayMs += fault.ms;
            break;
        case CBench::EAction::Answer:
            // Points into m_faults. With several answers the last one wins, while delays of 100
            // and 50 add up to 150 ms.
            effects.answer = &fault.text;
            break;
        case CBench::EAction::Error:
            effects.errors.push_back(&fault);
            break;
        default:
            break;
        }
    }
    return effects;
}

std::optional<ViStatus> CSimResource::TakeOpenFault() {
    // A used-up entry is passed over, so a later OpenFails entry can take its turn.
    for (CBench::SFault &fault : m_faults)
        if (fault.action == CBench::EAction::OpenFails && Use(fault))
            return fault.status;
    return std::nullopt;
}

bool CSimResource::TakeAttributeFault(ViAttr attribute) {
    for (CBench::SFault &fault : m_faults)
        if (fault.action == CBench::EAction::AttributeFails && fault.attribute == attribute &&
            Use(fault))
            return true;
    return false;
}

} // namespace simvisa

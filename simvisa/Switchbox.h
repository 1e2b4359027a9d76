// The relay switchbox: cards 1..99 with their wiring functions and relays,
// and its SCPI command set (*IDN?, *RST, *CLS, *TST?, *OPC?, *STB?,
// SYST:ERR?, SYST:CTYP?, ROUT:FUNC, ROUT:FUNC?, ROUT:CLOS, ROUT:OPEN,
// ROUT:CLOS?, ROUT:OPEN?). An unknown header queues -113; a card or channel
// that does not exist queues -222 and the command changes nothing.
#ifndef SFP_SIMVISA_SWITCHBOX_H
#define SFP_SIMVISA_SWITCHBOX_H

#include "simvisa/Card.h"
#include "simvisa/ChannelList.h"
#include "simvisa/Instrument.h"

#include <string>
#include <vector>

namespace simvisa {

class CSwitchbox : public CInstrument {
public:
    static constexpr std::string_view kNoCard = "NONE";

    // Cards with distinct numbers 1..99.
    CSwitchbox(std::string idn, std::vector<CCard> cards, int selfTestResult = 0);

    // The card with this number; null for none (also outside 1..99).
    CCard *FindCard(long number);
    const CCard *FindCard(long number) const;

protected:
    bool Execute(const CScpiCommand &command, std::string &answer) override;

private:
    struct SRelay {
        CCard *card;
        int channel;
    };
    enum class ERelayAction { Close, Open };

    void Reset();
    bool CardType(const CScpiCommand &command, std::string &answer);
    void SetFunction(const CScpiCommand &command);
    bool QueryFunction(const CScpiCommand &command, std::string &answer);
    void Route(const CScpiCommand &command, ERelayAction action);
    bool QueryRoute(const CScpiCommand &command, std::string &answer, bool closedIsOne);
    bool SelfTest(const CScpiCommand &command, std::string &answer);

    // Parameter helpers: each queues its own error and returns false.
    bool OneInteger(const CScpiCommand &command, long &value);
    // Reads the command's channel list into m_relays; validates it whole.
    bool ListedRelays(const CScpiCommand &command);
    bool AddRange(const CChannelList::SItem &item);
    void AddChannels(CCard &card, int from, int to);

    std::string m_idn;
    std::vector<CCard> m_cards;
    int m_selfTestResult;
    CChannelList m_list;
    std::vector<SRelay> m_relays; // reused between commands
};

} // namespace simvisa

#endif

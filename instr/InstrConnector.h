// Connecting to a switchbox at start-up: loads the VISA and the driver
// library, finds and identifies the switchboxes, lets the operator choose,
// opens the driver session and chooses the current card. Leaves exactly one
// instrument object in the place it is given.
#ifndef SFP_INSTR_INSTRCONNECTOR_H
#define SFP_INSTR_INSTRCONNECTOR_H

#include "instr/Connection.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sfp {

class CDriverApi;
class CInstrObj;
class COperator;
class CVisaApi;
class CVisaSession;

// How the operator asked for the connection to be made.
struct CConnectOptions {
    // Use this resource, with no search.
    std::optional<std::string> resource;
    // Offer every resource found, without identifying it.
    bool offerEveryResource = false;
    // Reset the switchbox when the driver session opens.
    bool resetOnOpen = false;
};

class CInstrConnector {
public:
    // How often a failing write or read of the candidate test's card scan is
    // retried for the same card before the resource is rejected.
    static constexpr int kCardQueryRetries = 3;

    // connection: filled with what connecting learns; instrument: where the
    // instrument object is left.
    CInstrConnector(CConnection &connection, std::unique_ptr<CInstrObj> &instrument, COperator &op,
                    CConnectOptions options);
    ~CInstrConnector();
    CInstrConnector(const CInstrConnector &) = delete;
    CInstrConnector &operator=(const CInstrConnector &) = delete;

    // The connection step; returns at once when an instrument exists.
    void Connect();
    // Opens the driver session to name and makes the driver-backed instrument,
    // or tells the operator and makes the non-live one.
    void OpenDriverSession(const std::string &name);
    void MakeNonLiveInstrument();
    // Chooses the current card of the instrument now held: card 1 for the
    // non-live instrument, which has no cards to choose from.
    void SelectCard();

    // The switchboxes found and identified as Connect finds them, without
    // choosing; 0, or the id of the message telling why there are none.
    int FindCandidates(std::vector<std::string> &candidates);

    // At the end of the run: closes the default resource manager that
    // connection left open.
    static void Disconnect(CConnection &connection);

private:
    bool LoadVisa();
    bool LoadDriver();
    bool OpenDefaultManager();
    // Tells the operator why (messageId 0: no message) and makes the non-live instrument.
    void FallBack(int messageId, const QString &addressText);

    // Finds the resources and keeps the switchboxes among them; false when there is none.
    bool SearchCandidates();
    bool IsCandidate(const std::string &name);
    bool IsGpibSwitchbox(const CVisaSession &session);
    static bool IsVxiSwitchbox(const CVisaSession &session);
    // Writes message and reads the answer, retrying a failing write or read.
    static bool ExchangeWithRetries(const CVisaSession &session, const std::string &message,
                                    std::string &answer);
    // The candidate to connect to; empty when the operator cancelled.
    bool Choose(std::string &chosen) const;
    void Adopt(const std::string &name);

    bool CardMatchesOnInterface();
    void ScanCards();

    CConnection &m_connection;
    std::unique_ptr<CInstrObj> &m_instrument;
    COperator &m_operator;
    CConnectOptions m_options;
    std::unique_ptr<CVisaApi> m_visa;
    std::unique_ptr<CDriverApi> m_driver;
    std::vector<std::string> m_candidates;
    bool m_highCard = false; // a GPIB candidate's first switchbox card is number 9 or more
};

} // namespace sfp

#endif

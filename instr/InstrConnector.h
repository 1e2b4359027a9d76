// Connecting to a switchbox at start-up: loads the VISA and the driver
// library, finds and identifies the switchboxes, lets the operator choose,
// opens the driver session and chooses the current card. Leaves exactly one
// instrument object in the application object.
#ifndef SFP_INSTR_INSTRCONNECTOR_H
#define SFP_INSTR_INSTRCONNECTOR_H

#include <QString>
#include <memory>
#include <string>
#include <vector>

class CDriverApi;
class CSfpApp;
class CVisaApi;
class CVisaSession;

class CInstrConnector {
public:
    // How often a failing write or read of the candidate test's card scan is
    // retried for the same card before the resource is rejected.
    static constexpr int kCardQueryRetries = 3;

    explicit CInstrConnector(CSfpApp &app);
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

    // At the end of the run: closes the default resource manager that
    // connection left open.
    static void Disconnect(CSfpApp &app);

private:
    bool LoadVisa();
    bool LoadDriver();
    bool OpenDefaultManager();
    // Tells the operator why (messageId 0: no message) and makes the non-live instrument.
    void FallBack(int messageId, const QString &addressText);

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

    CSfpApp &m_app;
    std::unique_ptr<CVisaApi> m_visa;
    std::unique_ptr<CDriverApi> m_driver;
    std::vector<std::string> m_candidates;
    bool m_highCard = false; // a GPIB candidate's first switchbox card is number 9 or more
};

#endif

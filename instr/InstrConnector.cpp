/*
 * Takes the program from nothing to one instrument object. Connect loads VISA and the driver,
 * opens the default resource manager, tests the resources found, settles on one, reads its
 * attributes into the connection, opens the driver session and picks a card. A step that fails
 * ends in the non-live instrument instead, so the caller holds an instrument either way. The steps
 * share the connection, which later steps read: the interface type stored by Adopt decides both
 * the reset and the way the card is chosen. Disconnect closes the resource manager at the end of
 * the run.
 */
#include "instr/InstrConnector.h"

#include "instr/DriverApi.h"
#include "instr/InstrException.h"
#include "instr/LiveInstrObj.h"
#include "instr/LoadDriverLibrary.h"
#include "instr/NonLiveInstrObj.h"
#include "instr/Operator.h"
#include "instr/ReportInstrError.h"
#include "instr/VisaApi.h"
#include "instr/VisaSession.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "visa/SharedLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace sfp {

namespace {

constexpr const char *kVisaFile = "libvisa.so";
constexpr const char *kVisaOverride = "SFP_VISA_LIBRARY";
constexpr const char *kDriverFile = "libkvq7315s_32.so";
constexpr const char *kDriverOverride = "SFP_DRIVER_LIBRARY";

constexpr const char *kResourceExpression = "?*INSTR";
constexpr const char *kIdentify = "*IDN?"; // five bytes, no line feed
constexpr const char *kNoCard = "NONE";
constexpr const char *kInstrSuffix = "::INSTR";
// The suffix is cut only at positions 1 to 99. "GPIB0::7::INSTR" has it at 8 and becomes
// "GPIB0::7"; a text that starts with "::INSTR" stays whole, so the address is not cut to nothing.
constexpr qsizetype kFirstSuffixCut = 1;
constexpr qsizetype kLastSuffixCut = 99;

constexpr ViUInt16 kSwitchboxManufacturer = 2741;
constexpr ViUInt16 kSwitchboxModel = 1627;
constexpr int kHighCardNumber = 9;
constexpr int kGpibAddressBase = 100;   // logical address of a GPIB resource:
constexpr int kGpibAddressFactor = 100; // (primary + 100) * 100 + secondary
constexpr int kCardsPerLogicalAddress = 8;
constexpr int kUnknown = -1;

constexpr const char *kCardEntryPrefix = "Card ";
constexpr const char *kCardEntrySuffix = "  ";

std::string TableText(int stringId) {
    return LoadString(stringId).toStdString();
}

bool IsNoCard(const std::string &answer) {
    return answer.starts_with(kNoCard);
}

bool IsSwitchboxCard(const std::string &answer) {
    return answer.starts_with(TableText(ids::IDS_CARD_PREFIX));
}

// The resource name in capitals, cut before "::INSTR" when that follows a name part.
QString AddressText(const std::string &name) {
    QString text = QString::fromStdString(name).toUpper();
    const qsizetype at = text.indexOf(QLatin1String(kInstrSuffix));
    if (at >= kFirstSuffixCut && at <= kLastSuffixCut)
        text.truncate(at);
    return text;
}

// For card 3 this gives "SYST:CTYP? 3" and a line feed; unlike the identify message, the
// terminator is part of the text.
std::string CardMessage(int card) {
    return "SYST:CTYP? " + std::to_string(card) + "\n";
}

// The card number of a "Card %d  " entry, 0 when no digit follows "Card ".
int CardOfEntry(const std::string &entry) {
    // Reads one or two digits after the prefix: "Card 12  " gives 1, then 1 * 10 + 2 = 12. The
    // bounds test in isDigit lets an entry end right after the prefix or after one digit.
    const std::size_t first = std::string(kCardEntryPrefix).size();
    const auto isDigit = [&entry](std::size_t at) {
        return at < entry.size() && std::isdigit(static_cast<unsigned char>(entry[at])) != 0;
    };
    if (!entry.starts_with(kCardEntryPrefix) || !isDigit(first))
        return 0;
    int card = entry[first] - '0';
    if (isDigit(first + 1))
        card = card * 10 + (entry[first + 1] - '0');
    return card;
}

// One card-type query of card selection, in its own failure handler.
struct CardAnswer {
    std::string text;
    bool failed = false;
    std::int32_t status = 0;
};

// Turns the exception of a failed query into a value, so that card selection can go on. The status
// is copied before the report, and callers judge the query by that copy. The text may be filled
// even when failed is set, because the live instrument stores what the driver wrote before it
// throws.
CardAnswer QueryCard(COperator &op, CInstrObj &instrument, short card) {
    CardAnswer answer;
    try {
        instrument.QueryCardType(card, answer.text);
    } catch (const CInstrException &) {
        answer.failed = true;
        answer.status = instrument.LastStatus();
        ReportInstrError(op, &instrument, answer.status);
    }
    return answer;
}

// Says on standard error why a library did not load (the operator's box stays as it is):
// one line, bounded, whatever the path or the loader's text holds.
void ReportLoadFailure(const char *library, const std::string &reason) {
    constexpr std::size_t kMaxReason = 1000;
    std::string text = reason.substr(0, kMaxReason);
    // Control characters, line breaks included, become '?' so that the message stays on one line.
    // The unsigned char parameter matters: std::iscntrl is undefined for negative values, which a
    // plain char above 127 can have.
    std::replace_if(
        text.begin(), text.end(), [](unsigned char byte) { return std::iscntrl(byte) != 0; }, '?');
    std::fprintf(stderr, "sfp: %s library not loaded: %s\n", library, text.c_str());
}

} // namespace

CInstrConnector::CInstrConnector(CConnection &connection, std::unique_ptr<CInstrObj> &instrument,
                                 COperator &op, CConnectOptions options)
    : m_connection(connection), m_instrument(instrument), m_operator(op),
      m_options(std::move(options)) {}

// Defined here because the header only declares CVisaApi and CDriverApi, and destroying the
// unique_ptr members needs the complete types.
CInstrConnector::~CInstrConnector() = default;

void CInstrConnector::Connect() {
    m_connection.m_addressText = QStringLiteral("Unknown");
    m_connection.m_cardNumber = 1;
    if (m_instrument)
        return;
    // Each path from here on must end the busy state once: MakeNonLiveInstrument does it for the
    // fallbacks and for a failed initialisation, OpenDriverSession for a session that opened.
    m_operator.BeginBusy();
    if (!LoadVisa()) {
        FallBack(ids::IDS_NO_VISA, QStringLiteral("No Visa"));
        return;
    }
    if (!LoadDriver()) {
        FallBack(ids::IDS_NO_DRIVER, QStringLiteral("No kvq7315s_32.dll"));
        return;
    }
    if (!OpenDefaultManager()) {
        FallBack(ids::IDS_NO_DEFAULT_RM, QStringLiteral("No Default RM"));
        return;
    }
    // A resource named in the options skips the search, the choice and the card scan.
    if (m_options.resource) {
        const std::string name =
            QString::fromStdString(*m_options.resource).toUpper().toStdString();
        // Adopt must come before OpenDriverSession, which reads the interface type stored here to
        // decide whether to reset.
        Adopt(name);
        OpenDriverSession(name);
        return; // the current card stays 1
    }
    if (!SearchCandidates()) {
        FallBack(ids::IDS_NO_INSTRUMENT, QStringLiteral("No Instrument"));
        return;
    }
    std::string chosen;
    if (!Choose(chosen)) {
        FallBack(0, QStringLiteral("Cancelled"));
        return;
    }
    Adopt(chosen);
    OpenDriverSession(chosen);
    // Safe to call after a failed initialisation too: m_live is then false and card 1 is kept.
    SelectCard();
}

// Besides collecting names, the tests made here can set m_highCard, which Choose reads later, so
// the search has to run before the choice.
bool CInstrConnector::SearchCandidates() {
    std::vector<std::string> found;
    if (m_visa->FindResources(m_connection.m_visaManager, kResourceExpression, found) < 0)
        return false;
    for (const std::string &name : found)
        if (IsCandidate(name))
            m_candidates.push_back(name);
    return !m_candidates.empty();
}

// Runs the VISA half of Connect only. The driver library is not needed, because candidates are
// identified over VISA sessions. The output list is emptied first and stays empty when a step
// fails. The resource manager remains open in the connection afterwards, for Disconnect to close.
int CInstrConnector::FindCandidates(std::vector<std::string> &candidates) {
    candidates.clear();
    if (!LoadVisa())
        return ids::IDS_NO_VISA;
    if (!OpenDefaultManager())
        return ids::IDS_NO_DEFAULT_RM;
    if (!SearchCandidates())
        return ids::IDS_NO_INSTRUMENT;
    candidates = m_candidates;
    return 0;
}

// A VISA library counts as loaded only with every function connection calls.
bool CInstrConnector::LoadVisa() {
    auto library = std::make_unique<CSharedLibrary>();
    if (!library->Load(kVisaFile, kVisaOverride)) {
        ReportLoadFailure("VISA", library->ErrorText());
        return false;
    }
    std::string missing;
    const std::optional<CVisaApi> api = CVisaApi::Lookup(*library, &missing);
    if (!api) {
        ReportLoadFailure("VISA", library->Path() + " has no function " + missing);
        return false;
    }
    // The table holds addresses inside the library, so the library moves to the connection, where
    // it stays loaded after this method. Both are stored only after the lookup succeeded, so a
    // failed load leaves the connection as it was.
    m_visa = std::make_unique<CVisaApi>(*api);
    m_connection.m_visaLibrary = std::move(library);
    return true;
}

// A driver library counts as loaded only with every entry point the program calls.
bool CInstrConnector::LoadDriver() {
    auto library = std::make_unique<CSharedLibrary>();
    if (!LoadDriverLibrary(*library, kDriverFile, kDriverOverride)) {
        ReportLoadFailure("driver", library->ErrorText());
        return false;
    }
    std::string missing;
    const std::optional<CDriverApi> api = CDriverApi::Lookup(*library, &missing);
    if (!api) {
        ReportLoadFailure("driver", library->Path() + " has no function " + missing);
        return false;
    }
    // As with VISA, the table and its library are kept together, and only when the lookup was
    // complete.
    m_driver = std::make_unique<CDriverApi>(*api);
    m_connection.m_driverLibrary = std::move(library);
    return true;
}

bool CInstrConnector::OpenDefaultManager() {
    ViSession manager = VI_NULL;
    // VISA reports errors as negative values and warnings as positive ones, so a warning still
    // counts as an open manager.
    if (m_visa->openDefaultRM(&manager) < 0)
        return false;
    m_connection.m_visaManager = manager;
    return true;
}

// The message appears while the busy state is still on; MakeNonLiveInstrument ends it.
void CInstrConnector::FallBack(int messageId, const QString &addressText) {
    if (messageId != 0)
        m_operator.ShowMessage(LoadString(messageId));
    m_connection.m_addressText = addressText;
    MakeNonLiveInstrument();
}

void CInstrConnector::MakeNonLiveInstrument() {
    m_connection.m_live = false;
    m_instrument = std::make_unique<CNonLiveInstrObj>();
    m_operator.EndBusy();
}

// Opens the resource for the test and lets the interface type pick the kind of identification.
// Here any status other than VI_SUCCESS rejects the resource, warnings included. Even when every
// resource is to be offered, one that does not open or does not tell its interface type is left
// out.
bool CInstrConnector::IsCandidate(const std::string &name) {
    const CVisaSession session(*m_visa, m_connection.m_visaManager, name);
    if (session.OpenStatus() != VI_SUCCESS)
        return false;
    ViUInt16 interfaceType = 0;
    if (session.ReadAttribute(VI_ATTR_INTF_TYPE, interfaceType) != VI_SUCCESS)
        return false;
    if (m_options.offerEveryResource)
        return true;
    switch (interfaceType) {
    case VI_INTF_GPIB:
        return IsGpibSwitchbox(session);
    case VI_INTF_VXI:
    case VI_INTF_GPIB_VXI:
        return IsVxiSwitchbox(session);
    default:
        return false;
    }
}

// Accepts a resource whose identification has the expected prefix and which has a switchbox card
// before the first "NONE". Cards of another type are passed over: if cards 1 to 8 are other types
// and card 9 is a switchbox card, the resource is accepted and m_highCard is set. Identification
// is tried once, while the card queries are retried.
bool CInstrConnector::IsGpibSwitchbox(const CVisaSession &session) {
    std::string answer;
    if (session.Write(kIdentify) < 0 || session.Read(answer) < 0)
        return false;
    if (!answer.starts_with(TableText(ids::IDS_IDN_PREFIX)))
        return false;
    for (int card = MIN_CARD_NUMBER; card <= MAX_CARD_NUMBER; ++card) {
        if (!ExchangeWithRetries(session, CardMessage(card), answer))
            return false;
        if (IsNoCard(answer))
            return false;
        if (IsSwitchboxCard(answer)) {
            if (card >= kHighCardNumber)
                m_highCard = true;
            return true;
        }
    }
    return false;
}

bool CInstrConnector::ExchangeWithRetries(const CVisaSession &session, const std::string &message,
                                          std::string &answer) {
    // The first attempt plus kCardQueryRetries gives up to four. A failed read repeats the write
    // as well, since each attempt is a whole exchange.
    for (int attempt = 0; attempt <= kCardQueryRetries; ++attempt)
        if (session.Write(message) >= 0 && session.Read(answer) >= 0)
            return true;
    answer.clear();
    return false;
}

// Decided from the attributes VISA holds for the resource; no message is sent to it.
bool CInstrConnector::IsVxiSwitchbox(const CVisaSession &session) {
    ViUInt16 manufacturer = 0;
    ViUInt16 model = 0;
    if (session.ReadAttribute(VI_ATTR_MANF_ID, manufacturer) != VI_SUCCESS ||
        session.ReadAttribute(VI_ATTR_MODEL_CODE, model) != VI_SUCCESS)
        return false;
    return manufacturer == kSwitchboxManufacturer && model == kSwitchboxModel;
}

// Asks the operator only when the candidates do not settle the matter. A single one is taken at
// once. Of two, the GPIB-VXI one is taken if the other is plain GPIB and no high card was seen:
// "GPIB-VXI0::9::INSTR" and "GPIB0::9::INSTR" count one each, and the first wins. With
// offerEveryResource set the operator is asked even about a single resource, because nothing was
// identified.
bool CInstrConnector::Choose(std::string &chosen) const {
    if (!m_options.offerEveryResource) {
        if (m_candidates.size() == 1) {
            chosen = m_candidates.front();
            return true;
        }
        if (m_candidates.size() == 2 && !m_highCard) {
            int gpibVxi = 0;
            int gpib = 0;
            const std::string *gpibVxiName = nullptr;
            for (const std::string &name : m_candidates) {
                if (name.find("GPIB-VXI") != std::string::npos) {
                    ++gpibVxi;
                    gpibVxiName = &name;
                }
                // "GPIB-VXI" contains "GPIB" too, so names with "VXI" are excluded to keep one
                // name from counting in both groups.
                if (name.find("GPIB") != std::string::npos && name.find("VXI") == std::string::npos)
                    ++gpib;
            }
            if (gpibVxi == 1 && gpib == 1) {
                chosen = *gpibVxiName;
                return true;
            }
        }
    }
    const std::optional<std::string> answer = m_operator.Choose(m_candidates);
    if (!answer)
        return false;
    chosen = *answer;
    return true;
}

void CInstrConnector::Adopt(const std::string &name) {
    const CVisaSession session(*m_visa, m_connection.m_visaManager, name);
    // Slot and logical address are VISA's signed 16-bit values, -1 for none.
    ViUInt16 value = 0;
    // The attribute is read into an unsigned variable, so the cast restores the sign: 65535
    // becomes -1, the same value as kUnknown.
    m_connection.m_slot =
        session.ReadAttribute(VI_ATTR_SLOT, value) < 0 ? kUnknown : static_cast<ViInt16>(value);
    m_connection.m_addressText = AddressText(name);
    m_connection.m_logicalAddress =
        session.ReadAttribute(VI_ATTR_VXI_LA, value) < 0 ? kUnknown : static_cast<ViInt16>(value);
    // Only a resource with neither slot nor logical address gets one made from its GPIB address.
    // Primary 9 and secondary 2 give (9 + 100) * 100 + 2 = 10902. If either part cannot be read,
    // the logical address stays -1.
    if (m_connection.m_slot == kUnknown && m_connection.m_logicalAddress == kUnknown) {
        const int primary = session.ReadAttribute(VI_ATTR_GPIB_PRIMARY_ADDR, value) == VI_SUCCESS
                                ? value
                                : kUnknown;
        const int secondary =
            session.ReadAttribute(VI_ATTR_GPIB_SECONDARY_ADDR, value) == VI_SUCCESS ? value
                                                                                    : kUnknown;
        if (primary >= 0 && secondary >= 0)
            m_connection.m_logicalAddress =
                (primary + kGpibAddressBase) * kGpibAddressFactor + secondary;
    }
    // When the read fails, the interface type keeps the value it had before.
    if (session.ReadAttribute(VI_ATTR_INTF_TYPE, value) == VI_SUCCESS)
        m_connection.m_interfaceType = static_cast<short>(value);
}

// Needs Adopt to have run for the same name. A VXI switchbox is reset on opening whatever the
// options say; others only when resetOnOpen is set.
void CInstrConnector::OpenDriverSession(const std::string &name) {
    const bool reset = m_connection.m_interfaceType == VI_INTF_VXI || m_options.resetOnOpen;
    ViSession session = VI_NULL;
    const ViStatus status =
        m_driver->init(name.c_str(), VI_FALSE, reset ? VI_TRUE : VI_FALSE, &session);
    // Stricter than the VISA calls above: a positive status is also treated as a failed
    // initialisation.
    if (status != VI_SUCCESS) {
        if (session != VI_NULL) // a warning may leave the session open
            m_driver->close(session);
        m_operator.ShowMessage(LoadString(ids::IDS_INIT_FAILED));
        MakeNonLiveInstrument();
        return;
    }
    m_connection.m_live = true;
    m_driver->timeOut(session, CLiveInstrObj::kSessionTimeOut);
    m_driver->errorQueryDetect(session, VI_TRUE);
    // The instrument takes its own copy of the function table, so it can outlive this connector.
    // It refers to the connection and the driver library, however, so both must outlive the
    // instrument, which closes the session when destroyed.
    m_instrument = std::make_unique<CLiveInstrObj>(session, *m_connection.m_driverLibrary,
                                                   *m_driver, m_connection, m_operator);
    m_operator.EndBusy();
}

// GPIB-VXI: the card of the logical address, when it is a switchbox card.
bool CInstrConnector::CardMatchesOnInterface() {
    if (m_connection.m_logicalAddress < 0)
        return false; // unknown: it gives no card (-1 would give card 0, which is none)
    // Eight cards share a block of logical addresses: 10 gives 10 % 8 + 1 = card 3, and 16 gives
    // card 1. The result lies between 1 and 8.
    const int card = m_connection.m_logicalAddress % kCardsPerLogicalAddress + 1;
    const CardAnswer answer = QueryCard(m_operator, *m_instrument, static_cast<short>(card));
    // INSTR_ERROR_DETECTED is let through because the answer text may still be valid; the tests
    // below then decide by the text.
    if (answer.failed && answer.status != INSTR_ERROR_DETECTED)
        return false; // counts as "NONE"
    if (IsNoCard(answer.text) || !IsSwitchboxCard(answer.text))
        return false;
    m_connection.m_cardNumber = static_cast<short>(card);
    return true;
}

// The live instrument reads its card number from the connection, so storing it there is what
// switches the card. GPIB-VXI first tries the card its logical address points to and falls back to
// the scan; VXI takes card 1; other interfaces go straight to the scan.
void CInstrConnector::SelectCard() {
    if (!m_connection.m_live) { // a failed initialisation left no cards to choose from
        m_connection.m_cardNumber = 1;
        return;
    }
    if (m_connection.m_interfaceType == VI_INTF_GPIB_VXI && CardMatchesOnInterface())
        return;
    if (m_connection.m_interfaceType == VI_INTF_VXI) {
        m_connection.m_cardNumber = 1;
        return;
    }
    ScanCards();
}

// Collects the switchbox cards up to the first "NONE". If cards 2 and 4 match and card 5 answers
// "NONE", the entries are "Card 2  " and "Card 4  ", and firstMatch is 2.
void CInstrConnector::ScanCards() {
    CInstrObj &instrument = *m_instrument;
    std::vector<std::string> entries;
    int firstMatch = 0;
    for (int card = MIN_CARD_NUMBER; card <= MAX_CARD_NUMBER; ++card) {
        const CardAnswer answer = QueryCard(m_operator, instrument, static_cast<short>(card));
        if (IsNoCard(answer.text))
            break;
        if (IsSwitchboxCard(answer.text)) {
            entries.push_back(kCardEntryPrefix + std::to_string(card) + kCardEntrySuffix);
            if (firstMatch == 0)
                firstMatch = card;
        }
        if (answer.failed && answer.status != INSTR_ERROR_DETECTED)
            break; // the answer was examined; no further number is tried
    }
    // Stored before the operator is asked, so cancelling, or an answer with no readable number,
    // leaves the first match current. With no match it is card 1.
    m_connection.m_cardNumber = static_cast<short>(firstMatch != 0 ? firstMatch : 1);
    if (entries.size() <= 1)
        return;
    const std::optional<std::string> answer = m_operator.Choose(entries);
    if (!answer)
        return;
    const int chosen = CardOfEntry(*answer);
    if (chosen != 0)
        m_connection.m_cardNumber = static_cast<short>(chosen);
}

// Looks the functions up again because it is static and has no table of its own. It must run while
// the connection still holds the VISA library. Clearing the manager makes a second call do
// nothing.
void CInstrConnector::Disconnect(CConnection &connection) {
    if (connection.m_visaManager == VI_NULL || !connection.m_visaLibrary)
        return;
    if (const std::optional<CVisaApi> visa = CVisaApi::Lookup(*connection.m_visaLibrary))
        visa->close(connection.m_visaManager);
    connection.m_visaManager = VI_NULL;
}

} // namespace sfp

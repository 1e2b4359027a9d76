/*
 * Executes SCPI commands against a set of relay cards. Execute matches the header and hands over
 * to a handler, which checks its parameters, queues an error or acts, and reports whether it
 * appended an answer. Route commands work in two steps: the channel list is first resolved into
 * m_relays, and relays are switched or queried after the whole list has passed. The cards stay
 * sorted by number, which the expansion of ranges relies on. TakeItems and ItemsLeft bound the
 * work a command may cause.
 */
#include "simvisa/Switchbox.h"

#include <algorithm>
#include <utility>

namespace simvisa {

namespace {

constexpr int kPassed = 0;
constexpr std::string_view kOperationComplete = "1";
// ROUTe:FUNCtion takes a card number and a function number.
constexpr std::size_t kFunctionParameters = 2;

} // namespace

CSwitchbox::CSwitchbox(std::string idn, std::vector<CCard> cards, int selfTestResult)
    : m_idn(std::move(idn)), m_cards(std::move(cards)), m_selfTestResult(selfTestResult) {
    // AddRange finds its first card by binary search and walks on in ascending order, so it
    // depends on this sort.
    std::sort(m_cards.begin(), m_cards.end(),
              [](const CCard &a, const CCard &b) { return a.Number() < b.Number(); });
}

// The range is checked first, so numbers outside it are refused without a search. The pointer
// refers into m_cards and would dangle if cards were added or removed.
CCard *CSwitchbox::FindCard(long number) {
    if (number < CCard::kMinNumber || number > CCard::kMaxNumber)
        return nullptr;
    for (CCard &card : m_cards)
        if (card.Number() == number)
            return &card;
    return nullptr;
}

const CCard *CSwitchbox::FindCard(long number) const {
    if (number < CCard::kMinNumber || number > CCard::kMaxNumber)
        return nullptr;
    for (const CCard &card : m_cards)
        if (card.Number() == number)
            return &card;
    return nullptr;
}

// True means that an answer was appended to the text; false means there is none, either because
// the command has no answer or because it was refused. Answers are appended, so what the string
// already holds is kept.
bool CSwitchbox::Execute(const CScpiCommand &command, std::string &answer) {
    if (command.Is("ROUTe:CLOSe?"))
        return QueryRoute(command, answer, true);
    if (command.Is("ROUTe:CLOSe")) {
        Route(command, ERelayAction::Close);
        return false;
    }
    if (command.Is("ROUTe:OPEN")) {
        Route(command, ERelayAction::Open);
        return false;
    }
    if (command.Is("ROUTe:OPEN?"))
        return QueryRoute(command, answer, false);
    if (command.Is("SYSTem:ERRor?") || command.Is("SYSTem:ERRor:NEXT?"))
        return AnswerNextError(command, answer);
    if (command.Is("SYSTem:CTYPe?"))
        return CardType(command, answer);
    if (command.Is("ROUTe:FUNCtion")) {
        SetFunction(command);
        return false;
    }
    if (command.Is("ROUTe:FUNCtion?"))
        return QueryFunction(command, answer);
    if (command.Is("*IDN?")) {
        if (!NoParameters(command))
            return false;
        answer += m_idn;
        return true;
    }
    if (command.Is("*STB?")) {
        if (!NoParameters(command))
            return false;
        // Looks at the error queue without removing anything, so the bit stays set until the queue
        // is emptied.
        answer += std::to_string(Errors().Empty() ? 0 : kErrorQueueBit);
        return true;
    }
    if (command.Is("*OPC?")) {
        if (!NoParameters(command))
            return false;
        answer += kOperationComplete;
        return true;
    }
    if (command.Is("*TST?"))
        return SelfTest(command, answer);
    if (command.Is("*RST")) {
        if (NoParameters(command))
            Reset();
        return false;
    }
    if (command.Is("*CLS")) {
        if (NoParameters(command))
            Errors().Clear();
        return false;
    }
    if (command.Is("*OPC")) {
        // The result is not needed, since the command gives no answer either way.
        NoParameters(command);
        return false;
    }
    // Reached by unmatched headers alone, because the branches above all return.
    QueueError(kUndefinedHeader);
    return false;
}

void CSwitchbox::Reset() {
    // Charges one item per card; when that is refused no card is touched.
    if (!TakeItems(m_cards.size()))
        return;
    for (CCard &card : m_cards)
        card.OpenAll();
}

bool CSwitchbox::SelfTest(const CScpiCommand &command, std::string &answer) {
    if (!NoParameters(command))
        return false;
    // A failed self-test shows up twice, as a queued error and as the number in the answer.
    if (m_selfTestResult != kPassed)
        QueueError(kSelfTestFailed);
    answer += std::to_string(m_selfTestResult);
    return true;
}

// Writes value on success alone. The count is checked before the text, so two malformed parameters
// give "parameter not allowed" rather than a syntax error.
bool CSwitchbox::OneInteger(const CScpiCommand &command, long &value) {
    const auto parameters = command.SplitParameters();
    if (parameters.empty()) {
        QueueError(kMissingParameter);
        return false;
    }
    if (parameters.size() > 1) {
        QueueError(kParameterNotAllowed);
        return false;
    }
    const auto number = CScpiCommand::Integer(parameters.front());
    if (!number) {
        QueueError(kSyntaxError);
        return false;
    }
    value = *number;
    return true;
}

bool CSwitchbox::CardType(const CScpiCommand &command, std::string &answer) {
    long number = 0;
    if (!OneInteger(command, number))
        return false;
    const CCard *card = FindCard(number);
    // A card that is not there is a normal answer here, not an error. The conversion gives both
    // branches the same type.
    answer += card != nullptr ? std::string_view(card->Type()) : kNoCard;
    return true;
}

bool CSwitchbox::QueryFunction(const CScpiCommand &command, std::string &answer) {
    long number = 0;
    if (!OneInteger(command, number))
        return false;
    const CCard *card = FindCard(number);
    if (card == nullptr)
        answer += kNoCard;
    else
        answer += std::to_string(card->Function());
    return true;
}

void CSwitchbox::SetFunction(const CScpiCommand &command) {
    const auto parameters = command.SplitParameters();
    if (parameters.size() < kFunctionParameters) {
        QueueError(kMissingParameter);
        return;
    }
    if (parameters.size() > kFunctionParameters) {
        QueueError(kParameterNotAllowed);
        return;
    }
    const auto number = CScpiCommand::Integer(parameters[0]);
    const auto function = CScpiCommand::Integer(parameters[1]);
    // Both numbers must parse before either is used, so a bad second parameter leaves the card
    // unchanged.
    if (!number || !function) {
        QueueError(kSyntaxError);
        return;
    }
    CCard *card = FindCard(*number);
    // The function is compared as a long, before the cast to int below.
    if (card == nullptr || *function < CCard::kMinFunction || *function > CCard::kMaxFunction) {
        QueueError(kDataOutOfRange);
        return;
    }
    card->SetFunction(static_cast<int>(*function));
}

// Nothing is switched until the complete list is resolved, so a bad last entry leaves the relays
// named before it as they were.
void CSwitchbox::Route(const CScpiCommand &command, ERelayAction action) {
    if (!ListedRelays(command))
        return;
    for (const SRelay &relay : m_relays)
        relay.card->SetClosed(relay.channel, action == ERelayAction::Close);
}

// One digit per relay in list order, separated by commas. For one closed and one open relay,
// CLOSe? (closedIsOne true) answers 1,0 and OPEN? answers 0,1.
bool CSwitchbox::QueryRoute(const CScpiCommand &command, std::string &answer, bool closedIsOne) {
    if (!ListedRelays(command))
        return false;
    for (std::size_t i = 0; i < m_relays.size(); ++i) {
        if (i > 0)
            answer += ',';
        const bool closed = m_relays[i].card->IsClosed(m_relays[i].channel);
        answer += closed == closedIsOne ? '1' : '0';
    }
    return true;
}

bool CSwitchbox::ListedRelays(const CScpiCommand &command) {
    m_relays.clear();
    if (!command.HasParameters()) {
        QueueError(kMissingParameter);
        return false;
    }
    switch (m_list.Parse(command.Parameters())) {
    case CChannelList::EResult::Syntax:
        QueueError(kSyntaxError);
        return false;
    case CChannelList::EResult::OutOfRange:
        QueueError(kDataOutOfRange);
        return false;
    case CChannelList::EResult::Ok:
        break;
    }
    for (const CChannelList::SItem &item : m_list.Items()) {
        // Drops what earlier entries added, so a failed list leaves no relays behind.
        if (!AddRange(item)) {
            m_relays.clear();
            QueueError(kDataOutOfRange);
            return false;
        }
        if (m_relays.size() > ItemsLeft())
            break; // too many already: TakeItems refuses them
    }
    // Charged once, for the whole list, after its entries have proved valid.
    if (!TakeItems(m_relays.size())) {
        m_relays.clear();
        return false;
    }
    return true;
}

// An entry is card * kFactor + channel, so division gives the card and the remainder the channel.
// A single entry must name an existing channel. For a range the cards at both ends must exist, but
// cards and channels in between may be missing.
bool CSwitchbox::AddRange(const CChannelList::SItem &item) {
    constexpr int kFactor = CChannelList::kCardFactor;
    CCard *firstCard = FindCard(item.first / kFactor);
    CCard *lastCard = FindCard(item.last / kFactor);
    if (firstCard == nullptr || lastCard == nullptr)
        return false;
    if (item.single) {
        const int channel = item.first % kFactor;
        if (!firstCard->HasChannel(channel))
            return false;
        m_relays.push_back({firstCard, channel});
        return true;
    }
    // A range takes the channels that exist between its ends, in its own
    // direction; only those are visited, so a wide range costs what it adds.
    const int low = std::min(item.first, item.last);
    const int high = std::max(item.first, item.last);
    const int lowCard = low / kFactor;
    const int highCard = high / kFactor;
    // An index, not an iterator, because push_back may move the vector's storage.
    const std::size_t start = m_relays.size();
    auto card = std::lower_bound(m_cards.begin(), m_cards.end(), lowCard,
                                 [](const CCard &c, int number) { return c.Number() < number; });
    // The limit is tested between cards, so the list can pass it by the relays of one card. That
    // is enough for ListedRelays to see that there are too many.
    for (; card != m_cards.end() && card->Number() <= highCard && m_relays.size() <= ItemsLeft();
         ++card) {
        // The lower end limits the first card and the upper end the last; cards between them are
        // taken whole. From card 1 channel 5 to card 3 channel 2 gives card 1 from 5 up, all of
        // card 2, and 0 to 2 of card 3.
        const int from = card->Number() == lowCard ? low % kFactor : 0;
        const int to = card->Number() == highCard ? high % kFactor : kFactor - 1;
        AddChannels(*card, from, std::min(to, card->ChannelCount() - 1));
        AddChannels(*card, std::max(from, CCard::kFirstBusRelay),
                    std::min(to, CCard::kLastBusRelay));
    }
    // Relays were collected in ascending order. Reversing from start turns 3,4,5 into 5,4,3 for a
    // descending range and leaves earlier entries alone.
    if (item.first > item.last)
        std::reverse(m_relays.begin() + static_cast<std::ptrdiff_t>(start), m_relays.end());
    return true;
}

// Adds nothing when from is greater than to; AddRange counts on this when a range misses the
// channels or the bus relays of a card.
void CSwitchbox::AddChannels(CCard &card, int from, int to) {
    for (int channel = from; channel <= to; ++channel)
        m_relays.push_back({&card, channel});
}

} // namespace simvisa

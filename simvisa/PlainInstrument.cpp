/*
 * Answers three queries from the identification and card-type list given at construction, and
 * queues an SCPI error for anything else. Execute matches the header and passes the rest to
 * CardType or to the base class; answers are appended, because one message may hold several
 * queries.
 */
#include "simvisa/PlainInstrument.h"

#include <utility>

namespace simvisa {

namespace {

constexpr std::string_view kNoCard = "NONE";

} // namespace

CPlainInstrument::CPlainInstrument(std::string idn, std::vector<std::string> cardTypes)
    : m_idn(std::move(idn)), m_cardTypes(std::move(cardTypes)) {}

bool CPlainInstrument::Execute(const CScpiCommand &command, std::string &answer) {
    if (command.Is("*IDN?")) {
        if (!NoParameters(command))
            return false;
        answer += m_idn;
        return true;
    }
    if (command.Is("SYSTem:CTYPe?"))
        return CardType(command, answer);
    if (command.Is("SYSTem:ERRor?"))
        return AnswerNextError(command, answer);
    QueueError(kUndefinedHeader);
    return false;
}

bool CPlainInstrument::CardType(const CScpiCommand &command, std::string &answer) {
    const auto parameters = command.SplitParameters();
    if (parameters.size() != 1) {
        QueueError(parameters.empty() ? kMissingParameter : kParameterNotAllowed);
        return false;
    }
    const auto number = CScpiCommand::Integer(parameters.front());
    if (!number) {
        QueueError(kSyntaxError);
        return false;
    }
    // The lower bound is tested before the cast and the subtraction. With two card types, 2 gives
    // the second text, while 0, -1 and 3 give NONE without queuing an error.
    const bool listed = *number >= 1 && static_cast<std::size_t>(*number) <= m_cardTypes.size();
    answer +=
        listed ? std::string_view(m_cardTypes[static_cast<std::size_t>(*number) - 1]) : kNoCard;
    return true;
}

} // namespace simvisa

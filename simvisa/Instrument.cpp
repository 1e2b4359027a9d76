/*
 * Runs a message through Execute command by command and holds the joined answers until they are
 * read. Receive starts with empty output and a full item budget; PendingAnswer and Consume then
 * hand the answer out in pieces, with m_readPos marking how far reading has got. Running out of
 * items or of answer space ends in DropRestOfMessage, which stops the message but keeps the
 * answers already completed.
 */
#include "simvisa/Instrument.h"

#include <algorithm>

namespace simvisa {

void CInstrument::Receive(std::string_view message) {
    if (HasAnswer())
        QueueError(kQueryInterrupted);
    Clear();
    m_itemsLeft = kMaxMessageItems;
    m_dropsRest = false;
    bool answered = false;
    CScpiCommand::ForEach(message, [&](const CScpiCommand &command) {
        if (!TakeItems(1))
            return false;
        // Remembers the length before the separator, so a command without an answer takes its ';'
        // back too: query, setting, query gives "A;B" and a line feed.
        const std::size_t before = m_output.size();
        if (answered)
            m_output += ';';
        const bool answers = Execute(command, m_output);
        if (answers && m_output.size() >= kMaxAnswerSize) // no room left for the line feed
            DropRestOfMessage();
        if (answers && !m_dropsRest)
            answered = true;
        else
            m_output.resize(before);
        return !m_dropsRest;
    });
    if (answered)
        m_output += '\n';
}

bool CInstrument::TakeItems(std::size_t count) {
    // Once the rest is dropped, further calls fail without queuing the error again.
    if (!m_dropsRest && count > m_itemsLeft)
        DropRestOfMessage();
    if (m_dropsRest)
        return false;
    m_itemsLeft -= count;
    return true;
}

void CInstrument::DropRestOfMessage() {
    QueueError(kTooMuchData);
    m_dropsRest = true;
    m_itemsLeft = 0;
}

std::string_view CInstrument::PendingAnswer() const {
    // The limit keeps substr from throwing if m_readPos lies past the end.
    return std::string_view(m_output).substr(std::min(m_readPos, m_output.size()));
}

void CInstrument::Consume(std::size_t count) {
    m_readPos = std::min(m_output.size(), m_readPos + count);
    if (m_readPos == m_output.size())
        Clear();
}

void CInstrument::SetAnswer(std::string_view text) {
    m_output.assign(text);
    if (m_output.empty() || m_output.back() != '\n')
        m_output += '\n';
    m_readPos = 0;
}

void CInstrument::Clear() {
    m_output.clear();
    m_readPos = 0;
    m_answerDelayMs = 0;
}

ViUInt16 CInstrument::StatusByte() const {
    ViUInt16 status = 0;
    if (!m_errors.Empty())
        status |= kErrorQueueBit;
    if (HasAnswer())
        status |= kMessageAvailableBit;
    return status;
}

bool CInstrument::AnswerNextError(const CScpiCommand &command, std::string &answer) {
    // Checked before popping, so a query with parameters adds an error and removes none.
    if (!NoParameters(command))
        return false;
    answer += m_errors.PopText();
    return true;
}

bool CInstrument::NoParameters(const CScpiCommand &command) {
    if (!command.HasParameters())
        return true;
    QueueError(kParameterNotAllowed);
    return false;
}

} // namespace simvisa

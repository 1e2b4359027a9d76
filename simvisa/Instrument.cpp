#include "simvisa/Instrument.h"

#include <algorithm>

namespace simvisa {

void CInstrument::Receive(std::string_view message) {
    if (HasAnswer())
        QueueError(kQueryInterrupted);
    Clear();
    bool answered = false;
    CScpiCommand::ForEach(message, [&](const CScpiCommand &command) {
        const std::size_t before = m_output.size();
        if (answered)
            m_output += ';';
        if (Execute(command, m_output))
            answered = true;
        else
            m_output.resize(before);
    });
    if (answered)
        m_output += '\n';
}

std::string_view CInstrument::PendingAnswer() const {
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

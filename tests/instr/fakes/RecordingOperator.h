// An operator for the instrument layer's tests: records every message and
// beep, answers each choice from a script, counts pauses and busy requests.
#ifndef SFP_TESTS_INSTR_FAKES_RECORDINGOPERATOR_H
#define SFP_TESTS_INSTR_FAKES_RECORDINGOPERATOR_H

#include "instr/Operator.h"

#include <QStringList>
#include <deque>
#include <string>
#include <vector>

namespace sfp {

class CRecordingOperator : public COperator {
public:
    void ShowMessage(const QString &text) override {
        messages << text;
        beepsAtMessage.push_back(beeps);
        refreshPausedAtMessage.push_back(pauses > resumes);
    }
    void Beep() override { ++beeps; }
    // The next scripted answer; none left: cancelled.
    std::optional<std::string> Choose(std::span<const std::string> texts) override {
        choices.emplace_back(texts.begin(), texts.end());
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void PauseRefresh() override { ++pauses; }
    void ResumeRefresh() override { ++resumes; }
    void BeginBusy() override { ++busyDepth; }
    void EndBusy() override {
        if (busyDepth > 0)
            --busyDepth;
    }

    QStringList messages;
    std::vector<int> beepsAtMessage;
    std::vector<bool> refreshPausedAtMessage;
    int beeps = 0;
    std::vector<std::vector<std::string>> choices; // the texts of every choice asked for
    std::deque<std::optional<std::string>> answers;
    int pauses = 0;
    int resumes = 0;
    int busyDepth = 0;
};

} // namespace sfp

#endif

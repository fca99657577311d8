// A Prompter for engine tests: records every message in order and answers
// from a script. With the script used up it gives the default answer, which
// starts as the safe one (Cancel when the box has Cancel, No for Yes/No,
// Abort for Abort/Retry/Ignore, Ok for a plain box).
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace corvane {

// The answer a user who wants nothing to happen gives to these buttons.
MsgAnswer SafeAnswer(MsgButtons buttons);
const char* ToString(MsgIcon icon);
const char* ToString(MsgButtons buttons);
const char* ToString(MsgAnswer answer);

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() = default;
    ScriptedPrompter(std::initializer_list<MsgAnswer> script) : script_(script) {}

    MsgAnswer Ask(const Message& message) override;

    // Appends answers to the script.
    void Script(std::initializer_list<MsgAnswer> answers);
    void Push(MsgAnswer answer) { script_.push_back(answer); }
    // The answer once the script is used up; nullopt restores the safe answer.
    void SetDefaultAnswer(std::optional<MsgAnswer> answer) { default_ = answer; }

    const std::vector<Message>& messages() const { return messages_; }
    // The answers given, one per message.
    const std::vector<MsgAnswer>& answers() const { return answers_; }
    std::size_t count() const { return messages_.size(); }
    // The last message; an empty one when nothing was asked.
    Message last() const { return messages_.empty() ? Message{} : messages_.back(); }
    // One line per message, UTF-8: "Warning OkCancel \"caption\" \"text\" -> Cancel".
    std::string Log() const;
    void Clear();

private:
    std::deque<MsgAnswer> script_;
    std::optional<MsgAnswer> default_;
    std::vector<Message> messages_;
    std::vector<MsgAnswer> answers_;
};

}  // namespace corvane

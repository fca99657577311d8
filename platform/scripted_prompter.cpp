// The scripted prompter of engine tests.
#include "platform/scripted_prompter.h"

namespace corvane {

// Answers message boxes from a queue and keeps a transcript for tests. Ask takes the front of
// script_, then default_, then the answer SafeAnswer derives from the box's buttons, and appends
// the message and the answer to two parallel vectors. Log walks both with one index and names the
// values through the ToString overloads, so the vectors must grow and be cleared together.
MsgAnswer SafeAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            return MsgAnswer::Cancel;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
    }
    // Reached by a value that has no case above; without a default label, compilers can warn about
    // an enumerator left out of the switch.
    return MsgAnswer::Cancel;
}

const char* ToString(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return "None";
        case MsgIcon::Information:
            return "Information";
        case MsgIcon::Question:
            return "Question";
        case MsgIcon::Warning:
            return "Warning";
        case MsgIcon::Error:
            return "Error";
        case MsgIcon::Stop:
            return "Stop";
    }
    return "?";
}

const char* ToString(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return "Ok";
        case MsgButtons::OkCancel:
            return "OkCancel";
        case MsgButtons::YesNo:
            return "YesNo";
        case MsgButtons::YesNoCancel:
            return "YesNoCancel";
        case MsgButtons::RetryCancel:
            return "RetryCancel";
        case MsgButtons::AbortRetryIgnore:
            return "AbortRetryIgnore";
    }
    return "?";
}

const char* ToString(MsgAnswer answer) {
    switch (answer) {
        case MsgAnswer::Ok:
            return "Ok";
        case MsgAnswer::Cancel:
            return "Cancel";
        case MsgAnswer::Yes:
            return "Yes";
        case MsgAnswer::No:
            return "No";
        case MsgAnswer::Retry:
            return "Retry";
        case MsgAnswer::Abort:
            return "Abort";
        case MsgAnswer::Ignore:
            return "Ignore";
    }
    return "?";
}

MsgAnswer ScriptedPrompter::Ask(const Message& message) {
    MsgAnswer answer;
    if (!script_.empty()) {
        // The answer is not checked against message.buttons, so a script can give Yes to an
        // OkCancel box.
        answer = script_.front();
        script_.pop_front();
    } else {
        answer = default_.value_or(SafeAnswer(message.buttons));
    }
    messages_.push_back(message);
    answers_.push_back(answer);
    return answer;
}

void ScriptedPrompter::Script(std::initializer_list<MsgAnswer> answers) {
    // New answers go behind those still waiting: with Yes queued, Script({No, Ok}) leaves Yes, No,
    // Ok.
    script_.insert(script_.end(), answers.begin(), answers.end());
}

std::string ScriptedPrompter::Log() const {
    std::string out;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        const Message& m = messages_[i];
        out += ToString(m.icon);
        out += ' ';
        out += ToString(m.buttons);
        out += " \"" + m.caption.ToUtf8() + "\" \"" + m.text.ToUtf8() + "\" -> ";
        out += ToString(answers_[i]);
        out += '\n';
    }
    return out;
}

void ScriptedPrompter::Clear() {
    script_.clear();
    // The default goes too, so the next unscripted Ask is back to SafeAnswer.
    default_.reset();
    messages_.clear();
    answers_.clear();
}

}  // namespace corvane

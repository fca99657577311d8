// Message boxes, as the engine asks for them. The engine never opens a window:
// it hands the message to a Prompter. The Qt implementation lives in component/;
// tests use ScriptedPrompter (scripted_prompter.h).
#pragma once

#include "platform/gbk_string.h"

namespace corvane {

enum class MsgIcon { None, Information, Question, Warning, Error, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    GbkString text;
    GbkString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    friend bool operator==(const Message&, const Message&) = default;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the message and waits for the answer.
    virtual MsgAnswer Ask(const Message& message) = 0;

    // Shorthand for a box with one OK button.
    void Show(const GbkString& text, const GbkString& caption, MsgIcon icon) {
        Ask(Message{text, caption, icon, MsgButtons::Ok});
    }
};

}  // namespace corvane

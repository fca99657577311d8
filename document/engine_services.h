// The outside services every engine operation may use, handed down from the
// component (Qt implementations) or from a test (scripted ones). Not owned.
#pragma once

#include "platform/app_profile.h"
#include "platform/clipboard.h"
#include "platform/dialog_host.h"
#include "platform/prompter.h"

namespace corvane {

struct EngineServices {
    Prompter* prompter = nullptr;
    DialogHost* dialogs = nullptr;
    Clipboard* clipboard = nullptr;
    AppProfile* profile = nullptr;
};

}  // namespace corvane

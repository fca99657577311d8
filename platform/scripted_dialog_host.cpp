// The scripted dialog host of engine tests.
#include "platform/scripted_dialog_host.h"

namespace corvane {

// Read-only queries over calls_, which Answer fills in call order, also when the queue was empty.
std::vector<std::string> ScriptedDialogHost::CallNames() const {
    std::vector<std::string> out;
    for (const DialogCall& c : calls_) out.push_back(c.dialog);
    return out;
}

std::size_t ScriptedDialogHost::CountOf(const std::string& dialog) const {
    std::size_t n = 0;
    for (const DialogCall& c : calls_) n += c.dialog == dialog;
    return n;
}

// Searches from the newest entry back. The pointer goes into calls_, so a further dialog call or
// Clear() can invalidate it.
const DialogCall* ScriptedDialogHost::LastCall(const std::string& dialog) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->dialog == dialog) return &*it;
    return nullptr;
}

}  // namespace corvane

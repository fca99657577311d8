// A DialogHost for engine tests: records each call (the dialog's name and its
// input values) in order and answers from one queue per dialog; an empty
// queue cancels (std::nullopt). The names are the DialogHost calls:
// "PageSetup", "Watermark", "RenameWorksheet", "DocumentInfo", "AskPassword",
// "ChooseFile", "ChooseColour". A host for dialogs added later derives from
// this class and answers them with Answer<T>("Name", input).
#pragma once

#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_host.h"

namespace corvane {

// The input of AskPassword.
struct PasswordPrompt {
    GbkString caption;
    GbkString prompt;
};

struct DialogCall {
    std::string dialog;
    std::any input;  // the value the dialog was seeded with (PasswordPrompt for AskPassword)

    // The input as T; aborts with a message when it is of another type.
    template <typename T>
    const T& as() const {
        const T* p = std::any_cast<T>(&input);
        if (!p) {
            std::fprintf(stderr, "DialogCall %s: input is not of the requested type\n",
                         dialog.c_str());
            std::abort();
        }
        return *p;
    }
};

class ScriptedDialogHost : public DialogHost {
public:
    // Queues the next answer of a dialog; std::nullopt answers Cancel.
    template <typename T>
    void Queue(const std::string& dialog, std::optional<T> answer) {
        queues_[dialog].push_back(std::move(answer));
    }
    // Shorthands with the right answer type.
    void QueuePageSetup(std::optional<PageSetupData> a) { Queue("PageSetup", std::move(a)); }
    void QueueWatermark(std::optional<WatermarkData> a) { Queue("Watermark", std::move(a)); }
    void QueueRenameWorksheet(std::optional<GbkString> a) {
        Queue("RenameWorksheet", std::move(a));
    }
    void QueueDocumentInfo(std::optional<DocInfoData> a) { Queue("DocumentInfo", std::move(a)); }
    void QueueAskPassword(std::optional<GbkString> a) { Queue("AskPassword", std::move(a)); }
    void QueueChooseFile(std::optional<std::string> a) { Queue("ChooseFile", std::move(a)); }
    void QueueChooseColour(std::optional<std::uint32_t> a) { Queue("ChooseColour", std::move(a)); }

    std::optional<PageSetupData> PageSetup(const PageSetupData& current) override {
        return Answer<PageSetupData>("PageSetup", current);
    }
    std::optional<WatermarkData> Watermark(const WatermarkData& current) override {
        return Answer<WatermarkData>("Watermark", current);
    }
    std::optional<GbkString> RenameWorksheet(const GbkString& current) override {
        return Answer<GbkString>("RenameWorksheet", current);
    }
    std::optional<DocInfoData> DocumentInfo(const DocInfoData& current) override {
        return Answer<DocInfoData>("DocumentInfo", current);
    }
    std::optional<GbkString> AskPassword(const GbkString& caption,
                                         const GbkString& prompt) override {
        return Answer<GbkString>("AskPassword", PasswordPrompt{caption, prompt});
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
        return Answer<std::string>("ChooseFile", request);
    }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override {
        return Answer<std::uint32_t>("ChooseColour", initial);
    }

    const std::vector<DialogCall>& calls() const { return calls_; }
    // The dialog names in call order.
    std::vector<std::string> CallNames() const;
    // How many calls the dialog had.
    std::size_t CountOf(const std::string& dialog) const;
    // The last call of that dialog; nullptr when there was none.
    const DialogCall* LastCall(const std::string& dialog) const;
    void Clear() {
        calls_.clear();
        queues_.clear();
    }

protected:
    // Records the call and pops the dialog's next answer (nullopt when none).
    template <typename T>
    std::optional<T> Answer(const std::string& dialog, std::any input) {
        calls_.push_back(DialogCall{dialog, std::move(input)});
        auto it = queues_.find(dialog);
        if (it == queues_.end() || it->second.empty()) return std::nullopt;
        std::any next = std::move(it->second.front());
        it->second.pop_front();
        auto* answer = std::any_cast<std::optional<T>>(&next);
        if (!answer) {
            std::fprintf(stderr, "ScriptedDialogHost: answer queued for %s has the wrong type\n",
                         dialog.c_str());
            std::abort();
        }
        return *answer;
    }

private:
    std::vector<DialogCall> calls_;
    std::map<std::string, std::deque<std::any>> queues_;
};

}  // namespace corvane

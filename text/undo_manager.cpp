/*
 * Keeps undo and redo records in two lists, newest last, and replays them. Step takes the newest
 * record out of its list and sets the mode while Apply runs, so the opposite record made there
 * lands in the other list. Outside a step, recording empties the redo list.
 */
#include "text/undo_manager.h"

#include <algorithm>

#include "document/vorel_data.h"

namespace corvane {

UndoManager::UndoManager(CVorelData* document, int limit)
    : document_(document), limit_(std::max(0, limit)) {}

UndoManager::~UndoManager() {
    // Newest first: a newer record may refer to what an older one owns.
    while (!redo_.empty()) redo_.pop_back();
    while (!undo_.empty()) undo_.pop_back();
}

void UndoManager::Trim(std::deque<std::unique_ptr<UndoRecord>>& list, int limit) {
    while (static_cast<int>(list.size()) > limit) list.pop_front();
}

void UndoManager::Record(std::unique_ptr<UndoRecord> record, int mode) {
    if (!record) return;
    record->manager_ = this;
    record->wasModified_ = document_ && document_->IsModified();
    if (mode == kRecordToRedo) {
        record->inUndoList_ = false;
        redo_.push_back(std::move(record));
        Trim(redo_, limit_);
        return;
    }
    record->inUndoList_ = true;
    if (mode != kRecordKeepRedo) ClearRedo();
    undo_.push_back(std::move(record));
    Trim(undo_, limit_);
}

void UndoManager::RecordWithModified(std::unique_ptr<UndoRecord> record, bool wasModified) {
    if (!record) return;
    UndoRecord* r = record.get();
    const int mode = CurrentMode();
    Record(std::move(record), mode);
    // Still listed unless the limit dropped it at once.
    const auto& list = mode == kRecordToRedo ? redo_ : undo_;
    // `r` is used only if it is still the newest entry; with a limit of 0, Trim has already
    // destroyed the record.
    if (!list.empty() && list.back().get() == r) r->wasModified_ = wasModified;
}

bool UndoManager::DocumentModified() const {
    return document_ && document_->IsModified();
}

bool UndoManager::Step(std::deque<std::unique_ptr<UndoRecord>>& from, int mode) {
    if (from.empty()) return false;
    // Held here, outside both lists, so recording during Apply cannot destroy the record being
    // applied.
    std::unique_ptr<UndoRecord> record = std::move(from.back());
    from.pop_back();
    mode_ = mode;
    const bool ok = record->Apply(*this);
    mode_ = kRecordNewAction;
    // Set after Apply, so the recorded flag overrides any change Apply made to it.
    if (document_) document_->SetModified(record->WasModified());
    record.reset();
    // The remaining records build on the state this one should have restored, so none can be
    // replayed.
    if (!ok) {
        while (!redo_.empty()) redo_.pop_back();
        while (!undo_.empty()) undo_.pop_back();
    }
    if (stepHandler_) stepHandler_(ok);
    return ok;
}

bool UndoManager::Undo() {
    return Step(undo_, kRecordToRedo);
}
bool UndoManager::Redo() {
    return Step(redo_, kRecordKeepRedo);
}

}  // namespace corvane

// The undo manager of a view and the base of its undo records. Before an edit
// changes the document, the code that performs it records a record that can
// bring the affected part back; Undo (57643) and Redo (57644) replay them.
// Every kind of edit (objects, text, tables) derives its own records from
// UndoRecord.
#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace corvane {

class CVorelData;
class UndoManager;

// The list a record goes to (Record's mode).
inline constexpr int kRecordToRedo = 0;     // while an undo runs
inline constexpr int kRecordKeepRedo = 1;   // while a redo runs
inline constexpr int kRecordNewAction = 2;  // a new user action: the redo list is emptied

class UndoRecord {
public:
    virtual ~UndoRecord() = default;
    // The document's modified flag at the moment the record was made.
    virtual bool WasModified() const { return wasModified_; }
    // Restores the recorded state, records the opposite change through
    // manager.Record(...) (which picks the other list) and answers success.
    // A record checks that what it refers to is still there before touching it.
    virtual bool Apply(UndoManager& manager) = 0;

    bool InUndoList() const { return inUndoList_; }
    UndoManager* Manager() const { return manager_; }

private:
    friend class UndoManager;
    bool wasModified_ = false;
    bool inUndoList_ = true;
    UndoManager* manager_ = nullptr;
};

class UndoManager {
public:
    static constexpr int kDefaultLimit = 30;  // profile "MaxUndoTimes"

    // `document` gives the modified flag (may be nullptr in tests of records).
    explicit UndoManager(CVorelData* document, int limit = kDefaultLimit);
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Mode 2 appends to the undo list and empties the redo list; 1 appends to
    // the undo list and keeps the redo list; 0 appends to the redo list. Then
    // the oldest records of that list go while it holds more than Limit.
    // A null record (one that could not be made) records nothing.
    void Record(std::unique_ptr<UndoRecord> record, int mode);
    // Records with the mode of the moment: 0 while an undo applies a record,
    // 1 while a redo does, else 2.
    void Record(std::unique_ptr<UndoRecord> record) { Record(std::move(record), CurrentMode()); }
    // Records with the mode of the moment, keeping the modified flag the
    // caller saw before its edit (a record completed after the edit).
    void RecordWithModified(std::unique_ptr<UndoRecord> record, bool wasModified);
    // The document's modified flag now (false without a document).
    bool DocumentModified() const;
    int CurrentMode() const { return mode_; }

    // Applies the newest undo (redo) record; the document's modified flag
    // becomes the record's WasModified. A failed record empties both lists.
    // False when the list was empty or the record failed.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    void ClearUndo() { undo_.clear(); }
    void ClearRedo() { redo_.clear(); }

    int Limit() const { return limit_; }

    // Called after every undo or redo step with its success (the view
    // repaints and refreshes its command states there).
    void SetStepHandler(std::function<void(bool succeeded)> handler) {
        stepHandler_ = std::move(handler);
    }
    // Body text records tell where they put the caret back (an absolute
    // position in the worksheet's body text), so that the body text tool's
    // own copy of the caret follows; the tool installs the handler.
    void SetBodyCaretHandler(std::function<void(int absolute)> handler) {
        bodyCaretHandler_ = std::move(handler);
    }
    bool HasBodyCaretHandler() const { return static_cast<bool>(bodyCaretHandler_); }
    void BodyCaretRestored(int absolute) {
        if (bodyCaretHandler_) bodyCaretHandler_(absolute);
    }

private:
    bool Step(std::deque<std::unique_ptr<UndoRecord>>& from, int mode);
    static void Trim(std::deque<std::unique_ptr<UndoRecord>>& list, int limit);

    CVorelData* document_;
    int limit_;
    int mode_ = kRecordNewAction;
    std::deque<std::unique_ptr<UndoRecord>> undo_;  // oldest first
    std::deque<std::unique_ptr<UndoRecord>> redo_;  // oldest first
    std::function<void(bool)> stepHandler_;
    std::function<void(int)> bodyCaretHandler_;
};

}  // namespace corvane

// The undo records of the text engine: the snapshot of a free text object,
// the body-text format records (CUndoSenAttribData / CUndoRowAttribData) and
// the body-text content record, all kept by the view's undo manager
// (ObjectView::ViewUndoManager).
#pragma once

#include <memory>
#include <vector>

#include "document/text_format.h"
#include "document/text_row.h"
#include "text/text_obj.h"
#include "text/undo_manager.h"

namespace corvane {

class CTableView;
class CWorkForm;

// The view's undo manager, or nullptr.
UndoManager* UndoManagerOf(CTableView* view);

// --- free text objects -------------------------------------------------------------
// The object, its parent, its caret and anchor and a clone of it. Apply puts
// the clone's rows and formats back (recording the current ones for the other
// direction), restores caret and anchor, lays out and redraws.
class CUndoTextObj : public UndoRecord {
public:
    CUndoTextObj(CTableView* view, CTextObj& object);
    bool Apply(UndoManager& manager) override;

private:
    CTableView* view_;
    CTextObj* object_;
    CBasicObj* parent_;
    TextPos caret_, anchor_;
    std::unique_ptr<CTextObj> copy_;
};

// Records a snapshot of `obj` before an edit; nothing for body text frames
// (FlowIndex >= 0), without an undo manager, or when the copy cannot be made.
void RecordTextSnapshot(CTableView* view, CTextObj& obj);

// --- body text positions ----------------------------------------------------------
// The worksheet of a body text frame (through its page), or nullptr.
CWorkForm* BodyWorkForm(const CTextObj& frame);
// The worksheet's body text frames in flow order.
std::vector<CTextObj*> BodyTextFrames(const CWorkForm& form);
// Absolute byte position of `byte` of `frame` in the worksheet's body text
// (the bytes of the frames before it added); -1 for a frame not in the list.
int AbsoluteBodyByte(const std::vector<CTextObj*>& frames, const CTextObj& frame, int byte);
// The frame and its byte index of an absolute position (a position at a
// frame boundary names the end of the earlier frame); {nullptr, 0} without
// frames.
std::pair<CTextObj*, int> BodyFrameAt(const std::vector<CTextObj*>& frames, int absolute);

// --- body text formats ------------------------------------------------------------
struct CUndoSenAttribData {
    int Start = 0;  // absolute byte positions in the worksheet's body text
    int End = 0;
    CharFormat Format;
};
struct CUndoRowAttribData {
    int Position = 0;  // absolute byte position of the row's first byte
    ParaFormat Format;
};

// The formats of the runs and rows of a body-text range; Apply re-applies
// them (the current ones recorded for the other direction) and lays the
// changed frames out again.
class CUndoBodyFormat : public UndoRecord {
public:
    CUndoBodyFormat(CTableView* view, CWorkForm& form, int from, int to);
    bool Apply(UndoManager& manager) override;
    const std::vector<CUndoSenAttribData>& Runs() const { return runs_; }
    const std::vector<CUndoRowAttribData>& Rows() const { return rows_; }

private:
    CTableView* view_;
    CWorkForm* form_;
    int from_, to_;
    std::vector<CUndoSenAttribData> runs_;
    std::vector<CUndoRowAttribData> rows_;
};

// Records the formats of the body text between two absolute positions (the
// whole paragraphs touched, for paragraph commands too) before a format change.
void RecordBodyFormatUndo(CTableView* view, CWorkForm& form, int from, int to);

// --- body text content --------------------------------------------------------------
// What an edit replaced at an absolute position: the rows removed and the
// number of bytes that stand there instead. Apply takes those bytes out,
// puts the removed rows back, lays the frames out again and puts the caret
// where it stood before the edit.
class CUndoBodyText : public UndoRecord {
public:
    CUndoBodyText(CTableView* view, CWorkForm& form, int start,
                  std::vector<std::unique_ptr<CTextRow>> removed, int inserted, int caret);
    bool Apply(UndoManager& manager) override;

private:
    CTableView* view_;
    CWorkForm* form_;
    int start_;
    std::vector<std::unique_ptr<CTextRow>> removed_;
    int inserted_;
    int caret_;  // absolute caret before the edit
};

// Undo around one edit of a text object that replaces bytes [from, to) of
// it. A free text object records its snapshot at once; a body text frame
// keeps the removed cells and the modified flag, and Commit(bytes now
// standing there) records the content record.
// While one lives, the body text before `frame` is taken to hold `bytes`
// bytes, so that an edit's undo record need not count them again (the
// typing path knows the figure; nothing before the frame changes meanwhile).
class BodyPrefixHint {
public:
    BodyPrefixHint(const CTextObj* frame, int bytes);
    ~BodyPrefixHint();
    BodyPrefixHint(const BodyPrefixHint&) = delete;
    BodyPrefixHint& operator=(const BodyPrefixHint&) = delete;

private:
    const CTextObj* savedFrame_;
    int savedBytes_;
};

class TextEditUndo {
public:
    TextEditUndo(CTableView* view, CTextObj& obj, int from, int to);
    void Commit(int insertedBytes);

private:
    CTableView* view_;
    CTextObj* obj_;
    CWorkForm* form_ = nullptr;
    int start_ = 0, caret_ = 0;
    bool wasModified_ = false;
    bool active_ = false;
    std::vector<std::unique_ptr<CTextRow>> removed_;
};

// Sets a character format (all fields; runs carrying an inline object keep
// theirs) on the cells between two byte indexes of a text object, splitting
// runs at the ends and merging equal neighbours. Not laid out.
void SetCharFormatRange(CTextObj& obj, int from, int to, const CharFormat& format);

}  // namespace corvane

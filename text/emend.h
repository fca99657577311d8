// Revision marks of body text: the revision history of a run (CEmendInfo of
// document/attribute.h, records CEmend oldest first, the last one the run's
// state), marking while editing, labels and author colours, and the walk of
// the revision dialog (find previous / next, accept, reject).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "document/attribute.h"
#include "document/text_row.h"
#include "platform/gbk_string.h"

namespace corvane {

class CTableView;
class CTextObj;
class CVorelData;
class CWorkForm;
class Prompter;

inline constexpr int kEmendDeletion = 1;
inline constexpr int kEmendInsertion = 2;
inline constexpr int kCmdMarkRevisions = 33361;
inline constexpr Colour kDefaultEmendColor = 255;

// --- records ------------------------------------------------------------------
// Author and kind equal (the time is not compared).
bool EqualEmend(const CEmend& a, const CEmend& b);
// The last record of a run's history, nullptr when unmarked or empty.
const CEmend* LastRevision(const CharFormat& format);
// Drops a last deletion record, then appends a new record.
void AddRevision(CEmendInfo& history, const GbkString& author, int kind, double time);

// --- time (OLE automation dates: days since 30 December 1899) ------------------
double OleDate(int year, int month, int day, int hour, int minute, int second = 0);
struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};
DateParts OleDateParts(double date);
// The clock of new records: the local time unless a test installed one
// (an empty function restores the local time).
double EmendNow();
void SetEmendClock(std::function<double()> clock);

// --- settings -------------------------------------------------------------------
// MarkRevisions of the document (default 0).
bool GetMarkRevisions(const CVorelData& doc);
void SetMarkRevisions(CVorelData& doc, bool on);
// Command 33361: toggles MarkRevisions; answers the new state (the menu check).
bool ToggleMarkRevisions(CVorelData& doc);
// The author of new records: CVorelData::GetEmender ("Owner", else "管理员").
GbkString CurrentEmender(CVorelData& doc);
// Whether edits of `obj` are marked: the view's document marks revisions
// and obj is a body text frame.
bool MarksRevisionsIn(CTableView* view, const CTextObj& obj);
// The colours of an author in an EmendSettings XML text (EmendStyle entries
// with Emender, InsertColor, DeleteColor as attributes or child elements);
// 255 without an entry or for a text that cannot be read.
Colour InsertColor(const GbkString& emendSettings, const GbkString& author);
Colour DeleteColor(const GbkString& emendSettings, const GbkString& author);
// The same from the document information of `doc`.
Colour InsertColor(const CVorelData& doc, const GbkString& author);
Colour DeleteColor(const CVorelData& doc, const GbkString& author);

// "%s, %d-%d-%d %d:%d删除的内容" / "...插入的内容" from the last record;
// empty for a missing or empty history.
GbkString RevisionLabel(const CEmendInfo* history);

// --- marking ------------------------------------------------------------------
// From the last run to the first: a run whose last record is a deletion goes,
// any other loses its history and gets one insertion record (author, time).
// Answers whether the row became empty.
bool MarkRowInserted(const GbkString& author, double time, CTextRow& row);
// From the last run to the first: a run inserted by `author` goes, a deleted
// run stays as it is, any other gets a deletion record (AddRevision).
// Answers whether the row became empty.
bool MarkRowDeleted(const GbkString& author, double time, CTextRow& row);
// MarkRowInserted on every row; rows that became empty are removed.
void MarkRowsInserted(const GbkString& author, double time,
                      std::vector<std::unique_ptr<CTextRow>>& rows);
// The same with the view's document author and EmendNow().
bool MarkRowInserted(CTableView* view, CTextRow& row);
bool MarkRowDeleted(CTableView* view, CTextRow& row);
void MarkRowsInserted(CTableView* view, std::vector<std::unique_ptr<CTextRow>>& rows);

// Deleting in body text while revisions are marked: the cells between two
// byte indexes are cut out as rows, marked deleted and spliced back in at
// the same place (own insertions vanish). Answers the bytes that stay; the
// caret goes to `from`. Not laid out.
int DeleteRangeMarked(CTableView* view, CTextObj& obj, int from, int to);

// --- the revision dialog ----------------------------------------------------------
// The body text of a worksheet as its frames in flow order, with a caret and
// selection (frame, byte index) kept by the text tool. The navigator moves the
// selection to the run it finds; the text tool then shows it (SetSelection
// callback), makes the frame's page current and scrolls to it.
struct BodySelection {
    int frame = 0;    // flow index of the frame holding it
    int anchor = -1;  // byte index in that frame, -1 without a selection
    int caret = 0;    // byte index in that frame
};

class RevisionNavigator {
public:
    // `frames`: the body text frames in flow order (CWorkForm::GetBodyText).
    RevisionNavigator(CTableView* view, std::vector<CTextObj*> frames, Prompter* prompter,
                      GbkString caption);
    // Collects the worksheet's body text frames in flow order.
    static std::vector<CTextObj*> BodyFrames(const CWorkForm& form);

    // Walks backwards from the start of the selection (or the caret); the
    // first run with a history becomes the selection. At the start of the
    // first frame asks "已到文档开始处，是否继续从文档结尾处搜索？" (Yes: from the
    // end again). Answers whether a run was found; `sel` changes only then.
    bool FindPreviousRevision(BodySelection& sel);
    // Forwards from the end of the selection; "已到文档结尾处，是否继续从文档开始处搜索？".
    bool FindNextRevision(BodySelection& sel);
    // On the run at the start of the selection: accept (a deletion goes, an
    // insertion keeps its text and loses its mark) or reject (an insertion
    // goes, a deletion becomes ordinary text). Records the frame for undo,
    // lays it out, marks the document modified. False without a marked run
    // there (nothing changes).
    bool AcceptRevision(BodySelection& sel);
    bool RejectRevision(BodySelection& sel);
    // Every marked run of every frame; answers how many runs changed.
    int AcceptAllRevisions();
    int RejectAllRevisions();

private:
    bool Resolve(BodySelection& sel, bool accept);
    int ResolveAll(bool accept);
    CTableView* view_;
    std::vector<CTextObj*> frames_;
    Prompter* prompter_;
    GbkString caption_;
};

}  // namespace corvane

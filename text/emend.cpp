/*
 * Keeps, marks and resolves the revision history that body text runs carry in their format.
 * Marking functions add records stamped with the document's author and EmendNow(), a whole-second
 * time stored as days since 30 December 1899. The last record decides a run's state, and labels,
 * marking and the navigator all read it through that rule. The navigator turns a frame and byte
 * index into a run, selects marked runs, and accepts or rejects them by deleting the text or
 * dropping its history. Such edits open the undo record first, change the runs next, and lay out
 * the frame last.
 */
#include "text/emend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "document/doc_info.h"
#include "document/object_view.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/prompter.h"
#include "text/line_layout.h"
#include "text/text_obj.h"
#include "text/text_undo.h"

namespace corvane {

// ------------------------------------------------------------------ records

bool EqualEmend(const CEmend& a, const CEmend& b) {
    return a.Author == b.Author && a.Kind == b.Kind;
}

// The pointer refers into the run's own history, so it must not be used after that history is
// changed, reset or deleted with the run.
const CEmend* LastRevision(const CharFormat& format) {
    if (!format.Emend || format.Emend->Entries.empty()) return nullptr;
    return format.Emend->Entries.back().get();
}

// At most one trailing deletion is replaced, and earlier records stay: an insertion by A and a
// deletion by B, then a deletion by C, leave the insertion by A and the deletion by C. `author`
// must not refer to the record being dropped, because it is read after the pop.
void AddRevision(CEmendInfo& history, const GbkString& author, int kind, double time) {
    if (!history.Entries.empty() && history.Entries.back()->Kind == kEmendDeletion)
        history.Entries.pop_back();
    auto e = std::make_unique<CEmend>();
    e->Author = author;
    e->Kind = static_cast<std::uint16_t>(kind);
    e->Time = time;
    history.Entries.push_back(std::move(e));
}

// --------------------------------------------------------------------- time

namespace {
// Days from 1970-01-01 of a civil date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end of a year. 1 January
    // 2000 is therefore handled as month 10 of 1999, with March as month 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down: year -1
    // gives era -1 and year 399 within it, which keeps `yoe` in 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The term (153 * month + 2) / 5 gives the days before a month counted from March: 0 for
    // March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years always hold 146097 days, and subtracting 719468 moves day 0 from 1 March of year 0
    // to 1 January 1970.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365, so the last day of a leap year stays in
    // its year: day 1460 gives (1460 - 1) / 365 = 3, where a plain division would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get one year back here.
    y = static_cast<int>(yy + (m <= 2));
}
const long long kOleEpoch = DaysFromCivil(1899, 12, 30);

std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

double OleDate(int year, int month, int day, int hour, int minute, int second) {
    // The whole days come from the calendar and the time of day is added as a fraction: 1 January
    // 2000 at 12:00 becomes 36526.5. Before the epoch the fraction is still added, so 18:00 on 29
    // December 1899 is -1 + 0.75 = -0.25.
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
    return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

DateParts OleDateParts(double date) {
    DateParts p;
    // A date that is not finite or lies more than 3 million days from the epoch answers the
    // default parts, 30 December 1899 at 0:00. This also keeps the conversion to integers below in
    // range.
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6) return p;
    // Rounding to whole seconds comes before the split, so a fraction stored slightly too small
    // does not show the previous second or minute.
    long long seconds = std::llround(date * 86400.0);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // The remainder of a negative date is negative and must borrow a day: -0.25 gives -21600
    // seconds, which becomes 64800 with day -1, that is 18:00 on 29 December 1899.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilFromDays(days + kOleEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(rest / 3600);
    p.minute = static_cast<int>(rest / 60 % 60);
    p.second = static_cast<int>(rest % 60);
    return p;
}

double EmendNow() {
    if (Clock()) return Clock()();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The calendar fields are local time, with years counted from 1900 and months from 0, hence
    // the additions below. No time zone is stored with the result.
    localtime_r(&t, &tm);
    return OleDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void SetEmendClock(std::function<double()> clock) {
    Clock() = std::move(clock);
}

// ----------------------------------------------------------------- settings

namespace {
CVorelData* DocumentOf(CTableView* view) {
    ObjectView* v = ObjectViewOf(view);
    return v ? v->Document() : nullptr;
}
}  // namespace

// The flag is the 32-bit value of the document information record that
// follows its object array, so that it is stored with the document.
bool GetMarkRevisions(const CVorelData& doc) {
    // Only the first record of the array is looked at, and only the exact value 1 means on. A
    // document without that record, or with one of another type, does not mark revisions.
    if (doc.DocInfoArray.empty()) return false;
    const auto* info = dynamic_cast<const CDocInfo*>(doc.DocInfoArray.front().get());
    return info && info->ExtraValue == 1;
}

void SetMarkRevisions(CVorelData& doc, bool on) {
    if (CDocInfo* info = doc.GetDocInfo()) info->ExtraValue = on ? 1 : 0;
}

bool ToggleMarkRevisions(CVorelData& doc) {
    SetMarkRevisions(doc, !GetMarkRevisions(doc));
    // The state is read back instead of assumed, so the answer is what the document really holds
    // even when there was no record to write to.
    return GetMarkRevisions(doc);
}

GbkString CurrentEmender(CVorelData& doc) {
    return doc.GetEmender();
}

bool MarksRevisionsIn(CTableView* view, const CTextObj& obj) {
    if (!IsBodyTextFrame(obj)) return false;
    CVorelData* doc = DocumentOf(view);
    return doc && GetMarkRevisions(*doc);
}

namespace {
// The value of `key` in an element's text: an attribute key="v" or a child
// element <key>v</key>.
bool ValueOf(const std::string& element, const std::string& key, std::string& out) {
    for (std::size_t at = element.find(key); at != std::string::npos;
         at = element.find(key, at + 1)) {
        // The character before the key must be a blank or an opening bracket, so a key that is
        // only the tail of a longer name is passed over and the search goes on.
        const bool startOk = at > 0 && (element[at - 1] == ' ' || element[at - 1] == '<' ||
                                        element[at - 1] == '\t' || element[at - 1] == '\n' ||
                                        element[at - 1] == '\r');
        if (!startOk) continue;
        std::size_t p = at + key.size();
        if (element[at - 1] == '<') {
            // The child element form needs the bracket directly after the key, so an element with
            // a longer name or with attributes of its own does not match.
            if (p >= element.size() || element[p] != '>') continue;
            const std::size_t end = element.find("</" + key, p + 1);
            if (end == std::string::npos) return false;
            out = element.substr(p + 1, end - p - 1);
            return true;
        }
        while (p < element.size() && element[p] == ' ') ++p;
        if (p >= element.size() || element[p] != '=') continue;
        ++p;
        while (p < element.size() && element[p] == ' ') ++p;
        // The value may stand in double or single quotes and ends at the next quote of the same
        // kind. A value without its closing quote makes the whole lookup fail.
        if (p >= element.size() || (element[p] != '"' && element[p] != '\'')) continue;
        const char q = element[p];
        const std::size_t end = element.find(q, p + 1);
        if (end == std::string::npos) return false;
        out = element.substr(p + 1, end - p - 1);
        return true;
    }
    return false;
}

Colour StyleColour(const GbkString& settings, const GbkString& author, const char* key) {
    const std::string& xml = settings.bytes();
    const std::string tag = "<EmendStyle";
    for (std::size_t at = xml.find(tag); at != std::string::npos;
         at = xml.find(tag, at + tag.size())) {
        const std::size_t after = at + tag.size();
        // The tag must end here, otherwise a longer name that merely starts with it, such as
        // <EmendStyles>, would be taken for an entry.
        if (after < xml.size() && xml[after] != ' ' && xml[after] != '>' && xml[after] != '/' &&
            xml[after] != '\t' && xml[after] != '\n' && xml[after] != '\r')
            continue;
        std::size_t end = xml.find("</EmendStyle>", after);
        const std::size_t selfEnd = xml.find("/>", after);
        const std::size_t open = xml.find('>', after);
        // An entry closes itself only when the first "/>" after the tag ends at the first ">". In
        // any other case that "/>" belongs to a child or a later element, and the entry runs to
        // its closing tag.
        if (selfEnd != std::string::npos && open != std::string::npos && selfEnd + 1 == open)
            end = selfEnd;
        if (end == std::string::npos) return kDefaultEmendColor;
        const std::string element = xml.substr(at, end - at);
        std::string who, value;
        // An entry without an author or for another author is skipped. The first entry that
        // matches decides: if its colour is absent or unusable the default is answered and later
        // entries are not tried.
        if (!ValueOf(element, "Emender", who) || who != author.bytes()) continue;
        if (!ValueOf(element, key, value)) return kDefaultEmendColor;
        char* stop = nullptr;
        const unsigned long long v = std::strtoull(value.c_str(), &stop, 10);
        // Text without leading digits and numbers beyond 32 bits fall back to the default colour.
        // Digits followed by other text are accepted up to that text.
        if (stop == value.c_str() || v > 0xFFFFFFFFull) return kDefaultEmendColor;
        return static_cast<Colour>(v);
    }
    return kDefaultEmendColor;
}
}  // namespace

Colour InsertColor(const GbkString& settings, const GbkString& author) {
    return StyleColour(settings, author, "InsertColor");
}
Colour DeleteColor(const GbkString& settings, const GbkString& author) {
    return StyleColour(settings, author, "DeleteColor");
}
Colour InsertColor(const CVorelData& doc, const GbkString& author) {
    const CDocInfo* info = doc.FindDocInfo();
    return info ? InsertColor(info->EmendSettings, author) : kDefaultEmendColor;
}
Colour DeleteColor(const CVorelData& doc, const GbkString& author) {
    const CDocInfo* info = doc.FindDocInfo();
    return info ? DeleteColor(info->EmendSettings, author) : kDefaultEmendColor;
}

// The date parts are not padded, so 3 May 2024 at 9:07 reads "2024-5-3 9:7". The author is joined
// outside the fixed buffer, so a long name cannot be cut short by it.
GbkString RevisionLabel(const CEmendInfo* history) {
    if (!history || history->Entries.empty()) return GbkString();
    const CEmend& e = *history->Entries.back();
    const DateParts p = OleDateParts(e.Time);
    char buf[96];
    std::snprintf(buf, sizeof buf, ", %d-%d-%d %d:%d", p.year, p.month, p.day, p.hour, p.minute);
    return GbkString(e.Author.bytes() + buf +
                     (e.Kind == kEmendDeletion ? Gbk("删除的内容") : Gbk("插入的内容")).bytes());
}

// ------------------------------------------------------------------ marking

bool MarkRowInserted(const GbkString& author, double time, CTextRow& row) {
    // Going backwards keeps the indexes of the runs still to be visited valid when one is erased.
    for (int k = row.RunCount() - 1; k >= 0; --k) {
        CSentence& run = *row.Runs[static_cast<std::size_t>(k)];
        const CEmend* last = LastRevision(run.Format);
        if (last && last->Kind == kEmendDeletion) {
            row.Runs.erase(row.Runs.begin() + k);
            continue;
        }
        // A fresh history replaces the old one, so text that carries marks from where it was taken
        // counts as newly inserted by this author alone.
        run.Format.Edit().Emend = std::make_unique<CEmendInfo>();
        AddRevision(*run.Format->Emend, author, kEmendInsertion, time);
    }
    row.RelinkRuns();
    return row.Runs.empty();
}

bool MarkRowDeleted(const GbkString& author, double time, CTextRow& row) {
    for (int k = row.RunCount() - 1; k >= 0; --k) {
        CSentence& run = *row.Runs[static_cast<std::size_t>(k)];
        const CEmend* last = LastRevision(run.Format);
        // Text this author inserted and has not yet had accepted simply disappears. An insertion
        // by someone else is kept and gets the deletion on top of it.
        if (last && last->Kind == kEmendInsertion && last->Author == author) {
            row.Runs.erase(row.Runs.begin() + k);
            continue;
        }
        // Without this step AddRevision would drop the standing deletion and record the new author
        // and time in its place.
        if (last && last->Kind == kEmendDeletion) continue;
        if (!run.Format->Emend) run.Format.Edit().Emend = std::make_unique<CEmendInfo>();
        AddRevision(*run.Format->Emend, author, kEmendDeletion, time);
    }
    row.RelinkRuns();
    return row.Runs.empty();
}

void MarkRowsInserted(const GbkString& author, double time,
                      std::vector<std::unique_ptr<CTextRow>>& rows) {
    for (auto& row : rows) MarkRowInserted(author, time, *row);
    std::erase_if(rows, [](const auto& r) { return r->Runs.empty(); });
}

namespace {
GbkString AuthorOf(CTableView* view) {
    CVorelData* doc = DocumentOf(view);
    return doc ? doc->GetEmender() : GbkString();
}
}  // namespace

bool MarkRowInserted(CTableView* view, CTextRow& row) {
    return MarkRowInserted(AuthorOf(view), EmendNow(), row);
}
bool MarkRowDeleted(CTableView* view, CTextRow& row) {
    return MarkRowDeleted(AuthorOf(view), EmendNow(), row);
}
void MarkRowsInserted(CTableView* view, std::vector<std::unique_ptr<CTextRow>>& rows) {
    // Author and time are read once, so all rows of one insertion carry the same stamp.
    MarkRowsInserted(AuthorOf(view), EmendNow(), rows);
}

int DeleteRangeMarked(CTableView* view, CTextObj& obj, int from, int to) {
    if (from > to) std::swap(from, to);
    // The cells are taken before DeleteRange removes them, because these rows are what is marked
    // and put back afterwards.
    std::vector<std::unique_ptr<CTextRow>> rows = obj.SelectedCells(from, to);
    int cut = 0;
    for (const auto& row : rows)
        for (const auto& run : row->Runs) cut += run->TextLength();
    const int total = obj.TotalBytes();
    obj.DeleteRange(view, from, to);
    // An emptied first paragraph is held by a paragraph mark that now stands
    // at `from`; the marked text goes back after it.
    const int held = obj.TotalBytes() - (total - cut);
    const GbkString author = AuthorOf(view);
    const double now = EmendNow();
    for (auto& row : rows) MarkRowDeleted(author, now, *row);
    // Rows made up only of the author's own insertions are now empty and must not be spliced back
    // in as blank rows.
    std::erase_if(rows, [](const auto& r) { return r->Runs.empty(); });
    const int kept = rows.empty() ? 0 : obj.InsertRows(view, from + held, std::move(rows));
    // The caret is set last, after the rows have been put back, so that it ends up in front of the
    // deleted text.
    obj.SetCaretByte(from);
    return held + kept;
}

// ------------------------------------------------------------ the dialog

RevisionNavigator::RevisionNavigator(CTableView* view, std::vector<CTextObj*> frames,
                                     Prompter* prompter, GbkString caption)
    : view_(view), frames_(std::move(frames)), prompter_(prompter), caption_(std::move(caption)) {}

std::vector<CTextObj*> RevisionNavigator::BodyFrames(const CWorkForm& form) {
    return BodyTextFrames(form);
}

namespace {
bool Marked(const CSentence& run) {
    return LastRevision(run.Format) != nullptr;
}
// Start byte of run k of row r.
int RunStart(const CTextObj& f, int r, int k) {
    return f.ByteIndex(TextPos{r, k, 0});
}
// The anchor goes to the start of the run and the caret to its end. A search backwards starts from
// the smaller and one forwards from the larger, so repeating a search moves past the run just
// found.
void SelectRun(BodySelection& sel, int frame, const CTextObj& f, int r, int k) {
    const int s = RunStart(f, r, k);
    sel.frame = frame;
    sel.anchor = s;
    sel.caret = s + f.GetRow(r)->GetRun(k)->TextLength();
}
// The position of a byte as (row, run) with the run that holds the cell
// after it (forward) or before it (backward).
TextPos RunAt(const CTextObj& f, int byte, bool forward) {
    // With runs of 4 and 6 bytes, byte 4 belongs to the second run when looking forward and to the
    // first when looking backward. Byte 0 backward and byte 10 forward have no run, and a run of
    // no length is not returned.
    int s = 0;
    for (int r = 0; r < f.RowCount(); ++r) {
        const CTextRow& row = *f.GetRow(r);
        for (int k = 0; k < row.RunCount(); ++k) {
            const int len = row.GetRun(k)->TextLength();
            if (forward ? byte < s + len : byte <= s + len && byte > s)
                return TextPos{r, k, byte - s};
            s += len;
        }
    }
    return TextPos::None();
}
}  // namespace

bool RevisionNavigator::FindPreviousRevision(BodySelection& sel) {
    if (frames_.empty()) return false;
    // The stored frame index may be out of date, so it is brought into the range of the present
    // list.
    int frame = std::clamp(sel.frame, 0, static_cast<int>(frames_.size()) - 1);
    int byte = sel.anchor >= 0 ? std::min(sel.anchor, sel.caret) : sel.caret;
    for (int pass = 0; pass < 2; ++pass) {
        for (int fi = frame; fi >= 0; --fi) {
            const CTextObj& f = *frames_[static_cast<std::size_t>(fi)];
            // The large run number means "from the last run" and is cut to the row's real count in
            // the loop below. Only the row where the search starts uses a smaller one.
            int startRow = f.RowCount() - 1, startRun = 1 << 30;
            if (fi == frame) {
                const TextPos p = RunAt(f, byte, false);
                if (p.IsNone()) {
                    // Nothing lies before byte 0, so the row loop is skipped and the search goes
                    // on in the frame before. A byte beyond the text starts at the last row
                    // instead.
                    startRow = byte <= 0 ? -1 : f.RowCount() - 1;
                } else {
                    startRow = p.Row;
                    startRun = p.Run;
                }
            }
            for (int r = startRow; r >= 0; --r) {
                const CTextRow& row = *f.GetRow(r);
                for (int k = std::min(startRun, row.RunCount() - 1); k >= 0; --k)
                    if (Marked(*row.GetRun(k))) {
                        SelectRun(sel, fi, f, r, k);
                        return true;
                    }
                startRun = 1 << 30;
            }
        }
        // The second pass covers the whole text again from the end, so it is also the last one.
        // Without a prompter the question cannot be asked and the search does not wrap.
        if (pass == 1 || !prompter_) return false;
        const MsgAnswer a =
            prompter_->Ask(Message{Gbk("已到文档开始处，是否继续从文档结尾处搜索？"), caption_,
                                   MsgIcon::Question, MsgButtons::YesNo});
        if (a != MsgAnswer::Yes) return false;
        frame = static_cast<int>(frames_.size()) - 1;
        byte = frames_.back()->TotalBytes();
    }
    return false;
}

bool RevisionNavigator::FindNextRevision(BodySelection& sel) {
    if (frames_.empty()) return false;
    int frame = std::clamp(sel.frame, 0, static_cast<int>(frames_.size()) - 1);
    int byte = sel.anchor >= 0 ? std::max(sel.anchor, sel.caret) : sel.caret;
    for (int pass = 0; pass < 2; ++pass) {
        for (int fi = frame; fi < static_cast<int>(frames_.size()); ++fi) {
            const CTextObj& f = *frames_[static_cast<std::size_t>(fi)];
            int startRow = 0, startRun = 0;
            if (fi == frame) {
                const TextPos p = RunAt(f, byte, true);
                if (p.IsNone()) {
                    // No run follows the byte, so this frame is skipped and the next one is
                    // searched from its first row.
                    startRow = f.RowCount();
                } else {
                    startRow = p.Row;
                    startRun = p.Run;
                }
            }
            for (int r = startRow; r < f.RowCount(); ++r) {
                const CTextRow& row = *f.GetRow(r);
                for (int k = startRun; k < row.RunCount(); ++k)
                    if (Marked(*row.GetRun(k))) {
                        SelectRun(sel, fi, f, r, k);
                        return true;
                    }
                // The start run applies only to the first row searched; later rows begin at their
                // first run.
                startRun = 0;
            }
        }
        if (pass == 1 || !prompter_) return false;
        const MsgAnswer a =
            prompter_->Ask(Message{Gbk("已到文档结尾处，是否继续从文档开始处搜索？"), caption_,
                                   MsgIcon::Question, MsgButtons::YesNo});
        if (a != MsgAnswer::Yes) return false;
        frame = 0;
        byte = 0;
    }
    return false;
}

namespace {
// Accepts or rejects one marked run of a frame; answers whether it changed.
bool ResolveRun(CTextObj& f, int r, int k, bool accept) {
    CTextRow& row = *f.Content.Rows[static_cast<std::size_t>(r)];
    CSentence& run = *row.Runs[static_cast<std::size_t>(k)];
    const CEmend* last = LastRevision(run.Format);
    if (!last) return false;
    // Text goes when a deletion is accepted or an insertion is rejected. It stays when an
    // insertion is accepted or a deletion is rejected.
    const bool removes = (last->Kind == kEmendDeletion) == accept;
    if (removes) {
        const int s = f.ByteIndex(TextPos{r, k, 0});
        f.DeleteRange(nullptr, s, s + run.TextLength());
    } else {
        // The whole history goes, not just its last record, so rejecting a deletion of text
        // inserted by someone else also clears that insertion mark.
        run.Format.Edit().Emend.reset();
        run.PositionCache.clear();
        // The run may now join its neighbours, so run indexes and references taken before this
        // call must not be used after it.
        f.MergeRuns(r, r);
    }
    return true;
}
void Finish(CTableView* view, CTextObj& f, int row) {
    // Layout starts at the changed row, and the redraw and the modified flag follow it. ResolveRun
    // does none of this, so its callers must finish with this step.
    f.Reflow(view, std::max(row, 0), 0);
    f.Invalidate(view, false);
    if (ObjectView* v = ObjectViewOf(view)) v->SetDocumentModified();
}
}  // namespace

bool RevisionNavigator::Resolve(BodySelection& sel, bool accept) {
    if (sel.frame < 0 || sel.frame >= static_cast<int>(frames_.size()) || sel.anchor < 0)
        return false;
    CTextObj& f = *frames_[static_cast<std::size_t>(sel.frame)];
    // The run is looked up from the byte index again, since the text may have changed after it was
    // selected. The forward lookup finds the run that begins at the start of the selection.
    const TextPos p = RunAt(f, std::min(sel.anchor, sel.caret), true);
    if (p.IsNone() || !Marked(*f.GetRow(p.Row)->GetRun(p.Run))) return false;
    const int s = f.ByteIndex(TextPos{p.Row, p.Run, 0});
    const int len = f.GetRow(p.Row)->GetRun(p.Run)->TextLength();
    // The undo record must be opened while the run is still unchanged; it covers the bytes from
    // `s` to `s + len`.
    TextEditUndo undo(view_, f, s, s + len);
    const CEmend* last = LastRevision(f.GetRow(p.Row)->GetRun(p.Run)->Format);
    // This is worked out before ResolveRun, because `last` points into the history that the call
    // resets or deletes.
    const bool removes = (last->Kind == kEmendDeletion) == accept;
    ResolveRun(f, p.Row, p.Run, accept);
    undo.Commit(removes ? 0 : len);
    Finish(view_, f, p.Row);
    sel.anchor = -1;
    sel.caret = s;
    return true;
}

bool RevisionNavigator::AcceptRevision(BodySelection& sel) {
    return Resolve(sel, true);
}
bool RevisionNavigator::RejectRevision(BodySelection& sel) {
    return Resolve(sel, false);
}

int RevisionNavigator::ResolveAll(bool accept) {
    int changed = 0;
    for (CTextObj* f : frames_) {
        int first = -1;
        bool any = false;
        for (int r = 0; r < f->RowCount() && !any; ++r)
            for (int k = 0; k < f->GetRow(r)->RunCount(); ++k)
                if (Marked(*f->GetRow(r)->GetRun(k))) any = true;
        // A frame without marks gets no undo record, no layout and no modified flag.
        if (!any) continue;
        TextEditUndo undo(view_, *f, 0, f->TotalBytes());
        // Runs merge as marks go, so each step looks for the last marked run again.
        for (bool found = true; found;) {
            found = false;
            for (int r = f->RowCount() - 1; r >= 0 && !found; --r)
                for (int k = f->GetRow(r)->RunCount() - 1; k >= 0; --k)
                    if (Marked(*f->GetRow(r)->GetRun(k))) {
                        ResolveRun(*f, r, k, accept);
                        ++changed;
                        // The search runs from the end, so the last value stored is the changed
                        // row nearest the start, and layout from there covers the other changes
                        // too.
                        first = r;
                        found = true;
                        break;
                    }
        }
        // One undo record holds the frame's whole text, so it is closed with the length the text
        // has after all changes.
        undo.Commit(f->TotalBytes());
        Finish(view_, *f, std::max(first, 0));
    }
    return changed;
}

int RevisionNavigator::AcceptAllRevisions() {
    return ResolveAll(true);
}
int RevisionNavigator::RejectAllRevisions() {
    return ResolveAll(false);
}

}  // namespace corvane

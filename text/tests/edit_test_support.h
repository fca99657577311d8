// A small view for the editing tests: a host that keeps the caret, cursor
// and key states, a document with its services, an undo manager, a memory
// clipboard and a scripted prompter; text boxes and body frames to edit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/object_view.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/clipboard.h"
#include "platform/scripted_prompter.h"
#include "text/fixed_width_measurer.h"
#include "text/keyboard_input.h"
#include "text/line_layout.h"
#include "text/text_edit.h"
#include "text/text_model.h"
#include "text/undo_manager.h"

namespace corvane::testing_edit {

// Stands in for the window: it remembers the last caret and cursor it was given, counts repaint
// requests of both kinds together, and answers questions about size, scrolling and menus with
// constants. Tests set shift and control themselves before sending a key.
struct FakeHost : ViewHost {
    Point caret;
    bool caretVisible = false;
    CursorShape cursor = CursorShape::Arrow;
    bool shift = false, control = false;
    int invalidations = 0;
    void Invalidate(const Rect&) override { ++invalidations; }
    void InvalidateAll() override { ++invalidations; }
    Size ClientSize() const override { return {800, 600}; }
    Point ScrollPosition() const override { return {}; }
    void ScrollTo(Point) override {}
    void SetScrollSize(Size) override {}
    void SetCaret(Point p, int, bool visible) override {
        caret = p;
        caretVisible = visible;
    }
    void SetCursor(CursorShape s) override { cursor = s; }
    void SetCapture(bool) override {}
    bool IsKeyDown(KeyState k) const override {
        return k == KeyState::Shift ? shift : k == KeyState::Control ? control : false;
    }
    // The callback is dropped, so nothing that waits for a timer happens in these tests.
    int StartTimer(int, std::function<void()>) override { return 1; }
    void StopTimer(int) override {}
    void ShowTooltip(Point, const GbkString&) override {}
    int PopupMenu(Point, const std::vector<MenuItem>&) override { return 0; }
};

// Ties the host, document and undo manager together for the code under test. It owns only the
// host; doc and undo are borrowed and may be null, which WorkForm and SetDocumentModified allow
// for.
struct FakeView : ObjectView {
    FakeHost host;
    CVorelData* doc = nullptr;
    UndoManager* undo = nullptr;
    int protect = 0;
    GbkString status;
    int Zoom() const override { return 100; }
    // At 254 dots an inch a pixel is 0.1 mm, which is one document unit, so ToDevice and ToUnits
    // can return their argument unchanged.
    int Dpi() const override { return 254; }
    int ToDevice(int u) const override { return u; }
    int ToUnits(int p) const override { return p; }
    Point PageOrigin(int) const override { return {}; }
    int CurrentPageIndex() const override { return 0; }
    ViewHost* Host() const override { return const_cast<FakeHost*>(&host); }
    CWorkForm* WorkForm() const override { return doc ? doc->GetWorkForm(0) : nullptr; }
    int ProtectType() const override { return protect; }
    AppProfile* Profile() const override { return nullptr; }
    bool IsAltDown() const override { return false; }
    bool IsSelected(const CBasicObj*) const override { return false; }
    void SetDocumentModified() override {
        if (doc) doc->SetModified(true);
    }
    void ReflowBodyText(int) override {}
    void SetStatusText(const GbkString& t) override { status = t; }
    UndoManager* ViewUndoManager() override { return undo; }
    CVorelData* Document() const override { return doc; }
};

inline FakeView* g_fake = nullptr;
// A non-null token, not a view: it holds the address of the g_fake pointer and must never be
// dereferenced as a CTableView. Editing calls take it, and the resolver set in EditTest turns it
// into the current FakeView.
inline CTableView* const kView = reinterpret_cast<CTableView*>(&g_fake);

// Widens each Latin character to a two-byte cell with a zero second byte, so "ab" gives four bytes
// and the caret after 'a' is at byte 2.
inline std::string Cells(const std::string& latin) {
    std::string out;
    for (char c : latin) out.append({c, '\0'});
    return out;
}
inline GbkString C(const std::string& latin) {
    return GbkString(Cells(latin));
}
// Takes double-byte characters only: each already fills a cell in GBK, while a Latin one would
// give half a cell.
inline GbkString WideCell(const char* utf8) {
    return Gbk(utf8);
}

// The text of an object: paragraph marks as '|', other cells as UTF-8.
inline std::string Text(const CTextObj& obj) {
    std::string out;
    for (const auto& row : obj.Content.Rows)
        for (const auto& run : row->Runs) {
            const std::string& t = run->Text.bytes();
            // Steps by whole cells. A lead byte of 0x80 or more needs its second byte to be
            // converted; a Latin cell gives just its first.
            for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
                if (t[i] == 0x0D && t[i + 1] == 0) {
                    out += '|';
                } else if (static_cast<unsigned char>(t[i]) >= 0x80) {
                    out += GbkString(t.substr(i, 2)).ToUtf8();
                } else {
                    out += t[i];
                }
            }
        }
    return out;
}

// Gives each test a fresh, unmodified document and routes kView to view_. The member order
// matters: undo_ points to doc_, and doc_ to the prompter and clipboard, so each is declared after
// what it uses and destroyed before it.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses();
        SetFontMeasurer(&measurer_);
        doc_.SetServices(EngineServices{&prompter_, nullptr, &clipboard_, nullptr});
        doc_.InitNew();
        doc_.SetModified(false);
        view_.doc = &doc_;
        view_.undo = &undo_;
        g_fake = &view_;
        SetObjectViewResolver([](CTableView* v) -> ObjectView* { return v ? g_fake : nullptr; });
    }
    void TearDown() override {
        // The resolver, the measurer and g_fake are global and lead to members of this fixture, so
        // they are cleared before those members go.
        SetObjectViewResolver(nullptr);
        SetFontMeasurer(nullptr);
        g_fake = nullptr;
    }
    // An edited free text box of 100 x 60 mm at (100, 100).
    std::unique_ptr<CTextObj> Box() {
        // The box is in no worksheet, and the caller owns it.
        auto box = std::make_unique<CTextObj>(Rect{100, 100, 1100, 700});
        box->Activate(kView);
        return box;
    }
    void Type(CTextObj& obj, const std::string& latin) {
        // Each character goes in through its own TypeText call, like separate key presses, unlike
        // a test that passes a whole string to TypeText at once.
        for (char c : latin)
            obj.TypeText(kView, CellsFromKeyboard(kView, static_cast<unsigned char>(c)));
    }
    // The worksheet's first body text frame.
    CTextObj* Body() {
        CWorkForm* form = doc_.GetWorkForm(0);
        return form ? dynamic_cast<CTextObj*>(form->GetBodyText(0)) : nullptr;
    }

    FixedWidthMeasurer measurer_;
    ScriptedPrompter prompter_;
    MemoryClipboard clipboard_;
    CVorelData doc_;
    UndoManager undo_{&doc_};
    FakeView view_;
};

}  // namespace corvane::testing_edit

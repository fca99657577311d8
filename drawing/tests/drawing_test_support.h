// A document with a frame over scripted services, and a ViewHost that
// records what the view asks of its window.
#pragma once

#include <memory>
#include <ostream>

#include "platform/geometry.h"

#include "document/vorel_data.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "platform/app_profile.h"
#include "platform/clipboard.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "platform/view_host.h"
#include "text/text_obj.h"

namespace corvane {
// Readable rectangles and sizes in test failures.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
// Kept in the namespace of Size, because GoogleTest finds PrintTo through the argument's own
// namespace.
inline void PrintTo(const Size& s, std::ostream* os) {
    *os << s.cx << " x " << s.cy;
}
}  // namespace corvane

namespace corvane::test {

// Stands in for a window without opening one. Queries such as ClientSize answer from public fields
// that a test may set beforehand, and requests such as ScrollTo write to fields that it can read
// afterwards.
class FakeViewHost : public ViewHost {
public:
    void Invalidate(const Rect&) override { ++invalidations; }
    void InvalidateAll() override { ++invalidations; }
    Size ClientSize() const override { return client; }
    int DotsPerInch() const override { return dpi; }
    Point ScrollPosition() const override { return scroll; }
    void ScrollTo(Point p) override { scroll = p; }
    void SetScrollSize(Size s) override { scrollSize = s; }
    void SetCaret(Point, int, bool) override {}
    void SetCursor(CursorShape) override {}
    void SetCapture(bool) override {}
    bool IsKeyDown(KeyState) const override { return false; }
    // There is one timer slot and the id is 1 whatever was asked. A second start replaces the
    // first callback, and nothing fires by itself: a test has to call tick.
    int StartTimer(int, std::function<void()> t) override {
        tick = std::move(t);
        return 1;
    }
    // Ignores the id and empties the slot, so stopping twice does no harm.
    void StopTimer(int) override { tick = nullptr; }
    void ShowTooltip(Point, const GbkString&) override {}
    int PopupMenu(Point, const std::vector<MenuItem>&) override { return 0; }

    Size client{1000, 800};
    int dpi = 96;
    Point scroll;
    Size scrollSize;
    std::function<void()> tick;  // the running timer's, empty when none
    int invalidations = 0;
};

class FakeFrameHost : public FrameHost {
public:
    void WorksheetsChanged() override { ++changes; }
    ViewHost* ViewHostForNewView() override {
        hosts.push_back(std::make_unique<FakeViewHost>());
        return hosts.back().get();
    }
    int changes = 0;
    std::vector<std::unique_ptr<FakeViewHost>> hosts;
};

struct FrameFixture {
    FrameFixture() {
        RegisterTextClasses();
        // Written before the document and the frame are built, so the owner name is already there
        // during their construction.
        profile.SetString("Settings", "Owner", Gbk("张三"));
        services = EngineServices{&prompter, &dialogs, &clipboard, &profile};
        doc = std::make_unique<CVorelData>(services);
        frame = std::make_unique<COFrame>(*doc, services, &host);
    }
    // Worksheet names in order, UTF-8, joined by "|".
    std::string Names() const {
        // Two sheets named A and B give "A|B"; a document without sheets gives an empty string.
        std::string s;
        for (int i = 0; i < doc->WorkFormCount(); ++i)
            s += (i ? "|" : "") + doc->GetWorkForm(i)->WorkFormName.ToUtf8();
        return s;
    }

    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    MemoryClipboard clipboard;
    MemoryProfile profile;
    EngineServices services;
    // Declared before the document and the frame, so the view hosts are still alive while the
    // frame is destroyed.
    FakeFrameHost host;
    std::unique_ptr<CVorelData> doc;
    std::unique_ptr<COFrame> frame;
};

}  // namespace corvane::test

// The component's text operations, keyboard selection and the view following
// the caret, driven through a real component with key and mouse events.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/frame_widget.h"
#include "component/tests/test_app.h"
#include "component/view_widget.h"
#include "document/commands.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "text/keyboard_input.h"
#include "text/text_classes.h"
#include "text/text_obj.h"
#include "text/undo_manager.h"

namespace corvane {
namespace {

// Records the format events and what a host would read on each state change.
struct FormatListener : ComponentEventListener {
    void OnFormatFaceName(const QString& face) override { faces << face; }
    void OnFormatSize(int size) override { sizes << size; }
    QStringList faces;
    QList<int> sizes;
};

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        component = std::make_unique<DocumentComponent>();
        component->resize(900, 700);
        component->SetPrompter(&prompter);
        component->SetDialogHost(&dialogs);
        component->SetEventListener(&listener);
        component->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(component.get()));
        view = component->Private()->frameWidget->CurrentViewWidget();
        ASSERT_NE(view, nullptr);
        Click(BodyPoint(50, 50));
        ASSERT_TRUE(engine()->IsTextToolCurrent());
    }

    CTableView* engine() const { return view->View(); }
    CTextTool& tool() const { return engine()->TextTool(); }
    CTextObj* Body(int i = 0) const { return CTextTool::BodyFrame(engine(), i); }
    Point BodyPoint(int dx, int dy) const {
        const Rect r = Body()->GetRect();
        return Point{r.left + dx, r.top + dy};
    }
    QPoint Local(Point page) const {
        const Point desk = engine()->PageToDesk(engine()->CurrentPageIndex(), page);
        return QPoint(desk.x - view->ScrollPosition().x, desk.y - view->ScrollPosition().y);
    }
    void Click(Point page) { QTest::mouseClick(view, Qt::LeftButton, {}, Local(page)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, key, mods); }
    // Latin letters as keys, Return for a line end, other characters as
    // committed input-method text.
    void Type(const QString& text) {
        for (QChar c : text) {
            if (c == u'\n') {
                Key(Qt::Key_Return);
            } else if (c.unicode() < 0x80) {
                QTest::keyClicks(view, QString(c));
            } else {
                QInputMethodEvent event;
                event.setCommitString(QString(c));
                QApplication::sendEvent(view, &event);
            }
        }
    }
    // What Copy puts on the clipboard as text, paragraph marks as "|".
    QString CopiedText() {
        QGuiApplication::clipboard()->clear();
        component->Copy();
        return QGuiApplication::clipboard()->text().replace(u'\r', u'|');
    }
    // The runs of the body text that hold text.
    std::vector<const CSentence*> TextRuns() const {
        std::vector<const CSentence*> runs;
        for (int f = 0; f < CTextTool::BodyFrameCount(engine()); ++f)
            for (int r = 0; r < Body(f)->RowCount(); ++r)
                for (const auto& run : Body(f)->GetRow(r)->Runs)
                    if (run->HoldsText()) runs.push_back(run.get());
        return runs;
    }
    // The caret's rectangle in the window (empty while hidden by a selection).
    QRect CaretInWindow() const { return view->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }
    QScrollBar* VerticalBar() const {
        return component->findChild<QScrollBar*>(QStringLiteral("verticalScrollBar"));
    }

    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    FormatListener listener;
    std::unique_ptr<DocumentComponent> component;
    ViewWidget* view = nullptr;
};

// Each format operation on a selection of the body text: the runs change, the
// getter reads the new value back, and one undo restores the old format.
TEST_F(EditingTest, FormatOperationsActOnTheBodySelectionWithUndo) {
    struct Case {
        const char* name;
        std::function<void(DocumentComponent&)> apply;
        std::function<bool(const CharFormat&, const ParaFormat&)> changed;
        std::function<bool(DocumentComponent&)> readsBack;
    };
    auto font = [](std::function<void(TextFontRecord&)> edit) {
        return [edit](DocumentComponent& c) {
            TextFontRecord f = c.GetTextFont();
            edit(f);
            c.SetTextFont(f);
        };
    };
    const Case cases[] = {
        {"bold", font([](TextFontRecord& f) { f.bold = true; }),
         [](const CharFormat& c, const ParaFormat&) { return c.Weight == 700; },
         [](DocumentComponent& c) { return c.GetTextFont().bold; }},
        {"italic", font([](TextFontRecord& f) { f.italic = true; }),
         [](const CharFormat& c, const ParaFormat&) { return c.Italic == 1; },
         [](DocumentComponent& c) { return c.GetTextFont().italic; }},
        {"underline", font([](TextFontRecord& f) { f.underline = true; }),
         [](const CharFormat& c, const ParaFormat&) { return c.UnderLine == 1; },
         [](DocumentComponent& c) { return c.GetTextFont().underline; }},
        {"strikeout", font([](TextFontRecord& f) { f.strikeout = 1; }),
         [](const CharFormat& c, const ParaFormat&) { return c.DeleteLine == 1; },
         [](DocumentComponent& c) { return c.GetTextFont().strikeout == 1; }},
        {"size", font([](TextFontRecord& f) { f.size = 16; }),
         [](const CharFormat& c, const ParaFormat&) { return c.FontNum == 16; },
         [](DocumentComponent& c) { return c.GetTextFont().size == 16; }},
        {"face", font([](TextFontRecord& f) { f.faceName = QStringLiteral("黑体"); }),
         [](const CharFormat& c, const ParaFormat&) { return c.FontName == Gbk("黑体"); },
         [](DocumentComponent& c) { return c.GetTextFont().faceName == QStringLiteral("黑体"); }},
        {"colour", [](DocumentComponent& c) { c.SetTextColour(0x0000FF); },
         [](const CharFormat& c, const ParaFormat&) { return c.FontColor == 0x0000FF; },
         [](DocumentComponent&) { return true; }},
        {"shading", [](DocumentComponent& c) { c.SetShading(true); },
         [](const CharFormat& c, const ParaFormat&) { return c.SenGroundColor == 0xC0C0C0; },
         [](DocumentComponent& c) { return c.GetShading(); }},
        {"superscript", [](DocumentComponent& c) { c.SetScript(1); },
         [](const CharFormat& c, const ParaFormat&) { return c.SenType == 1; },
         [](DocumentComponent& c) { return c.GetScript() == 1; }},
        {"subscript", [](DocumentComponent& c) { c.SetScript(2); },
         [](const CharFormat& c, const ParaFormat&) { return c.SenType == 2; },
         [](DocumentComponent& c) { return c.GetScript() == 2; }},
        {"centred", [](DocumentComponent& c) { c.SetParagraphAlignment(1); },
         [](const CharFormat&, const ParaFormat& p) { return p.Alignment == 1; },
         [](DocumentComponent& c) { return c.GetParagraphAlignment() == 1; }},
        {"indent", [](DocumentComponent& c) { c.SetFirstLineIndent(true); },
         [](const CharFormat&, const ParaFormat& p) { return p.FirstLineIndent != 0; },
         [](DocumentComponent& c) { return c.GetFirstLineIndent(); }},
    };
    Type(QStringLiteral("abc中文"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(tool().HasNonEmptySelection(engine()));
        const CharFormat before = TextRuns().front()->Format;
        const ParaFormat paraBefore = Body()->GetRow(0)->Para;
        ASSERT_FALSE(c.changed(before, paraBefore));
        const int undoBefore = engine()->GetUndoManager().UndoCount();
        c.apply(*component);
        for (const CSentence* run : TextRuns())
            EXPECT_TRUE(c.changed(run->Format, Body()->GetRow(0)->Para));
        EXPECT_TRUE(c.readsBack(*component));
        EXPECT_EQ(engine()->GetUndoManager().UndoCount(), undoBefore + 1);
        component->Undo();
        for (const CSentence* run : TextRuns())
            EXPECT_FALSE(c.changed(run->Format, Body()->GetRow(0)->Para));
    }
    EXPECT_TRUE(component->IsModified());
}

TEST_F(EditingTest, WithoutASelectionTheFormatGoesToWhatIsTypedNext) {
    Type(QStringLiteral("ab"));
    TextFontRecord f = component->GetTextFont();
    f.bold = true;
    f.size = 20;
    component->SetTextFont(f);
    component->SetShading(true);
    Type(QStringLiteral("cd"));
    const auto runs = TextRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->Format->Weight, 400);
    EXPECT_EQ(runs[1]->Format->Weight, 700);
    EXPECT_EQ(runs[1]->Format->FontNum, 20);
    EXPECT_EQ(runs[1]->Format->SenGroundColor, 0xC0C0C0u);
    // The caret moving with keys reads the format where it stands, and the
    // format events and the state notification go out on every move.
    QSignalSpy states(component.get(), &DocumentComponent::commandStatesChanged);
    listener.sizes.clear();
    listener.faces.clear();
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    EXPECT_FALSE(component->GetTextFont().bold);
    EXPECT_EQ(component->GetTextFont().size, 11);  // 五号
    EXPECT_FALSE(component->GetShading());
    Key(Qt::Key_End);
    EXPECT_TRUE(component->GetTextFont().bold);
    EXPECT_EQ(component->GetTextFont().size, 20);
    EXPECT_EQ(states.count(), 3);
    EXPECT_EQ(listener.sizes, (QList<int>{11, 11, 20}));
    EXPECT_EQ(listener.faces.size(), listener.sizes.size());
}

TEST_F(EditingTest, SizesFacesAndTheColourDialog) {
    Type(QStringLiteral("ab"));
    Key(Qt::Key_A, Qt::ControlModifier);
    // Named sizes read as points.
    const struct {
        int fontNum;
        int points;
    } named[] = {{0, 42}, {-1, 36}, {-9, 11}, {-14, 5}, {-20, 11}, {30, 30}};
    for (const auto& n : named) {
        for (const CSentence* run : TextRuns())
            const_cast<CSentence*>(run)->Format.Edit().FontNum = n.fontNum;
        EXPECT_EQ(component->GetTextFont().size, n.points) << n.fontNum;
    }
    // A size out of range is refused after the fields before it were applied;
    // the face after it stays.
    TextFontRecord f = component->GetTextFont();
    f.italic = true;
    f.size = 748;
    f.faceName = QStringLiteral("黑体");
    component->SetTextFont(f);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().text, Gbk("设置的字号不合法！"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Error);
    EXPECT_EQ(TextRuns().front()->Format->Italic, 1);
    EXPECT_EQ(TextRuns().front()->Format->FontName, Gbk("宋体"));
    // An empty face leaves the face.
    f.size = 12;
    f.faceName.clear();
    component->SetTextFont(f);
    EXPECT_EQ(TextRuns().front()->Format->FontNum, 12);
    EXPECT_EQ(TextRuns().front()->Format->FontName, Gbk("宋体"));

    // Value 1 opens the colour dialog seeded with the current colour.
    component->SetTextColour(0x00FF00);
    dialogs.QueueChooseColour(std::optional<std::uint32_t>{0x123456});
    component->SetTextColour(1);
    ASSERT_EQ(dialogs.CountOf("ChooseColour"), 1u);
    EXPECT_EQ(std::any_cast<std::uint32_t>(dialogs.LastCall("ChooseColour")->input), 0x00FF00u);
    EXPECT_EQ(TextRuns().front()->Format->FontColor, 0x123456u);
    // Cancel applies nothing.
    dialogs.QueueChooseColour(std::optional<std::uint32_t>{});
    component->SetTextColour(1);
    EXPECT_EQ(TextRuns().front()->Format->FontColor, 0x123456u);
    // Out of range: alignment 6 and script 3 are ignored.
    component->SetParagraphAlignment(2);
    component->SetParagraphAlignment(6);
    EXPECT_EQ(component->GetParagraphAlignment(), 2);
    component->SetScript(1);
    component->SetScript(3);
    EXPECT_EQ(component->GetScript(), 1);
}

// In an edited text box the operations act on its selection; with the box
// only selected (not edited) on all of its text.
TEST_F(EditingTest, FormatOperationsInATextBoxAndOnSelectedBoxes) {
    const Point at = BodyPoint(300, 300);
    auto made = std::make_unique<CTextFrame>(Rect{at.x, at.y, at.x + 600, at.y + 300});
    made->SetAboveText();
    auto* box = static_cast<CTextObj*>(engine()->CurrentPage()->AddObject(std::move(made)));
    const Point inside{at.x + 100, at.y + 100};
    Click(inside);
    Click(inside);
    ASSERT_TRUE(box->IsActive());
    Type(QStringLiteral("abcd"));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(box->HasSelection());
    TextFontRecord f = component->GetTextFont();
    f.bold = true;
    component->SetTextFont(f);
    component->SetShading(true);
    ASSERT_EQ(box->GetRow(0)->RunCount(), 2);
    EXPECT_EQ(box->GetRow(0)->GetRun(0)->Format->Weight, 400);
    EXPECT_EQ(box->GetRow(0)->GetRun(1)->Format->Weight, 700);
    EXPECT_EQ(box->GetRow(0)->GetRun(1)->Format->SenGroundColor, 0xC0C0C0u);
    EXPECT_TRUE(component->GetTextFont().bold);
    component->SetParagraphAlignment(2);
    EXPECT_EQ(box->GetRow(0)->Para.Alignment, 2);
    component->Undo();
    EXPECT_EQ(box->GetRow(0)->Para.Alignment, 3);

    // A click on the body ends editing; selected again (not edited) the box
    // takes the format on all its text.
    Click(BodyPoint(50, 50));
    Click(inside);
    ASSERT_EQ(engine()->Selection().size(), 1u);
    ASSERT_FALSE(box->IsActive());
    component->SetScript(2);
    for (const auto& run : box->GetRow(0)->Runs) EXPECT_EQ(run->Format->SenType, 2);
    EXPECT_EQ(component->GetScript(), 2);
    EXPECT_TRUE(TextRuns().empty());  // the body text got none of it
}

// Shift with the moving keys extends the selection from where the caret
// stood; the keys without Shift drop it.
TEST_F(EditingTest, ShiftWithTheMovingKeysSelectsInTheBodyText) {
    Type(QStringLiteral("abc\ndef\nghi"));
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ShiftModifier | Qt::ControlModifier;
    const struct {
        const char* name;
        Keys keys;
        const char* selected;
    } cases[] = {
        {"shift left", {{Qt::Key_Left, shift}, {Qt::Key_Left, shift}}, "hi"},
        {"shift home", {{Qt::Key_Home, shift}}, "ghi"},
        {"back again", {{Qt::Key_Left, shift}, {Qt::Key_Left, shift}, {Qt::Key_Right, shift}}, "i"},
        {"shift up", {{Qt::Key_Home, {}}, {Qt::Key_Up, shift}}, "def|"},
        {"up twice and home",
         {{Qt::Key_Up, shift}, {Qt::Key_Up, shift}, {Qt::Key_Home, shift}},
         "abc|def|ghi"},
        {"ctrl shift home", {{Qt::Key_Home, ctrlShift}}, "abc|def|ghi"},
        {"ctrl shift end from the start",
         {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Right, {}}, {Qt::Key_End, ctrlShift}},
         "bc|def|ghi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Key(Qt::Key_End, Qt::ControlModifier);  // at the end, nothing selected
        ASSERT_FALSE(tool().HasNonEmptySelection(engine()));
        for (const auto& [key, mods] : c.keys) Key(key, mods);
        EXPECT_EQ(CopiedText(), QString::fromUtf8(c.selected));
        EXPECT_LE(CaretInWindow().height(), 1);  // hidden while text is selected
    }
    // A move without Shift drops the selection and shows the caret again.
    Key(Qt::Key_Left);
    EXPECT_FALSE(tool().HasNonEmptySelection(engine()));
    EXPECT_EQ(CopiedText(), QString());
    // Typing over a Shift selection replaces it.
    Key(Qt::Key_End);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Type(QStringLiteral("X"));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CopiedText(), QStringLiteral("abc|def|ghX"));
}

// The selection shows: the window's pixels over the selected text change.
TEST_F(EditingTest, TheShiftSelectionIsHighlighted) {
    Type(QStringLiteral("abcdef"));
    view->clearFocus();  // no caret in the pictures
    const QImage before = view->grab().toImage();
    view->setFocus();
    Key(Qt::Key_Home, Qt::ShiftModifier);
    view->clearFocus();
    const QImage after = view->grab().toImage();
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 200);
}

TEST_F(EditingTest, PageKeysMoveByAScreenAndCtrlEndGoesToTheEnd) {
    QString lines;
    for (int i = 0; i < 120; ++i) lines += QStringLiteral("line %1\n").arg(i);
    QGuiApplication::clipboard()->setText(lines);
    component->Paste();
    ASSERT_GT(engine()->GetPageCount(), 1);
    auto caretY = [this] {
        CTextObj* frame = Body(tool().Caret.Frame);
        return engine()
            ->PageToDesk(frame->GetPageIndex(), frame->PointFromPos(tool().Caret.Pos()))
            .y;
    };
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(tool().Caret.Frame, 0);
    EXPECT_EQ(tool().Caret.Row, 0);
    EXPECT_LE(tool().AbsolutePosition(engine(), tool().Caret), 2);  // a first mark stays before it
    EXPECT_TRUE(view->rect().contains(CaretInWindow().center()));
    const int top = caretY();
    Key(Qt::Key_PageDown);
    const int down = caretY();
    EXPECT_GE(down - top, view->height());
    EXPECT_LT(down - top, 2 * view->height());
    EXPECT_TRUE(view->rect().contains(CaretInWindow().center()));
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageUp);
    EXPECT_LE(caretY(), down + 60);
    EXPECT_TRUE(view->rect().contains(CaretInWindow().center()));
    // Selecting all and centring it leaves the view where it was.
    Key(Qt::Key_Home, Qt::ControlModifier);
    const Point scrolled = view->ScrollPosition();
    Key(Qt::Key_A, Qt::ControlModifier);
    component->SetParagraphAlignment(1);
    EXPECT_EQ(view->ScrollPosition(), scrolled);
    EXPECT_EQ(Body(engine()->GetPageCount() > 1 ? 1 : 0)->GetRow(0)->Para.Alignment, 1);
    // Shift+PageDown from the start selects a screen of lines.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    const QString screen = CopiedText();
    EXPECT_TRUE(screen.startsWith(QStringLiteral("line 0|line 1|")))
        << screen.left(40).toStdString();
    EXPECT_GT(screen.count(u'|'), 10);
    // Ctrl+End: after the last cell of the last frame, in sight.
    Key(Qt::Key_End, Qt::ControlModifier);
    CTextObj* last = Body(tool().Caret.Frame);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ByteIndex(tool().Caret.Pos()), last->TotalBytes());
    EXPECT_EQ(last->GetPageIndex(), engine()->GetPageCount() - 1);
    EXPECT_TRUE(view->rect().contains(CaretInWindow().center()));
}

TEST_F(EditingTest, CtrlAAndTheSelectAllCommandThenCopy) {
    Type(QStringLiteral("ab\n中文"));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CopiedText(), QStringLiteral("ab|中文"));
    Click(BodyPoint(50, 50));
    EXPECT_EQ(CopiedText(), QString());
    EXPECT_TRUE(component->IsCommandEnabled(kCmdEditSelectAll));
    component->SelectAll();
    EXPECT_EQ(CopiedText(), QStringLiteral("ab|中文"));

    // In an edited text box: its own text, highlighted, keys selecting too.
    const Point at = BodyPoint(300, 300);
    auto made = std::make_unique<CTextFrame>(Rect{at.x, at.y, at.x + 600, at.y + 300});
    made->SetAboveText();
    auto* box = static_cast<CTextObj*>(engine()->CurrentPage()->AddObject(std::move(made)));
    const Point inside{at.x + 100, at.y + 100};
    Click(inside);
    Click(inside);
    ASSERT_TRUE(box->IsActive());
    Type(QStringLiteral("box\ntext"));
    view->clearFocus();
    const QImage before = view->grab().toImage();
    view->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CopiedText(), QStringLiteral("box|text"));
    view->clearFocus();
    EXPECT_FALSE(view->grab().toImage() == before);  // the highlight shows
    view->setFocus();
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(CopiedText(), QStringLiteral("text"));
    Key(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(CopiedText(), QStringLiteral("box|text"));
    // The page keys go to the box's first and last rows (it is shorter than a screen).
    Key(Qt::Key_PageDown);
    EXPECT_EQ(box->Caret.Row, box->RowCount() - 1);
    EXPECT_FALSE(box->HasSelection());
    Key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(box->Caret.Row, 0);
    EXPECT_TRUE(box->HasSelection());
    // With the box selected but not edited there is nothing to select all.
    Click(BodyPoint(50, 50));
    Click(inside);
    ASSERT_FALSE(box->IsActive());
    EXPECT_FALSE(component->IsCommandEnabled(kCmdEditSelectAll));
}

// Typing or pasting past the last page: the flow adds pages, the scroll range
// grows to reach them and the view scrolls to the caret, at every zoom.
TEST_F(EditingTest, TheViewFollowsTheCaretOntoNewPages) {
    for (int zoom : {100, 50, 200}) {
        SCOPED_TRACE(zoom);
        component->NewBlankDocument(false);
        view = component->Private()->frameWidget->CurrentViewWidget();
        component->SetZoom(zoom);
        Click(BodyPoint(50, 50));
        ASSERT_EQ(engine()->GetPageCount(), 1);
        const int rangeBefore = VerticalBar()->maximum();
        const int valueBefore = VerticalBar()->value();
        QString text;
        for (int i = 0; i < 150; ++i) text += QStringLiteral("第%1行\n").arg(i);
        QGuiApplication::clipboard()->setText(text);
        component->Paste();
        QCoreApplication::processEvents();
        ASSERT_GT(engine()->GetPageCount(), 1);
        EXPECT_GT(VerticalBar()->maximum(), rangeBefore);
        EXPECT_GT(VerticalBar()->value(), valueBefore);
        // The caret's page is in sight and the caret in the window.
        CTextObj* frame = tool().CaretFrame(engine());
        EXPECT_GT(frame->GetPageIndex(), 0);
        const Rect page = engine()->PageDeviceRect(frame->GetPageIndex());
        const QRect pageInWindow(page.left - view->ScrollPosition().x,
                                 page.top - view->ScrollPosition().y, page.Width(), page.Height());
        EXPECT_TRUE(pageInWindow.intersects(view->rect()));
        EXPECT_TRUE(view->rect().contains(CaretInWindow().center()));
        // Typing on goes on in sight.
        for (int i = 0; i < 40; ++i) Key(Qt::Key_Return);
        Type(QStringLiteral("end"));
        EXPECT_TRUE(view->rect().contains(CaretInWindow().center()));
    }
}

// The commands the interface sends for features this build does not have
// are reported disabled and do nothing; the built ones answer their state.
TEST_F(EditingTest, CommandsOfFeaturesNotBuiltAreDisabled) {
    const int notBuilt[] = {
        kCmdEditFind,        kCmdEditReplace,        kCmdInsertDateTime,    kCmdPageNumber,
        kCmdGrowFont,        kCmdShrinkFont,         kCmdImportData,        kCmdParagraph,
        kCmdFormatFont,      kCmdFilePrint,          kCmdFilePrintPreview,  kCmdPageHeader,
        kCmdPageFooter,      kCmdProtectDocument,    kCmdSetFilePassword,   kCmdInsertRowBefore,
        kCmdInsertRowAfter,  kCmdInsertColumnBefore, kCmdInsertColumnAfter, kCmdDeleteRow,
        kCmdDeleteColumn,    kCmdDrawTable,          kCmdEraseTableLines,   kCmdSplitHorizontally,
        kCmdSplitVertically, kCmdMergeHorizontally,  kCmdMergeVertically,   kCmdMergeCells,
        kCmdSplitCells,      kCmdEqualRowHeights,    kCmdEqualColumnWidths, kCmdSort,
        kCmdTableLook,       kCmdInsertCellComment,  kCmdEnterFormula,      kCmdFillAuto,
        kCmdFillRepeat,      kCmdFillArithmetic,     kCmdFillGeometric,     kCmdViewFillSeries,
    };
    for (int command : notBuilt) {
        EXPECT_FALSE(component->IsCommandEnabled(command)) << command;
        EXPECT_FALSE(component->SendCommand(command)) << command;
    }
    // Every kind InsertObject offers but the watermark (24) starts a tool or
    // dialog this build does not have.
    for (int kind = 0; kind <= 26; ++kind) {
        if (kind == 24) continue;
        EXPECT_FALSE(component->IsCommandEnabled(ObjectKindCommand(kind))) << kind;
        EXPECT_FALSE(component->SendCommand(ObjectKindCommand(kind))) << kind;
    }
    EXPECT_TRUE(component->IsCommandEnabled(ObjectKindCommand(24)));
    Type(QStringLiteral("ab"));
    for (int command : {kCmdEditSelectAll, kCmdBold, kCmdParaCentre, kCmdEditUndo})
        EXPECT_TRUE(component->IsCommandEnabled(command)) << command;
    EXPECT_FALSE(component->IsCommandEnabled(kCmdEditCopy));  // nothing selected
    // Text arriving on the clipboard from elsewhere makes the host ask again.
    QSignalSpy states(component.get(), &DocumentComponent::commandStatesChanged);
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_GE(states.count(), 1);
    EXPECT_TRUE(component->IsCommandEnabled(kCmdEditPaste));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(component->IsCommandEnabled(kCmdEditCopy));
}

TEST_F(EditingTest, NewBlankDocumentAsksOnlyWhenToldTo) {
    Type(QStringLiteral("ab"));
    ASSERT_TRUE(component->IsModified());
    component->NewBlankDocument(false);
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_FALSE(component->IsModified());
    view = component->Private()->frameWidget->CurrentViewWidget();
    Click(BodyPoint(50, 50));
    Type(QStringLiteral("cd"));
    prompter.Script({MsgAnswer::No});
    component->NewBlankDocument();
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().text, Gbk("文档已修改，是否保存？"));
}

}  // namespace
}  // namespace corvane

// The view's object commands on the selection and their undo steps.
#include <gtest/gtest.h>

#include "document/commands.h"
#include "document/group_obj.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "drawing/tests/drawing_test_support.h"
#include "text/undo_manager.h"

namespace corvane {
namespace {

using test::FrameFixture;

// Dialog host that also answers the object properties sheet.
class PropertiesDialogs : public ScriptedDialogHost {
public:
    // Answer records the current data and returns the queued reply under this name; tests must use
    // the same string in Queue and LastCall.
    std::optional<ObjectPropertiesData> ObjectProperties(
        const ObjectPropertiesData& current) override {
        return Answer<ObjectPropertiesData>("ObjectProperties", current);
    }
};

// Frame fixture with shortcuts to the current view and page. Both pointers are taken once, so a
// test that replaces the frame must fetch them again.
struct Objects : FrameFixture {
    Objects() {
        view = frame->CurrentView();
        page = view->CurrentPage();
    }
    // The page owns the object and the selection holds a plain pointer to it. Calls add to the end
    // of both lists, so the order of Add is the stacking order, bottom first, and also the
    // selection order.
    CBasicObj* Add(const Rect& r) {
        CBasicObj* o = page->AddObject(std::make_unique<CBasicObj>(r));
        view->Selection().push_back(o);
        return o;
    }
    bool Enabled(int command) {
        // A fresh state for each query keeps the result of an earlier command from leaking into
        // this one.
        CommandState s;
        frame->OnUpdateCommand(command, s);
        return s.enabled;
    }
    bool Checked(int command) {
        CommandState s;
        frame->OnUpdateCommand(command, s);
        return s.checked;
    }
    CTableView* view;
    CTablePage* page;
};

TEST(ObjectCommands, AlignLeftMovesByTheDifferenceAndUndoes) {
    Objects f;
    CBasicObj* a = f.Add({300, 0, 400, 100});
    CBasicObj* b = f.Add({120, 200, 220, 300});
    CBasicObj* c = f.Add({500, 400, 600, 500});
    EXPECT_TRUE(f.Enabled(kCmdAlignLeft));
    // The target is the smallest left edge of the selection, 120 from b, and not that of the first
    // or last object selected.
    f.frame->OnCommand(kCmdAlignLeft);
    EXPECT_EQ(a->GetLeft(), 120);  // moved by -180
    EXPECT_EQ(b->GetLeft(), 120);  // 0
    EXPECT_EQ(c->GetLeft(), 120);  // -380
    EXPECT_TRUE(f.doc->IsModified());
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(a->GetRect(), (Rect{300, 0, 400, 100}));
    EXPECT_EQ(c->GetRect(), (Rect{500, 400, 600, 500}));
    EXPECT_FALSE(f.doc->IsModified());  // back to the flag of the moment it was recorded
    f.frame->OnCommand(kCmdEditRedo);
    EXPECT_EQ(c->GetLeft(), 120);

    // All three are 100 wide and already share the left edge 120, so their right edges meet at 220
    // and stay there.
    f.frame->OnCommand(kCmdAlignRight);
    for (CBasicObj* o : {a, b, c}) EXPECT_EQ(o->GetRight(), 220);
}

TEST(ObjectCommands, CentreOnPageMovesTheUnionAsOneBlock) {
    Objects f;  // page 2100 wide
    CBasicObj* a = f.Add({100, 100, 300, 200});
    CBasicObj* b = f.Add({500, 300, 700, 400});
    // The union runs from 100 to 700 with its centre at 400, and the page centre is 1050. Both
    // objects shift by 650, to 750 and 1150, which keeps their distance of 400.
    f.frame->OnCommand(kCmdCentreHorizontally);
    EXPECT_EQ(a->GetLeft(), 100 + 1050 - 400);
    EXPECT_EQ(b->GetLeft(), 500 + 1050 - 400);
    EXPECT_EQ(a->GetTop(), 100);
}

TEST(ObjectCommands, EqualSpacingAndSameSize) {
    Objects f;
    // Added out of left-to-right order, so the command has to go by position and not by selection
    // order to find the two ends.
    CBasicObj* right = f.Add({800, 0, 900, 50});
    CBasicObj* left = f.Add({100, 0, 200, 50});
    CBasicObj* mid = f.Add({300, 0, 500, 50});
    f.frame->OnCommand(kCmdSpaceHorizontally);
    // Gap (900 - 100 - 400) / 2 = 200.
    EXPECT_EQ(left->GetLeft(), 100);
    // The left object ends at 200, so the gap of 200 starts the middle one at 400; it ends at 600,
    // and another 200 meets the right one at 800.
    EXPECT_EQ(mid->GetLeft(), 400);
    EXPECT_EQ(right->GetLeft(), 800);
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(mid->GetLeft(), 300);

    Objects g;
    CBasicObj* narrow = g.Add({0, 0, 100, 100});
    CBasicObj* wide = g.Add({1000, 0, 1300, 100});
    EXPECT_FALSE(g.Enabled(kCmdSpaceHorizontally));  // needs three
    // Both get the mean width, (100 + 300) / 2 = 200, around their own centres: 50 gives -50 to
    // 150 and 1150 gives 1050 to 1250. A left edge below zero is accepted.
    g.frame->OnCommand(kCmdSameWidth);
    EXPECT_EQ(narrow->GetRect(), (Rect{-50, 0, 150, 100}));
    EXPECT_EQ(wide->GetRect(), (Rect{1050, 0, 1250, 100}));
    g.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(wide->GetRect(), (Rect{1000, 0, 1300, 100}));
}

TEST(ObjectCommands, ZOrderWithEndsDisabledAndUndo) {
    Objects f;
    CBasicObj* a = f.Add({0, 0, 10, 10});
    CBasicObj* b = f.Add({0, 0, 10, 10});
    CBasicObj* c = f.Add({0, 0, 10, 10});
    // Add selected all three; the stacking commands are tested on c alone, which is topmost as the
    // last one added.
    f.view->Selection().assign(1, c);
    EXPECT_FALSE(f.Enabled(kCmdBringToTop));
    EXPECT_FALSE(f.Enabled(kCmdRaiseOne));
    EXPECT_TRUE(f.Enabled(kCmdLowerOne));
    f.frame->OnCommand(kCmdSendToBottom);
    EXPECT_EQ(f.page->ObjectIndex(c), 0);
    EXPECT_EQ(f.page->ObjectIndex(a), 1);
    EXPECT_FALSE(f.Enabled(kCmdSendToBottom));
    // Sending c to the bottom gave c, a, b; raising it by one gives a, c, b. The two undos take
    // these steps back in reverse order, to a, b, c.
    f.frame->OnCommand(kCmdRaiseOne);
    EXPECT_EQ(f.page->ObjectIndex(c), 1);
    f.frame->OnCommand(kCmdEditUndo);
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(f.page->ObjectIndex(a), 0);
    EXPECT_EQ(f.page->ObjectIndex(b), 1);
    EXPECT_EQ(f.page->ObjectIndex(c), 2);
}

TEST(ObjectCommands, LockToggleAbsoluteLockAndProtection) {
    Objects f;
    CBasicObj* a = f.Add({0, 0, 10, 10});
    CBasicObj* b = f.Add({20, 0, 30, 10});
    f.frame->OnCommand(kCmdLockSelected);
    EXPECT_EQ(a->GetLock(), kLocked);
    EXPECT_TRUE(f.Checked(kCmdLockSelected));

    // The two answers serve the two commands below in turn: Cancel must leave the ordinary lock as
    // it is, and Ok makes it absolute.
    f.prompter.Script({MsgAnswer::Cancel, MsgAnswer::Ok});
    f.frame->OnCommand(kCmdLockAbsolutely);
    EXPECT_EQ(a->GetLock(), kLocked);
    f.frame->OnCommand(kCmdLockAbsolutely);
    EXPECT_EQ(f.prompter.last().text.ToUtf8(), "注意：绝对锁定后的对象不能再解锁!");
    EXPECT_EQ(f.prompter.last().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(f.prompter.last().icon, MsgIcon::Question);
    EXPECT_EQ(b->GetLock(), kAbsolutelyLocked);
    EXPECT_TRUE(f.Checked(kCmdLockAbsolutely));
    f.frame->OnCommand(kCmdLockSelected);  // primary state 2: set 0, absolute stays
    EXPECT_EQ(a->GetLock(), kAbsolutelyLocked);
    EXPECT_EQ(b->GetLock(), kAbsolutelyLocked);

    // A locked object does not move with an alignment.
    Objects g;
    CBasicObj* x = g.Add({300, 0, 400, 10});
    CBasicObj* y = g.Add({100, 0, 200, 10});
    x->SetLock(kLocked);
    // The target is 100, from y. x would have to move there but is locked, and y is there already,
    // so nothing moves.
    g.frame->OnCommand(kCmdAlignLeft);
    EXPECT_EQ(x->GetLeft(), 300);
    // Protection: nothing is enabled and nothing happens.
    g.doc->ProtectType = 1;
    EXPECT_FALSE(g.Enabled(kCmdAlignLeft));
    EXPECT_FALSE(g.Enabled(kCmdGroup));
    g.frame->OnCommand(kCmdAlignRight);
    // Without protection y would move to the right edge of x at 400.
    EXPECT_EQ(y->GetRight(), 200);
    // Zero covers both commands: the alignment that moved nothing records no undo step, and
    // neither does the one refused by protection.
    EXPECT_EQ(g.view->GetUndoManager().UndoCount(), 0);
}

TEST(ObjectCommands, PropertiesOtherPageKeepsAbsoluteLock) {
    Objects f;
    PropertiesDialogs dialogs;
    // The dialog host must be replaced before the new frame is built, since the frame gets its
    // services on construction. The view of the old frame goes away with it, so view and page are
    // fetched again.
    f.services.dialogs = &dialogs;
    f.frame = std::make_unique<COFrame>(*f.doc, f.services, &f.host);
    f.view = f.frame->CurrentView();
    f.page = f.view->CurrentPage();
    CBasicObj* a = f.Add({100, 200, 300, 400});
    CBasicObj* b = f.Add({0, 0, 50, 50});
    a->SetLock(kAbsolutelyLocked);
    ObjectPropertiesData other;
    // The active page decides which values are applied; the values of the other pages are ignored
    // even when filled in.
    other.activePage = ObjectPropertiesData::kOtherPage;
    other.locked = false;
    other.noPrint = true;
    other.leftMm = 99;  // not the active page: not applied
    dialogs.Queue("ObjectProperties", std::optional<ObjectPropertiesData>(other));
    f.frame->OnCommand(kCmdObjectProperties);
    // With a absolutely locked, the sheet opens showing it as locked.
    EXPECT_TRUE(dialogs.LastCall("ObjectProperties")->as<ObjectPropertiesData>().locked);
    // The answer says unlocked, yet the absolute lock stays. The no-print setting from the same
    // page still reaches both objects.
    EXPECT_EQ(a->GetLock(), kAbsolutelyLocked);
    EXPECT_EQ(a->GetNoPrint(), 1);
    EXPECT_EQ(b->GetNoPrint(), 1);
    EXPECT_EQ(a->GetLeft(), 100);

    ObjectPropertiesData position = other;
    // The copy still carries the lock and no-print values, but with this page active the position
    // and size count instead.
    position.activePage = ObjectPropertiesData::kPositionPage;
    position.leftMm = 12.5;
    position.topMm = 3;
    position.widthMm = 40;
    position.heightMm = 10.1;
    dialogs.Queue("ObjectProperties", std::optional<ObjectPropertiesData>(position));
    f.frame->OnCommand(kCmdObjectProperties);
    // Millimetres become tenths: left 12.5 gives 125 and top 3 gives 30. Width 40 and height 10.1
    // are added to those, giving right 525 and bottom 131.
    EXPECT_EQ(b->GetRect(), (Rect{125, 30, 525, 131}));
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(b->GetRect(), (Rect{0, 0, 50, 50}));
    // Each closed sheet is its own undo step, so the second undo takes back the no-print setting.
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(b->GetNoPrint(), 0);
}

TEST(ObjectCommands, GroupUngroupAndTheirUndo) {
    Objects f;
    // Placed on the page but not selected: it must stay out of the group and keep index 0
    // throughout.
    CBasicObj* keep = f.page->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 10, 10}));
    CBasicObj* a = f.Add({500, 400, 700, 600});
    CBasicObj* b = f.Add({600, 500, 900, 800});
    a->SetLock(kLocked);
    f.frame->OnCommand(kCmdGroup);
    ASSERT_EQ(f.page->Objects.size(), 2u);
    auto* group = dynamic_cast<CGroupObj*>(f.page->Objects.back().get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetRect(), (Rect{500, 400, 900, 800}));
    // Members are stored relative to the top left corner of the group, here (500, 400), so a
    // starts at (0, 0). Grouping also clears its ordinary lock.
    EXPECT_EQ(a->GetRect(), (Rect{0, 0, 200, 200}));
    EXPECT_EQ(a->GetLock(), kUnlocked);
    EXPECT_EQ(f.view->Selection(), std::vector<CBasicObj*>{group});
    EXPECT_TRUE(f.Enabled(kCmdUngroup));

    f.frame->OnCommand(kCmdEditUndo);  // back as before, lock included
    ASSERT_EQ(f.page->Objects.size(), 3u);
    EXPECT_EQ(f.page->ObjectIndex(keep), 0);
    EXPECT_EQ(f.page->ObjectIndex(a), 1);
    EXPECT_EQ(a->GetRect(), (Rect{500, 400, 700, 600}));
    EXPECT_EQ(a->GetLock(), kLocked);
    EXPECT_EQ(a->GetParent(), nullptr);
    f.frame->OnCommand(kCmdEditRedo);
    ASSERT_EQ(f.page->Objects.size(), 2u);
    // Redo must bring back the very same group object, not a new one, so pointers to it stay
    // usable across undo and redo.
    EXPECT_EQ(f.page->Objects.back().get(), group);
    EXPECT_EQ(b->GetRect(), (Rect{100, 100, 400, 400}));

    f.view->Selection().assign(1, group);
    f.frame->OnCommand(kCmdUngroup);
    ASSERT_EQ(f.page->Objects.size(), 3u);
    // Ungrouping adds the group's corner back: (100, 100) plus (500, 400) gives (600, 500).
    EXPECT_EQ(b->GetRect(), (Rect{600, 500, 900, 800}));
    EXPECT_EQ(f.view->Selection().size(), 2u);
    f.frame->OnCommand(kCmdEditUndo);  // grouped again
    ASSERT_EQ(f.page->Objects.size(), 2u);
    EXPECT_EQ(b->GetParent(), group);
    EXPECT_EQ(b->GetRect(), (Rect{100, 100, 400, 400}));
}

// A seal stand-in: an object with a use password.
class SealLike : public CBasicObj {
public:
    using CBasicObj::CBasicObj;
    // A password that is not empty is what makes grouping ask before it takes the object in.
    GbkString GetPassword() const override { return Gbk("pw"); }
};

TEST(ObjectCommands, GroupAsksForSealPasswords) {
    Objects f;
    f.Add({0, 0, 10, 10});
    f.Add({20, 0, 30, 10});
    // Add would create a plain object, so the seal is put on the page and into the selection by
    // hand.
    CBasicObj* seal = f.page->AddObject(std::make_unique<SealLike>(Rect{40, 0, 50, 10}));
    f.view->Selection().push_back(seal);
    f.dialogs.QueueAskPassword(Gbk("wrong"));
    f.frame->OnCommand(kCmdGroup);
    EXPECT_EQ(f.dialogs.LastCall("AskPassword")->as<PasswordPrompt>().caption.ToUtf8(), "印章密码");
    // A wrong password leaves out just the seal and does not stop the grouping. The two objects
    // below it move into the group, so it drops from index 2 to 0, with the new group above it.
    EXPECT_EQ(f.page->ObjectIndex(seal), 0);  // left on the page, first of the list
    EXPECT_EQ(seal->GetParent(), nullptr);
    EXPECT_EQ(f.page->Objects.size(), 2u);  // the two others grouped
}

TEST(Undo, LimitAndFailureRule) {
    FrameFixture f;
    f.profile.SetInt("Settings", "MaxUndoTimes", 3);
    // The limit is taken from the profile when views are built, so the views must be rebuilt after
    // setting it, and the view pointer fetched after that.
    f.frame->RebuildViews();
    CTableView* view = f.frame->CurrentView();
    EXPECT_EQ(view->GetUndoManager().Limit(), 3);
    CTablePage* page = view->CurrentPage();
    CBasicObj* o = page->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 100, 100}));
    CBasicObj* other = page->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 100, 100}));
    view->Selection() = {o, other};
    for (int i = 1; i <= 4; ++i) {
        o->OffsetRect(-100, 0);  // each step: align right moves o by +100
        o->SetRect(0, 0, 100, 100);
        // The other object sets the target: in round 2 it spans 200 to 300, so o moves from 0 to
        // 200. o has to move in each of the four rounds, since an alignment that moves nothing
        // records no step.
        other->SetRect(i * 100, 0, i * 100 + 100, 100);
        f.frame->OnCommand(kCmdAlignRight);
    }
    EXPECT_EQ(view->GetUndoManager().UndoCount(), 3);
    CommandState s;
    f.frame->OnUpdateCommand(kCmdEditUndo, s);
    EXPECT_TRUE(s.enabled);
    // A new action after an undo empties the redo list.
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(view->GetUndoManager().RedoCount(), 1);
    // After the undo o is at 0 and the other object at 400, so this alignment moves only the other
    // one. That makes the newest step depend on the object removed below.
    f.frame->OnCommand(kCmdAlignLeft);
    EXPECT_EQ(view->GetUndoManager().RedoCount(), 0);

    // The moved object goes away behind the manager's back: the step fails
    // and both lists empty.
    view->Selection().clear();
    page->RemoveObject(other);
    EXPECT_FALSE(view->GetUndoManager().Undo());
    // The older steps go too, although they moved o, which is still there: after one failed step
    // the remaining ones no longer match the state they were recorded in.
    EXPECT_EQ(view->GetUndoManager().UndoCount(), 0);
    EXPECT_EQ(view->GetUndoManager().RedoCount(), 0);
}

TEST(Undo, PastedPageAndLayer) {
    FrameFixture f;
    CTableView* view = f.frame->CurrentView();
    CTablePage* page = view->CurrentPage();
    CBasicObj* o = page->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 100, 100}));
    view->Selection() = {o};
    // The object starts above the text, so this changes its layer and records a step that the undo
    // below can reverse.
    f.frame->OnCommand(kCmdBelowText);
    EXPECT_FALSE(o->IsAboveText());
    CommandState s;
    f.frame->OnUpdateCommand(kCmdBelowText, s);
    EXPECT_TRUE(s.checked);
    f.frame->OnCommand(kCmdEditUndo);
    EXPECT_TRUE(o->IsAboveText());
}

}  // namespace
}  // namespace corvane

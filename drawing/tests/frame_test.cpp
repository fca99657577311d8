// The frame: worksheet commands, view identifiers, switching, routing and
// the update handlers.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

#include "document/commands.h"
#include "drawing/tests/drawing_test_support.h"

namespace corvane {
namespace {

using test::FrameFixture;

// Every worksheet's SheetId equals its view's identifier, the shown one is
// 0xE900 and no identifier repeats.
void ExpectIdsConsistent(const FrameFixture& f) {
    // insert() returns false in its second member for a value already present, which is how a
    // repeated identifier shows up below.
    std::set<int> ids;
    // Has to be fatal: the loop fetches one view per worksheet number, so ViewOf(k) is meaningful
    // for the whole range just when both counts agree.
    ASSERT_EQ(f.frame->ViewCount(), f.doc->WorkFormCount());
    for (int k = 0; k < f.doc->WorkFormCount(); ++k) {
        const CWorkForm* form = f.doc->GetWorkForm(k);
        const CTableView* view = f.frame->ViewOf(k);
        EXPECT_EQ(view->WorkForm(), form) << k;
        EXPECT_EQ(view->ControlId(), form->SheetId) << k;
        // Comparing two truth values tests both directions: the current worksheet must carry
        // kActivePaneId, and a worksheet that is not current must not.
        EXPECT_EQ(form->SheetId == kActivePaneId, k == f.frame->CurrentIndex()) << k;
        EXPECT_TRUE(ids.insert(form->SheetId).second) << k;
    }
}

TEST(Frame, InsertWorksheetAtEndBeforeAndAfter) {
    FrameFixture f;
    ExpectIdsConsistent(f);
    struct Step {
        int command;
        const char* names;
        int current;
    };
    // The steps build on one another. Sheet 2 goes to the end and becomes current at index 1;
    // "before" puts sheet 3 at that index, pushing sheet 2 to 2; "after" puts sheet 4 at index 2,
    // behind sheet 3. The number in a name follows the order of creation, not the position.
    const Step steps[] = {
        {kCmdInsertSheetAtEnd, "工作表1|工作表2", 1},
        {kCmdInsertSheetBefore, "工作表1|工作表3|工作表2", 1},
        {kCmdInsertSheetAfter, "工作表1|工作表3|工作表4|工作表2", 2},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(f.frame->OnCommand(s.command));
        EXPECT_EQ(f.Names(), s.names);
        EXPECT_EQ(f.frame->CurrentIndex(), s.current);
        ExpectIdsConsistent(f);
    }
    EXPECT_TRUE(f.doc->IsModified());
    // The new worksheet comes with its laid-out page.
    EXPECT_EQ(f.frame->CurrentView()->WorkForm()->GetBodyText(0)->GetRect(),
              (Rect{200, 200, 1900, 2770}));
    // An unknown place is answered with an empty name, and the count below shows that no half-made
    // worksheet is left behind.
    EXPECT_EQ(f.frame->InsertWorksheet(3), GbkString());  // no such place
    EXPECT_EQ(f.doc->WorkFormCount(), 4);
}

TEST(Frame, ProtectionDisablesAndRefusesStructuralCommands) {
    FrameFixture f;
    // A second worksheet is needed before protecting: with a single one, deletion is disabled
    // anyway and the test would prove nothing about protection.
    f.frame->InsertWorksheet(0);
    f.doc->ProtectType = 1;
    // The insertion above marked the document modified, so the flag is cleared here to let the
    // check at the end detect a change by a refused command.
    f.doc->SetModified(false);
    const int counter = f.doc->SheetCounter;
    for (int command :
         {kCmdInsertSheetAtEnd, kCmdInsertSheetBefore, kCmdInsertSheetAfter, kCmdDeleteSheet,
          kCmdRenameSheet, kCmdInsertPageAfter, kCmdDeletePage, kCmdPageSetup}) {
        CommandState state;
        EXPECT_TRUE(f.frame->OnUpdateCommand(command, state)) << command;
        EXPECT_TRUE(state.handled);
        EXPECT_FALSE(state.enabled) << command;
        // True means the command was handled, not that it was carried out; a refused command still
        // counts as handled.
        EXPECT_TRUE(f.frame->OnCommand(command));
    }
    EXPECT_EQ(f.Names(), "工作表1|工作表2");
    EXPECT_EQ(f.doc->SheetCounter, counter);
    EXPECT_EQ(f.frame->CurrentView()->GetPageCount(), 1);
    EXPECT_FALSE(f.doc->IsModified());
    // Neither a question nor a dialog may appear, so the protection test has to come before the
    // delete prompt and the rename and page setup dialogs.
    EXPECT_EQ(f.prompter.count(), 0u);
    EXPECT_EQ(f.dialogs.calls().size(), 0u);
}

TEST(Frame, DeleteWorksheetAsksAndMovesToTheNeighbour) {
    FrameFixture f;
    f.frame->InsertWorksheet(0);
    f.frame->InsertWorksheet(0);
    // Each insertion made the new worksheet current, so the test goes back to the first one to
    // delete at the front of the list.
    ASSERT_TRUE(f.frame->SwitchWorkForm(0));
    ExpectIdsConsistent(f);

    f.prompter.Script({MsgAnswer::Cancel});
    f.frame->OnCommand(kCmdDeleteSheet);
    EXPECT_EQ(f.Names(), "工作表1|工作表2|工作表3");
    ASSERT_EQ(f.prompter.count(), 1u);
    EXPECT_EQ(f.prompter.last().text, Gbk("真的要删除工作表？"));
    EXPECT_EQ(f.prompter.last().buttons, MsgButtons::OkCancel);

    f.prompter.Script({MsgAnswer::Ok});
    f.frame->OnCommand(kCmdDeleteSheet);
    EXPECT_EQ(f.Names(), "工作表2|工作表3");
    // The index stays 0 while the worksheet behind it changes: sheet 2 slides into the place of
    // the deleted sheet 1.
    EXPECT_EQ(f.frame->CurrentIndex(), 0);
    EXPECT_EQ(f.frame->CurrentView()->WorkForm()->WorkFormName, Gbk("工作表2"));
    ExpectIdsConsistent(f);

    // Deleting the last of two: the one before becomes current.
    ASSERT_TRUE(f.frame->SwitchWorkForm(1));
    f.prompter.Script({MsgAnswer::Ok});
    f.frame->OnCommand(kCmdDeleteSheet);
    EXPECT_EQ(f.Names(), "工作表2");
    EXPECT_EQ(f.frame->CurrentIndex(), 0);
    ExpectIdsConsistent(f);

    // One worksheet left: disabled, and refused without a question.
    CommandState state;
    f.frame->OnUpdateCommand(kCmdDeleteSheet, state);
    EXPECT_FALSE(state.enabled);
    // The prompter keeps counting across the whole test, so the refusal is checked against the
    // count so far.
    const std::size_t asked = f.prompter.count();
    f.frame->OnCommand(kCmdDeleteSheet);
    EXPECT_EQ(f.prompter.count(), asked);
}

TEST(Frame, SwitchingAsksForTheWorksheetPassword) {
    FrameFixture f;
    f.frame->InsertWorksheet(0);
    ASSERT_TRUE(f.frame->SwitchWorkForm(0));
    f.doc->GetWorkForm(1)->SheetPassword = GbkString::FromBytes("abc");

    // A wrong entry (case matters) is reported and asked again; Cancel keeps the worksheet.
    f.dialogs.QueueAskPassword(GbkString::FromBytes("ABC"));
    f.dialogs.QueueAskPassword(std::nullopt);
    EXPECT_FALSE(f.frame->SwitchWorkForm(1));
    EXPECT_EQ(f.frame->CurrentIndex(), 0);
    // Two password dialogs but one message: the wrong entry is reported, while Cancel ends the
    // attempt silently.
    EXPECT_EQ(f.dialogs.CountOf("AskPassword"), 2u);
    ASSERT_EQ(f.prompter.count(), 1u);
    EXPECT_EQ(f.prompter.last().text, Gbk("密码错误!"));
    ExpectIdsConsistent(f);

    f.dialogs.QueueAskPassword(GbkString::FromBytes("abc"));
    EXPECT_TRUE(f.frame->SwitchWorkForm(1));
    EXPECT_EQ(f.frame->CurrentIndex(), 1);
    ExpectIdsConsistent(f);

    // Switching to the current worksheet or to an index past the end returns false, so a false
    // result does not by itself mean a refused password.
    EXPECT_FALSE(f.frame->SwitchWorkForm(1));  // already current
    EXPECT_FALSE(f.frame->SwitchWorkForm(5));
}

TEST(Frame, ActivateByName) {
    FrameFixture f;
    f.frame->InsertWorksheet(0);
    f.doc->GetWorkForm(0)->WorkFormName = GbkString::FromBytes("Summary");
    // Names are matched without regard to case, unlike the worksheet password. The inserted
    // worksheet was current, so this really moves from index 1 to 0.
    EXPECT_TRUE(f.frame->ActivateByName(GbkString::FromBytes("SUMMARY")));
    EXPECT_EQ(f.frame->CurrentIndex(), 0);
    EXPECT_FALSE(f.frame->ActivateByName(Gbk("没有")));
    ASSERT_EQ(f.prompter.count(), 1u);
    EXPECT_EQ(f.prompter.last().text, Gbk("工作表不存在!"));
    EXPECT_EQ(f.frame->CurrentIndex(), 0);
}

TEST(Frame, RenameMovesTheTableDatabaseFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder;
    // remove_all clears what an earlier run with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("corvane_rename_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "报告.files");
    { std::ofstream(dir / "报告.files" / "工作表1.mdb") << "db"; }

    FrameFixture f;
    // The table database folder is derived from this path, with ".files" in place of ".vwd", so
    // the path must be set before renaming for the file to be found.
    f.doc->SetPath((dir / "报告.vwd").string());
    f.dialogs.QueueRenameWorksheet(Gbk("收入"));
    f.frame->OnCommand(kCmdRenameSheet);
    EXPECT_EQ(f.Names(), "收入");
    EXPECT_EQ(f.dialogs.LastCall("RenameWorksheet")->as<GbkString>(), Gbk("工作表1"));
    EXPECT_FALSE(fs::exists(dir / "报告.files" / "工作表1.mdb"));
    EXPECT_TRUE(fs::exists(dir / "报告.files" / "收入.mdb"));
    EXPECT_TRUE(f.doc->IsModified());

    // An empty answer and Cancel change nothing.
    f.dialogs.QueueRenameWorksheet(GbkString());
    f.frame->OnCommand(kCmdRenameSheet);
    // No answer is queued for this second call, which stands for Cancel.
    f.frame->OnCommand(kCmdRenameSheet);
    EXPECT_EQ(f.Names(), "收入");

    // A name with a folder separator is stored but never used as a file name.
    f.dialogs.QueueRenameWorksheet(GbkString::FromBytes("../escape"));
    f.frame->OnCommand(kCmdRenameSheet);
    EXPECT_EQ(f.Names(), "../escape");
    EXPECT_TRUE(fs::exists(dir / "报告.files" / "收入.mdb"));
    // Joined to the database folder, "../escape.mdb" would land one level up, exactly at this
    // path.
    EXPECT_FALSE(fs::exists(dir / "escape.mdb"));
    fs::remove_all(dir);
}

TEST(Frame, ClipboardWithoutArchiveWriterCopiesNothingAndPasteIsAbandoned) {
    FrameFixture f;
    f.frame->OnCommand(kCmdCopySheet);
    EXPECT_FALSE(f.clipboard.HasFormat(kClipWorkForm));

    CommandState state;
    f.frame->OnUpdateCommand(kCmdPasteSheetAtEnd, state);
    EXPECT_FALSE(state.enabled);

    // Enabling looks at whether the format is on the clipboard, not at the data. These three bytes
    // are no worksheet, so the command is enabled and the paste itself then gives up.
    f.clipboard.SetData(kClipWorkForm, ByteBuffer{1, 2, 3});
    f.frame->OnUpdateCommand(kCmdPasteSheetAfter, state);
    EXPECT_TRUE(state.enabled);
    f.frame->OnCommand(kCmdPasteSheetAfter);
    EXPECT_EQ(f.Names(), "工作表1");
    // An abandoned paste must not use up a sheet number, or the next inserted worksheet would skip
    // one.
    EXPECT_EQ(f.doc->SheetCounter, 1);
    EXPECT_FALSE(f.doc->IsModified());

    f.doc->ProtectType = 2;
    // The same state object still holds true from the call above, so the handler has to write
    // false explicitly.
    f.frame->OnUpdateCommand(kCmdPasteSheetAfter, state);
    EXPECT_FALSE(state.enabled);
}

TEST(Frame, FileNewResetsDocumentAndViews) {
    FrameFixture f;
    f.frame->InsertWorksheet(0);
    f.frame->CurrentView()->InsertPage(true);
    // The insertions left the document modified, hence one question; answering No lets the reset
    // go ahead.
    f.prompter.Script({MsgAnswer::No});
    f.frame->OnCommand(kCmdFileNew);
    EXPECT_EQ(f.prompter.count(), 1u);
    EXPECT_EQ(f.Names(), "工作表1");
    EXPECT_EQ(f.frame->ViewCount(), 1);
    EXPECT_EQ(f.frame->CurrentView()->GetPageCount(), 1);
    EXPECT_FALSE(f.doc->IsModified());
    ExpectIdsConsistent(f);
}

TEST(Frame, DocumentInformationDialog) {
    FrameFixture f;
    DocInfoData d;
    d.title = Gbk("年度报告");
    d.author = Gbk("李四");
    d.docVersion = 2.5f;
    f.dialogs.QueueDocumentInfo(d);
    f.frame->OnCommand(kCmdDocumentInfo);
    // The recorded call holds what the dialog was opened with, so it shows the author from before
    // the answer was applied.
    EXPECT_EQ(f.dialogs.LastCall("DocumentInfo")->as<DocInfoData>().author, Gbk("张三"));
    CDocInfo* info = f.doc->GetDocInfo();
    EXPECT_EQ(info->Title, Gbk("年度报告"));
    EXPECT_EQ(info->Author, Gbk("李四"));
    EXPECT_FLOAT_EQ(info->DocVersion, 2.5f);
    EXPECT_TRUE(f.doc->IsModified());
}

TEST(Frame, RoutesPageCommandsToTheCurrentView) {
    FrameFixture f;
    f.frame->InsertWorksheet(0);
    // The inserted worksheet is current, so the page must appear in view 1 and leave view 0 alone.
    EXPECT_TRUE(f.frame->OnCommand(kCmdInsertPageAfter));
    EXPECT_EQ(f.frame->ViewOf(1)->GetPageCount(), 2);
    EXPECT_EQ(f.frame->ViewOf(0)->GetPageCount(), 1);
    // Object commands reach the current view too; without a selection they are disabled.
    EXPECT_TRUE(f.frame->OnCommand(kCmdAlignLeft));
    CommandState state;
    EXPECT_TRUE(f.frame->OnUpdateCommand(kCmdAlignLeft, state));
    EXPECT_FALSE(state.enabled);
}

}  // namespace
}  // namespace corvane

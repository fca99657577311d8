// The scripted prompter and dialog host that engine tests ask instead of a user.
#include <gtest/gtest.h>

#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"

namespace corvane {
namespace {

TEST(ScriptedPrompter, RecordsInOrderAndAnswersFromTheScriptThenSafely) {
    ScriptedPrompter prompter{MsgAnswer::Yes};
    Prompter& p = prompter;
    EXPECT_EQ(p.Ask({Gbk("文件已被修改，是否保存？"), Gbk("提示！"), MsgIcon::Information,
                     MsgButtons::YesNoCancel}),
              MsgAnswer::Yes);
    // Script used up: the safe answer for each kind of box.
    struct Case {
        MsgButtons buttons;
        // The choice that commits to nothing: Cancel wherever it is offered, otherwise No or
        // Abort, and Ok when that is the only button.
        MsgAnswer safe;
    } cases[] = {{MsgButtons::Ok, MsgAnswer::Ok},
                 {MsgButtons::OkCancel, MsgAnswer::Cancel},
                 {MsgButtons::YesNo, MsgAnswer::No},
                 {MsgButtons::YesNoCancel, MsgAnswer::Cancel},
                 {MsgButtons::RetryCancel, MsgAnswer::Cancel},
                 {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort}};
    for (const Case& c : cases)
        EXPECT_EQ(p.Ask({Gbk("q"), Gbk("c"), MsgIcon::Question, c.buttons}), c.safe);
    p.Show(Gbk("错误的密码，不能撤消保护!"), Gbk("Corvane"), MsgIcon::Error);

    // One scripted question, six cases and one Show make eight messages, so Show is recorded as
    // well.
    ASSERT_EQ(prompter.count(), 2 + std::size(cases));
    EXPECT_EQ(prompter.messages()[0].caption, Gbk("提示！"));
    EXPECT_EQ(prompter.last(), (Message{Gbk("错误的密码，不能撤消保护!"), Gbk("Corvane"),
                                        MsgIcon::Error, MsgButtons::Ok}));
    // The log has one line per message, so the text up to the first line break is the first
    // question. It prints the caption before the text, the reverse of the order in Message.
    EXPECT_EQ(prompter.Log().substr(0, prompter.Log().find('\n')),
              "Information YesNoCancel \"提示！\" \"文件已被修改，是否保存？\" -> Yes");

    // Overrides the safe answer: a YesNo box gave No above and now gives Yes.
    prompter.SetDefaultAnswer(MsgAnswer::Yes);
    EXPECT_EQ(p.Ask({Gbk("q"), Gbk("c"), MsgIcon::Question, MsgButtons::YesNo}), MsgAnswer::Yes);
    prompter.Script({MsgAnswer::No, MsgAnswer::Retry});
    EXPECT_EQ(p.Ask({}), MsgAnswer::No);
    EXPECT_EQ(p.Ask({}), MsgAnswer::Retry);
    // The two scripted answers are spent, and the default set earlier still holds.
    EXPECT_EQ(p.Ask({}), MsgAnswer::Yes);
}

TEST(ScriptedDialogHost, RecordsInputsAndAnswersPerDialogQueue) {
    ScriptedDialogHost host;
    PageSetupData changed;
    changed.columns = 3;
    host.QueuePageSetup(changed);
    host.QueuePageSetup(std::nullopt);  // the second page setup is cancelled
    host.QueueRenameWorksheet(Gbk("工作表2"));
    host.QueueChooseColour(0x00FF00);

    DialogHost& h = host;
    PageSetupData current;
    current.widthMm = 100;
    // The answer is the queued page setup with 3 columns, not an edited copy of the argument.
    EXPECT_EQ(h.PageSetup(current), changed);
    // Each dialog has its own queue, so this call between two page setups does not use up the
    // queued cancellation.
    EXPECT_EQ(h.RenameWorksheet(Gbk("工作表1")), Gbk("工作表2"));
    EXPECT_EQ(h.PageSetup(current), std::nullopt);
    EXPECT_EQ(h.PageSetup(current), std::nullopt);  // queue empty: cancel
    EXPECT_EQ(h.AskPassword(Gbk("密码"), Gbk("请输入密码:")), std::nullopt);
    EXPECT_EQ(h.ChooseColour(0x123456), 0x00FF00u);

    EXPECT_EQ(host.CallNames(),
              (std::vector<std::string>{"PageSetup", "RenameWorksheet", "PageSetup", "PageSetup",
                                        "AskPassword", "ChooseColour"}));
    // The record keeps what the caller passed in, here the width 100, and not the answer. The type
    // given to as must match the input of that dialog.
    EXPECT_EQ(host.calls()[0].as<PageSetupData>().widthMm, 100);
    EXPECT_EQ(host.calls()[1].as<GbkString>(), Gbk("工作表1"));
    EXPECT_EQ(host.LastCall("AskPassword")->as<PasswordPrompt>().prompt, Gbk("请输入密码:"));
    EXPECT_EQ(host.LastCall("ChooseColour")->as<std::uint32_t>(), 0x123456u);
    EXPECT_EQ(host.CountOf("PageSetup"), 3u);
    // A dialog that was never opened gives a null pointer, so LastCall may be dereferenced only
    // for one that was.
    EXPECT_EQ(host.LastCall("Watermark"), nullptr);
}

}  // namespace
}  // namespace corvane

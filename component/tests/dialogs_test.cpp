// The Qt dialogs of QtDialogHost, driven as a user would: the dialog is
// found when it is shown, read and changed through its named widgets, and
// accepted or cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "component/qt_dialog_host.h"
#include "component/tests/test_app.h"
#include "document/page_setup.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

// Runs `drive` on the modal dialog once it is shown.
void WhenShown(std::function<void(QDialog*)> drive) {
    // The zero-delay timer fires only when an event loop runs, which here is the loop the modal
    // dialog starts inside the host call. WhenShown must therefore come before that call. The
    // caller stays blocked there while drive runs, so drive may capture the test's locals by
    // reference.
    QTimer::singleShot(0, [drive = std::move(drive)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog shown";
            return;
        }
        drive(dialog);
    });
}

template <class T>
T* Find(QWidget* parent, const char* name) {
    // findChild searches the whole tree below parent, so widgets inside tabs or group boxes are
    // found too. An ASSERT cannot be used in a function that returns a value, so a missing widget
    // is recorded by name and the null pointer goes back to the caller.
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(PageSetupDialogTest, LandscapeA4ShowsPortraitSizeWithA4Selected) {
    test::App();
    RegisterDocumentClasses();
    RegisterTextClasses();
    CVorelData doc;
    CWorkForm& form = *doc.GetWorkForm(0);
    // Orientation 2 is landscape and the form stores tenths of a millimetre. 2970 by 2100 is a
    // sheet 297 mm wide and 210 mm high, which the dialog must show turned to portrait as 210 by
    // 297.
    form.PageOrient = 2;
    form.PageWidth = 2970;
    form.PageHeight = 2100;

    QtDialogHost host;
    int shownWidth = 0, shownHeight = 0;
    QString paper, title;
    bool landscape = false;
    WhenShown([&](QDialog* dialog) {
        title = dialog->windowTitle();
        shownWidth = Find<QSpinBox>(dialog, "widthSpin")->value();
        shownHeight = Find<QSpinBox>(dialog, "heightSpin")->value();
        paper = Find<QComboBox>(dialog, "paperCombo")->currentText();
        landscape = Find<QRadioButton>(dialog, "landscapeRadio")->isChecked();
        // Only the column count is edited, so the result must combine this change with the values
        // that were left alone.
        Find<QSpinBox>(dialog, "columnsSpin")->setValue(3);
        dialog->accept();
    });
    std::optional<PageSetupData> result = host.PageSetup(PageSetupFromWorkForm(form));
    EXPECT_EQ(title, QStringLiteral("页面设置"));
    EXPECT_EQ(shownWidth, 210);
    EXPECT_EQ(shownHeight, 297);
    EXPECT_EQ(paper, QStringLiteral("A4 210x297 毫米"));
    EXPECT_TRUE(landscape);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->paperIndex, 1);
    // The size comes back in portrait form even for a landscape page. The landscape flag alone
    // carries the turn, so a caller must not expect width and height to be swapped already.
    EXPECT_EQ(result->widthMm, 210);
    EXPECT_TRUE(result->landscape);
    EXPECT_EQ(result->columns, 3);
    EXPECT_EQ(result->topMm, 20);

    // Each WhenShown serves a single dialog, so the second call needs its own. Cancelling yields
    // no value at all, not the unchanged data.
    WhenShown([](QDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(host.PageSetup(PageSetupFromWorkForm(form)), std::nullopt);
}

TEST(PageSetupDialogTest, PaperListAndSizeFieldsFollowEachOther) {
    test::App();
    PageSetupData data;  // A4 portrait
    // The dialog is built directly and never run modally, so no timer is needed. Its signals reach
    // their slots at once and the fields can be checked right after each change.
    PageSetupDialog dialog(data, nullptr);
    auto* paper = Find<QComboBox>(&dialog, "paperCombo");
    auto* width = Find<QSpinBox>(&dialog, "widthSpin");
    auto* height = Find<QSpinBox>(&dialog, "heightSpin");
    // The indexes run from 0 to 14, with the custom entry last. The checks below rely on this
    // order when they choose entries 7 and 11.
    ASSERT_EQ(paper->count(), 15);
    EXPECT_EQ(paper->itemText(0), QStringLiteral("A3 297x420 毫米"));
    EXPECT_EQ(paper->itemText(14), QStringLiteral("自定义"));
    EXPECT_EQ(width->minimum(), 10);
    EXPECT_EQ(width->maximum(), 9999);
    EXPECT_EQ(Find<QSpinBox>(&dialog, "topSpin")->maximum(), 50);
    EXPECT_EQ(Find<QSpinBox>(&dialog, "headerSpin")->maximum(), 100);
    EXPECT_EQ(Find<QSpinBox>(&dialog, "columnsSpin")->maximum(), 5);
    EXPECT_EQ(Find<QSpinBox>(&dialog, "gapSpin")->maximum(), 50);
    QComboBox* mode = Find<QComboBox>(&dialog, "backPictureModeCombo");
    ASSERT_EQ(mode->count(), 4);
    EXPECT_EQ(mode->itemText(3), QStringLiteral("拉伸"));

    // Choosing an entry fills the size (the user's activation, not a programmatic change).
    paper->setCurrentIndex(7);
    // Qt emits activated only when the user picks an entry, so setCurrentIndex alone would leave
    // the size fields as they were. The test emits the signal itself to play the user's part.
    emit paper->activated(7);
    EXPECT_EQ(width->value(), 140);
    EXPECT_EQ(height->value(), 203);
    // Typing a size picks the entry of that size, else "自定义".
    width->setValue(182);
    // The size passes through 182 by 203 until this line completes it. The entry is looked up
    // again on each change, so 182 by 257 selects B5 and one millimetre more in height falls back
    // to the custom entry.
    height->setValue(257);
    EXPECT_EQ(paper->currentText(), QStringLiteral("B5 182x257 毫米"));
    height->setValue(258);
    EXPECT_EQ(paper->currentText(), QStringLiteral("自定义"));
    // The second envelope of 176 x 110 stays chosen while its size is unchanged.
    paper->setCurrentIndex(11);
    emit paper->activated(11);
    // Two entries share this size, so a lookup by size alone could not tell them apart. Filling
    // the fields after the activation must not move the choice to the other one.
    EXPECT_EQ(paper->currentIndex(), 11);
    EXPECT_EQ(dialog.Result().paperIndex, 11);
    EXPECT_EQ(dialog.Result().widthMm, 176);
}

TEST(WatermarkDialogTest, ShowsCurrentValuesAndDeleteEmptiesTheText) {
    test::App();
    QtDialogHost host;
    WatermarkData current;
    current.text = Gbk("机密");
    current.fontName = Gbk("宋体");
    current.fontSize = 4000;
    current.horizontal = true;
    QString text, size, caption;
    int presets = 0, fonts = 0;
    bool horizontal = false;
    WhenShown([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        auto* textCombo = Find<QComboBox>(dialog, "textCombo");
        text = textCombo->currentText();
        presets = textCombo->count();
        EXPECT_TRUE(textCombo->isEditable());
        fonts = Find<QComboBox>(dialog, "fontCombo")->count();
        size = Find<QComboBox>(dialog, "sizeCombo")->currentText();
        horizontal = Find<QRadioButton>(dialog, "horizontalRadio")->isChecked();
        EXPECT_EQ(Find<QRadioButton>(dialog, "diagonalRadio")->text(), QStringLiteral("&L.倾斜"));
        // Nothing here calls accept, so the host call returns only because the delete button
        // closes the dialog itself.
        Find<QPushButton>(dialog, "deleteButton")->click();
    });
    std::optional<WatermarkData> result = host.Watermark(current);
    EXPECT_EQ(caption, QStringLiteral("水印"));
    EXPECT_EQ(text, QStringLiteral("机密"));
    EXPECT_EQ(presets, 23);
    EXPECT_GT(fonts, 1);  // the screen's families
    EXPECT_EQ(size, QStringLiteral("小型"));
    EXPECT_TRUE(horizontal);
    ASSERT_TRUE(result.has_value());
    // Deleting is an accepted result with an empty text, which lets the caller tell it from a
    // cancel, where there is no result. The font size is still handed back as it was.
    EXPECT_TRUE(result->text.empty());
    EXPECT_EQ(result->fontSize, 4000);

    // This run starts again from the same current values, horizontal and 4000, so the custom text,
    // the first size entry and the diagonal choice must each show up as a change.
    WhenShown([](QDialog* dialog) {
        Find<QComboBox>(dialog, "textCombo")->setEditText(QStringLiteral("自己的水印"));
        Find<QComboBox>(dialog, "sizeCombo")->setCurrentIndex(0);
        Find<QRadioButton>(dialog, "diagonalRadio")->setChecked(true);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    result = host.Watermark(current);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, Gbk("自己的水印"));
    // The first entry of the size list stands for 6000, while the 4000 passed in was shown as
    // another entry. The list text is thus mapped to a number in both directions.
    EXPECT_EQ(result->fontSize, 6000);
    EXPECT_FALSE(result->horizontal);
}

TEST(SmallDialogsTest, RenameDocumentInfoAndPassword) {
    test::App();
    QtDialogHost host;
    WhenShown([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("重命名"));
        auto* edit = Find<QLineEdit>(dialog, "nameEdit");
        EXPECT_EQ(edit->text(), QStringLiteral("工作表1"));
        edit->setText(QStringLiteral("收入"));
        dialog->accept();
    });
    // Callers pass and receive GBK strings while the widgets hold QString, so this also checks the
    // conversion both ways with Chinese text.
    EXPECT_EQ(host.RenameWorksheet(Gbk("工作表1")), Gbk("收入"));

    DocInfoData info;
    info.title = Gbk("年报");
    info.author = Gbk("张三");
    info.docVersion = 1.5f;
    WhenShown([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().isEmpty(), false);
        auto* tabs = Find<QTabWidget>(dialog, "docInfoTabs");
        // A failed ASSERT in this lambda leaves only the lambda, not the test.
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("文件信息"));
        QStringList labels;
        // All label texts are gathered first, so the check depends neither on their order nor on
        // further labels. The ampersand marks the shortcut letter and is part of the text Qt
        // returns.
        for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
        for (const char* expected : {"&T.标题:", "&A.作者:", "&C.公司:", "&K.关键词:", "&D.备注:",
                                     "&O.上次修改者:", "&G.文档    类别:", "&V.文件    版本:"}) {
            EXPECT_TRUE(labels.contains(QString::fromUtf8(expected))) << expected;
        }
        EXPECT_EQ(Find<QLineEdit>(dialog, "titleEdit")->text(), QStringLiteral("年报"));
        EXPECT_TRUE(Find<QComboBox>(dialog, "categoryCombo")->isEditable());
        Find<QComboBox>(dialog, "categoryCombo")->setEditText(QStringLiteral("报告"));
        // 2.25 is exact in both float and double, so the conversion loses nothing. The spin box
        // must keep at least two decimals, or it would round the value.
        Find<QDoubleSpinBox>(dialog, "versionSpin")->setValue(2.25);
        dialog->accept();
    });
    std::optional<DocInfoData> edited = host.DocumentInfo(info);
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->title, Gbk("年报"));
    EXPECT_EQ(edited->author, Gbk("张三"));
    EXPECT_EQ(edited->category, Gbk("报告"));
    EXPECT_FLOAT_EQ(edited->docVersion, 2.25f);

    WhenShown([](QDialog* dialog) {
        // The field is looked up by type instead of by name, so any line edit in the dialog would
        // match.
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(QStringLiteral("秘密1"));
        dialog->accept();
    });
    EXPECT_EQ(host.AskPassword(Gbk("文件密码"), Gbk("密码:")), Gbk("秘密1"));
}

TEST(FileDialogTest, UsesTheConvertedFiltersAndCancelGivesNothing) {
    test::App();
    QtDialogHost host;
    FileDialogRequest request;
    // Labels and patterns alternate between bars and a double bar ends the list. The four parts
    // here become two Qt filters, each made of the label alone, since the label already holds its
    // pattern in parentheses.
    request.filter = Gbk("澄言办公组件文件(*.vwd)|*.vwd|文本文件(*.txt)|*.txt||");
    QStringList filters;
    WhenShown([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        filters = files->nameFilters();
        dialog->reject();
    });
    EXPECT_EQ(host.ChooseFile(request), std::nullopt);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("澄言办公组件文件(*.vwd)"),
                                    QStringLiteral("文本文件(*.txt)")}));
}

}  // namespace
}  // namespace corvane

// The object properties sheet "对象属性": driven through QtDialogHost as a
// user would, and end to end through the component's command 33158.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/frame_widget.h"
#include "component/qt_dialog_host.h"
#include "component/tests/test_app.h"
#include "document/commands.h"
#include "document/table_page.h"
#include "drawing/draw_objects.h"
#include "drawing/table_view.h"
#include "platform/scripted_prompter.h"

namespace corvane {
namespace {

// Runs `drive` on the modal dialog once it is shown.
void WhenShown(std::function<void(QDialog*)> drive) {
    // The caller blocks in the dialog's own event loop, so the driver has to be queued before the
    // call that opens it. The zero timeout then fires as soon as that loop runs.
    QTimer::singleShot(0, [drive = std::move(drive)] {
        // Takes the topmost modal widget at the time of firing, so a nested WhenShown gets the
        // inner dialog rather than the sheet beneath it.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog shown";
            return;
        }
        drive(dialog);
    });
}

// As WhenShown, for a call that may not open the dialog at all: the timer
// dies with the scope, so a dialog that never came cannot leak its driver
// into a later test. Fired() tells whether the driver ran.
class DriveWhenShown {
public:
    explicit DriveWhenShown(std::function<void(QDialog*)> drive) {
        timer_.setSingleShot(true);
        // The connection belongs to timer_ and goes with it, and the lambda holds `this`. The
        // object must therefore stay in place while the timer is pending; its QTimer member
        // already rules out copies.
        QObject::connect(&timer_, &QTimer::timeout, [this, drive = std::move(drive)] {
            // No dialog is not an error here: fired_ stays false and the test decides through
            // Fired().
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Set before the driver runs, so Fired() tells only that a dialog came up, not
                // that the driver got through its checks.
                fired_ = true;
                drive(dialog);
            }
        });
        timer_.start(0);
    }
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

// Searches the whole tree below `parent`, so widgets on any tab are found from the dialog itself.
// The fatal ASSERT form needs a void function, hence EXPECT_NE, which prints the missing widget's
// name.
template <class T>
T* Find(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QStringList TabTexts(QTabWidget* tabs) {
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    return texts;
}

// Values away from every default, so a field the sheet drops or mixes up shows.
ObjectPropertiesData KnownValues() {
    ObjectPropertiesData d;
    d.activePage = ObjectPropertiesData::kPositionPage;
    // The lengths have at most one decimal, as the spin boxes keep only one. A value such as 12.55
    // would be rounded on its way through the sheet and would no longer equal the input.
    d.leftMm = 12.5;
    d.topMm = 30.1;
    d.widthMm = 40;
    d.heightMm = 7.3;
    d.name = Gbk("矩形甲");
    d.noFill = false;
    // Colours hold red in the lowest byte: 0x0000FF00 is green here and 0x000000FF below is red,
    // so swapped fill and line colours show.
    d.fillColor = 0x0000FF00;
    d.hatchStyle = 3;
    d.hatchColor = 0x00123456;
    d.lineColor = 0x000000FF;
    d.lineStyle = 102;
    d.lineWidth = 4;
    // The two check boxes start with opposite values, so mixing them up cannot go unnoticed.
    d.locked = true;
    d.noPrint = false;
    return d;
}

TEST(ObjectPropertiesSheetTest, ShowsTheValuesAndOkOnOtherReturnsThemWithThatPage) {
    test::App();
    QtDialogHost host;
    const ObjectPropertiesData in = KnownValues();
    QString caption;
    QStringList tabs;
    double left = 0, top = 0, width = 0, height = 0;
    int leftDecimals = 0;
    QString name, lockText, noPrintText, hatch, lineStyle;
    bool lockChecked = false;
    // The driver copies what it sees into the locals, and the checks follow once the sheet is
    // closed. Capturing by reference is fine because ObjectProperties does not return before the
    // dialog ends.
    WhenShown([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        auto* tabWidget = Find<QTabWidget>(dialog, "objectPropertiesTabs");
        tabs = TabTexts(tabWidget);
        EXPECT_EQ(tabWidget->currentIndex(), 0);
        auto* leftSpin = Find<QDoubleSpinBox>(dialog, "leftSpin");
        left = leftSpin->value();
        leftDecimals = leftSpin->decimals();
        top = Find<QDoubleSpinBox>(dialog, "topSpin")->value();
        width = Find<QDoubleSpinBox>(dialog, "widthSpin")->value();
        height = Find<QDoubleSpinBox>(dialog, "heightSpin")->value();
        name = Find<QLineEdit>(dialog, "nameEdit")->text();
        hatch = Find<QComboBox>(dialog, "hatchStyleCombo")->currentText();
        lineStyle = Find<QComboBox>(dialog, "lineStyleCombo")->currentText();
        auto* lock = Find<QCheckBox>(dialog, "lockCheck");
        lockText = lock->text();
        lockChecked = lock->isChecked();
        auto* noPrint = Find<QCheckBox>(dialog, "noPrintCheck");
        noPrintText = noPrint->text();
        // Chosen by the page widget, not by an index, so this does not depend on the order of the
        // tabs.
        tabWidget->setCurrentWidget(Find<QWidget>(dialog, "otherPage"));
        // The only value the driver changes; every other field has to come back as it went in.
        noPrint->setChecked(true);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    // Runs the sheet modally: the driver queued above clicks OK from inside this call.
    std::optional<ObjectPropertiesData> out = host.ObjectProperties(in);

    EXPECT_EQ(caption, QStringLiteral("对象属性"));
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("位置和大小"), QStringLiteral("外观"),
                                 QStringLiteral("其它")}));
    EXPECT_DOUBLE_EQ(left, 12.5);
    EXPECT_EQ(leftDecimals, 1);
    EXPECT_DOUBLE_EQ(top, 30.1);
    EXPECT_DOUBLE_EQ(width, 40.0);
    EXPECT_DOUBLE_EQ(height, 7.3);
    EXPECT_EQ(name, QStringLiteral("矩形甲"));
    EXPECT_EQ(hatch, QStringLiteral("右上斜线"));
    EXPECT_EQ(lineStyle, QStringLiteral("双线"));
    EXPECT_EQ(lockText, QStringLiteral("&P.保护"));
    EXPECT_EQ(noPrintText, QStringLiteral("&R.不打印"));
    EXPECT_TRUE(lockChecked);

    ASSERT_TRUE(out.has_value());
    // Comparing the whole struct also covers fields with no check of their own, such as the
    // colours. The single checks further down name the field when one of those goes wrong.
    ObjectPropertiesData expected = in;  // every shown value written back unchanged
    expected.activePage = ObjectPropertiesData::kOtherPage;
    expected.noPrint = true;
    EXPECT_TRUE(*out == expected);
    EXPECT_EQ(out->activePage, ObjectPropertiesData::kOtherPage);
    EXPECT_TRUE(out->noPrint);
    EXPECT_TRUE(out->locked);
    EXPECT_EQ(out->lineStyle, 102);
    EXPECT_EQ(out->hatchStyle, 3);

    // Cancel gives nothing, whatever was changed.
    WhenShown([](QDialog* dialog) {
        Find<QCheckBox>(dialog, "lockCheck")->setChecked(false);
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    // The same input again: the driver has cleared the lock box, yet Cancel returns no data at all
    // rather than the old values.
    EXPECT_EQ(host.ObjectProperties(in), std::nullopt);
}

TEST(ObjectPropertiesSheetTest, HiddenPagesAreLeftOutAndTheActivePageIsThePageNotTheTab) {
    test::App();
    QtDialogHost host;
    ObjectPropertiesData in = KnownValues();
    // With the middle page gone, "其它" moves from tab index 2 to index 1, so a sheet that took tab
    // indexes for pages would fail here.
    in.showAppearance = false;
    in.activePage = ObjectPropertiesData::kOtherPage;
    QStringList tabs;
    int opened = -1;
    bool appearanceWidgets = true;
    WhenShown([&](QDialog* dialog) {
        auto* tabWidget = Find<QTabWidget>(dialog, "objectPropertiesTabs");
        tabs = TabTexts(tabWidget);
        opened = tabWidget->currentIndex();
        // Uses findChild directly because null is the expected answer; Find would report it as a
        // failure.
        appearanceWidgets = dialog->findChild<QComboBox*>("lineStyleCombo") != nullptr;
        tabWidget->setCurrentIndex(0);
        Find<QDoubleSpinBox>(dialog, "widthSpin")->setValue(55.57);  // one decimal kept
        Find<QLineEdit>(dialog, "nameEdit")->setText(QStringLiteral("新名"));
        // Accepting without a click on OK must also gather the edited values.
        dialog->accept();
    });
    std::optional<ObjectPropertiesData> out = host.ObjectProperties(in);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("位置和大小"), QStringLiteral("其它")}));
    EXPECT_EQ(opened, 1);  // opened on "其它" as asked
    EXPECT_FALSE(appearanceWidgets);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->activePage, ObjectPropertiesData::kPositionPage);
    // The box rounds 55.57 to 55.6. The tolerance only allows for 55.6 having no exact binary
    // form.
    EXPECT_NEAR(out->widthMm, 55.6, 1e-9);
    EXPECT_EQ(out->name, Gbk("新名"));
    EXPECT_EQ(out->lineStyle, 102);  // hidden page: as given

    // Only "其它": its tab index 0 is still the page kOtherPage.
    in.showPosition = false;
    // Asks for a page that is hidden, on top of the appearance page hidden earlier. The sheet
    // opens on the one tab left and reports that tab's page, not the one asked for.
    in.activePage = ObjectPropertiesData::kPositionPage;
    WhenShown([&](QDialog* dialog) {
        tabs = TabTexts(Find<QTabWidget>(dialog, "objectPropertiesTabs"));
        dialog->accept();
    });
    out = host.ObjectProperties(in);
    EXPECT_EQ(tabs, QStringList{QStringLiteral("其它")});
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->activePage, ObjectPropertiesData::kOtherPage);
    // The position page was never built, so its values pass through from the input.
    EXPECT_DOUBLE_EQ(out->leftMm, 12.5);
}

TEST(ObjectPropertiesSheetTest, AppearanceChoicesMapToStoredValues) {
    test::App();
    QtDialogHost host;
    ObjectPropertiesData in = KnownValues();
    in.activePage = ObjectPropertiesData::kAppearancePage;
    in.lineStyle = 77;  // not in the list: kept as an entry of its own
    bool fillGreyed = false;
    int keptStyle = 0;
    WhenShown([&](QDialog* dialog) {
        auto* lineStyle = Find<QComboBox>(dialog, "lineStyleCombo");
        // The item's data carries the stored number, while its text is only what the user reads.
        // The unknown 77 must already be the current entry when the sheet opens.
        keptStyle = lineStyle->currentData().toInt();
        Find<QComboBox>(dialog, "hatchStyleCombo")->setCurrentText(QStringLiteral("无"));
        lineStyle->setCurrentText(QStringLiteral("无线条"));
        Find<QSpinBox>(dialog, "lineWidthSpin")->setValue(8);
        // Ticking "no fill" must grey the colour button at once, so its state is read on the next
        // line, before the sheet closes.
        Find<QCheckBox>(dialog, "noFillCheck")->setChecked(true);
        fillGreyed = !Find<QPushButton>(dialog, "fillColorButton")->isEnabled();
        // The colour button asks the host's colour dialog.
        WhenShown([](QDialog* colours) {
            auto* picker = qobject_cast<QColorDialog*>(colours);
            ASSERT_NE(picker, nullptr);
            picker->setCurrentColor(QColor(0x11, 0x22, 0x33));
            picker->accept();
        });
        // The click does not return until the colour dialog closes, so the inner driver had to be
        // queued before it.
        Find<QPushButton>(dialog, "lineColorButton")->click();
        dialog->accept();
    });
    std::optional<ObjectPropertiesData> out = host.ObjectProperties(in);
    EXPECT_EQ(keptStyle, 77);
    EXPECT_TRUE(fillGreyed);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->activePage, ObjectPropertiesData::kAppearancePage);
    // The listed texts map to numbers unrelated to their place in the list: "无" is stored as 99
    // and "无线条" as 5.
    EXPECT_EQ(out->hatchStyle, 99);
    EXPECT_EQ(out->lineStyle, 5);
    EXPECT_EQ(out->lineWidth, 8);
    EXPECT_TRUE(out->noFill);
    EXPECT_EQ(out->fillColor, 0x0000FF00u);  // kept while greyed
    // The picked (0x11, 0x22, 0x33) is stored as 0x33 << 16 | 0x22 << 8 | 0x11 = 0x00332211.
    EXPECT_EQ(out->lineColor, 0x00332211u);  // red in the lowest byte
}

TEST(ObjectPropertiesSheetTest, ComponentCommandAppliesOtherPageAndUndoRestores) {
    test::App();
    ScriptedPrompter prompter;
    DocumentComponent component;
    component.resize(800, 600);
    component.SetPrompter(&prompter);
    component.SetDialogHost(nullptr);  // the component's own Qt dialogs
    component.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&component));

    CTableView* view = component.Private()->frameWidget->CurrentView();
    ASSERT_NE(view, nullptr);
    auto rect = std::make_unique<CRectangle>();
    // In page units of a tenth of a millimetre: the left edge at 200 must show as 20.0 in the
    // sheet.
    rect->SetRect(200, 300, 600, 500);
    rect->Name = Gbk("方框");
    // The page takes ownership; the raw pointer is kept to look at the same object after the
    // command and again after the undo.
    CBasicObj* object = view->CurrentPage()->AddObject(std::move(rect));
    view->Selection().assign(1, object);
    ASSERT_EQ(object->GetNoPrint(), 0);

    double shownLeft = 0;
    QString shownName;
    DriveWhenShown sheet([&](QDialog* dialog) {
        // Read before the driver changes the box, so these are the values the component filled in
        // from the object.
        shownLeft = Find<QDoubleSpinBox>(dialog, "leftSpin")->value();
        shownName = Find<QLineEdit>(dialog, "nameEdit")->text();
        Find<QDoubleSpinBox>(dialog, "leftSpin")->setValue(99);  // another page: not applied
        Find<QTabWidget>(dialog, "objectPropertiesTabs")
            ->setCurrentWidget(Find<QWidget>(dialog, "otherPage"));
        Find<QCheckBox>(dialog, "noPrintCheck")->setChecked(true);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_TRUE(component.SendCommand(kCmdObjectProperties));
    // Fatal, because without a dialog the locals still hold their defaults and the checks below
    // would mislead.
    ASSERT_TRUE(sheet.Fired()) << "the component did not open the properties sheet";
    EXPECT_DOUBLE_EQ(shownLeft, 20.0);
    EXPECT_EQ(shownName, QStringLiteral("方框"));
    EXPECT_EQ(object->GetNoPrint(), 1);
    // 99 mm would have given 990. The edit is dropped because OK applies only the page that is
    // open at that moment, here "其它".
    EXPECT_EQ(object->GetLeft(), 200);
    EXPECT_TRUE(component.IsModified());

    component.SendCommand(kCmdEditUndo);
    EXPECT_EQ(object->GetNoPrint(), 0);
    EXPECT_EQ(prompter.count(), 0u);  // no message box on the way
}

}  // namespace
}  // namespace corvane

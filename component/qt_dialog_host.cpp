/*
 * Builds the component's modal dialogs from Qt widgets and runs them for the engine. A dialog's
 * constructor fills its controls from a data struct, and its Result reads them back into a new
 * struct. The QtDialogHost methods create the dialog on the stack, run exec, and return a value
 * after OK or nullopt after cancel, so Result is read while the widgets still exist. The page
 * setup and object properties dialogs also hold a DialogHost pointer, through which they ask for
 * colours and files. Chosen colours live in a property on their buttons, not in members of the
 * dialogs.
 */
#include "component/qt_dialog_host.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "component/qt_canvas.h"
#include "component/qt_text.h"
#include "document/page_setup.h"
#include "document/watermark.h"
#include "platform/resource_strings.h"

namespace corvane {

// Turns a "description|pattern|description|pattern||" string into Qt name filters, reading the
// parts two at a time. "BMP文件(*.bmp)|*.bmp||" splits into four parts: the first pair gives the
// filter "BMP文件(*.bmp)", and the second pair is empty and ends the loop. An empty string splits
// into one empty part, so the loop never runs and the list stays empty.
QStringList NameFiltersFromProgramFilter(const QString& filter) {
    QStringList parts = filter.split(u'|');
    QStringList result;
    // The test on i + 1 drops a last part that has no partner, so parts[i + 1] stays in range.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString pattern = parts[i + 1].trimmed();
        if (desc.isEmpty() && pattern.isEmpty()) break;  // the closing "||"
        // A description without a pattern is passed over, but the pairs after it are still read;
        // only a wholly empty pair ends the list.
        if (pattern.isEmpty()) continue;
        // Qt separates the patterns of one filter with spaces, so "*.bmp;*.jpg" becomes "*.bmp
        // *.jpg".
        QString patterns = pattern.split(u';', Qt::SkipEmptyParts).join(u' ');
        // A description that already ends in its one pattern in parentheses is a complete Qt
        // filter, and appending the pattern would show it twice. A list with semicolons goes the
        // other way, because Qt needs the space-separated form in the last parentheses.
        if (desc.endsWith(u'(' + pattern + u')') && !pattern.contains(u';')) {
            result << desc;
        } else {
            // Both texts go into one arg call, so a "%2" that happens to stand in the description
            // is not taken for a placeholder.
            result << QStringLiteral("%1 (%2)").arg(desc, patterns);
        }
    }
    return result;
}

// ---------------------------------------------------------------- page setup

namespace {

// The "确定" and "取消" buttons at the foot of a dialog, wired to accept and reject.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout) {
    // The button box belongs to the dialog and is deleted with it. The roles, not the order of the
    // addButton calls, decide which signal a button raises and where the platform's style puts it.
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// The range must be set before the value: a new QSpinBox holds 0 to 99, and a width of 297 set
// first would be cut to 99. A value outside lo..hi shows as the nearer limit, and that limit is
// what the dialog's Result then reads. lo must not exceed hi, as std::clamp requires.
QSpinBox* MakeSpin(const char* name, int lo, int hi, int value, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(lo, hi);
    spin->setValue(std::clamp(value, lo, hi));
    return spin;
}

}  // namespace

// Draws the colour as the button's icon and stores the raw number in the property "colour". The
// automatic colour is only painted white; the property keeps kAutoColour itself, so Result can
// hand it back unchanged when no other colour is picked.
void PageSetupDialog::PaintSwatch(QPushButton* button, std::uint32_t colour) {
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(colour == kAutoColour ? 0xFFFFFF : colour));
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
    button->setProperty("colour", QVariant::fromValue<uint>(colour));
}

// Fills the controls first and connects the signals last, so setting the start values does not run
// the handlers. A null host is allowed: the colour and browse buttons then do nothing. The whole
// input is kept in data_ as the base for Result.
PageSetupDialog::PageSetupDialog(const PageSetupData& current, DialogHost* host, QWidget* parent)
    : QDialog(parent), host_(host), data_(current) {
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperGrid = new QGridLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    paper_->setObjectName(QStringLiteral("paperCombo"));
    // The rows follow the order of kPaperSizes, so a row number of the combo is also an index into
    // the table and the stored paperIndex. Reordering the combo alone would break OnPaperChosen,
    // OnSizeTyped and Result.
    for (const PaperEntry& entry : kPaperSizes) paper_->addItem(QString::fromUtf8(entry.textUtf8));
    width_ = MakeSpin("widthSpin", 10, 9999, current.widthMm, paperBox);
    height_ = MakeSpin("heightSpin", 10, 9999, current.heightMm, paperBox);
    // The two radio buttons share one parent, which makes Qt treat them as exclusive; that is why
    // Result needs to read only landscape_.
    portrait_ = new QRadioButton(QStringLiteral("纵向"), paperBox);
    portrait_->setObjectName(QStringLiteral("portraitRadio"));
    landscape_ = new QRadioButton(QStringLiteral("横向"), paperBox);
    landscape_->setObjectName(QStringLiteral("landscapeRadio"));
    (current.landscape ? landscape_ : portrait_)->setChecked(true);
    paperGrid->addWidget(new QLabel(QStringLiteral("纸张大小:"), paperBox), 0, 0);
    paperGrid->addWidget(paper_, 0, 1, 1, 3);
    paperGrid->addWidget(new QLabel(QStringLiteral("宽度(毫米):"), paperBox), 1, 0);
    paperGrid->addWidget(width_, 1, 1);
    paperGrid->addWidget(new QLabel(QStringLiteral("高度(毫米):"), paperBox), 1, 2);
    paperGrid->addWidget(height_, 1, 3);
    paperGrid->addWidget(portrait_, 2, 1);
    paperGrid->addWidget(landscape_, 2, 3);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距(毫米)"), this);
    auto* marginGrid = new QGridLayout(marginBox);
    top_ = MakeSpin("topSpin", 0, 50, current.topMm, marginBox);
    bottom_ = MakeSpin("bottomSpin", 0, 50, current.bottomMm, marginBox);
    left_ = MakeSpin("leftSpin", 0, 50, current.leftMm, marginBox);
    right_ = MakeSpin("rightSpin", 0, 50, current.rightMm, marginBox);
    header_ = MakeSpin("headerSpin", 0, 100, current.headerMm, marginBox);
    footer_ = MakeSpin("footerSpin", 0, 100, current.footerMm, marginBox);
    marginGrid->addWidget(new QLabel(QStringLiteral("上:"), marginBox), 0, 0);
    marginGrid->addWidget(top_, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("下:"), marginBox), 0, 2);
    marginGrid->addWidget(bottom_, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("左:"), marginBox), 1, 0);
    marginGrid->addWidget(left_, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("右:"), marginBox), 1, 2);
    marginGrid->addWidget(right_, 1, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("页眉:"), marginBox), 2, 0);
    marginGrid->addWidget(header_, 2, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("页脚:"), marginBox), 2, 2);
    marginGrid->addWidget(footer_, 2, 3);
    layout->addWidget(marginBox);

    auto* columnBox = new QGroupBox(QStringLiteral("分栏"), this);
    auto* columnGrid = new QGridLayout(columnBox);
    columns_ = MakeSpin("columnsSpin", 1, 5, current.columns, columnBox);
    gap_ = MakeSpin("gapSpin", 0, 50, current.columnGapMm, columnBox);
    columnGrid->addWidget(new QLabel(QStringLiteral("栏数:"), columnBox), 0, 0);
    columnGrid->addWidget(columns_, 0, 1);
    columnGrid->addWidget(new QLabel(QStringLiteral("栏间距(毫米):"), columnBox), 0, 2);
    columnGrid->addWidget(gap_, 0, 3);
    layout->addWidget(columnBox);

    auto* backBox = new QGroupBox(QStringLiteral("背景"), this);
    auto* backGrid = new QGridLayout(backBox);
    backColour_ = new QPushButton(QStringLiteral("背景颜色..."), backBox);
    backColour_->setObjectName(QStringLiteral("backColorButton"));
    PaintSwatch(backColour_, current.backColor);
    // The path is held as UTF-8 in a std::string, unlike the engine's GBK texts, so it is
    // converted with fromStdString and not with ToQString.
    picture_ = new QLineEdit(QString::fromStdString(current.backPicturePath), backBox);
    picture_->setObjectName(QStringLiteral("backPictureEdit"));
    auto* browse = new QPushButton(QStringLiteral("浏览..."), backBox);
    browse->setObjectName(QStringLiteral("backPictureBrowse"));
    pictureMode_ = new QComboBox(backBox);
    pictureMode_->setObjectName(QStringLiteral("backPictureModeCombo"));
    // The row number is the stored mode, from 0 for "无" to 3 for "拉伸", so new modes can only be
    // added at the end. The clamp below turns a stored value outside the list into its nearest
    // row, where an index of -1 would leave nothing selected.
    pictureMode_->addItems({QStringLiteral("无"), QStringLiteral("居中"), QStringLiteral("平铺"),
                            QStringLiteral("拉伸")});
    pictureMode_->setCurrentIndex(std::clamp(current.backPictureMode, 0, 3));
    rowLine_ = new QCheckBox(QStringLiteral("绘制行线"), backBox);
    rowLine_->setObjectName(QStringLiteral("drawRowLineCheck"));
    rowLine_->setChecked(current.drawRowLine);
    rowLineColour_ = new QPushButton(backBox);
    rowLineColour_->setObjectName(QStringLiteral("rowLineColorButton"));
    PaintSwatch(rowLineColour_, current.rowLineColor);
    backGrid->addWidget(backColour_, 0, 0);
    backGrid->addWidget(new QLabel(QStringLiteral("图片:"), backBox), 1, 0);
    backGrid->addWidget(picture_, 1, 1);
    backGrid->addWidget(browse, 1, 2);
    backGrid->addWidget(new QLabel(QStringLiteral("方式:"), backBox), 2, 0);
    backGrid->addWidget(pictureMode_, 2, 1);
    backGrid->addWidget(rowLine_, 3, 0);
    backGrid->addWidget(new QLabel(QStringLiteral("行线颜色:"), backBox), 3, 1);
    backGrid->addWidget(rowLineColour_, 3, 2);
    layout->addWidget(backBox);

    AddOkCancel(this, layout);

    // The given entry when it matches the shown size (two envelopes share
    // 176 x 110), otherwise the first matching entry or "自定义".
    int index = MatchPaper(width_->value(), height_->value());
    // The range test comes first because it guards the two table lookups. The sizes are compared
    // with the spin boxes and not with current, since MakeSpin may have limited what was passed
    // in.
    if (current.paperIndex >= 0 && current.paperIndex < kPaperCustom &&
        kPaperSizes[current.paperIndex].widthMm == width_->value() &&
        kPaperSizes[current.paperIndex].heightMm == height_->value()) {
        index = current.paperIndex;
    }
    paper_->setCurrentIndex(index);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // OnSizeTyped can move the combo without calling OnPaperChosen back. The valueChanged signal
    // also comes from setValue, which is why OnPaperChosen needs the filling_ flag.
    connect(paper_, &QComboBox::activated, this, &PageSetupDialog::OnPaperChosen);
    connect(width_, &QSpinBox::valueChanged, this, &PageSetupDialog::OnSizeTyped);
    connect(height_, &QSpinBox::valueChanged, this, &PageSetupDialog::OnSizeTyped);
    connect(backColour_, &QPushButton::clicked, this, &PageSetupDialog::ChooseBackColour);
    connect(rowLineColour_, &QPushButton::clicked, this, &PageSetupDialog::ChooseRowLineColour);
    connect(browse, &QPushButton::clicked, this, &PageSetupDialog::BrowsePicture);
}

void PageSetupDialog::OnPaperChosen(int index) {
    if (index < 0 || index >= kPaperCustom) return;  // "自定义": as typed
    // Holds OnSizeTyped off until both numbers are in. Otherwise, going from 210 x 297 to the
    // second 176 x 110 envelope, the handler would see 176 x 297 after the first setValue and move
    // the combo away, and after the second it would settle on the first envelope of that size.
    filling_ = true;
    width_->setValue(kPaperSizes[index].widthMm);
    height_->setValue(kPaperSizes[index].heightMm);
    filling_ = false;
}

// Keeps the paper combo in step with a size typed by hand. The spin boxes report changes while
// digits are still being typed, so the combo may pass through other entries on the way to the
// final size.
void PageSetupDialog::OnSizeTyped() {
    if (filling_) return;
    int current = paper_->currentIndex();
    if (current >= 0 && current < kPaperCustom && kPaperSizes[current].widthMm == width_->value() &&
        kPaperSizes[current].heightMm == height_->value()) {
        return;  // the chosen entry still fits (two envelopes share one size)
    }
    paper_->setCurrentIndex(MatchPaper(width_->value(), height_->value()));
}

void PageSetupDialog::ChooseBackColour() {
    // The stored value may be kAutoColour, which is passed on as it is; the host has to cope with
    // it. Without a host, or after cancel, the optional is empty and the button keeps its colour.
    auto colour =
        host_ ? host_->ChooseColour(backColour_->property("colour").toUInt()) : std::nullopt;
    if (colour) PaintSwatch(backColour_, *colour);
}

void PageSetupDialog::ChooseRowLineColour() {
    auto colour =
        host_ ? host_->ChooseColour(rowLineColour_->property("colour").toUInt()) : std::nullopt;
    if (colour) PaintSwatch(rowLineColour_, *colour);
}

void PageSetupDialog::BrowsePicture() {
    if (!host_) return;
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    // This is the "|" form that NameFiltersFromProgramFilter reads, in GBK as the request expects;
    // it yields three filters, one for each file type.
    request.filter = Gbk("BMP文件(*.bmp)|*.bmp|JPG文件(*.jpg)|*.jpg|JPEG文件(*.jpeg)|*.jpeg||");
    request.initialPath = picture_->text().toStdString();
    request.mustExist = true;
    if (auto path = host_->ChooseFile(request)) {
        picture_->setText(QString::fromStdString(*path));
        // With mode 0 ("无") a newly picked file is moved to mode 3 ("拉伸"). A mode the user has
        // already set stays, and typing a path into the edit field does not touch the mode.
        if (pictureMode_->currentIndex() == 0) pictureMode_->setCurrentIndex(3);
    }
}

PageSetupData PageSetupDialog::Result() const {
    // Starting from the input carries over whatever the dialog has no control for. A new control
    // therefore needs its line here too, or the old value is returned without notice.
    PageSetupData out = data_;
    out.paperIndex = paper_->currentIndex();
    out.widthMm = width_->value();
    out.heightMm = height_->value();
    out.landscape = landscape_->isChecked();
    out.topMm = top_->value();
    out.bottomMm = bottom_->value();
    out.leftMm = left_->value();
    out.rightMm = right_->value();
    out.headerMm = header_->value();
    out.footerMm = footer_->value();
    out.columns = columns_->value();
    out.columnGapMm = gap_->value();
    out.backColor = backColour_->property("colour").toUInt();
    // Blanks around a typed path are removed, so a field holding only spaces counts as no picture
    // path.
    out.backPicturePath = picture_->text().trimmed().toStdString();
    out.backPictureMode = pictureMode_->currentIndex();
    out.drawRowLine = rowLine_->isChecked();
    out.rowLineColor = rowLineColour_->property("colour").toUInt();
    return out;
}

// ----------------------------------------------------------------- watermark

QStringList WatermarkDialog::Presets() {
    QStringList presets;
    for (const char* text : kWatermarkPresetsUtf8) presets << QString::fromUtf8(text);
    return presets;
}

// The dialog can end in three ways: "确定" accepts the controls, "删除" accepts with deleted_ set, and
// "取消" rejects. Result tells the first two apart.
WatermarkDialog::WatermarkDialog(const WatermarkData& current, QWidget* parent)
    : QDialog(parent), data_(current) {
    setObjectName(QStringLiteral("watermarkDialog"));
    setWindowTitle(QStringLiteral("水印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    text_ = new QComboBox(this);
    text_->setObjectName(QStringLiteral("textCombo"));
    text_->setProperty("controlId", 1437);
    text_->setEditable(true);
    // The text may be typed freely, and NoInsert keeps Enter from adding it to the list of
    // presets.
    text_->setInsertPolicy(QComboBox::NoInsert);
    text_->addItems(Presets());
    // This has to follow addItems: filling an empty combo selects its first entry, which would
    // overwrite the text of the document with the first preset.
    text_->setEditText(ToQString(current.text));
    form->addRow(QStringLiteral("文字:"), text_);

    font_ = new QComboBox(this);
    font_->setObjectName(QStringLiteral("fontCombo"));
    font_->setProperty("controlId", 1433);
    QStringList families;
    for (const GbkString& f : current.fontFamilies) families << ToQString(f);
    // The caller's list of fonts takes precedence; the families known to Qt are used only when it
    // is empty.
    if (families.isEmpty()) families = QFontDatabase::families();
    QString face = ToQString(current.fontName);
    // A font that is named in the data but absent from the list gets an entry of its own at the
    // top, so that OK returns the same name even where the font is not installed.
    if (!face.isEmpty() && !families.contains(face)) families.prepend(face);
    font_->addItems(families);
    // With an empty font name indexOf may give -1; max turns that into row 0, and the first family
    // is then what Result returns.
    font_->setCurrentIndex(std::max(0, static_cast<int>(families.indexOf(face))));
    form->addRow(QStringLiteral("字体:"), font_);

    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("sizeCombo"));
    size_->setProperty("controlId", 1434);
    // The row shown when no table entry has the given font size is the second one, so OK then
    // returns that entry's size. The table must hold at least two entries.
    int sizeIndex = 1;
    for (int i = 0; i < static_cast<int>(kWatermarkSizes.size()); ++i) {
        // The numeric size travels as the item's data, so Result does not have to interpret the
        // label.
        size_->addItem(QString::fromUtf8(kWatermarkSizes[i].textUtf8), kWatermarkSizes[i].fontSize);
        if (kWatermarkSizes[i].fontSize == current.fontSize) sizeIndex = i;
    }
    size_->setCurrentIndex(sizeIndex);
    form->addRow(QStringLiteral("尺寸:"), size_);
    layout->addLayout(form);

    auto* direction = new QHBoxLayout;
    diagonal_ = new QRadioButton(QStringLiteral("&L.倾斜"), this);
    diagonal_->setObjectName(QStringLiteral("diagonalRadio"));
    diagonal_->setProperty("controlId", 1435);
    horizontal_ = new QRadioButton(QStringLiteral("&H.水平"), this);
    horizontal_->setObjectName(QStringLiteral("horizontalRadio"));
    horizontal_->setProperty("controlId", 1436);
    (current.horizontal ? horizontal_ : diagonal_)->setChecked(true);
    direction->addWidget(diagonal_);
    direction->addWidget(horizontal_);
    layout->addLayout(direction);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // Enter in the text field confirms the dialog; without this, one of the other buttons could
    // become the one that Enter presses.
    ok->setDefault(true);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setProperty("controlId", 1430);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this] {
        // The flag must be set before accept, which ends exec. The host then sees an ordinary
        // acceptance and calls Result.
        deleted_ = true;
        accept();
    });
}

// Deletion is reported as an empty text, so clearing the text by hand and pressing "确定" gives the
// same outcome. The font, size and direction are still read from the controls in that case.
WatermarkData WatermarkDialog::Result() const {
    WatermarkData out = data_;
    out.text = deleted_ ? GbkString() : ToGbk(text_->currentText());
    out.fontName = ToGbk(font_->currentText());
    out.fontSize = size_->currentData().toInt();
    out.horizontal = horizontal_->isChecked();
    return out;
}

// ------------------------------------------------------ document information

DocInfoDialog::DocInfoDialog(const DocInfoData& current, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("docInfoDialog"));
    // The title comes from the string resources; the literal on the next line steps in when the
    // resource is empty.
    QString caption = Utf8ToQString(ResStringUtf8(41713));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("文件信息") : caption);
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("docInfoTabs"));
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("fileInfoPage"));
    auto* form = new QFormLayout(page);

    // Adds one labelled row to the form and returns its edit field for Result to read later. The
    // rows appear in the order of the calls. The buddy link lets the letter after "&" in the
    // label, such as Alt+T for the title, move the focus to the field.
    auto addEdit = [&](const char* name, const char* label, const GbkString& value) {
        auto* edit = new QLineEdit(ToQString(value), page);
        edit->setObjectName(QString::fromLatin1(name));
        auto* caption = new QLabel(QString::fromUtf8(label), page);
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        return edit;
    };
    title_ = addEdit("titleEdit", "&T.标题:", current.title);
    author_ = addEdit("authorEdit", "&A.作者:", current.author);
    company_ = addEdit("companyEdit", "&C.公司:", current.company);
    keywords_ = addEdit("keywordsEdit", "&K.关键词:", current.keywords);
    remarks_ = addEdit("remarksEdit", "&D.备注:", current.remarks);
    lastModifier_ = addEdit("lastModifierEdit", "&O.上次修改者:", current.lastModifier);

    // The combo has no entries of its own; it starts with the stored category and takes any typed
    // text.
    category_ = new QComboBox(page);
    category_->setObjectName(QStringLiteral("categoryCombo"));
    category_->setEditable(true);
    category_->setInsertPolicy(QComboBox::NoInsert);
    category_->setEditText(ToQString(current.category));
    auto* categoryLabel = new QLabel(QStringLiteral("&G.文档    类别:"), page);
    categoryLabel->setBuddy(category_);
    form->addRow(categoryLabel, category_);

    version_ = new QDoubleSpinBox(page);
    version_->setObjectName(QStringLiteral("versionSpin"));
    version_->setDecimals(2);
    // The range has to precede the value, because a new QDoubleSpinBox stops at 99.99 and would
    // cut a version of 100.5. The field holds two decimals, so 1.234 is shown and returned as
    // 1.23.
    version_->setRange(0.0, 99999.0);
    version_->setSingleStep(0.1);
    version_->setValue(current.docVersion);
    auto* versionLabel = new QLabel(QStringLiteral("&V.文件    版本:"), page);
    versionLabel->setBuddy(version_);
    form->addRow(versionLabel, version_);

    tabs->addTab(page, QStringLiteral("文件信息"));
    layout->addWidget(tabs);

    AddOkCancel(this, layout);
}

DocInfoData DocInfoDialog::Result() const {
    // Unlike the other Result methods this one starts from an empty struct, since the dialog keeps
    // no copy of its input. A field added to DocInfoData comes back with its default value unless
    // it gets a control and a line here.
    DocInfoData out;
    out.title = ToGbk(title_->text());
    out.author = ToGbk(author_->text());
    out.company = ToGbk(company_->text());
    out.keywords = ToGbk(keywords_->text());
    out.remarks = ToGbk(remarks_->text());
    out.lastModifier = ToGbk(lastModifier_->text());
    out.category = ToGbk(category_->currentText());
    out.docVersion = static_cast<float>(version_->value());
    return out;
}

// ---------------------------------------------------------- object properties

namespace {

// One row of a combo: the number kept in the document and the label shown for it. The numbers need
// not be consecutive or sorted, because they are stored as item data and looked up by value, not
// by row.
struct ValueName {
    int value;
    const char* textUtf8;
};

// Windows hatch styles; "无" is the stored 99.
constexpr ValueName kHatchStyles[] = {
    {99, "无"},      {0, "水平线"}, {1, "垂直线"},   {2, "左上斜线"},
    {3, "右上斜线"}, {4, "十字线"}, {5, "斜十字线"},
};

// Pen styles 0..5 and the thick and multi-line styles of closed outlines.
constexpr ValueName kLineStyles[] = {
    {0, "实线"},           {1, "虚线"},           {2, "点线"},       {3, "点划线"}, {4, "双点划线"},
    {5, "无线条"},         {100, "粗实线"},       {101, "特粗实线"}, {102, "双线"}, {103, "粗双线"},
    {104, "外粗内细双线"}, {105, "外细内粗双线"}, {106, "三线"},
};

// A combo of stored values; a value the list does not know is kept as an
// entry of its own so that OK writes back what was there.
template <std::size_t N>
QComboBox* MakeValueCombo(const char* name, const ValueName (&entries)[N], int value,
                          QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const ValueName& e : entries) combo->addItem(QString::fromUtf8(e.textUtf8), e.value);
    // For the hatch styles, 99 is found in row 0. A value of 7 is not in the list: it is appended
    // after the seven known entries as row 7 with the text "7" and selected, and Result reads 7
    // back from the item data.
    int index = combo->findData(value);
    if (index < 0) {
        combo->addItem(QString::number(value), value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    return combo;
}

// Millimetres with one decimal, so 12.34 is shown and returned as 12.3. The range is set before
// the value because the default upper limit of 99.99 would cut larger positions.
QDoubleSpinBox* MakeMmSpin(const char* name, double lo, double value, QWidget* parent) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    spin->setRange(lo, 99999.9);
    spin->setValue(value);
    return spin;
}

// The colour lives in the property "colour"; the automatic colour shows white.
void SetButtonColour(QPushButton* button, std::uint32_t colour) {
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(colour == kAutoColour ? 0xFFFFFF : colour));
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
    // ButtonColour reads this property both to start the colour dialog and to fill Result, so a
    // change of colour must go through this function to keep picture and value together.
    button->setProperty("colour", QVariant::fromValue<uint>(colour));
}

QPushButton* MakeColourButton(const char* name, std::uint32_t colour, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    SetButtonColour(button, colour);
    return button;
}

// A button that never went through SetButtonColour has no such property and would answer 0, which
// is a real colour and not an error mark.
std::uint32_t ButtonColour(const QPushButton* button) {
    return button->property("colour").toUInt();
}

// The label has to be made after its buddy, since it takes the finished widget; the "&" letter in
// the text then leads to that widget.
QLabel* BuddyLabel(const char* textUtf8, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(textUtf8), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The position and appearance pages are built only when the data asks for them. The pointers to
// the controls of a page left out stay null, and Result tests this, so other code must not use
// them unchecked.
ObjectPropertiesDialog::ObjectPropertiesDialog(const ObjectPropertiesData& current,
                                               DialogHost* host, QWidget* parent)
    : QDialog(parent), host_(host), data_(current) {
    setObjectName(QStringLiteral("objectPropertiesDialog"));
    QString caption = Utf8ToQString(ResStringUtf8(41539));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("对象属性") : caption);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("objectPropertiesTabs"));

    if (current.showPosition) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QStringLiteral("positionPage"));
        // The page number is attached to the widget because tab indexes shift: without the
        // position page, the appearance page sits at index 0 but still carries kAppearancePage.
        // The opening page and Result's activePage both rely on this property.
        page->setProperty("page", int(ObjectPropertiesData::kPositionPage));
        auto* grid = new QGridLayout(page);
        // Left and top may be negative, for an object that starts outside the origin, while width
        // and height stop at 0.
        left_ = MakeMmSpin("leftSpin", -99999.9, current.leftMm, page);
        top_ = MakeMmSpin("topSpin", -99999.9, current.topMm, page);
        width_ = MakeMmSpin("widthSpin", 0.0, current.widthMm, page);
        height_ = MakeMmSpin("heightSpin", 0.0, current.heightMm, page);
        name_ = new QLineEdit(ToQString(current.name), page);
        name_->setObjectName(QStringLiteral("nameEdit"));
        grid->addWidget(BuddyLabel("&L.左边(毫米):", left_, page), 0, 0);
        grid->addWidget(left_, 0, 1);
        grid->addWidget(BuddyLabel("&T.顶边(毫米):", top_, page), 0, 2);
        grid->addWidget(top_, 0, 3);
        grid->addWidget(BuddyLabel("&W.宽度(毫米):", width_, page), 1, 0);
        grid->addWidget(width_, 1, 1);
        grid->addWidget(BuddyLabel("&H.高度(毫米):", height_, page), 1, 2);
        grid->addWidget(height_, 1, 3);
        grid->addWidget(BuddyLabel("&N.对象名称:", name_, page), 2, 0);
        grid->addWidget(name_, 2, 1, 1, 3);
        grid->setRowStretch(3, 1);
        tabs_->addTab(page, QStringLiteral("位置和大小"));
    }

    if (current.showAppearance) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QStringLiteral("appearancePage"));
        page->setProperty("page", int(ObjectPropertiesData::kAppearancePage));
        auto* pageLayout = new QVBoxLayout(page);

        auto* fillBox = new QGroupBox(QStringLiteral("填充"), page);
        auto* fillGrid = new QGridLayout(fillBox);
        noFill_ = new QCheckBox(QStringLiteral("&F.不填充"), fillBox);
        noFill_->setObjectName(QStringLiteral("noFillCheck"));
        noFill_->setChecked(current.noFill);
        fillColour_ = MakeColourButton("fillColorButton", current.fillColor, fillBox);
        hatch_ = MakeValueCombo("hatchStyleCombo", kHatchStyles, current.hatchStyle, fillBox);
        hatchColour_ = MakeColourButton("hatchColorButton", current.hatchColor, fillBox);
        fillGrid->addWidget(noFill_, 0, 0, 1, 2);
        fillGrid->addWidget(BuddyLabel("&C.填充颜色:", fillColour_, fillBox), 1, 0);
        fillGrid->addWidget(fillColour_, 1, 1);
        fillGrid->addWidget(BuddyLabel("&S.阴影样式:", hatch_, fillBox), 2, 0);
        fillGrid->addWidget(hatch_, 2, 1);
        fillGrid->addWidget(BuddyLabel("&O.阴影颜色:", hatchColour_, fillBox), 3, 0);
        fillGrid->addWidget(hatchColour_, 3, 1);
        pageLayout->addWidget(fillBox);

        auto* lineBox = new QGroupBox(QStringLiteral("线条"), page);
        auto* lineGrid = new QGridLayout(lineBox);
        lineColour_ = MakeColourButton("lineColorButton", current.lineColor, lineBox);
        lineStyle_ = MakeValueCombo("lineStyleCombo", kLineStyles, current.lineStyle, lineBox);
        // The unit is a tenth of a millimetre, as the label says: 25 means 2.5 mm, and the limit
        // of 1000 means 100 mm.
        lineWidth_ = MakeSpin("lineWidthSpin", 0, 1000, current.lineWidth, lineBox);
        lineGrid->addWidget(BuddyLabel("&I.线条颜色:", lineColour_, lineBox), 0, 0);
        lineGrid->addWidget(lineColour_, 0, 1);
        lineGrid->addWidget(BuddyLabel("&Y.线型:", lineStyle_, lineBox), 1, 0);
        lineGrid->addWidget(lineStyle_, 1, 1);
        lineGrid->addWidget(BuddyLabel("&D.线宽(0.1毫米):", lineWidth_, lineBox), 2, 0);
        lineGrid->addWidget(lineWidth_, 2, 1);
        pageLayout->addWidget(lineBox);
        pageLayout->addStretch();

        // The fill settings keep their values while "不填充" is ticked, greyed.
        auto followNoFill = [this] {
            const bool on = !noFill_->isChecked();
            for (QWidget* w : {static_cast<QWidget*>(fillColour_), static_cast<QWidget*>(hatch_),
                               static_cast<QWidget*>(hatchColour_)}) {
                w->setEnabled(on);
            }
        };
        // The toggled signal comes only when the tick changes, so the state the dialog opens with
        // has to be applied by hand once.
        followNoFill();
        connect(noFill_, &QCheckBox::toggled, this, followNoFill);
        for (QPushButton* b : {fillColour_, hatchColour_, lineColour_}) {
            // The button is captured by value: the loop variable is gone by the time a click
            // arrives. One handler thus serves the three colour buttons.
            connect(b, &QPushButton::clicked, this, [this, b] { ChooseColourFor(b); });
        }
        tabs_->addTab(page, QStringLiteral("外观"));
    }

    // This page does not depend on a flag, so the tab widget has at least one page and
    // currentWidget in Result is not null.
    auto* other = new QWidget(tabs_);
    other->setObjectName(QStringLiteral("otherPage"));
    other->setProperty("page", int(ObjectPropertiesData::kOtherPage));
    auto* otherLayout = new QVBoxLayout(other);
    locked_ = new QCheckBox(QStringLiteral("&P.保护"), other);
    locked_->setObjectName(QStringLiteral("lockCheck"));
    locked_->setChecked(current.locked);
    noPrint_ = new QCheckBox(QStringLiteral("&R.不打印"), other);
    noPrint_->setObjectName(QStringLiteral("noPrintCheck"));
    noPrint_->setChecked(current.noPrint);
    otherLayout->addWidget(locked_);
    otherLayout->addWidget(noPrint_);
    otherLayout->addStretch();
    tabs_->addTab(other, QStringLiteral("其它"));

    // Open on the page the caller names when it is shown, else on the first.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->widget(i)->property("page").toInt() == current.activePage) {
            tabs_->setCurrentIndex(i);
            break;
        }
    }
    layout->addWidget(tabs_);

    AddOkCancel(this, layout);
}

// Cancelling the colour dialog leaves picture and value as they were; a chosen colour replaces
// both at once.
void ObjectPropertiesDialog::ChooseColourFor(QPushButton* button) {
    if (!host_) return;
    if (auto colour = host_->ChooseColour(ButtonColour(button))) SetButtonColour(button, *colour);
}

ObjectPropertiesData ObjectPropertiesDialog::Result() const {
    // Settings on a page that was not shown keep the values passed in, because they are copied
    // here and the blocks below are skipped.
    ObjectPropertiesData out = data_;
    // Returns the page the user was last on, in the same numbering as the input, so a caller can
    // open the dialog there next time.
    out.activePage = tabs_->currentWidget()->property("page").toInt();
    // left_ stands for the whole position page and noFill_ below for the whole appearance page,
    // since the controls of a page are created together. A control moved to another page must move
    // to that page's block too.
    if (left_) {
        out.leftMm = left_->value();
        out.topMm = top_->value();
        out.widthMm = width_->value();
        out.heightMm = height_->value();
        out.name = ToGbk(name_->text());
    }
    if (noFill_) {
        out.noFill = noFill_->isChecked();
        // The fill and hatch values are returned even with "不填充" ticked; greyed controls keep
        // their contents, so clearing the tick later brings the old fill back.
        out.fillColor = ButtonColour(fillColour_);
        out.hatchStyle = hatch_->currentData().toInt();
        out.hatchColor = ButtonColour(hatchColour_);
        out.lineColor = ButtonColour(lineColour_);
        out.lineStyle = lineStyle_->currentData().toInt();
        out.lineWidth = lineWidth_->value();
    }
    out.locked = locked_->isChecked();
    out.noPrint = noPrint_->isChecked();
    return out;
}

// ---------------------------------------------------------------------- host

std::optional<PageSetupData> QtDialogHost::PageSetup(const PageSetupData& current) {
    // The host passes itself in, so the dialog's requests for a colour or a picture file come back
    // to ChooseColour and ChooseFile below.
    PageSetupDialog dialog(current, this, parent_.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Result();
}

// An empty optional means cancelled and asks for no change. Deleting the watermark is a returned
// value with an empty text, so callers must test the optional before the text.
std::optional<WatermarkData> QtDialogHost::Watermark(const WatermarkData& current) {
    WatermarkDialog dialog(current, parent_.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Result();
}

// Returns the name exactly as typed, even when it is empty or unchanged; nothing is checked here,
// so that falls to the caller.
std::optional<GbkString> QtDialogHost::RenameWorksheet(const GbkString& current) {
    QDialog dialog(parent_.data());
    dialog.setObjectName(QStringLiteral("renameDialog"));
    dialog.setWindowTitle(QStringLiteral("重命名"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(ToQString(current), &dialog);
    edit->setObjectName(QStringLiteral("nameEdit"));
    // With the old name selected, the first key typed replaces it.
    edit->selectAll();
    auto* label = new QLabel(QStringLiteral("名称:"), &dialog);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    layout->addLayout(row);
    AddOkCancel(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToGbk(edit->text());
}

std::optional<DocInfoData> QtDialogHost::DocumentInfo(const DocInfoData& current) {
    DocInfoDialog dialog(current, parent_.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Result();
}

// Pressing "确定" on an empty field returns an empty string, while cancel returns nullopt, so the
// two can be told apart.
std::optional<GbkString> QtDialogHost::AskPassword(const GbkString& caption,
                                                   const GbkString& prompt) {
    QInputDialog dialog(parent_.data());
    dialog.setObjectName(QStringLiteral("passwordDialog"));
    dialog.setWindowTitle(ToQString(caption));
    dialog.setLabelText(ToQString(prompt));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToGbk(dialog.textValue());
}

// Translates the engine's request into a QFileDialog and returns one path as UTF-8. Qt's own
// dialog is used on every platform, not the native one.
std::optional<std::string> QtDialogHost::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(parent_.data());
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    bool save = request.mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The "||" binds before the "?", so saving accepts any name, and so does opening when the file
    // need not exist. Only an open request with mustExist set insists on an existing file.
    dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile
                                                  : QFileDialog::ExistingFile);
    QStringList filters = NameFiltersFromProgramFilter(ToQString(request.filter));
    // Without a usable filter the dialog keeps Qt's default, which shows all files.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    // "vwd|vrl": the first one is appended to a name typed without extension.
    QString suffix = ToQString(request.defaultExtension).section(u'|', 0, 0);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    // An absolute path also takes the dialog to the folder of that file, not just its name into
    // the field.
    if (!request.initialPath.empty())
        dialog.selectFile(QString::fromStdString(request.initialPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<ObjectPropertiesData> QtDialogHost::ObjectProperties(
    const ObjectPropertiesData& current) {
    // The page last used comes back as part of the result and so only after OK; on cancel the
    // caller keeps its old activePage.
    ObjectPropertiesDialog dialog(current, this, parent_.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Result();
}

std::optional<std::uint32_t> QtDialogHost::ChooseColour(std::uint32_t initial) {
    // The automatic colour is a marker and not a shade, so the dialog opens on black for it,
    // although the buttons show it as white. Pressing OK straight away then returns black and no
    // longer the marker.
    QColorDialog dialog(ToQColor(initial == kAutoColour ? 0 : initial), parent_.data());
    dialog.setObjectName(QStringLiteral("colourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Qt fills selectedColor only when the dialog is accepted, so it must be read after the test
    // above.
    return FromQColor(dialog.selectedColor());
}

}  // namespace corvane

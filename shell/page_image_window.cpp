/*
 * Runs a small modal form that exports one page of a document as an image. The constructor builds
 * the form and connects its buttons; Browse puts a chosen path into the file name field, and Start
 * reads the fields, checks path and page number and calls the export. The path can also be typed,
 * so Start relies on the field alone and not on Browse having run. Neither step closes the window,
 * so several pages can be exported in turn.
 */
#include "shell/page_image_window.h"

#include <QLabel>
#include <QStandardPaths>
#include <cmath>

namespace corvane {

namespace {
const char kCaption[] = "提示！";

// The leading number of a box's text, as the form reads it: "3页" is 3,
// text without a number is 0.
double LeadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int end = 0;
    // A sign counts only in front and a second point ends the number, so "1.5.2" is read as 1.5
    // and "1e3" as 1.
    while (end < t.size() &&
           (t[end].isDigit() || (end == 0 && (t[end] == u'-' || t[end] == u'+')) ||
            (t[end] == u'.' && !t.left(end).contains(u'.'))))
        ++end;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    // Empty text or a lone sign does not convert and gives 0. The result is finite, so the range
    // check in Start never compares a NaN.
    return ok && std::isfinite(value) ? value : 0.0;
}

// The fraction dropped, kept inside the int range.
int WholePart(double value) {
    // The limits come before the cast because converting a double outside the int range is
    // undefined behaviour. Within it, 2.9 becomes 2 and -2.9 becomes -2.
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(std::trunc(value));
}
}  // namespace

PageImageWindow::PageImageWindow(IPage page, Prompter* prompter, FileDialog::Chooser chooser,
                                 QWidget* parent)
    : QDialog(parent), page_(page), prompter_(prompter), dialog_(this) {
    setObjectName(QStringLiteral("PageImageWindow"));
    setWindowTitle(QStringLiteral("输出页面图像"));
    setModal(true);
    setFixedSize(388, 198);

    auto* fileLabel = new QLabel(QStringLiteral("文件名称："), this);
    fileLabel->setGeometry(16, 19, 72, 20);
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("fileNameEdit"));
    fileName_->setGeometry(88, 16, 200, 24);
    fileLabel->setBuddy(fileName_);
    browse_ = new QPushButton(QStringLiteral("浏览..."), this);
    browse_->setObjectName(QStringLiteral("browseButton"));
    browse_->setGeometry(296, 15, 76, 26);

    options_ = new QGroupBox(QStringLiteral("选项    "), this);
    options_->setObjectName(QStringLiteral("optionsGroup"));
    options_->setGeometry(16, 50, 356, 92);
    auto* pageLabel = new QLabel(QStringLiteral("页号："), options_);
    // Children of the group box are placed relative to it: the page field at (60, 24) lies at (76,
    // 74) in the window.
    pageLabel->setGeometry(12, 27, 48, 20);
    pageNumber_ = new QLineEdit(options_);
    pageNumber_->setObjectName(QStringLiteral("pageEdit"));
    pageNumber_->setGeometry(60, 24, 60, 24);
    pageLabel->setBuddy(pageNumber_);
    auto* scaleLabel = new QLabel(QStringLiteral("输出比例："), options_);
    scaleLabel->setGeometry(150, 27, 72, 20);
    scale_ = new QLineEdit(QStringLiteral("100"), options_);
    scale_->setObjectName(QStringLiteral("scaleEdit"));
    scale_->setGeometry(222, 24, 60, 24);
    scaleLabel->setBuddy(scale_);
    auto* percent = new QLabel(QStringLiteral("%"), options_);
    percent->setGeometry(288, 27, 20, 20);
    mirror_ = new QCheckBox(QStringLiteral("输出镜像图像"), options_);
    mirror_->setObjectName(QStringLiteral("mirrorCheck"));
    mirror_->setGeometry(12, 58, 200, 22);

    start_ = new QPushButton(QStringLiteral("开始输出"), this);
    start_->setObjectName(QStringLiteral("startButton"));
    start_->setGeometry(104, 156, 84, 28);
    // Enter pressed in a text field starts the export.
    start_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取消退出"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setGeometry(200, 156, 84, 28);

    // The file dialog: opens on the desktop, pictures filter, ".png" default.
    dialog_.setMode(FileDialog::SaveMode);
    dialog_.setFilter(QStringLiteral("图片文件(*.jpg)|*.jpg"));
    dialog_.setDefaultExtension(QStringLiteral(".png"));
    dialog_.setFileName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // An empty chooser leaves the dialog's own way of asking in place.
    if (chooser) dialog_.setChooser(std::move(chooser));

    connect(browse_, &QPushButton::clicked, this, &PageImageWindow::Browse);
    connect(start_, &QPushButton::clicked, this, &PageImageWindow::Start);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void PageImageWindow::Browse() {
    // A cancelled dialog leaves the field's text as it was.
    if (dialog_.Run()) fileName_->setText(dialog_.fileName());
}

void PageImageWindow::Start() {
    const QString path = fileName_->text();
    if (path.isEmpty()) {
        // Without a prompter the refusal is silent, but the focus still moves to the field to
        // correct.
        if (prompter_) prompter_->Show(Gbk("请选择一个文件"), Gbk(kCaption), MsgIcon::Information);
        fileName_->setFocus();
        return;
    }
    const double pageNumber = LeadingNumber(pageNumber_->text());
    // The check uses the number before its fraction is dropped: with 5 pages, 2.7 passes and
    // exports page 2, while 5.5 is refused. Empty text reads as 0 and is refused too.
    if (pageNumber < 1 || pageNumber > page_.GetPageCount()) {
        if (prompter_)
            prompter_->Show(Gbk("当前无次页，不可输出"), Gbk(kCaption), MsgIcon::Warning);
        pageNumber_->setFocus();
        return;
    }
    // The component writes the file and reports a failure itself.
    page_.ExportPageImage(path, WholePart(pageNumber), WholePart(LeadingNumber(scale_->text())),
                          mirror_->isChecked());
}

}  // namespace corvane

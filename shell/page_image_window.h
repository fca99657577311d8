// PageImageWindow: the modal "输出页面图像" window of the File menu. It writes
// one page of the current worksheet to an image file through the component's
// page image export, at a scale in percent and optionally mirrored. The window
// stays open after each export; only "取消退出" closes it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "component/component_interface.h"
#include "platform/prompter.h"
#include "shell/file_dialog.h"

namespace corvane {

class PageImageWindow : public QDialog {
    Q_OBJECT
public:
    // `prompter` shows the window's own boxes; `chooser` answers the file
    // dialog (empty: the Qt file dialog).
    PageImageWindow(IPage page, Prompter* prompter, FileDialog::Chooser chooser = {},
                    QWidget* parent = nullptr);

    QLineEdit* FileNameBox() const { return fileName_; }
    QPushButton* BrowseButton() const { return browse_; }
    QGroupBox* OptionsBox() const { return options_; }
    QLineEdit* PageBox() const { return pageNumber_; }
    QLineEdit* ScaleBox() const { return scale_; }
    QCheckBox* MirrorBox() const { return mirror_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* CancelButton() const { return cancel_; }
    FileDialog& Dialog() { return dialog_; }

    // "浏览..." and "开始输出".
    void Browse();
    void Start();

private:
    IPage page_;
    Prompter* prompter_;
    FileDialog dialog_;
    QLineEdit* fileName_ = nullptr;
    QPushButton* browse_ = nullptr;
    QGroupBox* options_ = nullptr;
    QLineEdit* pageNumber_ = nullptr;
    QLineEdit* scale_ = nullptr;
    QCheckBox* mirror_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace corvane

/*
 * Builds a fixed-size form in the constructor and connects its two buttons. A table of rows
 * creates the labels and edits and fills the member pointers, so code that uses an edit must come
 * after that loop. Confirming passes the current texts to the upload callback; cancelling rejects
 * the dialog.
 */
#include "shell/ftp_save_window.h"

#include <QLabel>

namespace corvane {

FtpSaveWindow::FtpSaveWindow(Upload upload, QWidget* parent)
    : QDialog(parent), upload_(std::move(upload)) {
    setObjectName(QStringLiteral("FtpSaveWindow"));
    setWindowTitle(QStringLiteral("保存FTP"));
    setModal(true);
    setFixedSize(313, 219);

    // Four label and edit rows, then the two buttons, on a fixed form.
    struct Row {
        const char* label;
        const char* name;
        // The address of the member pointer, through which the loop stores the new edit.
        QLineEdit** edit;
    };
    const Row rows[] = {{"服务器：", "serverEdit", &server_},
                        {"用户名：", "userEdit", &user_},
                        {"密码：", "passwordEdit", &password_},
                        {"文件名：", "fileNameEdit", &fileName_}};
    // The rows start at 20, 54, 88 and 122; the last edit ends at 144, above the buttons at 168. A
    // fifth row would run into them.
    int top = 20;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.label), this);
        label->setGeometry(20, top + 3, 70, 20);
        *row.edit = new QLineEdit(this);
        (*row.edit)->setObjectName(QString::fromUtf8(row.name));
        (*row.edit)->setGeometry(90, top, 200, 22);
        label->setBuddy(*row.edit);
        top += 34;
    }
    user_->setText(QStringLiteral("anonymous"));
    // A password is never shown on the screen.
    password_->setEchoMode(QLineEdit::Password);

    confirm_ = new QPushButton(QStringLiteral("确认"), this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setGeometry(70, 168, 75, 26);
    confirm_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setGeometry(170, 168, 75, 26);

    // The texts are read at the moment of the click, so each try sends what the edits then hold.
    // Without a callback the click does nothing.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (upload_) upload_(server_->text(), user_->text(), password_->text(), fileName_->text());
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace corvane

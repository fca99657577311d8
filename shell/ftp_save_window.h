// FtpSaveWindow: the modal "保存FTP" window of the File menu. Server, user
// ("anonymous" at first), password and remote file name; "确认" hands the
// four texts to the upload and leaves the window open for another try or
// another server, "取消" closes it. The component reports the outcome.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace corvane {

class FtpSaveWindow : public QDialog {
    Q_OBJECT
public:
    using Upload = std::function<void(const QString& server, const QString& user,
                                      const QString& password, const QString& remoteName)>;

    explicit FtpSaveWindow(Upload upload, QWidget* parent = nullptr);

    QLineEdit* ServerBox() const { return server_; }
    QLineEdit* UserBox() const { return user_; }
    QLineEdit* PasswordBox() const { return password_; }
    QLineEdit* FileNameBox() const { return fileName_; }
    QPushButton* ConfirmButton() const { return confirm_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    Upload upload_;
    QLineEdit* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace corvane

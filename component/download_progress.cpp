/*
 * Shows a cancellable progress dialog for a download, but only once it has run longer than a given
 * delay. The factory from DownloadProgressDialogs is called with an address, starts a timer and
 * returns a callback bound to one DownloadDialog. Each progress report goes through Step, which
 * makes the dialog when it is due, updates it, lets events through and answers whether to go on;
 * false means the user cancelled.
 */
#include "component/download_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include <memory>

namespace corvane {
namespace {

// One download's watcher: made when the download starts, gone (with its
// dialog) when the download ends.
struct DownloadDialog {
    QPointer<QWidget> parent;
    QString address;
    std::chrono::milliseconds showAfter{0};
    QElapsedTimer elapsed;
    std::unique_ptr<QProgressDialog> dialog;

    bool Step(std::uint64_t received, std::uint64_t total) {
        if (!dialog) {
            // The delay is checked only when progress is reported, so a download that ends sooner
            // creates no window at all.
            if (elapsed.elapsed() < showAfter.count()) return true;
            dialog =
                std::make_unique<QProgressDialog>(QStringLiteral("正在下载“%1”……").arg(address),
                                                  QStringLiteral("取消"), 0, 0, parent.data());
            dialog->setObjectName(QStringLiteral("downloadProgress"));
            QString title = QApplication::applicationDisplayName();
            dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("下载") : title);
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(0);
            // With auto-close and auto-reset on, reaching 1000 would reset and hide the dialog
            // before the download is over.
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        if (total > 0) {
            dialog->setRange(0, 1000);
            // The bar counts in thousandths, which keeps 64-bit sizes within int: 300 of 1200
            // bytes gives 250. More bytes than announced stay at 1000.
            dialog->setValue(
                static_cast<int>(std::min<std::uint64_t>(received, total) * 1000 / total));
        } else {
            dialog->setRange(0, 0);  // a size nobody announced: a busy bar
        }
        // Runs before wasCanceled is read, so that a waiting click on the cancel button counts in
        // this very step.
        QApplication::processEvents();
        return !dialog->wasCanceled();
    }
};

}  // namespace

DownloadProgressFactory DownloadProgressDialogs(QWidget* parent,
                                                std::chrono::milliseconds showAfter) {
    QPointer<QWidget> owner(parent);
    return [owner, showAfter](const std::string& address) -> DownloadProgress {
        // Copies of the returned callback share this one state; the dialog goes when the last copy
        // is destroyed.
        auto watch = std::make_shared<DownloadDialog>();
        watch->parent = owner;
        watch->address = QString::fromStdString(address);
        watch->showAfter = showAfter;
        watch->elapsed.start();
        return [watch](std::uint64_t received, std::uint64_t total) {
            return watch->Step(received, total);
        };
    };
}

}  // namespace corvane

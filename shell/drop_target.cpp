/*
 * Watches the events of a registered window and turns drops into calls of two handlers, so the
 * window needs no drop code of its own. Register must come first; after that Qt passes the
 * window's events through eventFilter, where returning true keeps them from the window.
 */
#include "shell/drop_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace corvane {

FileDropTarget::FileDropTarget(QObject* parent, FilesHandler onFiles, UrlHandler onUrl)
    : QObject(parent), onFiles_(std::move(onFiles)), onUrl_(std::move(onUrl)) {
    setObjectName(QStringLiteral("FileDropTarget"));
}

void FileDropTarget::Register(QWidget* window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Without acceptance
    // here Qt would deliver no drop.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        QStringList files;
        for (const QUrl& url : urls)
            if (url.isLocalFile()) files << url.toLocalFile();
        // In a mixed drop the local files win and the other URLs are ignored.
        if (!files.isEmpty()) {
            drop->acceptProposedAction();
            onFiles_(files);
            return true;
        }
        if (!urls.isEmpty()) {
            drop->acceptProposedAction();
            onUrl_(urls.constFirst().toString());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane

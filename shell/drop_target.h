// FileDropTarget: receives files and URLs dropped on the window it is
// registered with. Local files arrive as one list of paths; a drop without
// local files hands over its first URL.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace corvane {

class FileDropTarget : public QObject {
public:
    using FilesHandler = std::function<void(const QStringList&)>;
    using UrlHandler = std::function<void(const QString&)>;

    FileDropTarget(QObject* parent, FilesHandler onFiles, UrlHandler onUrl);
    // Makes the window accept drops and routes them here.
    void Register(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FilesHandler onFiles_;
    UrlHandler onUrl_;
};

}  // namespace corvane

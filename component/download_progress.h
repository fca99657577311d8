// The progress dialog of a download that takes long: after a second a
// window-modal QProgressDialog "正在下载…" with the address (without its login),
// the share received when the server announced a size, and "取消", which stops
// the download. The download runs on the user-interface thread; the watcher
// lets the dialog's events through while it waits.
#pragma once

#include <chrono>

#include "component/document_opener.h"

class QWidget;

namespace corvane {

// The factory DocumentOpener::SetDownloadProgress takes. `parent` is the
// window the dialog belongs to (it may go away: then the dialog has none).
DownloadProgressFactory DownloadProgressDialogs(
    QWidget* parent, std::chrono::milliseconds showAfter = std::chrono::seconds(1));

}  // namespace corvane

#include "component/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cctype>

namespace corvane {

QString MimeTypeForFormat(const std::string& format) {
    // Letters and digits kept (lower case), everything else folded to '-'.
    QString name;
    for (unsigned char c : format) {
        if (std::isalnum(c)) {
            name += QChar::fromLatin1(static_cast<char>(std::tolower(c)));
        } else if (!name.endsWith(u'-')) {
            name += u'-';
        }
    }
    return QStringLiteral("application/x-corvane-") + name;
}

namespace {
QClipboard* SystemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}
}  // namespace

bool QtClipboard::HasFormat(const std::string& format) const {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    const QMimeData* mime = clipboard->mimeData();
    return mime && mime->hasFormat(MimeTypeForFormat(format));
}

bool QtClipboard::SetData(const std::string& format, const ByteBuffer& data) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    auto* mime = new QMimeData;
    mime->setData(MimeTypeForFormat(format), QByteArray(reinterpret_cast<const char*>(data.data()),
                                                        static_cast<qsizetype>(data.size())));
    clipboard->setMimeData(mime);  // the clipboard takes ownership
    return true;
}

std::optional<ByteBuffer> QtClipboard::GetData(const std::string& format) const {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return std::nullopt;
    const QMimeData* mime = clipboard->mimeData();
    QString type = MimeTypeForFormat(format);
    if (!mime || !mime->hasFormat(type)) return std::nullopt;
    QByteArray bytes = mime->data(type);
    return ByteBuffer(bytes.begin(), bytes.end());
}

}  // namespace corvane

#include "component/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cctype>

#include "platform/gbk_string.h"

namespace corvane {

QString MimeTypeForFormat(const std::string& format) {
    if (format == kClipPlainText) return QStringLiteral("text/plain");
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

bool IsPlainText(const std::string& format) {
    return format == kClipPlainText;
}

// Puts one format into `mime`: the plain text as the system's text (GBK
// converted to UTF-8), everything else as its bytes.
void Put(QMimeData& mime, const std::string& format, const ByteBuffer& data) {
    if (IsPlainText(format)) {
        const GbkString text(std::string(data.begin(), data.end()));
        mime.setText(QString::fromStdString(text.ToUtf8()));
        return;
    }
    mime.setData(MimeTypeForFormat(format), QByteArray(reinterpret_cast<const char*>(data.data()),
                                                       static_cast<qsizetype>(data.size())));
}

}  // namespace

bool QtClipboard::HasFormat(const std::string& format) const {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    const QMimeData* mime = clipboard->mimeData();
    if (!mime) return false;
    return IsPlainText(format) ? mime->hasText() : mime->hasFormat(MimeTypeForFormat(format));
}

bool QtClipboard::SetData(const std::string& format, const ByteBuffer& data) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    auto* mime = new QMimeData;
    Put(*mime, format, data);
    clipboard->setMimeData(mime);  // the clipboard takes ownership
    return true;
}

bool QtClipboard::AddData(const std::string& format, const ByteBuffer& data) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    // The clipboard's data cannot be changed in place: copy what is there
    // into a new set and add the format.
    auto* mime = new QMimeData;
    if (const QMimeData* old = clipboard->mimeData()) {
        for (const QString& type : old->formats()) mime->setData(type, old->data(type));
    }
    Put(*mime, format, data);
    clipboard->setMimeData(mime);
    return true;
}

std::optional<ByteBuffer> QtClipboard::GetData(const std::string& format) const {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return std::nullopt;
    const QMimeData* mime = clipboard->mimeData();
    if (!mime) return std::nullopt;
    if (IsPlainText(format)) {
        if (!mime->hasText()) return std::nullopt;
        // A character GBK cannot hold becomes "?".
        const std::string bytes = GbkString::FromUtf8(mime->text().toStdString()).bytes();
        return ByteBuffer(bytes.begin(), bytes.end());
    }
    QString type = MimeTypeForFormat(format);
    if (!mime->hasFormat(type)) return std::nullopt;
    QByteArray bytes = mime->data(type);
    return ByteBuffer(bytes.begin(), bytes.end());
}

}  // namespace corvane

// Conversions between the document model's GBK byte strings and Qt's QString,
// made only at the widget boundary.
#pragma once

#include <QString>

#include "platform/gbk_string.h"

namespace corvane {

inline QString ToQString(const GbkString& text) {
    return QString::fromStdString(text.ToUtf8());
}

// A character GBK cannot hold becomes "?".
inline GbkString ToGbk(const QString& text) {
    return GbkString::FromUtf8(text.toStdString());
}

inline QString Utf8ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace corvane

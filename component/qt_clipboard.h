// The engine's Clipboard over QClipboard: each registered format name maps to
// a private MIME type ("Vorel WorkForm" -> "application/x-corvane-vorel-workform");
// the platform's plain text format (kClipPlainText, GBK bytes) is the
// system's text/plain, converted between GBK and UTF-8 on the way, so that
// other programs paste what the component copies and the other way round.
#pragma once

#include <QString>

#include "platform/clipboard.h"

namespace corvane {

QString MimeTypeForFormat(const std::string& format);

class QtClipboard : public Clipboard {
public:
    bool HasFormat(const std::string& format) const override;
    bool SetData(const std::string& format, const ByteBuffer& data) override;
    // Keeps the formats already there (of the same content) and adds one.
    bool AddData(const std::string& format, const ByteBuffer& data) override;
    std::optional<ByteBuffer> GetData(const std::string& format) const override;
};

}  // namespace corvane

// The engine's Clipboard over QClipboard: each registered format name maps to
// a private MIME type ("Vorel WorkForm" -> "application/x-corvane-vorel-workform").
#pragma once

#include <QString>

#include "platform/clipboard.h"

namespace corvane {

QString MimeTypeForFormat(const std::string& format);

class QtClipboard : public Clipboard {
public:
    bool HasFormat(const std::string& format) const override;
    bool SetData(const std::string& format, const ByteBuffer& data) override;
    std::optional<ByteBuffer> GetData(const std::string& format) const override;
};

}  // namespace corvane

// The Qt clipboard carries the formatted text archive and the plain text of
// the same copy at once; the plain text is the system's text, in UTF-8.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "component/qt_clipboard.h"
#include "component/tests/test_app.h"
#include "platform/gbk_string.h"

namespace corvane {
namespace {

ByteBuffer Bytes(const std::string& s) {
    return ByteBuffer(s.begin(), s.end());
}

TEST(QtClipboardTextTest, PlainTextIsTheSystemsTextBesideTheArchive) {
    test::App();
    QtClipboard clipboard;
    const ByteBuffer archive{1, 0, 2, 0xFF};
    ASSERT_TRUE(clipboard.SetData(kClipFormatText, archive));
    ASSERT_TRUE(clipboard.AddData(kClipPlainText, Bytes(Gbk("中文a\r").bytes())));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("中文a\r"));
    EXPECT_TRUE(clipboard.HasFormat(kClipFormatText));
    EXPECT_TRUE(clipboard.HasFormat(kClipPlainText));
    EXPECT_EQ(clipboard.GetData(kClipFormatText), archive);
    EXPECT_EQ(clipboard.GetData(kClipPlainText), Bytes(Gbk("中文a\r").bytes()));

    // A new copy replaces both; text from elsewhere comes in as GBK, with
    // "?" for what GBK cannot hold.
    ASSERT_TRUE(clipboard.SetData(kClipObject, ByteBuffer{9}));
    EXPECT_FALSE(clipboard.HasFormat(kClipPlainText));
    EXPECT_FALSE(clipboard.HasFormat(kClipFormatText));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xF0\x9F\x98\x80 外"));
    EXPECT_FALSE(clipboard.HasFormat(kClipFormatText));
    EXPECT_EQ(clipboard.GetData(kClipPlainText), Bytes("? " + Gbk("外").bytes()));
}

}  // namespace
}  // namespace corvane

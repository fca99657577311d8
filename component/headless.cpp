#include "component/headless.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "component/document_opener.h"
#include "component/font_sizes.h"
#include "component/page_image.h"
#include "component/qt_font_measurer.h"
#include "document/class_registry.h"
#include "document/document_dump.h"
#include "document/vorel_data.h"
#include "drawing/drawing_classes.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "platform/registry.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

// Prints what would have been shown, and takes the documented default.
class StderrPrompter : public Prompter {
public:
    MsgAnswer Ask(const Message& message) override {
        std::cerr << message.text.ToUtf8() << '\n';
        switch (message.buttons) {
            case MsgButtons::Ok:
                return MsgAnswer::Ok;
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::No;
            case MsgButtons::AbortRetryIgnore:
                return MsgAnswer::Abort;
            default:
                return MsgAnswer::Cancel;
        }
    }
};

class CancellingDialogHost : public DialogHost {
public:
    std::optional<PageSetupData> PageSetup(const PageSetupData&) override { return std::nullopt; }
    std::optional<WatermarkData> Watermark(const WatermarkData&) override { return std::nullopt; }
    std::optional<GbkString> RenameWorksheet(const GbkString&) override { return std::nullopt; }
    std::optional<DocInfoData> DocumentInfo(const DocInfoData&) override { return std::nullopt; }
    std::optional<GbkString> AskPassword(const GbkString& caption, const GbkString&) override {
        std::cerr << caption.ToUtf8() << ": no password can be asked for without a window\n";
        return std::nullopt;
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t) override { return std::nullopt; }
};

struct Options {
    bool dump = false;
    std::string password;
    bool hasPassword = false;
    std::string convertTo;
    std::string outdir;
    int scale = 100;  // page images: percent
    int dpi = 96;     // page images: dots per inch
    std::vector<std::string> files;
    std::string error;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                o.error = std::string(name) + " needs a value";
                return {};
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            continue;
        } else if (arg == "--dump") {
            o.dump = true;
        } else if (arg == "--password") {
            o.password = value("--password");
            o.hasPassword = true;
        } else if (arg == "--convert-to") {
            o.convertTo = value("--convert-to");
        } else if (arg == "--outdir") {
            o.outdir = value("--outdir");
        } else if (arg == "--scale" || arg == "--dpi") {
            const std::string text = value(arg.c_str());
            int number = 0;
            std::size_t used = 0;
            try {
                number = std::stoi(text, &used);
            } catch (...) {
                used = 0;
            }
            if (o.error.empty() && (text.empty() || used != text.size())) {
                o.error = arg + " needs a whole number, not \"" + text + "\"";
            } else if (arg == "--scale") {
                o.scale = number;  // clamped to 10 ... 400 as the page image export does
            } else if (number < 24 || number > 2400) {
                o.error = "--dpi must lie between 24 and 2400";
            } else {
                o.dpi = number;
            }
        } else if (arg.rfind("--", 0) == 0) {
            o.error = "unknown option " + arg;
        } else {
            o.files.push_back(arg);
        }
        if (!o.error.empty()) break;
    }
    return o;
}

// OUTDIR/NAME.EXT for FILE (the current folder without --outdir).
std::string ConvertedPath(const std::string& file, const std::string& outdir,
                          const std::string& extension) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (std::size_t q = name.find_first_of("?#"); q != std::string::npos) name.resize(q);
    if (std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    if (name.empty()) name = "document";
    std::string dir = outdir.empty() ? std::string(".") : outdir;
    return dir + "/" + name + "." + extension;
}

// OUTDIR/NAME-N.EXT for page N (from 1) of FILE.
std::string PageImagePath(const std::string& file, const std::string& outdir,
                          const std::string& extension, int page) {
    std::string path = ConvertedPath(file, outdir, extension);
    path.resize(path.size() - extension.size() - 1);
    return path + "-" + std::to_string(page) + "." + extension;
}

bool IsImageFormat(const std::string& format) {
    return format == "png" || format == "bmp";
}

// Painting and fonts need a GUI application; the runner makes its own when
// the process has none, on the offscreen platform unless one is asked for
// (no window is ever shown, and no display is needed).
std::unique_ptr<QGuiApplication> MakeGuiApplication() {
    if (QCoreApplication::instance()) return nullptr;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "corvane";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// One image per page of the first worksheet; false when one could not be written.
bool WritePageImages(CVorelData& doc, const EngineServices& services, const Options& options,
                     const std::string& file) {
    COFrame frame(doc, services, nullptr);
    CTableView* view = frame.ViewOf(0);
    if (!view) return false;
    bool ok = true;
    for (int i = 0; i < view->GetPageCount(); ++i) {
        const std::string target = PageImagePath(file, options.outdir, options.convertTo, i + 1);
        QImage image = RenderPageImage(*view, i, options.scale, options.dpi, false);
        const QString path = QString::fromStdString(target);
        const bool written =
            !image.isNull() && (options.convertTo == "bmp" ? WriteWindowsBitmap(image, path)
                                                           : image.save(path, "PNG"));
        if (!written) {
            std::cerr << target << " : Write file error!\n";
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int RunHeadless(int argc, char** argv) {
    Options options = Parse(argc, argv);
    if (!options.error.empty()) {
        std::cerr << "corvane: " << options.error << '\n';
        return 2;
    }
    if (!options.convertTo.empty() && options.convertTo != "vwd" &&
        !IsImageFormat(options.convertTo)) {
        std::cerr << "corvane: conversion to " << options.convertTo << " is not available yet\n";
        return 3;
    }
    // Opening a document lays its text out, which measures real fonts.
    std::unique_ptr<QGuiApplication> app;
    if (!options.files.empty()) {
        app = MakeGuiApplication();
        EnsureFontAliasesLoaded();
        InstallQtFontMeasurer();
    }

    RegisterDrawingClasses();
    StderrPrompter prompter;
    CancellingDialogHost dialogs;
    MemoryClipboard clipboard;
    RegistryProfile profile(RegistryStore::ForCurrentUser());
    CVorelData doc(EngineServices{&prompter, &dialogs, &clipboard, &profile});
    DocumentOpener opener;
    InstallEngineReaders(opener, EngineServices{&prompter, &dialogs, &clipboard, &profile});

    int status = 0;
    if (options.files.empty()) {
        if (options.dump) std::cout << DumpDocumentJson(doc) << std::flush;
        return 0;
    }
    GbkString password = GbkString::FromUtf8(options.password);
    for (const std::string& file : options.files) {
        // The password is a candidate only: never asked for without a window.
        // Web and FTP addresses are downloaded first (anonymous FTP login
        // unless the address carries one).
        OpenResult result = opener.Open(doc, file, password, false, FtpCredentials{});
        if (!result.ok) {
            if (!result.error.empty()) std::cerr << result.error.ToUtf8() << '\n';
            std::cerr << "corvane: cannot open " << file << '\n';
            status = 1;
            continue;
        }
        doc.SetPath(file);
        if (options.dump) std::cout << DumpDocumentJson(doc) << std::flush;
        if (IsImageFormat(options.convertTo)) {
            if (!WritePageImages(doc, EngineServices{&prompter, &dialogs, &clipboard, &profile},
                                 options, file))
                status = 1;
        } else if (!options.convertTo.empty()) {
            std::string target = ConvertedPath(file, options.outdir, options.convertTo);
            GbkString error;
            if (!WriteNativeFile(doc, target, error)) {
                std::cerr << error.ToUtf8() << '\n';
                status = 1;
            }
        }
    }
    return status;
}

}  // namespace corvane

#include "component/headless.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/document_opener.h"
#include "component/font_sizes.h"
#include "component/page_image.h"
#include "component/qt_canvas.h"
#include "component/qt_font_measurer.h"
#include "document/class_registry.h"
#include "document/document_dump.h"
#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/drawing_classes.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "text/text_clipboard.h"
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

// The options of the command line. `value`: the option takes the next
// argument; `headless`: it belongs to the run without a window.
struct OptionSpec {
    const char* name;
    bool value;
    bool headless;
};
constexpr OptionSpec kOptions[] = {
    {"--headless", false, true}, {"--dump", false, true},    {"--convert-to", true, true},
    {"--outdir", true, true},    {"--password", true, true}, {"--scale", true, true},
    {"--dpi", true, true},       {"--encoding", true, true}, {"--help", false, false},
    {"--version", false, false},
};
// Qt's own options, which the window passes to its application object (with
// one dash or two, the value after a blank or after '=').
constexpr OptionSpec kQtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"display", true, false},
    {"geometry", true, false},
    {"style", true, false},
    {"stylesheet", true, false},
    {"widgetcount", false, false},
    {"name", true, false},
    {"title", true, false},
    {"visual", true, false},
    {"ncols", true, false},
    {"cmap", false, false},
    {"nograb", false, false},
    {"dograb", false, false},
    {"sync", false, false},
    {"qmljsdebugger", true, false},
};

const OptionSpec* FindOption(const std::string& arg) {
    for (const OptionSpec& o : kOptions)
        if (arg == o.name) return &o;
    return nullptr;
}

constexpr const char* kUsage =
    "Usage: corvane [FILE...]\n"
    "       corvane --headless [OPTION...] [FILE...]\n"
    "Opens each FILE (a document path, or a web or FTP address) in turn; the last one\n"
    "stays open.\n"
    "\n"
    "Without a window (--convert-to and --dump imply --headless):\n"
    "  --convert-to FORMAT  writes each FILE as FORMAT into the output folder:\n"
    "                         pdf  every page of every worksheet\n"
    "                         png, bmp  one image per page of the first worksheet,\n"
    "                                   NAME-1.png, NAME-2.png, ...\n"
    "                         vwd  the native document\n"
    "                         txt  the body text of every worksheet\n"
    "  --outdir DIR         the output folder, created when missing (default: the\n"
    "                       current folder)\n"
    "  --encoding ENC       txt: utf-8 (the default) or gbk\n"
    "  --scale PERCENT      png, bmp: the scale, 10 to 400 (default 100)\n"
    "  --dpi N              png, bmp: dots per inch, 24 to 2400 (default 96)\n"
    "  --dump               prints the document model as JSON on standard output\n"
    "                       (without FILE: a new document)\n"
    "  --password PW        the candidate open password (never asked for)\n"
    "  --help               prints this text\n"
    "  --version            prints the program's version\n"
    "\n"
    "Messages go to standard error. Exit status: 0 done, 1 a document could not be\n"
    "opened or written, 2 a wrong command line.\n";

struct Options {
    bool dump = false;
    bool help = false;
    bool version = false;
    std::string password;
    bool hasPassword = false;
    std::string convertTo;
    std::string outdir;
    std::string encoding = "utf-8";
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
        } else if (arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--dump") {
            o.dump = true;
        } else if (arg == "--password") {
            o.password = value("--password");
            o.hasPassword = true;
        } else if (arg == "--convert-to") {
            o.convertTo = value("--convert-to");
            std::transform(o.convertTo.begin(), o.convertTo.end(), o.convertTo.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        } else if (arg == "--outdir") {
            o.outdir = value("--outdir");
        } else if (arg == "--encoding") {
            std::string name = value("--encoding");
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name == "utf8") name = "utf-8";
            if (o.error.empty() && name != "utf-8" && name != "gbk")
                o.error = "--encoding must be utf-8 or gbk, not \"" + name + "\"";
            o.encoding = name;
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
    if (o.error.empty() && !o.convertTo.empty() && o.convertTo != "pdf" && o.convertTo != "png" &&
        o.convertTo != "bmp" && o.convertTo != "vwd" && o.convertTo != "txt")
        o.error = "cannot convert to " + o.convertTo + " (pdf, png, bmp, vwd or txt)";
    return o;
}

// The one line a wrong command line gives, and its exit status.
int CommandLineError(const std::string& error) {
    std::cerr << "corvane: " << error << " (corvane --help lists the options)\n";
    return 2;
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
                                                           : WritePngImage(image, path))
                                   .ok();
        if (!written) {
            std::cerr << target << " : Write file error!\n";
            ok = false;
        }
    }
    return ok;
}

// Every page of every worksheet, each PDF page the size of its worksheet's
// paper, drawn as printing draws it.
Result<void> WritePdf(CVorelData& doc, const EngineServices& services, const std::string& target) {
    constexpr int kDpi = 600;
    COFrame frame(doc, services, nullptr);
    const Error notDrawn = MakeError(ErrorCode::kFailed, "the PDF could not be drawn");
    // The PDF is made whole in memory and then replaces the target through
    // the atomic writer, as every other file the program writes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return notDrawn;
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("Corvane ") + QString::fromUtf8(kProgramVersion));
    QPainter painter;
    bool started = false;
    for (int sheet = 0; sheet < doc.WorkFormCount(); ++sheet) {
        CTableView* view = frame.ViewOf(sheet);
        CWorkForm* form = view ? view->WorkForm() : nullptr;
        if (!form) continue;
        // Units are 0.1 mm; QPageSize keeps sizes upright, the layout turns them.
        const double width = std::max(1, form->PageWidth) / 10.0;
        const double height = std::max(1, form->PageHeight) / 10.0;
        const QPageLayout layout(QPageSize(QSizeF(std::min(width, height), std::max(width, height)),
                                           QPageSize::Millimeter),
                                 width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF());
        for (int i = 0; i < view->GetPageCount(); ++i) {
            writer.setPageLayout(layout);
            if (!started) {
                if (!painter.begin(&writer)) return notDrawn;
                started = true;
            } else if (!writer.newPage()) {
                return notDrawn;
            }
            QtCanvas canvas(painter, kDpi, true);
            view->RenderPage(canvas, i, 100, kDpi);
        }
    }
    if (!started || !painter.end()) return notDrawn;
    return ReplaceFile(target, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Writes the body text of every worksheet to `target`, frame after frame in
// the order the text flows, one line per paragraph; a form feed stands
// between worksheets. UTF-8, or the document's own GBK bytes. The text goes
// out a piece at a time, so that it is never held whole beside the document.
Result<void> WriteBodyText(const CVorelData& doc, bool gbk, const std::string& target) {
    Result<AtomicFileWriter> writer = AtomicFileWriter::Begin(target);
    if (!writer) return writer.error();
    constexpr std::size_t kPiece = 1 << 20;
    std::string out;
    Result<void> written;
    auto flush = [&](std::size_t atLeast) {
        if (written && out.size() >= atLeast && !out.empty()) {
            written = writer->Write(out);
            out.clear();
        }
    };
    for (int sheet = 0; sheet < doc.WorkFormCount(); ++sheet) {
        const CWorkForm* form = doc.GetWorkForm(sheet);
        if (!form) continue;
        std::vector<const CTextObj*> frames;
        for (int p = 0; p < form->PageCount(); ++p)
            if (const CTablePage* page = form->GetPage(p))
                for (const auto& body : page->BodyTexts)
                    if (const auto* text = dynamic_cast<const CTextObj*>(body.get()))
                        frames.push_back(text);
        std::stable_sort(frames.begin(), frames.end(), [](const CTextObj* a, const CTextObj* b) {
            return a->GetTextFlowIndex() < b->GetTextFlowIndex();
        });
        if (sheet > 0) out += '\f';
        // Frame by frame, so that only one frame's text is held twice. A
        // paragraph mark opens each paragraph: it becomes the end of the line
        // before (the sheet's first cell has no line before it).
        bool atStart = true;
        bool any = false;
        std::string frameText;
        for (const CTextObj* text : frames) {
            const GbkString cells = PlainTextOfRows(text->Content.Rows);
            const std::string& b = cells.bytes();
            frameText.clear();
            for (std::size_t i = 0; i < b.size(); ++i) {
                if (b[i] != '\r') {
                    frameText += b[i];
                    // The trail byte of a double-byte character is never a mark.
                    if (static_cast<unsigned char>(b[i]) >= 0x80 && i + 1 < b.size())
                        frameText += b[++i];
                } else if (!atStart || i > 0) {
                    frameText += '\n';
                }
            }
            if (!b.empty()) atStart = false;
            if (frameText.empty()) continue;
            any = true;
            if (gbk)
                out += frameText;
            else
                out += GbkString(frameText).ToUtf8();
            flush(kPiece);
        }
        if (any) out += '\n';
    }
    flush(0);
    if (!written) return written;
    return writer->Commit();
}

// Whether writing `target` would replace the document `file` itself (a
// conversion into the document's own folder and format).
bool SameFile(const std::string& file, const std::string& target) {
    std::error_code error;
    return std::filesystem::equivalent(file, target, error);
}

// The output folder, made when it is missing; false (with the message) when it cannot be.
bool MakeOutputFolder(const std::string& outdir) {
    if (outdir.empty() || IsDirectory(outdir)) return true;
    if (MakeDirectories(outdir)) return true;
    std::cerr << "corvane: cannot create the output folder " << outdir << '\n';
    return false;
}

// Whether the arguments ask for the run without a window, and the first
// option that only that run knows (nullptr when none).
struct Mode {
    bool headless = false;
    const char* headlessOption = nullptr;
};

Mode ScanMode(int argc, char** argv) {
    Mode mode;
    for (int i = 1; i < argc; ++i) {
        const OptionSpec* option = FindOption(argv[i]);
        if (!option) continue;
        const std::string name = option->name;
        if (name == "--headless" || name == "--convert-to" || name == "--dump")
            mode.headless = true;
        else if (option->headless && !mode.headlessOption)
            mode.headlessOption = option->name;
        if (option->value) ++i;
    }
    return mode;
}

// The window's command line: document paths, our own options and Qt's; an
// empty text when it is fine, else the error.
std::string CheckWindowCommandLine(int argc, char** argv, const Mode& mode) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 3 || arg.rfind("--", 0) != 0) continue;  // paths, and Qt's "-style"
        if (const OptionSpec* option = FindOption(arg)) {
            if (option->value) ++i;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name =
            arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionSpec* qt = nullptr;
        for (const OptionSpec& o : kQtOptions)
            if (name == o.name) qt = &o;
        if (!qt) return "unknown option " + arg;
        if (qt->value && equals == std::string::npos) ++i;
    }
    if (mode.headlessOption)
        return std::string(mode.headlessOption) +
               " works only without a window (with --headless, --convert-to or --dump)";
    return {};
}

}  // namespace

bool WantsHeadless(int argc, char** argv) {
    return ScanMode(argc, argv).headless;
}

std::optional<int> HandleEarlyOptions(int argc, char** argv) {
    const Mode mode = ScanMode(argc, argv);
    std::string error;
    bool help = false;
    bool version = false;
    if (mode.headless) {
        const Options options = Parse(argc, argv);
        error = options.error;
        help = options.help;
        version = options.version;
    } else {
        error = CheckWindowCommandLine(argc, argv, mode);
        for (int i = 1; i < argc; ++i) {
            help = help || std::strcmp(argv[i], "--help") == 0;
            version = version || std::strcmp(argv[i], "--version") == 0;
        }
    }
    if (!error.empty()) return CommandLineError(error);
    if (help) {
        std::cout << kUsage << std::flush;
        return 0;
    }
    if (version) {
        std::cout << "Corvane " << kProgramVersion << '\n' << std::flush;
        return 0;
    }
    return std::nullopt;
}

int RunHeadless(int argc, char** argv) {
    Options options = Parse(argc, argv);
    if (!options.error.empty()) return CommandLineError(options.error);
    if (options.help) {
        std::cout << kUsage << std::flush;
        return 0;
    }
    if (options.version) {
        std::cout << "Corvane " << kProgramVersion << '\n' << std::flush;
        return 0;
    }
    if (!options.convertTo.empty() && !options.files.empty() && !MakeOutputFolder(options.outdir))
        return 1;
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
    const EngineServices services{&prompter, &dialogs, &clipboard, &profile};
    CVorelData doc(services);
    DocumentOpener opener;
    InstallEngineReaders(opener, services);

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
        Result<void> opened = opener.Open(doc, file, password, false, FtpCredentials{});
        if (!opened) {
            if (const GbkString& message = opened.error().message; !message.empty())
                std::cerr << message.ToUtf8() << '\n';
            std::cerr << "corvane: cannot open " << file << '\n';
            status = 1;
            continue;
        }
        doc.SetPath(file);
        if (options.dump) std::cout << DumpDocumentJson(doc) << std::flush;
        if (options.convertTo == "vwd" || options.convertTo == "txt") {
            const std::string target = ConvertedPath(file, options.outdir, options.convertTo);
            if (SameFile(file, target)) {
                std::cerr << "corvane: " << target
                          << " would be written over the document itself; give another --outdir\n";
                status = 1;
                continue;
            }
        }
        if (options.convertTo == "png" || options.convertTo == "bmp") {
            if (!WritePageImages(doc, services, options, file)) status = 1;
        } else if (options.convertTo == "pdf") {
            const std::string target = ConvertedPath(file, options.outdir, "pdf");
            if (!WritePdf(doc, services, target)) {
                std::cerr << target << " : Write file error!\n";
                status = 1;
            }
        } else if (options.convertTo == "txt") {
            const std::string target = ConvertedPath(file, options.outdir, "txt");
            if (!WriteBodyText(doc, options.encoding == "gbk", target)) {
                std::cerr << target << " : Write file error!\n";
                status = 1;
            }
        } else if (options.convertTo == "vwd") {
            std::string target = ConvertedPath(file, options.outdir, options.convertTo);
            if (Result<void> written = WriteNative(doc, target); !written) {
                std::cerr << written.error().message.ToUtf8() << '\n';
                status = 1;
            }
        }
    }
    return status;
}

}  // namespace corvane

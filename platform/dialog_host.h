// Dialogs, as the engine asks for them: one synchronous call per dialog,
// values in, values out or std::nullopt for Cancel. The Qt implementation
// lives in component/; tests use ScriptedDialogHost (scripted_dialog_host.h).
// Later subsystems add their dialogs here as further virtual calls with a
// default that cancels, so that older hosts keep compiling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gbk_string.h"

namespace corvane {

// Page setup of one worksheet, shown in millimetres and in portrait terms.
struct PageSetupData {
    int paperIndex = 1;  // index into the paper list; the last entry is "自定义"
    int widthMm = 210;   // 10 .. 9999
    int heightMm = 297;  // 10 .. 9999
    bool landscape = false;
    int topMm = 20, bottomMm = 20, leftMm = 20, rightMm = 20;  // 0 .. 50
    int headerMm = 15;                                         // 0 .. 100
    int footerMm = 17;                                         // 0 .. 100
    int columns = 1;                                           // 1 .. 5
    int columnGapMm = 6;                 // 0 .. 50 (6.5 mm stored as 65 shows as 6)
    std::uint32_t backColor = 0xFFFFFF;  // 0xFF000000 is the picker's automatic value
    std::string backPicturePath;         // UTF-8 file name; empty: no picture
    int backPictureMode = 0;             // 0 none, 1 centred, 2 tiled, 3 stretched
    bool drawRowLine = false;
    std::uint32_t rowLineColor = 0xC0C0C0;
    friend bool operator==(const PageSetupData&, const PageSetupData&) = default;
};

struct WatermarkData {
    GbkString text;  // empty removes the watermark ("删除")
    GbkString fontName;
    int fontSize = 5000;                  // 6000, 5000 or 4000 (0.01 mm)
    bool horizontal = false;              // false: diagonal ("倾斜")
    std::vector<GbkString> fontFamilies;  // in: the families the font combo offers
    friend bool operator==(const WatermarkData&, const WatermarkData&) = default;
};

struct DocInfoData {
    GbkString title, author, company, keywords, remarks, lastModifier, category;
    float docVersion = 1.0f;
    friend bool operator==(const DocInfoData&, const DocInfoData&) = default;
};

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    GbkString filter;  // "描述|*.a;*.b|描述|*.c||" as the program writes it
    GbkString defaultExtension;
    std::string initialPath;  // UTF-8
    bool mustExist = true;
};

// The object properties sheet ("对象属性"): position and size, appearance
// and "其它". In: the primary object's values and which pages to show; out:
// the values and the page that was active on OK (only that page is applied).
struct ObjectPropertiesData {
    enum Page { kPositionPage = 0, kAppearancePage = 1, kOtherPage = 2 };
    int activePage = kPositionPage;
    bool showPosition = true;
    bool showAppearance = true;
    // Position and size, millimetres with one decimal; the object name.
    double leftMm = 0, topMm = 0, widthMm = 0, heightMm = 0;
    GbkString name;
    // Appearance.
    bool noFill = true;
    std::uint32_t fillColor = 0xFF000000;
    int hatchStyle = 99;  // 0..5, 99 none
    std::uint32_t hatchColor = 0;
    std::uint32_t lineColor = 0;
    int lineStyle = 5;  // pen style, 5 no line
    int lineWidth = 1;  // document units
    // "其它": "&P.保护" and "&R.不打印".
    bool locked = false;
    bool noPrint = false;
    friend bool operator==(const ObjectPropertiesData&, const ObjectPropertiesData&) = default;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;

    virtual std::optional<PageSetupData> PageSetup(const PageSetupData& current) = 0;
    virtual std::optional<WatermarkData> Watermark(const WatermarkData& current) = 0;
    // The rename dialog "重命名" with its one edit "名称:".
    virtual std::optional<GbkString> RenameWorksheet(const GbkString& current) = 0;
    // The property sheet of document information; caption is string 41713.
    virtual std::optional<DocInfoData> DocumentInfo(const DocInfoData& current) = 0;
    // A password entry box; caption and prompt as the caller gives them.
    virtual std::optional<GbkString> AskPassword(const GbkString& caption,
                                                 const GbkString& prompt) = 0;
    // A file dialog; returns the chosen UTF-8 path.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // The colour dialog seeded with a colour (0x00BBGGRR).
    virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
    // The object properties sheet; the default cancels.
    virtual std::optional<ObjectPropertiesData> ObjectProperties(
        const ObjectPropertiesData& current) {
        return std::nullopt;
    }
};

}  // namespace corvane

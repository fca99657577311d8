// The document frame: one view per worksheet, routing of numbered commands
// (frame -> current view -> current tool or selected objects -> children) and
// the worksheet commands. Toolkit-free; the component's Qt widget shows the
// current view and forwards input to it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/engine_services.h"
#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

class CVorelData;
class CWorkForm;
class CTableView;
class ViewHost;
class ObjectSerializer;
class CBasicObj;

// Enabled and checked state of a command, as its update handler decides it.
struct CommandState {
    bool handled = false;  // some target has an update handler for the command
    bool enabled = false;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs the command; false when this target has no handler for it.
    virtual bool OnCommand(int command) = 0;
    // Fills the state; false when this target has no update handler for it.
    virtual bool OnUpdateCommand(int command, CommandState& state) = 0;
};

// What the frame tells the window that shows it.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Worksheets were added, removed, renamed or reordered, or another became current.
    virtual void WorksheetsChanged() = 0;
    // The ViewHost that views created from now on paint through.
    virtual ViewHost* ViewHostForNewView() = 0;
    // The rulers' modes or the current table's marks changed.
    virtual void RulersChanged() {}
};

// Where an inserted or pasted worksheet goes, relative to the current one.
enum WorksheetPlace { kSheetAtEnd = 0, kSheetBefore = 1, kSheetAfter = 2 };

class COFrame : public CommandTarget {
public:
    COFrame(CVorelData& document, EngineServices services, FrameHost* host);
    ~COFrame() override;

    CVorelData& Document() { return document_; }
    const EngineServices& Services() const { return services_; }

    int ViewCount() const;
    CTableView* View(int index) const;
    CTableView* CurrentView() const;
    int CurrentIndex() const;

    // Selects another worksheet (asking for its password first); false when
    // the index is out of range, equal to the current one, or refused.
    bool SwitchWorkForm(int index);
    // Message 33352: activates a worksheet by name; shows "工作表不存在!" when none.
    bool ActivateByName(const GbkString& name);
    // Rebuilds the views after the document was reset or loaded.
    void RebuildViews();

    // --- added by the engine -------------------------------------------------
    // Writes the document to a UTF-8 path (the archive layer); without one a
    // save asked for by 57600 fails and the document is kept.
    void SetSaveHandler(std::function<bool(const std::string& path)> save);
    // The clipboard serializer for worksheets and pages (not owned); without
    // one copy puts nothing on the clipboard and paste is abandoned.
    void SetObjectSerializer(ObjectSerializer* serializer);
    ObjectSerializer& Serializer() const;
    // Builds the page setup's background picture from a file (the picture
    // subsystem); without one a chosen picture leaves the background unchanged.
    void SetBackPictureLoader(std::function<std::unique_ptr<CBasicObj>(const std::string& path,
                                                                       int mode, const Rect& rect)>
                                  loader);
    const std::function<std::unique_ptr<CBasicObj>(const std::string&, int, const Rect&)>&
    BackPictureLoader() const;

    // The worksheet commands as operations (what OnCommand runs).
    bool FileNew();  // 57600
    // 33357 / 33163 / 33164 with a WorksheetPlace; returns the new name, empty
    // when nothing was inserted (also for any other place).
    GbkString InsertWorksheet(int place);
    GbkString PasteWorksheet(int place);  // 33228 / 33229 / 33230
    bool CopyWorksheet();                 // 33227
    bool DeleteWorksheet();               // 2945
    bool RenameWorksheet();               // 2946
    bool EditDocumentInfo();              // 41714
    // The view of worksheet `index` (views are kept in worksheet order).
    CTableView* ViewOf(int index) const;

    // --- the rulers (33282 scale, 33283 row and column marks, 33284 headers) --
    // What the current table shows on the rulers, in document units from the
    // page's left and top edges; the table reports it when it becomes
    // current and takes it back (nullopt) when it stops being current.
    struct RulerTable {
        std::vector<std::pair<int, int>> columns;  // left and right of each column
        std::vector<std::pair<int, int>> rows;     // top and bottom of each row
        std::vector<GbkString> headers;            // each column's cell in row 0
    };
    void SetRulerTable(std::optional<RulerTable> table);
    const RulerTable* CurrentRulerTable() const;
    // Horizontal: 0 scale, 1 column letters, 2 column headers. Vertical: 0
    // scale, 1 row marks. Without a current table both rulers show the scale.
    int HorizontalRulerMode() const;
    int VerticalRulerMode() const;

    bool OnCommand(int command) override;
    bool OnUpdateCommand(int command, CommandState& state) override;

private:
    struct Impl;
    CVorelData& document_;
    EngineServices services_;
    FrameHost* host_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane

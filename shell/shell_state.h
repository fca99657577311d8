// The shell's process-wide record: created before the main window, alive until
// the process ends. Everything the shell remembers between commands lives here;
// the document itself stays inside the component.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "component/component_interface.h"

namespace corvane {

// Left, top, width and height of the main window after its last size change.
struct RememberedRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const RememberedRect&, const RememberedRect&) = default;
};

// The companion table database bound to the open document.
struct DatabaseState {
    QString path;  // the database beside the document
    bool open = false;
    int currentRecord = 0;    // current record number
    QStringList boundFields;  // aliases of the cells bound to fields
};

// The field lists of the table-database structure manager.
struct StructureState {
    QStringList fieldNames;
    QStringList fieldTypes;
};

// Order of the six flags, as they are written to the settings file.
enum ToolbarFlag { StandardFlag = 0, TextFormatFlag = 1, AlignDatabaseFlag = 2, TableFlag = 3 };
enum RulerFlag { HorizontalRulerFlag = 0, VerticalRulerFlag = 1 };

struct ShellState {
    // Path or URL of the open document; empty while the document has no file.
    QString documentPath;
    // Directory of the executable, always with a trailing separator.
    QString programDirectory;
    // The settings file ("配置项.ini").
    QString settingsPath;

    // 1 when the Standard, Text format, Align/database and Table toolbars are shown.
    std::array<int, 4> toolbarFlags{0, 0, 0, 0};
    // 1 when the horizontal and the vertical ruler are shown.
    std::array<int, 2> rulerFlags{0, 0};

    corvane::RememberedRect rememberedRect;

    // 1 after the modified question was answered No, 0 after Cancel.
    int MayCloseAnswer = 0;

    // The five interface handles, empty until start-up fills them.
    IWorkSheete worksheet;
    IPage page;
    IObject object;
    ITable table;
    IEmend emend;

    // The font last read from or sent to the component: all flags 0, 9 points, "宋体".
    TextFontRecord currentFont;

    // Lookup texts built at start-up: runs of "|" + key + index + two blanks.
    QString ZoomIndex;
    QString FontNameIndex;
    QString FontSizeIndex;

    // The result of GetSelectedKind at the last button-down step (2: a table).
    int selectedKind = 0;

    DatabaseState database;
    StructureState structure;
};

}  // namespace corvane

// The document component as the shell sees it: the control operations, the
// five interface handles, the numbered properties and the events. The shell
// drives documents only through this header.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace corvane {

class Prompter;
class DialogHost;
class ComponentPrivate;

// The character format exchanged with the shell (seven 32-bit fields).
struct TextFontRecord {
    int angle = 0;  // never filled, never used
    bool bold = false;
    bool italic = false;
    int strikeout = 0;
    bool underline = false;
    int size = 9;  // points
    QString faceName = QStringLiteral("宋体");
    friend bool operator==(const TextFontRecord&, const TextFontRecord&) = default;
};

// Where a worksheet or table row/column goes.
enum Place { PlaceAtEnd = 0, PlaceBefore = 1, PlaceAfter = 2 };

// A paragraph's alignment (Get/SetParagraphAlignment).
enum ParagraphAlignment {
    ParaLeft = 0,
    ParaCentre = 1,
    ParaRight = 2,
    ParaJustify = 3,
    ParaFullJustify = 4,
};

// Events 0 to 15 raised by the component. Every method has an empty default.
class ComponentEventListener {
public:
    virtual ~ComponentEventListener() = default;
    virtual void OnLeftButtonDown() {}                                         // 0
    virtual void OnDoubleClick() {}                                            // 1
    virtual void OnLeftButtonUp() {}                                           // 2
    virtual void OnFormatFaceName(const QString& face) {}                      // 3
    virtual void OnFormatSize(int size) {}                                     // 4
    virtual void OnBeforeOpen() {}                                             // 5
    virtual void OnAfterOpen() {}                                              // 6
    virtual void OnCellEditEnd(const QString& alias, const QString& text) {}   // 9
    virtual void OnCellSelected(const QString& alias, const QString& text) {}  // 10
    virtual void OnButtonPressed(const QString& name) {}                       // 11
    virtual void OnCellClick(const QString& alias, const QString& text) {}     // 12
    virtual void OnKey(int virtualKey, bool ctrl) {}                           // 13
    virtual void OnRightButtonDown() {}                                        // 14
    virtual void OnUserMenu(const QString& itemText) {}                        // 15
};

class DocumentComponent;

// The program's message boxes on screen (QMessageBox with the message's icon,
// caption and buttons; closing a box gives the safe answer), for the window
// that carries the component.
std::unique_ptr<Prompter> CreateMessageBoxPrompter(QWidget* parent);

// A one-word cell referring to the component. All five handle kinds refer to
// the same control; an operation on an empty handle reports "指定的接口为空!"
// through lastError() and is not carried out.
class InterfaceHandle {
public:
    InterfaceHandle() = default;
    explicit InterfaceHandle(DocumentComponent* control) : cell_(control) {}
    bool IsEmpty() const { return cell_ == nullptr; }
    DocumentComponent* Control() const { return cell_; }
    QString lastError() const { return error_; }

protected:
    // Returns the control, or nullptr after recording the empty-handle error.
    DocumentComponent* Check() const;

private:
    DocumentComponent* cell_ = nullptr;
    mutable QString error_;
};

class IPage : public InterfaceHandle {
public:
    using InterfaceHandle::InterfaceHandle;
    void InsertHeader() const;
    void InsertFooter() const;
    void AddBlankPage() const;
    void DeleteTrailingBlankPages() const;
    int GetPageCount() const;
    bool SetBackgroundPicture(const QString& path, int mode) const;
    bool ExportPageImage(const QString& path, int pageNumber, int scalePercent, bool mirror) const;
    void PageSetup() const;
    void DeleteCurrentPage() const;
};

class IWorkSheete : public InterfaceHandle {
public:
    using InterfaceHandle::InterfaceHandle;
    void InsertWorksheet(int place) const;
    void PasteWorksheet(int place) const;
    void CopyWorksheet() const;
    void DeleteWorksheet() const;
    void RenameWorksheet() const;
};

class IObject : public InterfaceHandle {
public:
    using InterfaceHandle::InterfaceHandle;
    void InsertObject(int kind) const;
    int GetSelectedKind() const;
    bool CanAlignEdges() const;
    bool CanCentre() const;
    bool CanSpaceEvenly() const;
    bool CanRaise() const;
    bool CanSendToBottom() const;
    bool CanLowerOne() const;
    void AlignLeft() const;
    void AlignRight() const;
    void AlignTop() const;
    void AlignBottom() const;
    void CentreHorizontally() const;
    void CentreVertically() const;
    void SameWidth() const;
    void SameHeight() const;
    void SameSize() const;
    void SpaceHorizontally() const;
    void SpaceVertically() const;
    void BringToTop() const;
    void SendToBottom() const;
    void RaiseOne() const;
    void LowerOne() const;
    void Group() const;
    void Ungroup() const;
    void LockSelected(int lockValue) const;
    void LockSelectedAbsolutely() const;
    void ObjectProperties() const;
    void InsertPictureAt(int left, int top, int right, int bottom, const QString& path) const;
};

class ITable : public InterfaceHandle {
public:
    using InterfaceHandle::InterfaceHandle;
    void InsertRow(int place = PlaceAfter) const;
    void InsertColumn(int place) const;
    void DeleteRow() const;
    void DeleteColumn() const;
    void DrawTable() const;
    void EraseTableLines() const;
    void SplitHorizontally() const;
    void SplitVertically() const;
    void MergeHorizontally() const;
    void MergeVertically() const;
    void MergeCells() const;
    void SplitCells() const;
    void EqualRowHeights() const;
    void EqualColumnWidths() const;
    void Sort() const;
    void TableLook() const;
    void InsertCellComment() const;
    void EnterFormula() const;
    void Fill(int type) const;
    void ViewFillSeries() const;
    bool CanFill() const;
    bool CanDeleteRow() const;
    bool CanDeleteColumn() const;
    bool CanMergeCells() const;
    bool CanInsertOrSplit() const;
    bool CanSplitHorizontally() const;
    bool CanSplitVertically() const;
    bool CanMergeHorizontally() const;
    bool CanMergeVertically() const;
    bool CanEqualize() const;
    void SetFieldNames(const QString& names) const;
    QString GetCellText(const QString& alias) const;
    void SetCellText(const QString& alias, const QString& text) const;
    void SetCellKind(const QString& alias, int kind) const;
    bool SetCellVerticalAlign(const QString& alias, int value) const;
};

class IEmend : public InterfaceHandle {
public:
    using InterfaceHandle::InterfaceHandle;
    int IsMarkingRevisions() const;
    void SetMarkingRevisions(bool on) const;
    void RefreshRevisionSelection() const;
    void ReviewRevisions() const;
};

// Property numbers of the control.
enum ControlProperty {
    PropContextMenuMode = 9,
    PropHorizontalRuler = 11,
    PropVerticalRuler = 12,
    PropPrintSettingsFirst = 13,
};

class DocumentComponent : public QWidget {
    Q_OBJECT
    // The menu file of context-menu mode 2 as a named property of the control
    // ("menuFile"), for hosts that set properties by name.
    Q_PROPERTY(QString menuFile READ MenuFile WRITE SetMenuFile)
public:
    explicit DocumentComponent(QWidget* parent = nullptr);
    ~DocumentComponent() override;

    // Where the component asks its questions; defaults to the Qt message boxes
    // and dialogs. Tests install scripted ones. Not owned.
    void SetPrompter(Prompter* prompter);
    void SetDialogHost(DialogHost* host);
    void SetEventListener(ComponentEventListener* listener);

    // Control operations.
    bool OpenDocument(const QString& path, const QString& password = QString(),
                      bool askForFile = true, bool askForPassword = true);
    bool SaveDocument(const QString& path);
    // Resets to a new document. With askToSave a modified document is asked
    // about first ("文档已修改，是否保存？"); a host that has asked its own
    // question already passes false, so that the user is asked once.
    void NewBlankDocument(bool askToSave = true);
    bool SaveDocumentCopy(const QString& path);
    bool SaveToFtp(const QString& server, const QString& user = QStringLiteral("anonymous"),
                   const QString& password = QString(), const QString& remoteName = QString());
    void ProtectDocument();
    void SetFilePassword();
    bool IsModified() const;
    void Find();
    void Replace();
    void InsertDateTime();
    void InsertPageNumber();
    void InsertSymbol();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Undo();
    void Redo();
    void SelectAll();
    TextFontRecord GetTextFont() const;
    void SetTextFont(const TextFontRecord& font);
    void SetTextColour(int value);
    bool GetShading() const;
    void SetShading(bool on);
    void GrowFont();
    void ShrinkFont();
    int GetParagraphAlignment() const;
    void SetParagraphAlignment(int alignment);
    bool GetFirstLineIndent() const;
    void SetFirstLineIndent(bool on);
    int GetScript() const;
    void SetScript(int script);
    void ImportData();
    QStringList GetFontNames() const;
    void ParagraphDialog();
    void FontDialog();
    int GetZoom() const;
    void SetZoom(int percent);
    void Print(bool showSettingsFirst = false);
    void PrintPreview();
    void PrinterSetup();
    template <class Handle>
    Handle GetInterface() {
        return Handle(this);
    }

    // Numbered properties (9, 11, 12, 13; 0 to 7 are the common window ones).
    int GetControlProperty(int number) const;
    void SetControlProperty(int number, int value);
    QString MenuFile() const;
    void SetMenuFile(const QString& path);

    // The document path of the open document (empty for a new one) and the
    // worksheet activation by name that the frame answers.
    QString DocumentPath() const;
    bool ActivateWorksheet(const QString& name);

    // Sends one of the component's numbered commands to its frame, as its own
    // menus would. Returns false when no handler took it.
    bool SendCommand(int command);
    // The update state of a command: enabled, checked.
    bool IsCommandEnabled(int command) const;
    bool IsCommandChecked(int command) const;

    // The error text the last operation left (empty when none).
    QString PendingError() const;

    ComponentPrivate* Private() const { return d_.get(); }

signals:
    // The idle command-update notification: after every mouse press in the
    // view, typed character, delete and cut the enabled and checked states of
    // the commands may have changed; menus and toolbars ask IsCommandEnabled
    // and IsCommandChecked again.
    void commandStatesChanged();

private:
    std::unique_ptr<ComponentPrivate> d_;
};

}  // namespace corvane

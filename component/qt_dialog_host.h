// The engine's DialogHost as Qt dialogs: page setup "页面设置", watermark
// "水印", rename "重命名", the document information sheet, a password box,
// the file dialog, the colour dialog and the object properties sheet. Every widget carries an
// objectName
// ("paperCombo", "widthSpin", ...) so tests and tools can find it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "platform/dialog_host.h"

class QComboBox;
class QSpinBox;
class QDoubleSpinBox;
class QRadioButton;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QTabWidget;

namespace corvane {

// "desc|pattern|desc|pattern||" (patterns separated by ';') as Qt name
// filters "desc (pattern pattern)"; a description that already ends with its
// own "(pattern)" is kept as it stands.
QStringList NameFiltersFromProgramFilter(const QString& filter);

// The page setup dialog; values in millimetres, in portrait terms.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const PageSetupData& current, DialogHost* host, QWidget* parent = nullptr);
    PageSetupData Result() const;

private:
    void OnPaperChosen(int index);
    void OnSizeTyped();
    void ChooseBackColour();
    void ChooseRowLineColour();
    void BrowsePicture();
    static void PaintSwatch(QPushButton* button, std::uint32_t colour);

    DialogHost* host_;
    PageSetupData data_;
    bool filling_ = false;
    QComboBox* paper_;
    QSpinBox *width_, *height_;
    QRadioButton *portrait_, *landscape_;
    QSpinBox *top_, *bottom_, *left_, *right_, *header_, *footer_, *columns_, *gap_;
    QPushButton* backColour_;
    QLineEdit* picture_;
    QComboBox* pictureMode_;
    QCheckBox* rowLine_;
    QPushButton* rowLineColour_;
};

class WatermarkDialog : public QDialog {
    Q_OBJECT
public:
    WatermarkDialog(const WatermarkData& current, QWidget* parent = nullptr);
    WatermarkData Result() const;
    // The preset texts of the text combo.
    static QStringList Presets();

private:
    WatermarkData data_;
    bool deleted_ = false;
    QComboBox *text_, *font_, *size_;
    QRadioButton *diagonal_, *horizontal_;
};

class DocInfoDialog : public QDialog {
    Q_OBJECT
public:
    DocInfoDialog(const DocInfoData& current, QWidget* parent = nullptr);
    DocInfoData Result() const;

private:
    QLineEdit *title_, *author_, *company_, *keywords_, *remarks_, *lastModifier_;
    QComboBox* category_;
    QDoubleSpinBox* version_;
};

// The object properties sheet "对象属性": the pages the data asks for
// (position and size, appearance) and always "其它". Each page widget carries
// its ObjectPropertiesData::Page in the property "page", so the active page
// is known whichever pages are shown. Colour buttons ask `host` for a colour.
class ObjectPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    ObjectPropertiesDialog(const ObjectPropertiesData& current, DialogHost* host,
                           QWidget* parent = nullptr);
    // The values of the shown pages; those of hidden pages come back as given.
    ObjectPropertiesData Result() const;

private:
    void ChooseColourFor(QPushButton* button);

    DialogHost* host_;
    ObjectPropertiesData data_;
    QTabWidget* tabs_;
    QDoubleSpinBox *left_ = nullptr, *top_ = nullptr, *width_ = nullptr, *height_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* noFill_ = nullptr;
    QPushButton *fillColour_ = nullptr, *hatchColour_ = nullptr, *lineColour_ = nullptr;
    QComboBox *hatch_ = nullptr, *lineStyle_ = nullptr;
    QSpinBox* lineWidth_ = nullptr;
    QCheckBox *locked_, *noPrint_;
};

class QtDialogHost : public DialogHost {
public:
    explicit QtDialogHost(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<PageSetupData> PageSetup(const PageSetupData& current) override;
    std::optional<WatermarkData> Watermark(const WatermarkData& current) override;
    std::optional<GbkString> RenameWorksheet(const GbkString& current) override;
    std::optional<DocInfoData> DocumentInfo(const DocInfoData& current) override;
    std::optional<GbkString> AskPassword(const GbkString& caption,
                                         const GbkString& prompt) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
    std::optional<ObjectPropertiesData> ObjectProperties(
        const ObjectPropertiesData& current) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace corvane

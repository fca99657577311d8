// FileDialog: the one common file dialog that the file commands share. It keeps
// its mode, title, file name, filter ("description|patterns") and default
// extension between uses; running it asks a chooser, which is the Qt file
// dialog unless a test installs its own.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace corvane {

class FileDialog {
public:
    enum Mode { OpenMode = 0, SaveMode = 1 };
    // Answers the dialog: the chosen file, or nullopt when the user cancels.
    using Chooser = std::function<std::optional<QString>(const FileDialog&)>;

    static QString DocumentFilter();  // "Corvane（*.vwd;*.rtf;*.txt）|*.vwd;*.rtf;*.txt"
    static QString PictureFilter();   // "图片文件（*.jpg;*.bmp;*.gif）|*.jpg;*.bmp;*.gif"

    explicit FileDialog(QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    QString defaultExtension() const { return defaultExtension_; }
    void setDefaultExtension(const QString& ext) { defaultExtension_ = ext; }

    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // The folder the dialog opens in when its file name names none: the
    // folder of the last file chosen, else this start folder, else the
    // user's documents folder.
    void setStartDirectory(const QString& folder) { startDirectory_ = folder; }
    QString InitialDirectory() const;

    // Shows the dialog; on OK the file name becomes the chosen file and the
    // result is true.
    bool Run();

    // The filter in Qt's form: "description (pattern pattern)" per pair.
    static QString QtFilter(const QString& filter);

private:
    std::optional<QString> RunQtDialog() const;

    QWidget* parent_;
    Mode mode_ = OpenMode;
    QString title_;
    QString fileName_;
    QString filter_;
    QString defaultExtension_;
    QString startDirectory_;
    QString lastDirectory_;
    Chooser chooser_;
};

}  // namespace corvane

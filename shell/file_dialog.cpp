/*
 * Runs the shared dialog and remembers its result for the next use. Run takes the answer from the
 * installed chooser or from RunQtDialog, stores it as the file name and keeps its folder, which
 * InitialDirectory then prefers. Filters are held as "description|patterns" pairs and turned into
 * Qt's form only when the Qt dialog is built.
 */
#include "shell/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace corvane {

QString FileDialog::DocumentFilter() {
    return QStringLiteral("Corvane（*.vwd;*.rtf;*.txt）|*.vwd;*.rtf;*.txt");
}

QString FileDialog::PictureFilter() {
    return QStringLiteral("图片文件（*.jpg;*.bmp;*.gif）|*.jpg;*.bmp;*.gif");
}

FileDialog::FileDialog(QWidget* parent)
    : parent_(parent), filter_(DocumentFilter()), defaultExtension_(QStringLiteral(".vwd")) {}

QString FileDialog::QtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList result;
    // Parts are taken in pairs, and a last description without patterns is dropped.
    // "Text|*.rtf;*.txt" becomes "Text (*.rtf *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        result << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return result.join(QStringLiteral(";;"));
}

namespace {
// A file name the dialog can start from: a local path with a folder that
// exists (a web or FTP address has none).
bool NamesAFolder(const QString& name) {
    return QDir::isAbsolutePath(name) && QFileInfo(name).absoluteDir().exists();
}
}  // namespace

QString FileDialog::InitialDirectory() const {
    if (!lastDirectory_.isEmpty()) return lastDirectory_;
    if (!startDirectory_.isEmpty()) return startDirectory_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A home without a documents folder: the home itself, not a folder that
    // the dialog cannot show.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool FileDialog::Run() {
    const std::optional<QString> chosen = chooser_ ? chooser_(*this) : RunQtDialog();
    // Cancelling, or an empty answer, leaves the file name and the last folder as they were.
    if (!chosen || chosen->isEmpty()) return false;
    fileName_ = *chosen;
    // An answer without an existing local folder, such as a web address, still becomes the file
    // name but does not change the last folder.
    if (NamesAFolder(fileName_)) lastDirectory_ = QFileInfo(fileName_).absolutePath();
    return true;
}

std::optional<QString> FileDialog::RunQtDialog() const {
    // Starting from a full file name opens its folder with that name filled in; otherwise only a
    // folder is given.
    const QString start = NamesAFolder(fileName_) ? fileName_ : InitialDirectory();
    QFileDialog dialog(parent_, title_, start, QtFilter(filter_));
    dialog.setAcceptMode(mode_ == SaveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet, opening may not.
    dialog.setFileMode(mode_ == SaveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString suffix = defaultExtension_;
    // The suffix is handed over without its dot: ".vwd" becomes "vwd".
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace corvane

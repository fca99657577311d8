#include "shell/file_dialog.h"

#include <QFileDialog>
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
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        result << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return result.join(QStringLiteral(";;"));
}

bool FileDialog::Run() {
    const std::optional<QString> chosen = chooser_ ? chooser_(*this) : RunQtDialog();
    if (!chosen || chosen->isEmpty()) return false;
    fileName_ = *chosen;
    return true;
}

std::optional<QString> FileDialog::RunQtDialog() const {
    QFileDialog dialog(parent_, title_, fileName_, QtFilter(filter_));
    dialog.setAcceptMode(mode_ == SaveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mode_ == SaveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString suffix = defaultExtension_;
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace corvane

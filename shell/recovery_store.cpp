#include "shell/recovery_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/trash.h"

namespace corvane {

namespace {

const QString kPrefix = QStringLiteral("recovery-");

// The copies hold the user's text: only the user may read them.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// A lock that counts only while its process runs: the age of the lock file
// says nothing (a long session keeps one for hours).
std::unique_ptr<QLockFile> MakeLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

QString ReadNote(const QString& path) {
    QFile note(path);
    if (!note.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(note.read(64 * 1024)).section(u'\n', 0, 0);
}

void RemoveSideFiles(const QString& copyPath) {
    QString base = copyPath;
    base.chop(4);  // ".vwd"
    QFile::remove(base + QStringLiteral(".txt"));
}

}  // namespace

QString RecoveryStore::FolderFor(const QString& stateHome) {
    QString home = stateHome;
    if (home.isEmpty()) home = qEnvironmentVariable("XDG_STATE_HOME");
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(home + QStringLiteral("/corvane"));
}

RecoveryStore::RecoveryStore(QString folder) : folder_(std::move(folder)) {
    // The process number alone could meet the leftover of an earlier process
    // that had the same number.
    id_ = QStringLiteral("%1-%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

RecoveryStore::~RecoveryStore() {
    if (lock_) lock_->unlock();
}

QString RecoveryStore::BasePath(const QString& id) const {
    return folder_ + u'/' + kPrefix + id;
}

QString RecoveryStore::CopyPath() const {
    return BasePath(id_) + QStringLiteral(".vwd");
}

bool RecoveryStore::HasCopy() const {
    return QFileInfo::exists(CopyPath());
}

bool RecoveryStore::TakeLock() {
    if (lock_ && lock_->isLocked()) return true;
    if (!MakeDirectories(folder_.toStdString(), 0700)) return false;
    lock_ = MakeLock(BasePath(id_) + QStringLiteral(".lock"));
    return lock_->tryLock(0);
}

bool RecoveryStore::Write(const std::function<bool(const QString&)>& write,
                          const QString& documentPath) {
    if (!TakeLock()) return false;
    const QString copy = CopyPath();
    if (!write(copy)) return false;
    QFile::setPermissions(copy, kOwnerOnly);
    const QString notePath = BasePath(id_) + QStringLiteral(".txt");
    const QByteArray note = documentPath.toUtf8() + '\n';
    if (!ReplaceFile(notePath.toStdString(), note.constData(),
                     static_cast<std::size_t>(note.size())))
        return true;  // the copy is there; only its description is missing
    QFile::setPermissions(notePath, kOwnerOnly);
    return true;
}

void RecoveryStore::Remove() {
    QFile::remove(CopyPath());
    RemoveSideFiles(CopyPath());
    if (lock_) lock_->unlock();
    lock_.reset();
}

std::vector<RecoveryStore::Leftover> RecoveryStore::TakeLeftovers() {
    std::vector<Leftover> found;
    const QDir folder(folder_);
    const QStringList copies =
        folder.entryList({kPrefix + QStringLiteral("*.vwd")}, QDir::Files, QDir::Name);
    for (const QString& name : copies) {
        const QString copyPath = folder.filePath(name);
        if (copyPath == CopyPath()) continue;
        QString base = copyPath;
        base.chop(4);
        // A lock held by a running process (another window of the program)
        // fails here and its copy is left alone; a lock whose process is gone
        // is taken over.
        std::unique_ptr<QLockFile> lock = MakeLock(base + QStringLiteral(".lock"));
        if (!lock->tryLock(0)) continue;
        Leftover leftover;
        leftover.copyPath = copyPath;
        leftover.documentPath = ReadNote(base + QStringLiteral(".txt"));
        leftover.written = QFileInfo(copyPath).lastModified();
        leftover.lock = std::move(lock);
        found.push_back(std::move(leftover));
    }
    std::sort(found.begin(), found.end(),
              [](const Leftover& a, const Leftover& b) { return a.written > b.written; });
    return found;
}

QString RecoveryStore::Adopt(Leftover& leftover) {
    if (!TakeLock()) return QString();
    const QString copy = CopyPath();
    QFile::remove(copy);
    if (!QFile::rename(leftover.copyPath, copy)) return QString();
    RemoveSideFiles(leftover.copyPath);
    leftover.lock.reset();  // unlocking removes the lock file
    return copy;
}

void RecoveryStore::Discard(Leftover& leftover, const QString& dataHome) {
    if (!MoveToTrash(leftover.copyPath.toStdString(), dataHome.toStdString()))
        QFile::remove(leftover.copyPath);
    RemoveSideFiles(leftover.copyPath);
    leftover.lock.reset();
}

void RecoveryStore::DiscardOwn(const QString& dataHome) {
    if (HasCopy() && !MoveToTrash(CopyPath().toStdString(), dataHome.toStdString()))
        QFile::remove(CopyPath());
    Remove();
}

}  // namespace corvane

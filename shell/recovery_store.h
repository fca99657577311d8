// RecoveryStore: the folder of automatic recovery copies that every running
// instance of the program shares ($XDG_STATE_HOME/corvane/). Each instance
// writes at most one copy, "recovery-<id>.vwd", beside a note
// "recovery-<id>.txt" (the document's own path, UTF-8) and under a lock file
// "recovery-<id>.lock" that it holds while it runs. A copy whose lock no
// running process holds was left by an instance that ended without closing
// its window: that is what the next start offers to recover.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace corvane {

class RecoveryStore {
public:
    // The folder for `stateHome` (empty: $XDG_STATE_HOME, or ~/.local/state
    // when that is unset or not absolute).
    static QString FolderFor(const QString& stateHome);

    explicit RecoveryStore(QString folder);
    // Releases this instance's lock. The copy stays when it was not removed:
    // an instance that ends without a clean close leaves it to be offered.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    QString Folder() const { return folder_; }
    // This instance's copy; the name is fixed from the start.
    QString CopyPath() const;
    bool HasCopy() const;

    // Writes this instance's copy through `write` (which receives the path)
    // and notes the document's own path. Takes the lock first; false when the
    // folder cannot be made, the lock cannot be had or the write fails.
    bool Write(const std::function<bool(const QString&)>& write, const QString& documentPath);
    // Removes this instance's copy and note and releases the lock.
    void Remove();

    // A copy of an instance that is no longer running, locked for this one
    // while it is being dealt with.
    struct Leftover {
        QString copyPath;
        QString documentPath;  // as noted; empty for a document without a file
        QDateTime written;
        std::unique_ptr<QLockFile> lock;
    };
    // The leftovers in the folder, newest first. Copies of running instances
    // (their lock is held) are not among them.
    std::vector<Leftover> TakeLeftovers();
    // Makes a leftover this instance's own copy, under this instance's lock.
    // Answers the path to open (CopyPath()), or an empty text on failure.
    QString Adopt(Leftover& leftover);
    // Puts a leftover out of the way: into the desktop trash of `dataHome`,
    // where the user can still restore it; removed only when the trash
    // cannot take it. Its note and lock go.
    static void Discard(Leftover& leftover, const QString& dataHome);
    // The same for this instance's own copy (a copy that would not open).
    void DiscardOwn(const QString& dataHome);

private:
    bool TakeLock();
    QString BasePath(const QString& id) const;

    QString folder_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace corvane

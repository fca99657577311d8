// The table database kept beside a document (its path with "vdb" in place of
// the last three characters). The file commands reach it only through this
// interface; the table-database engine provides the real one. Until it does,
// every step here does nothing, so documents open and save without a
// database, exactly as documents that have none.
#pragma once

#include <QString>

#include "shell/shell_state.h"

namespace corvane {

class CompanionDatabase {
public:
    virtual ~CompanionDatabase() = default;

    // The database path beside a document: the last three characters of the
    // document path replaced by "vdb" ("" for an empty path).
    static QString PathBeside(const QString& documentPath) {
        if (documentPath.isEmpty()) return QString();
        return documentPath.left(documentPath.size() - 3) + QStringLiteral("vdb");
    }

    // Close if bound: closes the bound database and clears `bound`.
    virtual void CloseIfBound(ShellState& state) { (void)state; }
    // Bind after open: opens the database beside state.documentPath and binds
    // its fields to the cells. True when one was bound.
    virtual bool BindAfterOpen(ShellState& state) {
        (void)state;
        return false;
    }
    // Closes the database file at `path` when it is open.
    virtual void CloseFile(const QString& path) { (void)path; }
    // Opens the database at `from` unless it is open, and copies its
    // structure and then its records to a new database at `to`.
    virtual void CopyTo(const QString& from, const QString& to) {
        (void)from;
        (void)to;
    }
};

}  // namespace corvane

// The table database kept beside a document (its path with "vdb" in place of
// the last three characters), as the file commands see it.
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

    // Closes the bound database and clears `state.database.open`.
    virtual void CloseIfBound(ShellState& state) = 0;
    // Opens the database beside state.documentPath and binds its fields to
    // the cells. True when one was bound.
    virtual bool BindAfterOpen(ShellState& state) = 0;
    // Closes the database file at `path` when it is open.
    virtual void CloseFile(const QString& path) = 0;
    // Copies the database at `from` (structure, then records) to `to`.
    virtual void CopyTo(const QString& from, const QString& to) = 0;
};

// The program has no table-database engine: no document has a database
// bound, so nothing is ever open to close, bind or copy.
class NoCompanionDatabase final : public CompanionDatabase {
public:
    void CloseIfBound(ShellState&) override {}
    bool BindAfterOpen(ShellState&) override { return false; }
    void CloseFile(const QString&) override {}
    void CopyTo(const QString&, const QString&) override {}
};

}  // namespace corvane

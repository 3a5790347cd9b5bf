#include "app/FirstStart.h"

#include "model/Categories.h"
#include "model/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <unistd.h>

namespace {

constexpr QDir::Filters kAnyEntry = QDir::AllEntries | QDir::Hidden | QDir::System;

// A database SQLite finds whole, with the four tables.
bool IsSoundDatabase(const QString& file)
{
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement check(db, "PRAGMA quick_check");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok")
            return false;
        for (int i = 0; i < kTableCount; ++i)
            if (!db.tableExists(TableName(i).toStdString()))
                return false;
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

// Copied under a temporary name, which goes away with any failure, and renamed
// when complete: the name never stands over half a file.
bool CopyWhole(const QString& from, const QString& programDir, const QString& name)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile copy(QDir(programDir).filePath(QLatin1Char('.') + name + QStringLiteral(".XXXXXX")));
    if (!copy.open())
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (copy.write(buffer.constData(), read) != read)
            return false;
    }
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        return false;
    // A file made meanwhile under any case of the name stays the one found.
    if (!EntryNameNoCase(programDir, name, kAnyEntry).isEmpty())
        return false;
    // Renaming never replaces a file that has the exact name.
    if (!copy.rename(QDir(programDir).filePath(name)))
        return false;
    // The file is the database now; the temporary file would still be removed.
    copy.setAutoRemove(false);
    return true;
}

} // namespace

void CopyShippedDatabases(const QString& programDir, const QString& shippedDir)
{
    for (const QString& name : {QStringLiteral("WIN32API.MDB"), QStringLiteral("WIN64API.MDB")}) {
        if (!EntryNameNoCase(programDir, name, kAnyEntry).isEmpty())
            continue;
        const QString from = QDir(shippedDir).filePath(name);
        if (IsSoundDatabase(from))
            CopyWhole(from, programDir, name);
    }
}

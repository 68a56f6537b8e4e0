// CBackupPaths: backup names, extension completion and target rules.
#include "exchange/backup/BackupPaths.h"

#include "core/storage/SameFile.h"
#include "exchange/backup/FileSafety.h"

#include <QDir>
#include <cstring>

namespace {

// Only '/' counts as a separator; -1 when the path has none.
int LastSeparator(const QString &path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

// The path less the extension of its file name (a dot in a folder name is not an extension).
QString WithoutExtension(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the name's first character: "/a/cal.qv0" (slash 2, dot 6) gives
    // "/a/cal", while "/a/.hidden" (slash 2, dot 3) and a path without a dot come back whole.
    return dot > LastSeparator(path) + 1 ? path.left(dot) : path;
}

} // namespace

QString CBackupPaths::FileKey(const CDateTime &creationTime)
{
    const double value = creationTime.Value();
    std::uint32_t halves[2];
    // The double's eight bytes are copied as they lie in memory, so halves[0] is its first four
    // bytes; arg with width 0 and base 16 writes each half without padding.
    std::memcpy(halves, &value, sizeof value);
    return QStringLiteral("%1%2").arg(halves[0], 0, 16).arg(halves[1], 0, 16);
}

QString CBackupPaths::ProposeBackupName(const QString &dataFilePath, const QString &lastBackupPath,
                                        const CDateTime &now)
{
    QString base;
    const int lastSlash = LastSeparator(lastBackupPath);
    const int dataSlash = LastSeparator(dataFilePath);
    // The last backup's folder is used only when both paths contain a slash: last "/b/old.qbf" and
    // data "/d/cal.qv0" give "/b/cal"; otherwise the data file's own folder stays in the base.
    if (lastSlash >= 0 && dataSlash >= 0)
        base = lastBackupPath.left(lastSlash + 1) + WithoutExtension(dataFilePath.mid(dataSlash + 1));
    else
        base = WithoutExtension(dataFilePath);
    // Each date field is zero-padded to its width, and hour and minute are joined without a
    // separator.
    return base + QStringLiteral("-(%1-%2-%3-%4%5).%6")
                      .arg(now.GetYear(), 4, 10, QLatin1Char('0'))
                      .arg(now.GetMonth(), 2, 10, QLatin1Char('0'))
                      .arg(now.GetDay(), 2, 10, QLatin1Char('0'))
                      .arg(now.GetHour(), 2, 10, QLatin1Char('0'))
                      .arg(now.GetMinute(), 2, 10, QLatin1Char('0'))
                      .arg(QLatin1String(BackupExtension));
}

QString CBackupPaths::DefaultArchivePath(const QString &dataFilePath)
{
    return WithoutExtension(dataFilePath) + QStringLiteral("_archive.") + QLatin1String(DataFileExtension);
}

QString CBackupPaths::InFolder(const QString &typed, const QString &folder)
{
    const QString path = typed.trimmed();
    // An empty or absolute path, or no folder to take it in, leaves the path trimmed but otherwise
    // as typed.
    if (path.isEmpty() || folder.isEmpty() || !QDir::isRelativePath(path))
        return path;
    return QDir(folder).filePath(path);
}

QString CBackupPaths::FolderOf(const QString &shown, const QString &fallback)
{
    const QString path = shown.trimmed();
    if (path.isEmpty() || QDir::isRelativePath(path))
        return fallback;
    const int slash = LastSeparator(path);
    // A file directly under the root has its separator at 0, so its folder is "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

CBackupPaths::Check CBackupPaths::CompleteFileName(const QString &typed, const QString &extension,
                                                   QString &path, const QString &folder)
{
    path = typed.trimmed();
    const int slash = LastSeparator(path);
    const QString name = path.mid(slash + 1);
    // An empty name means the path ends in '/'; a last dot at 0 means the name is only an
    // extension, as ".qbf".
    if (name.isEmpty() || name.lastIndexOf(QLatin1Char('.')) == 0)
        return Check::NeedFileName;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // "cal.QBF" is kept as it is, while "cal.txt" becomes "cal.txt.qbf".
    if (dot < 0 || name.mid(dot + 1).compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension;
    path = InFolder(path, folder);
    return Check::Ok;
}

CBackupPaths::Check CBackupPaths::CheckTarget(const QString &typed, const QString &extension,
                                              const QString &openFilePath, QString &path,
                                              const QString &folder)
{
    const Check check = CompleteFileName(typed, extension, path, folder);
    if (check != Check::Ok)
        return check;
    // The comparison uses the completed path, so a name typed without its extension still matches
    // the open file.
    if (IsSameFile(path, openFilePath))
        return Check::SameAsOpenFile;
    return Check::Ok;
}

CBackupPaths::Check CBackupPaths::CheckRestoreDestination(const QString &typed, const QString &backupPath,
                                                          QString &path, const QString &folder)
{
    const Check check = CompleteFileName(typed, QLatin1String(DataFileExtension), path, folder);
    if (check != Check::Ok)
        return check;
    if (IsSameFile(path, backupPath))
        return Check::SameAsSource;
    return Check::Ok;
}

QString CBackupPaths::CheckText(Check check, const QString &path)
{
    switch (check) {
    case Check::NeedFileName:
        return QStringLiteral("Please enter a file name.");
    case Check::SameAsOpenFile:
        // Without the completed path the refusal cannot name the file, so only the short text is
        // given.
        if (path.isEmpty())
            return QStringLiteral("Please enter another file name.");
        return QStringLiteral(
                   "Please enter another file name.\n\n'%1' is the data file that is open now: its "
                   "items cannot go into the file they come from.")
            .arg(QDir::toNativeSeparators(path));
    case Check::SameAsSource:
        return QStringLiteral("You cannot restore a file to itself.");
    case Check::Ok:
        break;
    }
    // Check::Ok has no text and gives an empty string.
    return {};
}

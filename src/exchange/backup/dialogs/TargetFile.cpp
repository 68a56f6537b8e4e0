// What an existing backup or archive target holds.
#include "exchange/backup/dialogs/TargetFile.h"

#include "core/dates/DateFormats.h"
#include "core/storage/DataFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "the calendar "Home"", or "a calendar" when it has no title.
QString CalendarName(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("a calendar") : QStringLiteral("the calendar \"%1\"").arg(title);
}

} // namespace

// Each outcome takes a cheap check first: a path that is not there stays Missing, a zero-length
// file is Foreign without being opened, and only then is the file opened read-only.
CTargetFile::Finding CTargetFile::Inspect(const QString &path)
{
    Finding finding;
    const QFileInfo info(path);
    if (!info.exists())
        return finding;
    // Only a plain file counts here, so an empty folder still goes on to the open.
    if (info.isFile() && info.size() == 0) {
        finding.kind = Kind::Foreign;
        return finding;
    }
    CDataFile file;
    HRESULT hr = file.Open(path, true);
    // These two codes mean the file is not a data file at all, so it is Foreign and no code is
    // kept.
    if (hr == QV_E_UNEXPECTED_DATA_FORMAT || hr == QV_E_UNEXPECTED_FILE_FORMAT) {
        finding.kind = Kind::Foreign;
        return finding;
    }
    if (hr == S_OK) {
        finding.title = file.GetTitle();
        if (file.IsBackupCopy()) {
            finding.kind = Kind::Backup;
            const CDateTime made = file.GetLastBackupTime();
            // A zero time is left null, so BackupQuestion adds no date.
            if (made.IsValid() && made.Value() != 0.0)
                finding.backupTime = made;
        } else {
            // Only a non-backup is validated, and this result decides between Calendar and
            // Unreadable below.
            hr = file.Validate();
        }
        file.Close();
    }
    // This is also reached when the open failed with any other code. For example, a permission
    // error makes the file Unreadable and keeps that code, while a backup keeps S_OK.
    if (finding.kind != Kind::Backup) {
        finding.kind = hr == S_OK ? Kind::Calendar : Kind::Unreadable;
        finding.code = hr;
    }
    return finding;
}

QString CTargetFile::BackupQuestion(const QString &path, const Finding &finding)
{
    QString what;
    switch (finding.kind) {
    case Kind::Missing:
        return {};
    case Kind::Backup:
        what = QStringLiteral("'%1' is a backup of %2").arg(Shown(path), CalendarName(finding.title));
        // The date part is left out when the time is null or zero, so the sentence then just ends
        // after the calendar's name.
        if (!finding.backupTime.IsNull() && finding.backupTime.Value() != 0.0)
            what += QStringLiteral(", made on %1 at %2")
                        .arg(FormatShortDate(finding.backupTime), FormatTime(finding.backupTime));
        what += QLatin1Char('.');
        break;
    case Kind::Calendar:
        what = QStringLiteral("'%1' is %2 itself, not a backup of it.")
                   .arg(Shown(path), CalendarName(finding.title));
        break;
    case Kind::Unreadable:
        what = QStringLiteral("'%1' is a Tessivo data file that cannot be opened.").arg(Shown(path));
        break;
    case Kind::Foreign:
        what = QStringLiteral("'%1' already exists. It is not a Tessivo file.").arg(Shown(path));
        break;
    }
    // Every kind except Missing ends with the same replace question.
    return what + QStringLiteral("\n\nDo you want to replace it with the backup? What it holds now will be lost.");
}

QString CTargetFile::ArchiveQuestion(const QString &path, const Finding &finding)
{
    // Only Backup and Foreign get a question; Missing, Calendar and Unreadable give an empty
    // string.
    switch (finding.kind) {
    case Kind::Backup:
        return QStringLiteral("'%1' is a backup of %2. Items are not archived into a backup.\n\n"
                              "Do you want to replace it with a new archive? The backup will be lost.")
            .arg(Shown(path), CalendarName(finding.title));
    case Kind::Foreign:
        return QStringLiteral("'%1' is not a Tessivo data file, so items cannot be archived into it.\n\n"
                              "Do you want to replace it with a new archive? What it holds now will be lost.")
            .arg(Shown(path));
    default:
        return {};
    }
}

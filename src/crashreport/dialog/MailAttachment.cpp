// The crash mail's attachment copy.
#include "crashreport/dialog/MailAttachment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

QString CMailAttachment::ReportCopy(const QString &reportPath)
{
    if (reportPath.isEmpty())
        return {};
    // QTemporaryDir makes the folder under a fresh random name, readable by the owner only.
    QTemporaryDir folder(QFileInfo(reportPath).absolutePath() + QStringLiteral("/mail-XXXXXX"));
    if (!folder.isValid())
        return reportPath;
    folder.setAutoRemove(false);
    const QString copy = folder.filePath(QLatin1String(kReportName));
    if (!QFile::copy(reportPath, copy)) {
        folder.remove();
        return reportPath;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

void CMailAttachment::RemoveCopy(const QString &copyPath, const QString &reportPath)
{
    if (copyPath.isEmpty() || copyPath == reportPath)
        return;
    const QFileInfo copy(copyPath);
    const QString folder = copy.absolutePath();
    // Only what ReportCopy made: the copy under its fixed name in a "mail-" folder beside the report.
    if (copy.fileName() != QLatin1String(kReportName) ||
        QFileInfo(folder).path() != QFileInfo(reportPath).absolutePath() ||
        !QFileInfo(folder).fileName().startsWith(QLatin1String("mail-")))
        return;
    QFile::remove(copyPath);
    QDir().rmdir(folder);
}

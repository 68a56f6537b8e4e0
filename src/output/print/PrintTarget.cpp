// The print job's output file: its default place and the files it may not replace.
#include "output/print/PrintTarget.h"

#include "core/storage/SameFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString CPrintTarget::DefaultFolder()
{
    // A desktop without a documents location gives an empty string here, so the home folder stands
    // in and the PDF path built on it is never relative.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString CPrintTarget::DefaultPdfPath()
{
    return QDir(DefaultFolder()).filePath(QStringLiteral("Calendar.pdf"));
}

bool CPrintTarget::MakeDefaultFolderFor(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(folder))
        return true;
    // Only the default folder is created. Both sides are made absolute and cleaned, so
    // "Documents/" and "Documents" compare equal, and a missing folder anywhere else returns
    // false.
    if (QDir::cleanPath(folder) != QDir::cleanPath(QFileInfo(DefaultFolder()).absoluteFilePath()))
        return false;
    return QDir().mkpath(folder);
}

bool CPrintTarget::IsOpenDataFile(const QString &path, const QString &dataFile)
{
    if (path.isEmpty())
        return false;
    if (IsSameFile(path, dataFile))
        return true;
    // Every data file the process holds open, whatever its name here.
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Each entry is a descriptor link; links to pipes or sockets never end in ".qv0". Where the
    // folder does not exist, the list is empty and only `dataFile` is checked.
    for (const QFileInfo &fd :
         descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString open = fd.symLinkTarget();
        if (open.endsWith(QStringLiteral(".qv0"), Qt::CaseInsensitive) && IsSameFile(path, open))
            return true;
    }
    return false;
}

// The file identity check.
#include "core/storage/SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat first = {}, second = {};
    // Any failed stat, not only a missing file, counts as the path not existing.
    const bool hasA = ::stat(QFile::encodeName(a).constData(), &first) == 0;
    const bool hasB = ::stat(QFile::encodeName(b).constData(), &second) == 0;
    if (hasA && hasB)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (hasA != hasB)
        return false;
    const auto resolved = [](const QString &path) {
        const QFileInfo info(path);
        // Only the folder can be resolved, as the file is absent; a missing folder falls back to
        // its cleaned path, so /a/b/../c.txt compares as /a/c.txt.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/') +
               info.fileName();
    };
    return resolved(a) == resolved(b);
}

// The folder sync every writer of a new or renamed data file calls.
#include "core/storage/FolderSync.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

HRESULT SyncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    int fd;
    do {
        fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return HresultFromErrno(errno);
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc < 0 && errno == EINTR);
    // Some file systems cannot sync a folder at all; there is nothing more to do for those.
    const bool synced = rc == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return synced ? S_OK : QV_E_2D;
}

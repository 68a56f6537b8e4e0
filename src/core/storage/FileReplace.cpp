// CFileReplace: link resolution, attributes, syncs and the rename that replaces a person's file.
#include "core/storage/FileReplace.h"

#include "core/storage/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// errno may be 0 after a short write; a failure must stay one.
HRESULT Failure(int err)
{
    const HRESULT hr = err != 0 ? HresultFromErrno(err) : S_OK;
    return hr != S_OK ? hr : HresultFromSystem(SystemError::IoDevice);
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool StatOf(const QString &path, struct stat &st)
{
    return ::stat(Native(path).constData(), &st) == 0;
}

// The owner and group first: a change of owner clears the set-id bits the mode then puts back.
// A user who is not root may still give a group he belongs to.
void ChangeOwner(int fd, const struct stat &from)
{
    struct stat now;
    if (::fstat(fd, &now) != 0 || (now.st_uid == from.st_uid && now.st_gid == from.st_gid))
        return;
    if (::fchown(fd, from.st_uid, from.st_gid) != 0 && now.st_gid != from.st_gid)
        (void)::fchown(fd, uid_t(-1), from.st_gid); // EPERM: nothing more this user may do
}

int SyncDescriptor(int fd)
{
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc < 0 && errno == EINTR);
    return rc;
}


} // namespace

bool CFileReplace::WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

QString CFileReplace::FinalPath(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // As deep as the system itself follows links; a loop leaves the path as given.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(Native(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return QDir::cleanPath(current);
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(Native(current).constData(), buffer, sizeof buffer);
        if (n <= 0 || std::size_t(n) >= sizeof buffer)
            return QDir::cleanPath(current);
        const QString target = QFile::decodeName(QByteArray(buffer, int(n)));
        current = QDir::isAbsolutePath(target) ? target : QFileInfo(current).absoluteDir().filePath(target);
    }
    return QFileInfo(path).absoluteFilePath();
}

QString CFileReplace::TemporaryPathFor(const QString &target)
{
    const QFileInfo info(FinalPath(target));
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".partial"));
}

HRESULT CFileReplace::TakeAttributes(const QString &temporary, const QString &target, bool narrowMode)
{
    struct stat from;
    if (!StatOf(target, from))
        return S_OK; // nothing is replaced: the new file keeps what it was made with
    const int fd = ::open(Native(temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure(errno);
    struct stat own;
    if (narrowMode && ::fstat(fd, &own) != 0) {
        const int err = errno;
        ::close(fd);
        return Failure(err);
    }
    ChangeOwner(fd, from);
    const mode_t mode = narrowMode ? (own.st_mode & from.st_mode) : from.st_mode;
    const int rc = ::fchmod(fd, mode & 07777);
    const int err = errno;
    ::close(fd);
    return rc == 0 ? S_OK : Failure(err);
}

HRESULT CFileReplace::TakeAttributesOfCopy(const QString &temporary, const QString &calendar, const QString &target)
{
    struct stat there;
    return TakeAttributes(temporary, calendar, !StatOf(FinalPath(target), there));
}

HRESULT CFileReplace::Replace(const QString &temporary, const QString &target, bool narrowMode)
{
    const QString final = FinalPath(target);
    HRESULT hr = TakeAttributes(temporary, final, narrowMode);
    if (hr == S_OK) {
        const int fd = ::open(Native(temporary).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            hr = Failure(errno);
        } else {
            if (SyncDescriptor(fd) != 0)
                hr = Failure(errno);
            ::close(fd);
        }
    }
    if (hr == S_OK && ::rename(Native(temporary).constData(), Native(final).constData()) != 0)
        hr = Failure(errno);
    return hr == S_OK ? SyncFolderOf(final) : hr;
}

HRESULT CFileReplace::WriteWhole(const QString &target, const QByteArray &bytes)
{
    const QString temporary = TemporaryPathFor(target);
    ::unlink(Native(temporary).constData()); // left by a write that was stopped
    // Private while it replaces a file, which gives it its mode once complete; a new file is as
    // readable as any file the person makes.
    struct stat from;
    const mode_t mode = StatOf(target, from) ? 0600 : 0666;
    const int fd = ::open(Native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Failure(errno);
    HRESULT hr = WriteAll(fd, bytes.constData(), std::size_t(bytes.size())) ? S_OK : Failure(errno);
    if (::close(fd) != 0 && hr == S_OK)
        hr = Failure(errno);
    if (hr != S_OK) {
        ::unlink(Native(temporary).constData());
        return hr;
    }
    hr = Replace(temporary, target);
    if (hr != S_OK)
        ::unlink(Native(temporary).constData());
    return hr;
}

CFileReplace::Owner CFileReplace::OwnerOf(const QString &path)
{
    Owner owner;
    struct stat st;
    if (StatOf(path, st)) {
        owner.known = true;
        owner.uid = st.st_uid;
        owner.gid = st.st_gid;
    }
    return owner;
}

void CFileReplace::GiveOwner(const QString &path, const Owner &owner)
{
    if (!owner.known)
        return;
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        const mode_t mode = st.st_mode & 07777;
        struct stat from = st;
        from.st_uid = owner.uid;
        from.st_gid = owner.gid;
        ChangeOwner(fd, from);
        (void)::fchmod(fd, mode); // what a change of owner cleared
    }
    ::close(fd);
}

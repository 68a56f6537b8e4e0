// CFileSafety: synced copies and the writer check for whole-file writes.
#include "exchange/backup/FileSafety.h"

#include "core/storage/FileReplace.h"
#include "core/storage/StorageFile.h"
#include "core/storage/WriterLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// errno may be 0 after a short write or a failure reported by a library; a failure must stay one.
HRESULT ErrnoFailure(int err)
{
    const HRESULT hr = err != 0 ? HresultFromErrno(err) : S_OK;
    return hr != S_OK ? hr : HresultFromSystem(SystemError::IoDevice);
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}


} // namespace

HRESULT CFileSafety::CopyFileSynced(const QString &source, const QString &target)
{
    const int in = ::open(Native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return ErrnoFailure(errno);
    ::unlink(Native(target).constData());
    // A calendar's bytes: private until the file it replaces, if any, gives it its own mode.
    const int out = ::open(Native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return ErrnoFailure(err);
    }
    HRESULT hr = S_OK;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            hr = ErrnoFailure(errno);
            break;
        }
        if (n == 0)
            break;
        if (!CFileReplace::WriteAll(out, buffer, std::size_t(n))) {
            hr = ErrnoFailure(errno);
            break;
        }
    }
    if (hr == S_OK && ::fsync(out) != 0)
        hr = ErrnoFailure(errno);
    if (::close(out) != 0 && hr == S_OK)
        hr = ErrnoFailure(errno);
    ::close(in);
    if (hr != S_OK)
        ::unlink(Native(target).constData());
    return hr;
}

bool CFileSafety::IsWriterConnected(const QString &path)
{
    return CWriterLock::IsHeld(path);
}

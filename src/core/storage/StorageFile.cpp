// The storage file engine: opening and closing, the header fields, raw reads and writes,
// byte-range locks over open-file-description locks, and the password and record cipher.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include "core/storage/FileReplace.h"
#include "core/storage/WriterLock.h"
#include "core/storage/StoredText.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace StorageLayout;
using namespace storage_internal;


namespace {
constexpr char kMagic[8] = {'!', 'Q', 'V', 'D', 'A', 'T', 'A', '$'};
constexpr char kCheckText[16] = {'H', 'a', 'r', 'l', 'o', 'w', 'e', 'n',
                                 'Q', 'B', 'r', 'i', 's', 'k', 'e', 't'};

// Whether the file's first bytes (as many as it has, up to the signature's length) are a data
// file's signature. An empty file or one that cannot be read says nothing about what it was
// meant to be.
bool StartsAsDataFile(int fd)
{
    char start[sizeof kMagic] = {};
    ssize_t n;
    do {
        n = ::pread(fd, start, sizeof start, 0);
    } while (n < 0 && errno == EINTR);
    return n <= 0 || std::memcmp(start, kMagic, std::size_t(n)) == 0;
}

int g_lockWaitLimitMs = 10000;
long g_writeLimit = -1;
long g_writeCount = 0;

std::int64_t Nanoseconds(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

CDateTime Now()
{
    return CDateTime::FromQDateTime(QDateTime::currentDateTime());
}
} // namespace

CStorageFile::CStorageFile() = default;

CStorageFile::~CStorageFile()
{
    Close();
}

void CStorageFile::SetLockWaitLimit(int milliseconds)
{
    g_lockWaitLimitMs = std::max(0, milliseconds);
}

int CStorageFile::GetLockWaitLimit()
{
    return g_lockWaitLimitMs;
}

void CStorageFile::SetWriteLimitForTesting(long writes)
{
    g_writeLimit = writes;
}

long CStorageFile::GetWriteCountForTesting()
{
    return g_writeCount;
}

void CStorageFile::ResetState()
{
    m_writeLater = false;
    m_header.fill(0);
    m_cipher.reset();
    m_protected = false;
    m_openIntent = EntryIntent();
    m_readerRedo.clear();
    m_readerPatches.clear();
    m_readerRecord.fill(0);
    m_readerEnd = 0;
    m_readerMends.clear();
    m_readerInUse.clear();
    m_replacedBlocks.clear();
    m_censusWalk.reset();
    m_censusEnd = 0;
    m_restoredBlocks.clear();
    m_releasePending = false;
    m_releaseAt = 0;
    m_cutChange = CutChange();
    m_lastChange = CutChange();
    m_redoOnDisk = false;
    m_pendingActive = false;
    m_pendingId = 0;
    m_stateDeferred = false;
    m_deferredWords.clear();
    m_oneSyncAlloc = false;
    m_writtenBlockStart = 0;
    m_writtenBlockCheck = 0;
    m_fileSize = 0;
    m_headerCopies.clear();
    m_stateWritten.fill(0);
    m_stateKnown = false;
    m_stickyError = S_OK;
    m_updating = false;
    m_level2Tables.fill(0);
    m_level3Tables.clear();
    m_publishedEnd = 0;
    m_noFitFrom = 0;
    m_verifiedChain = {};
    m_dirty = false;
    m_unsyncedFrees.clear();
    m_batch = false;
    m_batchPaused = false;
    m_heldWrites.clear();
    m_heldEntries.clear();
    m_releaseMarks.clear();
    m_batchFrees.clear();
    m_inBatch = false;
    m_batchTables.clear();
    for (EntryRun &run : m_entryRuns)
        run = EntryRun();
    m_nextEntryRun = 0;
    m_window.clear();
    m_lockCounts.clear();
    m_heldObjects.clear();
}

std::uint32_t CStorageFile::Header32(std::uint32_t offset) const
{
    return Get32(m_header.data() + offset);
}

void CStorageFile::SetHeader32(std::uint32_t offset, std::uint32_t value)
{
    Put32(m_header.data() + offset, value);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

HRESULT CStorageFile::Create(const QString &path)
{
    return OpenFile(path, false, true);
}

HRESULT CStorageFile::OpenExisting(const QString &path, bool readOnly, bool writeLater)
{
    return OpenFile(path, readOnly, false, writeLater && !readOnly);
}

HRESULT CStorageFile::OpenFile(const QString &path, bool readOnly, bool create, bool writeLater)
{
    Close();
    ResetState();
    const QByteArray name = QFile::encodeName(path);
    int flags = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT | O_EXCL;
    int fd;
    do {
        // A calendar is private data: a new file is its owner's alone, whatever the umask lets.
        fd = ::open(name.constData(), flags, create ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return HresultFromErrno(errno);
    m_fd = fd;
    m_readOnly = readOnly;
    if (!readOnly) {
        struct stat st;
        if (::fstat(m_fd, &st) == 0)
            m_fileSize = std::uint64_t(st.st_size);
    }

    auto fail = [&](HRESULT hr) {
        ::close(m_fd);
        m_fd = -1;
        if (create)
            ::unlink(name.constData());
        ResetState();
        return hr;
    };

    if (!readOnly) {
        // One writer at a time: an exclusive lock on a byte no other lock uses, never waited for.
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = WriterLockByte;
        fl.l_len = 1;
        int rc;
        do {
            rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            const int err = errno;
            return fail(err == EAGAIN || err == EACCES ? HresultFromSystem(SystemError::SharingViolation)
                                                       : HresultFromErrno(err));
        }
    }

    if (create) {
        const HRESULT hr = InitNewFile();
        return hr == S_OK ? S_OK : fail(hr);
    }
    if (writeLater) {
        // Until StartWriting this writer reads as a reader does, the writer's lock held.
        m_readOnly = true;
        m_writeLater = true;
    }

    HRESULT hr = ReadAt(0, m_header.data(), AllocatorLockByte);
    if (hr == kShortRead && !StartsAsDataFile(m_fd))
        return fail(kNotADataFile); // a short file of something else is no data file cut short
    if (hr != S_OK)
        return fail(hr);
    if (std::memcmp(m_header.data(), kMagic, 8) != 0 || Header32(8) != HeaderVersion)
        return fail(kNotADataFile);
    hr = ReadAt(VersionBlockOffset, m_header.data() + VersionBlockOffset, HeaderSize - VersionBlockOffset);
    if (hr != S_OK)
        return fail(hr);
    hr = FinishOpen(false);
    return hr == S_OK ? S_OK : fail(hr);
}

HRESULT CStorageFile::StartWriting(const CutChange *takeBack)
{
    if (!m_writeLater)
        return S_OK;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    // Nothing may be held across the change from reader to writer: its locks were shared ones.
    if (m_inBatch || !m_heldObjects.empty() || !m_lockCounts.empty())
        return HresultFromSystem(SystemError::InvalidParameter);
    // A change the version block says was cut off is finished by the writer's open, which may
    // move the end of used space before it walks the chain: a broken chain is found first (as the
    // reader sees it, the change applied in memory), so that such a file gets no write at all.
    bool chainBroken = false;
    if (m_openIntent.Any() && !(m_censusWalk && m_censusEnd == EndOfUsedSpace())) {
        // (A census of this open walked it whole already.)
        const std::uint32_t end = EndOfUsedSpace();
        ChainWalk walk;
        QString problem;
        chainBroken = end < HeaderSize || end % 16 != 0 || WalkChain(*this, end, walk, problem) != S_OK;
    }
    // The writer starts from the file as it is (only this process may change it): what the reader
    // kept in memory and read ahead is let go.
    std::unique_ptr<CCipher> key = std::move(m_cipher);
    // A file without a creation time was given one in memory, which settings may be kept under.
    double created;
    std::memcpy(&created, m_header.data() + CreationTimeOffset, 8);
    // The census walked the chain as this open will find it: nothing writes in between.
    std::unique_ptr<ChainWalk> censusWalk = std::move(m_censusWalk);
    const std::uint32_t censusEnd = m_censusEnd;
    const int fd = m_fd;
    ResetState();
    m_fd = fd;
    m_readOnly = false;
    struct stat st;
    if (::fstat(m_fd, &st) == 0)
        m_fileSize = std::uint64_t(st.st_size);
    HRESULT hr = ReadAt(0, m_header.data(), AllocatorLockByte);
    if (hr == S_OK)
        hr = ReadAt(VersionBlockOffset, m_header.data() + VersionBlockOffset, HeaderSize - VersionBlockOffset);
    double onDisk;
    std::memcpy(&onDisk, m_header.data() + CreationTimeOffset, 8);
    if (hr == S_OK && onDisk == 0.0 && created != 0.0) {
        std::memcpy(m_header.data() + CreationTimeOffset, &created, 8);
        hr = WriteAt(CreationTimeOffset, &created, 8);
    }
    if (hr == S_OK && takeBack && takeBack->Any() && !chainBroken)
        hr = WriteTakeBack(*takeBack);
    else if (!takeBack || !takeBack->Any()) {
        m_censusWalk = std::move(censusWalk);
        m_censusEnd = censusEnd;
    }
    if (hr == S_OK)
        hr = FinishOpen(chainBroken);
    if (key && TryCheckBlock(*key) == S_OK)
        m_cipher = std::move(key);
    if (hr == S_OK && m_stickyError != S_OK)
        hr = m_stickyError;
    return hr;
}

HRESULT CStorageFile::WriteTakeBack(const CutChange &takeBack)
{
    // Only where the change's record reached the disk did anything of it: the entry and the
    // released word are written after the record is durable.
    VersionBlock onDisk;
    std::memcpy(onDisk.data(), m_header.data() + VersionBlockOffset, onDisk.size());
    std::uint32_t version = 0;
    EntryIntent found;
    if (DecodeVersionBlock(onDisk, version, &found) != S_OK || !found.active ||
        found.id != takeBack.intent.id || found.after != takeBack.intent.after ||
        found.before != takeBack.intent.before)
        return S_OK;
    // The record of the way back: the entry returns to its old value (its block was not freed:
    // that waits for a sync the failed change never made), checked as a redo is; the change
    // before it stays to be finished.
    EntryIntent back = found;
    back.before = found.after;
    back.after = found.before;
    back.redo = true;
    back.check = 0;
    const std::uint32_t offset = Get32(back.after.data());
    HRESULT hr = S_OK;
    if (back.after[4] && offset != 0 && IsDataOffset(offset) &&
        BlockCheck(offset - BlockHeaderSize, back.check, nullptr, EndOfUsedSpace()) != S_OK) {
        // The old block is not whole: the change stays as its record has it.
        return S_OK;
    }
    VersionBlock block;
    if (!VersionBlockWith(&back, block))
        return QV_E_ENCIPHER;
    m_updating = true;
    hr = WriteAt(VersionBlockOffset, block.data(), block.size());
    if (hr == S_OK) {
        std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
        hr = Flush();
    }
    // The released word goes back once the record of the way back is durable: an open that
    // finds that record sets the entry back, and the word with it is the item's again.
    if (hr == S_OK && takeBack.released) {
        std::uint8_t word[4];
        Put32(word, takeBack.releasedWord);
        hr = WriteAt(takeBack.releaseAt, word, 4);
        if (hr == S_OK)
            hr = Flush();
    }
    m_updating = false;
    return hr;
}

HRESULT CStorageFile::FinishOpen(bool chainBroken)
{
    HRESULT hr = S_OK;
    double created;
    std::memcpy(&created, m_header.data() + CreationTimeOffset, 8);
    if (created == 0.0) {
        created = Now().Value();
        std::memcpy(m_header.data() + CreationTimeOffset, &created, 8);
        if (!m_readOnly && (hr = WriteAt(CreationTimeOffset, &created, 8)) != S_OK)
            return hr;
    }
    m_publishedEnd = EndOfUsedSpace();
    std::memcpy(m_stateWritten.data(), m_header.data() + AllocatorStateOffset, 12);
    m_stateKnown = true;
    {
        // A check block of zeros was never set by a password.
        static const std::uint8_t unset[16] = {};
        const auto empty = CreateCipher(KeyFromPassword(QString()));
        m_protected = std::memcmp(m_header.data() + CheckBlockOffset, unset, 16) != 0 &&
                      (!empty || TryCheckBlock(*empty) != S_OK);
    }
    {
        VersionBlock block;
        std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
        std::uint32_t version = 0;
        if (DecodeVersionBlock(block, version, &m_openIntent) != S_OK)
            m_openIntent = EntryIntent();
    }
    if (m_readOnly) {
        PlanReaderRedo();
        return S_OK;
    }
    if (chainBroken) {
        m_stickyError = QV_E_DAMAGED;
        return S_OK;
    }
    // The census of an open that read first walked the chain as this open leaves it once the end
    // of used space moves over a block the record names (ExtendForIntent writes only that): the
    // check below takes its walk all the same.
    std::unique_ptr<ChainWalk> walked = std::move(m_censusWalk);
    if ((hr = ExtendForIntent()) != S_OK)
        return hr;
    m_censusWalk = std::move(walked);
    hr = VerifyAndRepairAllocator();
    // A chain that cannot be repaired leaves the file readable but refuses every change.
    if (hr != S_OK && hr != QV_E_DAMAGED)
        return hr;
    if (hr == S_OK && (hr = RedoFromIntent()) != S_OK)
        return hr;
    return S_OK;
}

HRESULT CStorageFile::InitNewFile()
{
    m_updating = true;
    std::memcpy(m_header.data(), kMagic, 8);
    SetHeader32(8, HeaderVersion);
    const double created = Now().Value();
    std::memcpy(m_header.data() + CreationTimeOffset, &created, 8);
    SetHeader32(AllocatorStateOffset, HeaderSize);
    HRESULT hr = WriteAt(0, m_header.data(), HeaderSize);
    std::uint32_t root = 0;
    if (hr == S_OK)
        hr = AllocateBlock(RootTableDataSize, root);
    if (hr == S_OK) {
        std::uint8_t table[RootTableDataSize] = {};
        Put32(table, RootMagic);
        hr = WriteAt(root, table, sizeof table);
    }
    if (hr == S_OK) {
        hr = Write32(RootTableOffset, root);
        SetHeader32(RootTableOffset, root);
    }
    m_updating = false;
    return hr;
}

HRESULT CStorageFile::Close()
{
    if (m_fd < 0) {
        ResetState();
        return S_OK;
    }
    // A batch nobody committed is written out rather than dropped.
    if (m_batch && !m_readOnly)
        EndBatch();
    // The last change's record stays: its entry may not be on the disk yet, and the next
    // read-write open finishes and clears it. The blocks the last changes replaced stay in use,
    // named by nothing, until that open frees them.
    // Closing the descriptor drops every lock this open holds.
    const int rc = ::close(m_fd);
    const int err = errno;
    m_fd = -1;
    m_readOnly = false;
    ResetState();
    return rc == 0 || err == EINTR ? S_OK : HresultFromErrno(err);
}

bool CStorageFile::IsFileAt(const QString &path) const
{
    struct stat held;
    if (m_fd < 0 || ::fstat(m_fd, &held) != 0)
        return true;
    if (held.st_nlink == 0)
        return false;
    struct stat named;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

HRESULT CStorageFile::MoveTo(const QString &path)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_readOnly || m_batch)
        return HresultFromSystem(SystemError::AccessDenied);
    struct stat held;
    if (::fstat(m_fd, &held) != 0)
        return HresultFromErrno(errno);
    // A file another copy writes is not taken from under it.
    if (CWriterLock::IsHeld(path))
        return HresultFromSystem(SystemError::SharingViolation);
    const QString temporary = CFileReplace::TemporaryPathFor(path);
    const QByteArray name = QFile::encodeName(temporary);
    ::unlink(name.constData()); // left by a copy that was stopped
    int out;
    do {
        out = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (out < 0 && errno == EINTR);
    if (out < 0)
        return HresultFromErrno(errno);
    const auto fail = [&](int err) {
        ::close(out);
        ::unlink(name.constData());
        return err != 0 ? HresultFromErrno(err) : HresultFromSystem(SystemError::IoDevice);
    };
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0; at < held.st_size;) {
        const ssize_t n = ::pread(m_fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(out, buffer.data() + done, std::size_t(n - done), at + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return fail(w < 0 ? errno : EIO);
            done += w;
        }
        at += n;
    }
    // A new file is as private as the one it stands in for; one it replaces gives its own mode.
    struct stat existing;
    if (::stat(QFile::encodeName(path).constData(), &existing) != 0 && ::fchmod(out, held.st_mode & 07777) != 0)
        return fail(errno);
    // The writer's lock and every byte this open holds, before the file takes its name.
    std::vector<std::uint32_t> bytes{WriterLockByte};
    for (const auto &[offset, count] : m_lockCounts)
        bytes.push_back(offset);
    for (const std::uint32_t offset : bytes) {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = offset;
        fl.l_len = 1;
        if (::fcntl(out, F_OFD_SETLK, &fl) != 0)
            return fail(errno);
    }
    const HRESULT hr = CFileReplace::Replace(temporary, path);
    if (hr != S_OK) {
        ::close(out);
        ::unlink(name.constData());
        return hr;
    }
    ::close(m_fd);
    m_fd = out;
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Header fields

QString CStorageFile::GetTitle() const
{
    const auto *title = reinterpret_cast<const char *>(m_header.data() + TitleOffset);
    const void *nul = std::memchr(title, 0, TitleSize);
    const qsizetype length = nul ? static_cast<const char *>(nul) - title : TitleSize;
    return DecodeStoredText(title, length);
}

HRESULT CStorageFile::SetTitle(const QString &title)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    std::uint8_t field[TitleSize] = {};
    const QByteArray bytes = EncodeStoredText(title, TitleSize - 1);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const HRESULT hr = WriteAt(TitleOffset, field, TitleSize);
    if (hr == S_OK)
        std::memcpy(m_header.data() + TitleOffset, field, TitleSize);
    return hr;
}

CDateTime CStorageFile::GetCreationTime() const
{
    double v;
    std::memcpy(&v, m_header.data() + CreationTimeOffset, 8);
    return CDateTime(v);
}

CDateTime CStorageFile::GetLastBackupTime() const
{
    double v;
    std::memcpy(&v, m_header.data() + LastBackupOffset, 8);
    return CDateTime(v);
}

HRESULT CStorageFile::SetLastBackupTime(const CDateTime &when)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    const double v = when.Value();
    const HRESULT hr = WriteAt(LastBackupOffset, &v, 8);
    if (hr == S_OK)
        std::memcpy(m_header.data() + LastBackupOffset, &v, 8);
    return hr;
}

HRESULT CStorageFile::SetCreationTime(const CDateTime &when)
{
    const double v = when.Value();
    const HRESULT hr = WriteAt(CreationTimeOffset, &v, 8);
    if (hr == S_OK)
        std::memcpy(m_header.data() + CreationTimeOffset, &v, 8);
    return hr;
}

std::uint16_t CStorageFile::GetFlags() const
{
    std::uint16_t flags;
    std::memcpy(&flags, m_header.data() + FlagsOffset, 2);
    return flags;
}

HRESULT CStorageFile::SetBackupFlag(bool on)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    std::uint16_t flags = GetFlags();
    flags = on ? (flags | FlagBackupCopy) : (flags & ~FlagBackupCopy);
    const HRESULT hr = WriteAt(FlagsOffset, &flags, 2);
    if (hr == S_OK)
        std::memcpy(m_header.data() + FlagsOffset, &flags, 2);
    return hr;
}

HRESULT CStorageFile::SetConvertedFlag(bool on)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    std::uint16_t flags = GetFlags();
    flags = on ? (flags | FlagConverted) : (flags & ~FlagConverted);
    const HRESULT hr = WriteAt(FlagsOffset, &flags, 2);
    if (hr == S_OK)
        std::memcpy(m_header.data() + FlagsOffset, &flags, 2);
    return hr;
}

HRESULT CStorageFile::GetFileInformation(StorageFileInformation &info) const
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return HresultFromErrno(errno);
    info.volumeSerial = st.st_dev;
    info.fileIndex = st.st_ino;
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.links = static_cast<std::uint32_t>(st.st_nlink);
    info.lastWriteNs = Nanoseconds(st.st_mtim);
    info.lastAccessNs = Nanoseconds(st.st_atim);
    info.changeNs = Nanoseconds(st.st_ctim);
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Raw I/O

HRESULT CStorageFile::ReadAt(std::uint64_t offset, void *buffer, std::size_t length) const
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    auto *p = static_cast<std::uint8_t *>(buffer);
    const std::uint64_t start = offset;
    const std::size_t total = length;
    while (length > 0) {
        const ssize_t n = ::pread(m_fd, p, length, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return HresultFromErrno(errno);
        }
        if (n == 0)
            return kShortRead;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    // A batch's held-back writes are part of what this writer reads; a reader's patches of what
    // the next writer's open will write, of what a reader reads.
    if (!m_heldWrites.empty())
        OverlayHeldBack(start, static_cast<std::uint8_t *>(buffer), total);
    if (m_readOnly && !m_readerPatches.empty())
        OverlayReaderPatches(start, static_cast<std::uint8_t *>(buffer), total);
    return S_OK;
}

HRESULT CStorageFile::WriteAt(std::uint64_t offset, const void *buffer, std::size_t length, BatchStep step)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    ++m_writesMade;
    if (!m_verifiedChain.empty())
        m_verifiedChain = {};
    m_censusWalk.reset();
    if (m_writeLater)
        return QV_E_ENCIPHER; // nothing is written before the open is accepted
    if (m_readOnly)
        return S_OK; // the read-only flag is the caller's promise; writes are dropped
    if (m_stickyError != S_OK)
        return m_stickyError;
    if (m_batch && !m_batchPaused && (step != BatchStep::Structure || offset < m_batchBase)) {
        // Into what the disk holds: kept until the commit. Bytes read ahead take it as a write.
        HoldBack(offset, static_cast<const std::uint8_t *>(buffer), length, step);
        const auto absorb = [&](std::uint64_t copyStart, std::vector<std::uint8_t> &copy) {
            const std::uint64_t from = std::max(offset, copyStart);
            const std::uint64_t to = std::min(offset + length, copyStart + copy.size());
            if (from < to)
                std::memcpy(copy.data() + (from - copyStart),
                            static_cast<const std::uint8_t *>(buffer) + (from - offset),
                            std::size_t(to - from));
        };
        absorb(m_windowStart, m_window);
        for (EntryRun &run : m_entryRuns) {
            if (run.start != 0)
                absorb(run.start, run.bytes);
        }
        NoteWritten(offset, static_cast<const std::uint8_t *>(buffer), length, true);
        return S_OK;
    }
    ++g_writeCount;
    m_dirty = true;
    if (g_writeLimit == 0)
        return S_OK;
    if (g_writeLimit > 0)
        --g_writeLimit;
    const auto *p = static_cast<const std::uint8_t *>(buffer);
    const std::size_t length0 = length;
    HRESULT hr = S_OK;
    while (length > 0) {
        const ssize_t n = m_io->Write(m_fd, p, length, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            hr = HresultFromErrno(errno);
            break;
        }
        if (n == 0) {
            hr = HresultFromSystem(kErrorHandleDiskFull);
            break;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    const std::uint64_t writeStart = offset - (length0 - length);
    // A failed write past the end of used space (a block appended before the end moves over it,
    // the reserve of zeros after it: what a full disk refuses) leaves the chain as it was: that
    // change fails and the next may succeed. Inside it, the chain's bytes are no longer known.
    if (hr != S_OK && m_updating && writeStart < EndOfUsedSpace())
        m_stickyError = QV_E_DAMAGED;
    m_fileSize = std::max(m_fileSize, offset);
    // Bytes read ahead (records and entries) take what was written over them; after a failed
    // write they are dropped, as the file's bytes are then unknown.
    const auto absorb = [&](std::uint64_t copyStart, std::vector<std::uint8_t> &copy) {
        const std::uint64_t copyEnd = copyStart + copy.size();
        if (copy.empty() || writeStart >= copyEnd || offset <= copyStart)
            return true;
        if (hr != S_OK)
            return false;
        const std::uint64_t from = std::max(writeStart, copyStart);
        const std::uint64_t to = std::min(offset, copyEnd);
        std::memcpy(copy.data() + (from - copyStart),
                    static_cast<const std::uint8_t *>(buffer) + (from - writeStart), std::size_t(to - from));
        return true;
    };
    if (!absorb(m_windowStart, m_window))
        m_window.clear();
    for (EntryRun &run : m_entryRuns) {
        if (run.start != 0 && !absorb(run.start, run.bytes))
            run.start = 0;
    }
    NoteWritten(writeStart, static_cast<const std::uint8_t *>(buffer), length0, hr == S_OK);
    return hr;
}

void CStorageFile::RememberHeader(std::uint32_t start, const std::uint8_t *raw)
{
    if (m_readOnly)
        return;
    if (m_headerCopies.size() >= 65536)
        m_headerCopies.clear();
    std::memcpy(m_headerCopies[start].data(), raw, FreeBlockHeaderSize);
}

void CStorageFile::NoteWritten(std::uint64_t offset, const std::uint8_t *bytes, std::size_t length, bool ok)
{
    const std::uint64_t end = offset + length;
    if (offset < AllocatorStateOffset + 12 && end > AllocatorStateOffset) {
        if (!ok) {
            m_stateKnown = false;
        } else {
            const std::uint64_t from = std::max<std::uint64_t>(offset, AllocatorStateOffset);
            const std::uint64_t to = std::min<std::uint64_t>(end, AllocatorStateOffset + 12);
            std::memcpy(m_stateWritten.data() + (from - AllocatorStateOffset), bytes + (from - offset),
                        std::size_t(to - from));
        }
    }
    if (m_headerCopies.empty())
        return;
    if (!ok) {
        m_headerCopies.clear(); // what the file holds is unknown now
        return;
    }
    auto it = m_headerCopies.lower_bound(offset >= FreeBlockHeaderSize ? std::uint32_t(offset - FreeBlockHeaderSize + 1) : 0);
    for (; it != m_headerCopies.end() && it->first < end; ++it) {
        const std::uint64_t from = std::max<std::uint64_t>(offset, it->first);
        const std::uint64_t to = std::min<std::uint64_t>(end, std::uint64_t(it->first) + FreeBlockHeaderSize);
        if (from < to)
            std::memcpy(it->second.data() + (from - it->first), bytes + (from - offset), std::size_t(to - from));
    }
}

HRESULT CStorageFile::Write32(std::uint32_t offset, std::uint32_t value)
{
    return WriteAt(offset, &value, 4);
}

HRESULT CStorageFile::Flush()
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_readOnly)
        return S_OK;
    // The data and what is needed to read it back (the size of a grown file); the file's
    // times are not worth a second journal write.
    int rc;
    do {
        rc = m_io->Sync(m_fd);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0 || errno == EINVAL || errno == EROFS) {
        m_dirty = false;
        m_unsyncedFrees.clear();
    }
    if (rc == 0)
        return S_OK;
    // Only a file that cannot be synced at all counts as flushed; an I/O error means
    // written data may be lost and is reported.
    if (errno == EINVAL || errno == EROFS)
        return S_OK;
    return kFlushFailed;
}

HRESULT CStorageFile::Barrier()
{
    return m_barriers && m_dirty ? Flush() : S_OK;
}

// ---------------------------------------------------------------------------------------
// Locks

HRESULT CStorageFile::LockRange(std::uint32_t offset)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    auto it = m_lockCounts.find(offset);
    if (it != m_lockCounts.end()) {
        ++it->second;
        return S_OK;
    }
    struct flock fl = {};
    fl.l_type = m_readOnly ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    // Bounded wait: another process holding a byte for too long (or a lock-order mistake)
    // becomes a lock violation instead of a hang.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_lockWaitLimitMs);
    auto pause = std::chrono::microseconds(50);
    // A writer that has to wait says so on the writer-waiting byte: readers start no new
    // batch meanwhile, so that readers whose batches overlap cannot keep it out.
    bool announced = false;
    HRESULT hr = S_OK;
    for (;;) {
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
            break;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err != EAGAIN && err != EACCES) {
            hr = HresultFromErrno(err);
            break;
        }
        if (!announced && !m_readOnly && offset != WriterWaitingLockByte &&
            !m_lockCounts.count(WriterWaitingLockByte)) {
            announced = LockRange(WriterWaitingLockByte) == S_OK;
            continue;
        }
        if (Clock::now() >= deadline) {
            hr = HresultFromSystem(SystemError::LockViolation);
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
    if (announced)
        UnlockRange(WriterWaitingLockByte);
    if (hr == S_OK)
        m_lockCounts.emplace(offset, 1);
    return hr;
}

HRESULT CStorageFile::UnlockRange(std::uint32_t offset)
{
    auto it = m_lockCounts.find(offset);
    if (m_fd < 0 || it == m_lockCounts.end())
        return HresultFromSystem(kErrorNotLocked);
    if (--it->second > 0)
        return S_OK;
    m_lockCounts.erase(it);
    if (InBatchRange(offset))
        return S_OK; // the batch's lock covers this byte and is let go with the batch
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    return rc == 0 ? S_OK : HresultFromErrno(errno);
}

// ---------------------------------------------------------------------------------------
// Password and cipher

HRESULT CStorageFile::RefuseWithoutKey() const
{
    // Nothing that changes what the file says may happen before the password is known; the
    // open's own tidying of the block chain reads no secret and goes on below this.
    return NeedsKey() && !m_readOnly ? QV_E_ENCIPHER : S_OK;
}

HRESULT CStorageFile::TryCheckBlock(const CCipher &cipher) const
{
    std::uint8_t block[16];
    std::memcpy(block, kCheckText, 16);
    if (!cipher.Encrypt(block, 16))
        return QV_E_NO_RESOURCES;
    return std::memcmp(block, m_header.data() + CheckBlockOffset, 16) == 0 ? S_OK : QV_E_WRONG_PASSWORD;
}

HRESULT CStorageFile::SetPassword(const QString &password)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    auto cipher = CreateCipher(KeyFromPassword(password));
    if (!cipher)
        return QV_E_NO_RESOURCES;
    std::uint8_t block[16];
    std::memcpy(block, kCheckText, 16);
    if (!cipher->Encrypt(block, 16))
        return QV_E_NO_RESOURCES;
    const HRESULT hr = WriteAt(CheckBlockOffset, block, 16);
    if (hr != S_OK)
        return hr;
    std::memcpy(m_header.data() + CheckBlockOffset, block, 16);
    m_cipher = std::move(cipher);
    return S_OK;
}

HRESULT CStorageFile::CheckPassword(const QString &password)
{
    auto cipher = CreateCipher(KeyFromPassword(password));
    if (!cipher)
        return QV_E_NO_RESOURCES;
    HRESULT hr = TryCheckBlock(*cipher);
    if (hr == QV_E_WRONG_PASSWORD) {
        // Files written by older tools digested the password in the Windows code page.
        bool ok = false;
        const QByteArray legacy = EncodeWindows1252(password, &ok);
        if (ok && legacy != password.toUtf8()) {
            auto alt = CreateCipher(Md5Digest(legacy.constData(), static_cast<std::size_t>(legacy.size())));
            if (alt && TryCheckBlock(*alt) == S_OK) {
                cipher = std::move(alt);
                hr = S_OK;
            }
        }
    }
    if (hr == S_OK)
        m_cipher = std::move(cipher);
    return hr;
}

HRESULT CStorageFile::CheckPassword(const CCipher &given)
{
    auto cipher = CloneCipher(given);
    if (!cipher)
        return QV_E_NO_RESOURCES;
    const HRESULT hr = TryCheckBlock(*cipher);
    if (hr == S_OK)
        m_cipher = std::move(cipher);
    return hr;
}

std::unique_ptr<CCipher> CStorageFile::CloneKey() const
{
    return m_cipher ? CloneCipher(*m_cipher) : nullptr;
}

bool CStorageFile::EncryptBytes(void *buffer, std::size_t n) const
{
    return m_cipher && m_cipher->Encrypt(buffer, n);
}

bool CStorageFile::DecryptBytes(void *buffer, std::size_t n) const
{
    return m_cipher && m_cipher->Decrypt(buffer, n);
}

HRESULT CStorageFile::EncryptRecord(std::uint8_t *record, std::size_t length) const
{
    if (length < RecordPrefixLengthOffset + 4)
        return QV_E_ENCIPHER;
    const std::uint32_t used = Get32(record + RecordUsedLengthOffset);
    const std::uint32_t prefix = Get32(record + RecordPrefixLengthOffset);
    if (prefix > used || used > length || (used - prefix) % CCipher::BlockSize != 0)
        return QV_E_ENCIPHER;
    return EncryptBytes(record + prefix, used - prefix) ? S_OK : QV_E_ENCIPHER;
}

HRESULT CStorageFile::DecryptRecord(std::uint8_t *record, std::size_t bytesRead) const
{
    return DecryptRecordWith(m_cipher.get(), record, bytesRead);
}

HRESULT CStorageFile::DecryptRecordWith(const CCipher *key, std::uint8_t *record, std::size_t bytesRead)
{
    // Every length is checked against the bytes actually read before anything is deciphered.
    if (bytesRead < RecordPrefixLengthOffset + 4)
        return QV_E_BAD_DATA_TYPE;
    const std::uint32_t used = Get32(record + RecordUsedLengthOffset);
    const std::uint32_t prefix = Get32(record + RecordPrefixLengthOffset);
    if (prefix > used || used > bytesRead || (used - prefix) % CCipher::BlockSize != 0)
        return QV_E_BAD_DATA_TYPE;
    // A record's reserved and closing zeros are whole enciphered zero blocks, a third of a
    // small record: those need no deciphering.
    return key && key->DecryptMostlyZeros(record + prefix, used - prefix) ? S_OK : QV_E_DECIPHER_CHECK;
}

HRESULT CStorageFile::CopyHeaderFrom(CStorageFile &other)
{
    // This file's own record goes before the version block is replaced.
    HRESULT hr = RetireIntent();
    if (hr == S_OK)
        hr = WriteAt(CheckBlockOffset, other.m_header.data() + CheckBlockOffset, 16);
    if (hr != S_OK)
        return hr;
    std::memcpy(m_header.data() + CheckBlockOffset, other.m_header.data() + CheckBlockOffset, 16);
    m_cipher = other.CloneKey();
    hr = WriteAt(CreationTimeOffset, other.m_header.data() + CreationTimeOffset, 8);
    if (hr != S_OK)
        return hr;
    std::memcpy(m_header.data() + CreationTimeOffset, other.m_header.data() + CreationTimeOffset, 8);
    std::array<std::uint8_t, HeaderSize - VersionBlockOffset> tail;
    if ((hr = other.ReadAt(VersionBlockOffset, tail.data(), tail.size())) != S_OK)
        return hr;
    {
        // An entry the other file was rewriting means nothing in this one, and what the copy's
        // records hold is for its own first open to find out.
        VersionBlock block;
        std::memcpy(block.data(), tail.data(), block.size());
        std::uint32_t version = 0;
        EntryIntent intent;
        bool idsComplete = false;
        if (DecodeVersionBlock(block, version, &intent, &idsComplete) == S_OK &&
            (intent.Any() || idsComplete) && EncodeVersionBlock(version, block))
            std::memcpy(tail.data(), block.data(), block.size());
    }
    if ((hr = WriteAt(VersionBlockOffset, tail.data(), tail.size())) != S_OK)
        return hr;
    std::memcpy(m_header.data() + VersionBlockOffset, tail.data(), tail.size());
    return S_OK;
}

HRESULT CStorageFile::ReadFormatVersion(std::uint32_t &version) const
{
    VersionBlock block;
    std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
    return DecodeVersionBlock(block, version);
}

HRESULT CStorageFile::WriteFormatVersion(std::uint32_t version)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    VersionBlock block;
    if (!EncodeVersionBlock(version, block))
        return QV_E_ENCIPHER;
    // The block written here carries no record: the last change's entry goes to the disk first.
    HRESULT hr = RetireIntent();
    if (hr == S_OK)
        hr = WriteAt(VersionBlockOffset, block.data(), block.size());
    if (hr == S_OK)
        std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
    return hr;
}

bool CStorageFile::UniqueIdsComplete() const
{
    VersionBlock block;
    std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
    std::uint32_t version = 0;
    bool idsComplete = false;
    return DecodeVersionBlock(block, version, nullptr, &idsComplete) == S_OK && idsComplete;
}

HRESULT CStorageFile::SetUniqueIdsComplete(bool on)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_readOnly || UniqueIdsComplete() == on)
        return S_OK;
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    VersionBlock block;
    std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
    std::uint32_t version = 0;
    EntryIntent intent;
    // A block that does not decode carries no mark to clear.
    if (DecodeVersionBlock(block, version, &intent) != S_OK)
        return on ? QV_E_ENCIPHER : S_OK;
    // The change record stays as it is: only the mark changes.
    if (!VersionBlockWith(intent.Any() ? &intent : nullptr, block, &on))
        return QV_E_ENCIPHER;
    HRESULT hr = S_OK;
    if (!on && BatchHoldsWrites()) {
        // A cleared mark goes to the disk at once, before any record the batch holds; the batch
        // holds the same block back too, so that its commit writes no older one over it.
        m_batchPaused = true;
        hr = WriteAt(VersionBlockOffset, block.data(), block.size());
        m_batchPaused = false;
    }
    if (hr == S_OK)
        hr = WriteAt(VersionBlockOffset, block.data(), block.size());
    if (hr == S_OK)
        std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
    if (hr == S_OK && !on && (m_barriers || m_batch))
        hr = Flush();
    return hr;
}

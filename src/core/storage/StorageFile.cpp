// The storage file engine: header, block allocation with first fit, split and coalesce,
// the object table, byte-range locks over open-file-description locks, and the key.
//
// A change with barriers outside a batch costs one sync. A power loss keeps any part of the
// writes since the last sync, in any order, each torn at a sector; the version block (32 bytes
// in one sector) is written whole or not at all. A change of an object's entry goes:
//  1. The new block is written whole (padded to its end), not yet counted by the allocator
//     state on the disk when appended. Unsynced, nothing names it: a loss here leaves a block
//     beyond the end of used space, or an in-use block no entry names (freed by the next open).
//  2. The version block records the change: the entry's id, old and new value, the new block's
//     check value, and the previous change's entry (written after its sync, maybe not yet on
//     the disk). Then the one sync. From here the change is durable: an open that finds this
//     record sets both entries to their new values (extending the end of used space over a
//     block appended at it), but the new one only when its block's check value matches, so a
//     record that reached the disk without its block finishes nothing.
//  3. The allocator state, the entry, and the free of the block the change replaced are
//     written after the sync. A torn or lost entry is set by the redo: the record stays on the
//     disk until the entry is (the next change's record names it as pending), so an entry that
//     still names the freed block is always redone. A freed block is not reused before the
//     next sync, and no record names a replaced block as a value to set.
// The record is cleared before anything changes an entry without one (a batch, barriers off),
// after a sync that makes the last entry durable; an open clears it after its redo
// is synced, so a second loss during the redo just redoes it again. A block cut from a free
// block is its tail, written inside it: the free block shrinks after the sync (and an open that
// finds the record shrinks it when that was lost), so the chain never meets a header that is
// not on the disk. Readers never redo: an entry they read is the old value or the new, whole,
// as the writer writes it under the entry's lock.
#include "core/storage/StorageFile.h"

#include "core/storage/Crc32.h"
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

namespace {
constexpr char kMagic[8] = {'!', 'Q', 'V', 'D', 'A', 'T', 'A', '$'};
constexpr char kCheckText[16] = {'H', 'a', 'r', 'l', 'o', 'w', 'e', 'n',
                                 'Q', 'B', 'r', 'i', 's', 'k', 'e', 't'};

// System codes beyond the shared list.
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorHandleDiskFull = 39;
constexpr std::uint32_t kErrorNotLocked = 158;

// Codes of this layer.
constexpr HRESULT kShortRead = QV_E_BAD_BLOCK;                 // 0x8004052B
constexpr HRESULT kNotADataFile = QV_E_UNEXPECTED_DATA_FORMAT; // 0x80040527
constexpr HRESULT kBadDataOffset = QV_E_2A;                    // 0x8004052A
constexpr HRESULT kIdOutOfRange = QV_E_29;                     // 0x80040529
constexpr HRESULT kFlushFailed = QV_E_2D;                      // 0x8004052D

int g_lockWaitLimitMs = 10000;
long g_writeLimit = -1;
long g_writeCount = 0;

std::uint32_t Get32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Whether an offset can be where a block's data starts: past the header, on the 16-byte grid.
bool IsDataOffset(std::uint64_t offset)
{
    return offset >= HeaderSize + BlockHeaderSize && (offset - BlockHeaderSize) % 16 == 0;
}

// A used block's header read at start: the length of its data, or kBadDataOffset for a header
// that is free, too small or runs past the used space.
HRESULT UsableOfHeader(const std::uint8_t *header, std::uint64_t start, std::uint64_t usedEnd, std::uint32_t &usable)
{
    const std::uint32_t size = Get32(header);
    if (!(header[8] & 1) || size < 17 || start + size > usedEnd)
        return kBadDataOffset;
    usable = size - BlockHeaderSize;
    return S_OK;
}

// A record's block header and, as a first guess, the data a record usually has, in one read.
constexpr std::uint32_t kFirstRead = 1024;

void Put32(std::uint8_t *p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

std::int64_t Nanoseconds(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The check value of a block (see BlockCheck) from its bytes in memory: its size, its flags
// and its data.
std::uint32_t CheckOfBlock(std::uint32_t size, std::uint8_t flags, const std::uint8_t *data, std::size_t length)
{
    std::uint8_t sizeBytes[4];
    std::memcpy(sizeBytes, &size, 4);
    std::uint32_t crc = 0;
    Crc32Update(sizeBytes, 4, crc);
    Crc32Update(&flags, 1, crc);
    Crc32Update(data, length, crc);
    return crc;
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
    m_header.fill(0);
    m_cipher.reset();
    m_protected = false;
    m_openIntent = EntryIntent();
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

HRESULT CStorageFile::OpenExisting(const QString &path, bool readOnly)
{
    return OpenFile(path, readOnly, false);
}

HRESULT CStorageFile::OpenFile(const QString &path, bool readOnly, bool create)
{
    Close();
    ResetState();
    const QByteArray name = QFile::encodeName(path);
    int flags = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT | O_EXCL;
    int fd;
    do {
        fd = ::open(name.constData(), flags, 0666);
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

    HRESULT hr = ReadAt(0, m_header.data(), AllocatorLockByte);
    if (hr != S_OK)
        return fail(hr);
    if (std::memcmp(m_header.data(), kMagic, 8) != 0 || Header32(8) != HeaderVersion)
        return fail(kNotADataFile);
    hr = ReadAt(VersionBlockOffset, m_header.data() + VersionBlockOffset, HeaderSize - VersionBlockOffset);
    if (hr != S_OK)
        return fail(hr);
    double created;
    std::memcpy(&created, m_header.data() + CreationTimeOffset, 8);
    if (created == 0.0) {
        created = Now().Value();
        std::memcpy(m_header.data() + CreationTimeOffset, &created, 8);
        hr = WriteAt(CreationTimeOffset, &created, 8);
        if (hr != S_OK)
            return fail(hr);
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
    if (!readOnly) {
        if ((hr = ExtendForIntent()) != S_OK)
            return fail(hr);
        hr = VerifyAndRepairAllocator();
        // A chain that cannot be repaired leaves the file readable but refuses every change.
        if (hr != S_OK && hr != QV_E_DAMAGED)
            return fail(hr);
        if (hr == S_OK && (hr = RedoFromIntent()) != S_OK)
            return fail(hr);
    }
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
    // read-write open finishes and clears it.
    // Closing the descriptor drops every lock this open holds.
    const int rc = ::close(m_fd);
    const int err = errno;
    m_fd = -1;
    m_readOnly = false;
    ResetState();
    return rc == 0 || err == EINTR ? S_OK : HresultFromErrno(err);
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
    // A batch's held-back writes are part of what this writer reads.
    if (!m_heldWrites.empty())
        OverlayHeldBack(start, static_cast<std::uint8_t *>(buffer), total);
    return S_OK;
}

void CStorageFile::HoldBack(std::uint64_t offset, const std::uint8_t *bytes, std::size_t length,
                            BatchStep step)
{
    const std::uint64_t end = offset + length;
    // Cut away what the new write covers of earlier ones; what sticks out of it stays.
    auto it = m_heldWrites.lower_bound(offset);
    if (it != m_heldWrites.begin()) {
        auto before = std::prev(it);
        const std::uint64_t beforeEnd = before->first + before->second.bytes.size();
        if (beforeEnd > offset) {
            if (beforeEnd > end) {
                HeldWrite tail;
                tail.step = before->second.step;
                tail.bytes.assign(before->second.bytes.begin() + std::ptrdiff_t(end - before->first),
                                  before->second.bytes.end());
                m_heldWrites.emplace(end, std::move(tail));
            }
            before->second.bytes.resize(std::size_t(offset - before->first));
        }
    }
    while (it != m_heldWrites.end() && it->first < end) {
        const std::uint64_t itEnd = it->first + it->second.bytes.size();
        if (itEnd > end) {
            HeldWrite tail;
            tail.step = it->second.step;
            tail.bytes.assign(it->second.bytes.begin() + std::ptrdiff_t(end - it->first),
                              it->second.bytes.end());
            m_heldWrites.emplace(end, std::move(tail));
        }
        it = m_heldWrites.erase(it);
    }
    HeldWrite write;
    write.step = step;
    write.bytes.assign(bytes, bytes + length);
    m_heldWrites.emplace(offset, std::move(write));
}

void CStorageFile::OverlayHeldBack(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) const
{
    const std::uint64_t end = offset + length;
    auto it = m_heldWrites.upper_bound(offset);
    if (it != m_heldWrites.begin())
        --it;
    for (; it != m_heldWrites.end() && it->first < end; ++it) {
        const std::uint64_t from = std::max(offset, it->first);
        const std::uint64_t to = std::min(end, it->first + it->second.bytes.size());
        if (from < to)
            std::memcpy(buffer + (from - offset), it->second.bytes.data() + (from - it->first),
                        std::size_t(to - from));
    }
}

HRESULT CStorageFile::WriteAt(std::uint64_t offset, const void *buffer, std::size_t length, BatchStep step)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (!m_verifiedChain.empty())
        m_verifiedChain = {};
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
    if (hr != S_OK && m_updating)
        m_stickyError = QV_E_DAMAGED;
    m_fileSize = std::max(m_fileSize, offset);
    // Bytes read ahead (records and entries) take what was written over them; after a failed
    // write they are dropped, as the file's bytes are then unknown.
    const std::uint64_t writeStart = offset - (length0 - length);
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

HRESULT CStorageFile::ReadAhead(std::uint64_t offset, std::uint8_t *out, std::size_t length, std::size_t &got)
{
    got = 0;
    constexpr std::size_t kWindow = 64 * 1024;
    // A read that lands just past the window goes on a walk through the file: the next blocks
    // come with it, as long as the walk read several blocks from the window before (a load of
    // records scattered through the file would otherwise copy a window for each). Any other
    // read (one record among many) takes only the page or two that hold a record and its
    // leading block, as a whole read usually follows its summary's.
    constexpr std::size_t kNear = 16 * 1024;
    constexpr std::size_t kPage = 4 * 1024;
    const bool trusted = !m_readOnly || m_inBatch;
    if (!trusted || length > kWindow / 2) {
        m_window.clear();
    } else if (m_window.empty() || offset < m_windowStart ||
               offset + length > m_windowStart + m_window.size()) {
        const std::uint64_t windowEnd = m_windowStart + m_window.size();
        const bool walking = !m_window.empty() && offset >= m_windowStart && offset <= windowEnd + kNear &&
                             m_windowReads >= 4;
        const std::size_t size =
            walking ? kWindow : std::max(kPage, (std::size_t(offset % kPage) + length + kPage - 1) / kPage * kPage);
        // The file may end inside the window: keep what there is.
        m_window.resize(size);
        std::size_t have = 0;
        while (have < size) {
            const ssize_t n =
                ::pread(m_fd, m_window.data() + have, size - have, static_cast<off_t>(offset + have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_window.clear();
                return HresultFromErrno(errno);
            }
            if (n == 0)
                break;
            have += std::size_t(n);
        }
        m_window.resize(have);
        m_windowStart = offset;
        m_windowReads = 0;
        if (!m_heldWrites.empty())
            OverlayHeldBack(offset, m_window.data(), have);
    }
    if (!m_window.empty() && offset >= m_windowStart && offset < m_windowStart + m_window.size()) {
        got = std::min<std::size_t>(length, std::size_t(m_windowStart + m_window.size() - offset));
        std::memcpy(out, m_window.data() + (offset - m_windowStart), got);
        ++m_windowReads;
        return S_OK;
    }
    while (got < length) {
        const ssize_t n = ::pread(m_fd, out + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return HresultFromErrno(errno);
        if (n == 0)
            break; // the end of the file: the caller checks what it got
        got += std::size_t(n);
    }
    if (!m_heldWrites.empty())
        OverlayHeldBack(offset, out, got);
    return S_OK;
}

HRESULT CStorageFile::ReadEntry(std::uint32_t id, std::uint32_t entryPos, std::uint8_t *entry)
{
    const bool trusted = !m_readOnly || m_inBatch;
    if (!trusted) {
        const HRESULT hr = ReadAt(entryPos, entry, 5);
        if (hr == S_OK)
            ApplyIntent(id, entry);
        return hr;
    }
    const auto covers = [&](const EntryRun &run) {
        return run.start != 0 && entryPos >= run.start &&
               std::uint64_t(entryPos) + 5 <= std::uint64_t(run.start) + run.bytes.size();
    };
    auto found = std::find_if(m_entryRuns.begin(), m_entryRuns.end(), covers);
    if (found == m_entryRuns.end()) {
        // Enumerations go through ids in order: read the entries of the next ids with this one.
        EntryRun &run = m_entryRuns[m_nextEntryRun];
        m_nextEntryRun = (m_nextEntryRun + 1) % m_entryRuns.size();
        const std::uint32_t count = std::min<std::uint32_t>(256, 4096 - (id & 0xFFF));
        run.bytes.resize(std::size_t(count) * EntrySize);
        run.start = 0;
        const HRESULT hr = ReadAt(entryPos, run.bytes.data(), run.bytes.size());
        if (hr != S_OK)
            return hr;
        // A run that overlaps another would keep an older copy of the same bytes.
        for (EntryRun &other : m_entryRuns) {
            if (&other != &run && other.start != 0 && other.start < entryPos + run.bytes.size() &&
                entryPos < other.start + other.bytes.size())
                other.start = 0;
        }
        run.start = entryPos;
        found = m_entryRuns.begin() + (&run - m_entryRuns.data());
    }
    std::memcpy(entry, found->bytes.data() + (entryPos - found->start), 5);
    ApplyIntent(id, entry);
    return S_OK;
}

const std::uint8_t *CStorageFile::MendedEntry(std::uint32_t id, const std::uint8_t *entry)
{
    const EntryIntent &intent = m_openIntent;
    const bool current = intent.active && intent.id == id;
    const bool pending = intent.pendingActive && intent.pendingId == id;
    if (!current && !pending)
        return nullptr;
    // An entry that names nothing or an in-use block is left alone: the intent may be older
    // than the entry's last change. Only a mix of two values names garbage.
    std::uint32_t usable = 0;
    const auto sound = [&](const std::uint8_t *value) {
        return value[4] == 0 ||
               (value[4] == 1 && (Get32(value) == 0 || GetBlockDataSize(Get32(value), usable) == S_OK));
    };
    if (sound(entry))
        return nullptr;
    // The new value's block was on the disk before the entry was written, and the old block is
    // freed only after the entry is: either is whole. The new one is what the change meant.
    if (current && (intent.redo ? RedoTarget(intent.after, true, intent.check) : sound(intent.after.data())))
        return intent.after.data();
    if (pending && sound(intent.pendingAfter.data()))
        return intent.pendingAfter.data();
    return current && sound(intent.before.data()) ? intent.before.data() : nullptr;
}

void CStorageFile::ApplyIntent(std::uint32_t id, std::uint8_t *entry)
{
    // A writer mends the entry at its open; a reader that came first reads it mended.
    if (!m_readOnly)
        return;
    if (const std::uint8_t *mended = MendedEntry(id, entry))
        std::memcpy(entry, mended, 5);
}

bool CStorageFile::RedoTarget(const std::array<std::uint8_t, 5> &value, bool checked, std::uint32_t check)
{
    const std::uint32_t offset = Get32(value.data());
    if (value[4] > 1)
        return false;
    if (value[4] == 0 || offset == 0)
        return true;
    std::uint32_t usable = 0, found = 0;
    if (GetBlockDataSize(offset, usable) != S_OK)
        return false;
    return !checked || (BlockCheck(offset - BlockHeaderSize, found) == S_OK && found == check);
}

HRESULT CStorageFile::BlockCheck(std::uint32_t start, std::uint32_t &check, std::uint32_t *size) const
{
    check = 0;
    std::uint8_t head[BlockHeaderSize];
    HRESULT hr = ReadAt(start, head, BlockHeaderSize);
    if (hr != S_OK)
        return hr;
    const std::uint32_t blockSize = Get32(head);
    if (!(head[8] & 1) || blockSize < MinBlockSize || blockSize % 16 != 0 ||
        std::uint64_t(start) + blockSize > MaxMergedSize)
        return kBadDataOffset;
    std::vector<std::uint8_t> data(blockSize - BlockHeaderSize);
    if ((hr = ReadAt(start + BlockHeaderSize, data.data(), data.size())) != S_OK)
        return hr;
    // The previous size is left out: the allocator rewrites it when a neighbour changes.
    std::uint32_t crc = 0;
    Crc32Update(head, 4, crc);
    Crc32Update(head + 8, 1, crc);
    Crc32Update(data.data(), data.size(), crc);
    check = crc;
    if (size)
        *size = blockSize;
    return S_OK;
}

HRESULT CStorageFile::WriteEntry(std::uint32_t id, std::uint32_t entryPos, const std::uint8_t *before,
                                 const std::uint8_t *after, BatchStep step)
{
    if (m_batch && !m_batchPaused) {
        // The commit writes it, knowing what the disk holds there now.
        HeldEntry held;
        held.id = id;
        std::memcpy(held.onDisk.data(), before, 5);
        m_heldEntries.emplace(entryPos, held);
        return WriteAt(entryPos, after, 5, step);
    }
    if (OneSync())
        return WriteEntryOnce(id, entryPos, before, after, step);
    // Sectors are written whole or not at all, but the two sectors of an entry that straddles
    // a boundary may not both be: a mix is harmless only when one side stays as it was.
    const std::uint32_t boundary = (entryPos + 4) / 512 * 512;
    const std::uint32_t split = boundary > entryPos ? boundary - entryPos : 0;
    const bool tearable = split != 0 && std::memcmp(before, after, split) != 0 &&
                          std::memcmp(before + split, after + split, 5 - split) != 0;
    if (m_barriers && tearable) {
        VersionBlock block;
        std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
        std::uint32_t version = 0;
        EntryIntent intent;
        intent.active = true;
        intent.id = id;
        std::memcpy(intent.before.data(), before, 5);
        std::memcpy(intent.after.data(), after, 5);
        // A file without a readable version block (one being made) has nothing to mend yet.
        if (DecodeVersionBlock(block, version) == S_OK && EncodeVersionBlock(version, block, &intent)) {
            // The entry the block named before must be on the disk before the block names another.
            HRESULT hr = Barrier();
            if (hr == S_OK)
                hr = WriteAt(VersionBlockOffset, block.data(), block.size());
            if (hr == S_OK)
                std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
            if (hr == S_OK)
                hr = Barrier();
            if (hr != S_OK)
                return hr;
        }
    }
    return WriteAt(entryPos, after, 5, step);
}

HRESULT CStorageFile::WriteEntryOnce(std::uint32_t id, std::uint32_t entryPos, const std::uint8_t *before,
                                     const std::uint8_t *after, BatchStep step)
{
    VersionBlock block;
    std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
    std::uint32_t version = 0;
    EntryIntent intent;
    intent.active = true;
    intent.redo = true;
    intent.id = id;
    std::memcpy(intent.before.data(), before, 5);
    std::memcpy(intent.after.data(), after, 5);
    const std::uint32_t offset = Get32(after);
    HRESULT hr = S_OK;
    if (after[4] && offset != 0 && m_writtenBlockStart != 0 && offset - BlockHeaderSize == m_writtenBlockStart)
        intent.check = m_writtenBlockCheck; // the block was just written from these bytes
    else if (after[4] && offset != 0 && (hr = BlockCheck(offset - BlockHeaderSize, intent.check)) != S_OK)
        return hr;
    m_writtenBlockStart = 0;
    intent.pendingActive = m_pendingActive;
    intent.pendingId = m_pendingId;
    intent.pendingAfter = m_pendingAfter;
    if (DecodeVersionBlock(block, version) != S_OK || !EncodeVersionBlock(version, block, &intent)) {
        // A file being made has no record to keep: the entry goes between two syncs.
        hr = Barrier();
        if (hr == S_OK)
            hr = WriteAt(entryPos, after, 5, step);
        return hr == S_OK ? Barrier() : hr;
    }
    m_updating = true;
    hr = WriteAt(VersionBlockOffset, block.data(), block.size());
    if (hr == S_OK) {
        std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
        m_redoOnDisk = true;
        hr = Flush();
    }
    m_updating = false;
    if (hr != S_OK) {
        // The record may still reach the disk: nothing it names may change from now on.
        m_stickyError = QV_E_DAMAGED;
        return hr;
    }
    m_pendingActive = false; // on the disk now
    hr = PublishDeferredState();
    if (hr == S_OK)
        hr = WriteAt(entryPos, after, 5, step);
    if (hr == S_OK) {
        m_pendingActive = true;
        m_pendingId = id;
        std::memcpy(m_pendingAfter.data(), after, 5);
    }
    return hr;
}

HRESULT CStorageFile::PublishDeferredState()
{
    if (!m_stateDeferred)
        return S_OK;
    // The block the end moves over is on the disk first.
    HRESULT hr = Barrier();
    if (hr == S_OK)
        hr = LockRange(AllocatorLockByte);
    if (hr != S_OK)
        return hr;
    m_stateDeferred = false;
    m_updating = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
    words.swap(m_deferredWords);
    for (const auto &[at, value] : words) {
        if (hr == S_OK)
            hr = Write32(at, value);
    }
    if (hr == S_OK)
        hr = WriteAllocatorState();
    m_updating = false;
    if (hr == S_OK)
        m_publishedEnd = EndOfUsedSpace();
    const HRESULT unlock = UnlockRange(AllocatorLockByte);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::RetireIntent()
{
    if (m_fd < 0 || m_readOnly)
        return S_OK;
    if (!m_redoOnDisk && !m_pendingActive && !m_stateDeferred)
        return S_OK;
    if (m_stickyError != S_OK)
        return m_stickyError;
    HRESULT hr = PublishDeferredState();
    if (hr == S_OK)
        hr = Flush(); // the last entry is on the disk: its record is no longer needed
    if (hr == S_OK)
        m_pendingActive = false;
    VersionBlock block;
    std::uint32_t version = 0;
    if (hr == S_OK && m_redoOnDisk) {
        std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
        if (DecodeVersionBlock(block, version) != S_OK || !EncodeVersionBlock(version, block))
            hr = QV_E_ENCIPHER;
        if (hr == S_OK)
            hr = WriteAt(VersionBlockOffset, block.data(), block.size());
        if (hr == S_OK)
            std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
    }
    if (hr == S_OK)
        hr = Flush();
    if (hr == S_OK)
        m_redoOnDisk = false;
    else
        m_stickyError = QV_E_DAMAGED; // a record left behind must not meet changes made without one
    return hr;
}

void CStorageFile::SetWriteBarriers(bool on)
{
    if (!on && OneSync())
        RetireIntent();
    m_barriers = on;
}

HRESULT CStorageFile::RedoFromIntent()
{
    const EntryIntent intent = m_openIntent;
    if (!intent.Any())
        return S_OK;
    HRESULT hr = S_OK;
    bool wrote = false;
    const auto setEntry = [&](std::uint32_t id, const std::uint8_t *value) {
        std::uint32_t pos = 0;
        std::uint8_t entry[5];
        if (hr != S_OK || LocateEntry(id, false, pos) != S_OK)
            return;
        if ((hr = ReadAt(pos, entry, 5)) != S_OK || std::memcmp(entry, value, 5) == 0)
            return;
        // A reader that opened before this writer takes the entry whole.
        if ((hr = LockRange(pos + 5)) != S_OK)
            return;
        m_updating = true;
        hr = WriteAt(pos, value, 5);
        m_updating = false;
        UnlockRange(pos + 5);
        wrote = true;
    };
    if (intent.pendingActive && RedoTarget(intent.pendingAfter, false, 0))
        setEntry(intent.pendingId, intent.pendingAfter.data());
    if (intent.active && intent.redo && RedoTarget(intent.after, true, intent.check)) {
        setEntry(intent.id, intent.after.data());
    } else if (intent.active) {
        // Not finished (its block never reached the disk whole), or a record of an entry a
        // batch rewrote: only a torn entry is set, to a value that names something sound.
        std::uint32_t pos = 0;
        std::uint8_t entry[5];
        if (hr == S_OK && LocateEntry(intent.id, false, pos) == S_OK && (hr = ReadAt(pos, entry, 5)) == S_OK) {
            const EntryIntent saved = m_openIntent;
            m_openIntent.pendingActive = false; // already set above
            const std::uint8_t *value = MendedEntry(intent.id, entry);
            m_openIntent = saved;
            if (value && intent.redo && value == m_openIntent.after.data())
                value = nullptr; // its block failed the check above
            if (value)
                setEntry(intent.id, value);
        }
    }
    if (hr == S_OK && wrote)
        hr = Flush();
    // The redo is on the disk: clear the record, so that later changes made without one never
    // meet it. A loss before this leaves the record, and the next open redoes the same.
    if (hr == S_OK && (intent.redo || intent.pendingActive)) {
        VersionBlock block;
        std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
        std::uint32_t version = 0;
        if (DecodeVersionBlock(block, version) == S_OK && EncodeVersionBlock(version, block)) {
            m_updating = true;
            hr = WriteAt(VersionBlockOffset, block.data(), block.size());
            m_updating = false;
            if (hr == S_OK) {
                std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
                hr = Flush();
            }
        }
    }
    return hr;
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

HRESULT CStorageFile::BeginBatch()
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_readOnly || m_batch)
        return S_OK;
    // A batch rewrites entries without a record: the last one-sync change's goes first.
    if (const HRESULT hr = RetireIntent(); hr != S_OK)
        return hr;
    m_batch = true;
    m_batchPaused = false;
    m_barriersBeforeBatch = m_barriers;
    m_barriers = false;
    m_batchBase = EndOfUsedSpace();
    return S_OK;
}

void CStorageFile::PauseBatch(bool paused)
{
    if (!m_batch)
        return;
    m_batchPaused = paused;
    m_barriers = paused;
    if (!paused)
        m_batchBase = EndOfUsedSpace();
}

HRESULT CStorageFile::WriteHeldBack(BatchStep step)
{
    HRESULT hr = S_OK;
    if (step == BatchStep::Structure) {
        // A new entry goes in two steps, its offset while it still reads as absent, then its
        // present flag (one byte, never torn): no intent and its syncs for each of them.
        bool wrote = false;
        for (const auto &[pos, held] : m_heldEntries) {
            const auto it = m_heldWrites.find(pos);
            if (hr != S_OK || it == m_heldWrites.end() || it->second.step != step ||
                it->second.bytes.size() != 5 || held.onDisk[4] || !it->second.bytes[4])
                continue;
            hr = WriteAt(pos, it->second.bytes.data(), 4);
            wrote = true;
        }
        if (hr == S_OK && wrote)
            hr = Barrier();
        for (auto &[pos, held] : m_heldEntries) {
            const auto it = m_heldWrites.find(pos);
            if (it != m_heldWrites.end() && it->second.bytes.size() == 5 && !held.onDisk[4] &&
                it->second.bytes[4])
                std::memcpy(held.onDisk.data(), it->second.bytes.data(), 4);
        }
    }
    for (auto it = m_heldWrites.begin(); hr == S_OK && it != m_heldWrites.end(); ++it) {
        if (it->second.step != step)
            continue;
        const auto entry = m_heldEntries.find(std::uint32_t(it->first));
        if (entry != m_heldEntries.end() && it->second.bytes.size() == 5)
            hr = WriteEntry(entry->second.id, entry->first, entry->second.onDisk.data(),
                            it->second.bytes.data());
        else
            hr = WriteAt(it->first, it->second.bytes.data(), it->second.bytes.size());
    }
    return hr;
}

HRESULT CStorageFile::CommitBatch()
{
    if (!m_batch)
        return Flush();
    if (m_heldWrites.empty() && m_batchFrees.empty() && !m_dirty)
        return S_OK;
    // The held-back bytes go to the file now, with the barriers a single change has.
    const bool paused = m_batchPaused;
    m_batchPaused = true;
    m_barriers = true;
    m_dirty = true;
    HRESULT hr = Barrier(); // the appended blocks, before anything names them
    for (const BatchStep step : {BatchStep::Release, BatchStep::Structure, BatchStep::Publish}) {
        if (hr == S_OK)
            hr = WriteHeldBack(step);
        if (hr == S_OK)
            hr = Barrier();
    }
    m_heldWrites.clear();
    m_heldEntries.clear();
    // Nothing names these blocks on the disk any more; their frees wait for no sync, and the
    // allocator keeps off them until the next one.
    std::vector<std::uint32_t> frees;
    frees.swap(m_batchFrees);
    for (const std::uint32_t block : frees) {
        const HRESULT freed = FreeReplacedBlock(block);
        if (hr == S_OK)
            hr = freed;
    }
    m_batchPaused = paused;
    m_barriers = paused;
    m_batchBase = EndOfUsedSpace();
    return hr;
}

HRESULT CStorageFile::EndBatch()
{
    if (!m_batch)
        return S_OK;
    m_batchPaused = false;
    const HRESULT hr = CommitBatch();
    m_batch = false;
    m_barriers = m_barriersBeforeBatch;
    return hr;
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
// Blocks

HRESULT CStorageFile::ReadAllocatorState()
{
    const HRESULT hr = ReadAt(AllocatorStateOffset, m_header.data() + AllocatorStateOffset, 12);
    if (hr == S_OK) {
        std::memcpy(m_stateWritten.data(), m_header.data() + AllocatorStateOffset, 12);
        m_stateKnown = true;
    }
    return hr;
}

HRESULT CStorageFile::WriteAllocatorState()
{
    // Written already as it stands: nothing to do.
    if (m_stateKnown && std::memcmp(m_stateWritten.data(), m_header.data() + AllocatorStateOffset, 12) == 0)
        return S_OK;
    // In a batch the moved end goes out once the blocks it covers are on the disk.
    return WriteAt(AllocatorStateOffset, m_header.data() + AllocatorStateOffset, 12, BatchStep::Release);
}

HRESULT CStorageFile::RefreshAllocatorState()
{
    // A writer's own state kept back for a sync is newer than the disk's.
    HRESULT hr = m_readOnly ? S_OK : PublishDeferredState();
    if (hr != S_OK)
        return hr;
    hr = LockRange(AllocatorLockByte);
    if (hr != S_OK)
        return hr;
    hr = ReadAllocatorState();
    const HRESULT unlock = UnlockRange(AllocatorLockByte);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::ReadBlockHeader(std::uint32_t start, BlockHeader &h, bool withLinks) const
{
    std::uint8_t raw[FreeBlockHeaderSize];
    const auto copy = m_readOnly ? m_headerCopies.end() : m_headerCopies.find(start);
    if (copy != m_headerCopies.end()) {
        std::memcpy(raw, copy->second.data(), FreeBlockHeaderSize);
    } else if (!m_readOnly && ReadAt(start, raw, FreeBlockHeaderSize) == S_OK) {
        // Readers' files change under them; the writer's only through its own writes.
        if (m_headerCopies.size() >= 65536)
            m_headerCopies.clear();
        std::memcpy(m_headerCopies[start].data(), raw, FreeBlockHeaderSize);
    } else {
        const HRESULT hr = ReadAt(start, raw, withLinks ? FreeBlockHeaderSize : BlockHeaderSize);
        if (hr != S_OK)
            return hr;
    }
    h.size = Get32(raw);
    h.prevSize = Get32(raw + 4);
    h.flags = raw[8];
    h.next = withLinks ? Get32(raw + 9) : 0;
    h.prev = withLinks ? Get32(raw + 13) : 0;
    return S_OK;
}

HRESULT CStorageFile::MarkDamaged()
{
    m_stickyError = QV_E_DAMAGED;
    return kShortRead;
}

bool CStorageFile::FreedSinceSync(std::uint32_t start, std::uint32_t size) const
{
    for (const auto &[from, to] : m_unsyncedFrees) {
        if (from < start + size && start < to)
            return true;
    }
    return false;
}

bool CStorageFile::IsBlockStart(std::uint32_t start) const
{
    return start % 16 == 0 && start >= HeaderSize && start < EndOfUsedSpace();
}

HRESULT CStorageFile::AllocateBlock(std::uint32_t byteCount, std::uint32_t &dataOffset)
{
    return AllocateWithData(byteCount, nullptr, 0, dataOffset);
}

HRESULT CStorageFile::AllocateWithData(std::uint32_t byteCount, const void *data, std::uint32_t length,
                                       std::uint32_t &dataOffset, bool oneSync)
{
    dataOffset = 0;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_stickyError != S_OK)
        return m_stickyError;
    if (byteCount > MaxRequest)
        return HresultFromSystem(SystemError::DiskFull);
    const std::uint32_t wanted = BlockSizeFor(byteCount);
    if (const HRESULT published = PublishDeferredState(); published != S_OK)
        return published;
    oneSync = oneSync && OneSync();
    m_writtenBlockStart = 0;
    // Only this process changes the allocator state (one writer holds the file), so the copy
    // in memory is current; a walk of the free list reads it again (see below).
    // A batch appends only: a free block may hold what the disk still needs until the commit.
    const bool walk = (m_noFitFrom == 0 || wanted < m_noFitFrom) && !(m_batch && !m_batchPaused);
    HRESULT hr = S_OK;
    m_updating = true;
    std::uint32_t start = 0;
    // An empty free list has nothing to walk; otherwise the walk starts from the state on
    // the disk, so that a list damaged behind the engine's back is found, not written through.
    if (walk && FreeHead() != 0)
        hr = ReadAllocatorState();
    m_oneSyncAlloc = oneSync;
    if (hr == S_OK)
        hr = AllocateLocked(wanted, start, data, length);
    m_oneSyncAlloc = false;
    if (hr == S_OK && oneSync) {
        // Written after the change's sync: the end must not move over a block not yet synced.
        m_stateDeferred = true;
    } else if (hr == S_OK) {
        // Readers look at the end of used space (under the allocator lock); the rest of the
        // state is the writer's own.
        const bool moved = EndOfUsedSpace() != m_publishedEnd;
        if (moved)
            hr = LockRange(AllocatorLockByte);
        if (hr == S_OK) {
            hr = WriteAllocatorState();
            if (moved) {
                if (hr == S_OK)
                    m_publishedEnd = EndOfUsedSpace();
                const HRESULT unlock = UnlockRange(AllocatorLockByte);
                if (hr == S_OK)
                    hr = unlock;
            }
        }
    }
    m_updating = false;
    if (hr == S_OK)
        dataOffset = start + BlockHeaderSize;
    return hr;
}

HRESULT CStorageFile::Unlink(std::uint32_t start, const BlockHeader &h)
{
    // Neighbours are checked before they are written, so that a damaged link never sends
    // a write to an arbitrary place in the file.
    BlockHeader n;
    if (h.prev != 0) {
        if (!IsBlockStart(h.prev) || ReadBlockHeader(h.prev, n, true) != S_OK || n.InUse() || n.next != start)
            return MarkDamaged();
    }
    if (h.next != 0) {
        if (!IsBlockStart(h.next) || ReadBlockHeader(h.next, n, true) != S_OK || n.InUse() || n.prev != start)
            return MarkDamaged();
    }
    HRESULT hr = S_OK;
    if (h.prev != 0)
        hr = Write32(h.prev + 9, h.next);
    else
        SetHeader32(AllocatorStateOffset + 4, h.next);
    if (hr == S_OK && h.next != 0)
        hr = Write32(h.next + 13, h.prev);
    return hr;
}

HRESULT CStorageFile::AllocateLocked(std::uint32_t wanted, std::uint32_t &start, const void *payload,
                                     std::uint32_t payloadLength)
{
    const std::uint32_t end = EndOfUsedSpace();
    if (end < HeaderSize || end % 16 != 0)
        return MarkDamaged();
    if (payloadLength > wanted - BlockHeaderSize)
        return kBadDataOffset;
    // The block's first bytes (header, or only its in-use flag) followed by the payload, so
    // that both go in one write.
    std::vector<std::uint8_t> out;
    // For a one-sync change the block is written to its end (padded with zeros): its check
    // value covers all of it. blockEnd: the bytes from the write's start to the block's end.
    const auto withPayload = [&](const std::uint8_t *head, std::uint32_t headLength, std::uint32_t blockEnd) {
        out.assign(head, head + headLength);
        if (payload)
            out.insert(out.end(), static_cast<const std::uint8_t *>(payload),
                       static_cast<const std::uint8_t *>(payload) + payloadLength);
        if (m_oneSyncAlloc && out.size() < blockEnd)
            out.resize(blockEnd, 0);
        return out.data();
    };
    const bool walk = (m_noFitFrom == 0 || wanted < m_noFitFrom) && !(m_batch && !m_batchPaused);
    // First fit along the free list. The countdown of unwalked bytes bounds the walk even
    // when the links form a loop.
    std::uint64_t unwalked = end - HeaderSize;
    std::uint32_t cur = walk ? FreeHead() : 0;
    std::uint32_t cameFrom = 0;
    std::uint32_t largest = 0;
    bool reuseWaits = false; // a block would fit but was freed since the last sync
    BlockHeader h;
    while (cur != 0) {
        if (!IsBlockStart(cur))
            return MarkDamaged();
        HRESULT hr = ReadBlockHeader(cur, h, true);
        if (hr != S_OK)
            return hr;
        const bool bad = h.size <= 16 || h.size % 16 != 0 || h.size > unwalked ||
                         std::uint64_t(cur) + h.size > end || h.InUse() || h.prev == cur ||
                         h.prev != cameFrom || h.next == cur || h.next % 16 != 0 ||
                         (h.next > cur && h.next < cur + h.size) ||
                         (h.prev != 0 && h.prev < cur && std::uint64_t(h.prev) + h.prevSize > cur);
        if (bad)
            return MarkDamaged();
        unwalked -= h.size;
        if (h.size >= wanted && !FreedSinceSync(cur, h.size))
            break;
        if (h.size >= wanted)
            reuseWaits = true;
        else
            largest = std::max(largest, h.size);
        cameFrom = cur;
        cur = h.next;
    }
    if (walk && cur == 0 && !reuseWaits)
        m_noFitFrom = largest + 16; // nothing of that size or more is free

    if (cur != 0 && m_oneSyncAlloc && h.size > wanted + SplitSlack) {
        // A one-sync change takes the tail of the free block: written inside it, the new block
        // is no part of the chain until the free block shrinks, which waits for the change's
        // sync (an open that finds the change's record shrinks it when that was lost).
        const std::uint32_t rest = h.size - wanted;
        std::uint8_t raw[BlockHeaderSize] = {};
        Put32(raw, wanted);
        Put32(raw + 4, rest);
        raw[8] = 1;
        const std::uint8_t *bytes = withPayload(raw, BlockHeaderSize, wanted);
        HRESULT hr = WriteAt(cur + rest, bytes, out.size());
        if (hr != S_OK)
            return hr;
        m_writtenBlockStart = cur + rest;
        m_writtenBlockCheck = CheckOfBlock(wanted, 1, out.data() + BlockHeaderSize, wanted - BlockHeaderSize);
        m_deferredWords.emplace_back(cur, rest);
        if (cur + h.size == end)
            SetHeader32(AllocatorStateOffset + 8, wanted);
        else
            m_deferredWords.emplace_back(cur + h.size + 4, wanted);
        start = cur + rest;
        return S_OK;
    }
    if (cur != 0) {
        if (h.size > wanted + SplitSlack) {
            // Split: the remainder's header goes in first, so the chain stays whole if the
            // sequence is cut off before the taken block is shrunk.
            const std::uint32_t rest = h.size - wanted;
            const std::uint32_t remainder = cur + wanted;
            BlockHeader nextFree;
            if (h.next != 0 && (!IsBlockStart(h.next) || ReadBlockHeader(h.next, nextFree, true) != S_OK ||
                                nextFree.InUse() || nextFree.prev != cur))
                return MarkDamaged();
            std::uint8_t raw[FreeBlockHeaderSize] = {};
            Put32(raw, rest);
            Put32(raw + 4, wanted);
            raw[8] = 0;
            Put32(raw + 9, h.next);
            Put32(raw + 13, h.prev);
            std::uint8_t taken[BlockHeaderSize] = {};
            Put32(taken, wanted);
            Put32(taken + 4, h.prevSize);
            taken[8] = 1;
            HRESULT hr = S_OK;
            if (!m_barriers && cur / 4096 == (std::uint64_t(remainder) + FreeBlockHeaderSize - 1) / 4096) {
                // Nothing but a killed process to provide for, and the kernel copies a write
                // within one page whole (a longer one may stop at a page when the process is
                // killed): the taken block and the remainder's header go in one write.
                withPayload(taken, BlockHeaderSize, wanted);
                out.resize(wanted, 0);
                out.insert(out.end(), raw, raw + FreeBlockHeaderSize);
                if ((hr = WriteAt(cur, out.data(), out.size())) != S_OK)
                    return hr;
                RememberHeader(remainder, raw);
            } else {
                hr = WriteAt(remainder, raw, FreeBlockHeaderSize);
                if (hr == S_OK)
                    hr = Barrier();
                if (hr != S_OK)
                    return hr;
                RememberHeader(remainder, raw);
                const std::uint8_t *bytes = withPayload(taken, BlockHeaderSize, wanted);
                hr = WriteAt(cur, bytes, out.size());
                if (hr != S_OK)
                    return hr;
            }
            if (cur + h.size == end)
                SetHeader32(AllocatorStateOffset + 8, rest);
            else if ((hr = Write32(cur + h.size + 4, rest)) != S_OK)
                return hr;
            if (h.prev != 0)
                hr = Write32(h.prev + 9, remainder);
            else
                SetHeader32(AllocatorStateOffset + 4, remainder);
            if (hr == S_OK && h.next != 0)
                hr = Write32(h.next + 13, remainder);
            if (hr != S_OK)
                return hr;
        } else {
            // Unlinked before it is marked in use: a cut-off sequence leaves a free block.
            HRESULT hr = Unlink(cur, h);
            if (hr != S_OK)
                return hr;
            const std::uint8_t inUse = 1;
            const std::uint8_t *bytes = withPayload(&inUse, 1, h.size - 8);
            hr = WriteAt(cur + 8, bytes, out.size());
            if (hr != S_OK)
                return hr;
            if (m_oneSyncAlloc) {
                m_writtenBlockStart = cur;
                m_writtenBlockCheck = CheckOfBlock(h.size, 1, out.data() + 1, out.size() - 1);
            }
        }
        start = cur;
        return S_OK;
    }

    // Nothing fits: append. The block is written beyond the end of used space before the
    // end moves over it.
    if (std::uint64_t(end) + wanted > MaxMergedSize)
        return HresultFromSystem(SystemError::DiskFull);
    // Header, payload and zeros to the block's end in one write: the file covers the whole
    // block before the end of used space moves over it.
    std::uint8_t raw[BlockHeaderSize] = {};
    Put32(raw, wanted);
    Put32(raw + 4, LastBlockSize());
    raw[8] = 1;
    withPayload(raw, BlockHeaderSize, wanted);
    out.resize(wanted, 0);
    // Zeros past a durable change's block: a reserve the next durable appends fill without
    // changing the file's size, so that their syncs need no new size on the disk. Past the end
    // of used space they are no block (no in-use flag) and nothing reads them; the step grows
    // with the file. A write of their own, before the block's.
    HRESULT hr = S_OK;
    if (m_oneSyncAlloc) {
        m_writtenBlockStart = end;
        m_writtenBlockCheck = CheckOfBlock(wanted, 1, out.data() + BlockHeaderSize, wanted - BlockHeaderSize);
        if (std::uint64_t(end) + wanted > m_fileSize) {
            const std::uint64_t step = std::clamp<std::uint64_t>(end / 8, 64 * 1024, 8 * 1024 * 1024);
            const std::uint64_t reach =
                std::min<std::uint64_t>((std::uint64_t(end) + wanted + step + 4095) / 4096 * 4096, MaxMergedSize);
            if (reach > std::uint64_t(end) + wanted) {
                const std::vector<std::uint8_t> zeros(std::size_t(reach - end - wanted), 0);
                hr = WriteAt(std::uint64_t(end) + wanted, zeros.data(), zeros.size());
            }
        }
    }
    if (hr == S_OK)
        hr = WriteAt(end, out.data(), out.size());
    // A one-sync change's block is synced with its record; the end moves after that.
    if (hr == S_OK && !m_oneSyncAlloc)
        hr = Barrier();
    if (hr != S_OK)
        return hr;
    start = end;
    SetHeader32(AllocatorStateOffset + 8, wanted);
    SetHeader32(AllocatorStateOffset, end + wanted);
    return S_OK;
}

HRESULT CStorageFile::FreeBlock(std::uint32_t dataOffset)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_stickyError != S_OK)
        return m_stickyError;
    if (!IsDataOffset(dataOffset))
        return kBadDataOffset;
    if (m_batch && !m_batchPaused) {
        // Whatever named the block may still name it on the disk until the commit.
        if (dataOffset - BlockHeaderSize >= EndOfUsedSpace())
            return kBadDataOffset;
        m_batchFrees.push_back(dataOffset);
        return S_OK;
    }
    HRESULT hr = PublishDeferredState();
    if (hr != S_OK)
        return hr;
    // Readers look only at the end of used space, which a free never moves, so they need not
    // be kept out while the state is written.
    m_updating = true;
    m_noFitFrom = 0; // a larger free block may come of this
    hr = ReadAllocatorState();
    if (hr == S_OK)
        hr = FreeLocked(dataOffset - BlockHeaderSize);
    if (hr == S_OK)
        hr = WriteAllocatorState();
    m_updating = false;
    return hr;
}

HRESULT CStorageFile::FreeLocked(std::uint32_t start)
{
    const std::uint32_t end = EndOfUsedSpace();
    if (start >= end)
        return kBadDataOffset;
    BlockHeader h;
    HRESULT hr = ReadBlockHeader(start, h, false);
    if (hr != S_OK)
        return hr;
    if (!h.InUse() || h.size < 17 || h.size % 16 != 0 || std::uint64_t(start) + h.size > end)
        return kBadDataOffset;

    // Mark free and push onto the head of the list.
    const std::uint32_t oldHead = FreeHead();
    if (oldHead != 0) {
        BlockHeader head;
        if (!IsBlockStart(oldHead) || ReadBlockHeader(oldHead, head, true) != S_OK || head.InUse() ||
            head.prev != 0)
            return MarkDamaged();
    }
    std::uint8_t raw[FreeBlockHeaderSize] = {};
    Put32(raw, h.size);
    Put32(raw + 4, h.prevSize);
    raw[8] = 0;
    Put32(raw + 9, oldHead);
    Put32(raw + 13, 0);
    hr = WriteAt(start, raw, FreeBlockHeaderSize);
    if (hr == S_OK)
        RememberHeader(start, raw);
    if (hr == S_OK && oldHead != 0)
        hr = Write32(oldHead + 13, start);
    if (hr != S_OK)
        return hr;
    SetHeader32(AllocatorStateOffset + 4, start);
    if (m_barriers)
        m_unsyncedFrees.emplace_back(start, start + h.size);

    // Coalesce: back to the first free block of the run, then absorb what follows.
    std::uint32_t first = start;
    BlockHeader firstHeader = h;
    firstHeader.flags = 0;
    while (first > HeaderSize) {
        if (firstHeader.prevSize == 0 || firstHeader.prevSize % 16 != 0 ||
            firstHeader.prevSize > first - HeaderSize)
            return MarkDamaged();
        const std::uint32_t before = first - firstHeader.prevSize;
        BlockHeader b;
        if ((hr = ReadBlockHeader(before, b, false)) != S_OK)
            return hr;
        if (b.size != firstHeader.prevSize)
            return MarkDamaged();
        if (b.InUse())
            break;
        first = before;
        firstHeader = b;
    }
    std::uint32_t total = firstHeader.size;
    while (std::uint64_t(first) + total < end) {
        const std::uint32_t next = first + total;
        BlockHeader n;
        if ((hr = ReadBlockHeader(next, n, true)) != S_OK)
            return hr;
        if (n.size < MinBlockSize || n.size % 16 != 0 || std::uint64_t(next) + n.size > end ||
            n.prevSize != total)
            return MarkDamaged();
        if (n.InUse() || std::uint64_t(total) + n.size > MaxMergedSize)
            break;
        if ((hr = Unlink(next, n)) != S_OK)
            return hr;
        total += n.size;
        if ((hr = Write32(first, total)) != S_OK)
            return hr;
        if (std::uint64_t(first) + total < end && (hr = Write32(first + total + 4, total)) != S_OK)
            return hr;
    }
    if (std::uint64_t(first) + total == end)
        SetHeader32(AllocatorStateOffset + 8, total);
    return S_OK;
}

HRESULT CStorageFile::GetBlockDataSize(std::uint32_t dataOffset, std::uint32_t &size)
{
    size = 0;
    if (dataOffset == 0)
        return S_OK;
    if (!IsDataOffset(dataOffset))
        return kBadDataOffset;
    const std::uint32_t start = dataOffset - BlockHeaderSize;
    if (start >= EndOfUsedSpace() && m_readOnly) {
        // A writer may have grown the file since this reader last looked.
        const HRESULT hr = RefreshAllocatorState();
        if (hr != S_OK)
            return hr;
    }
    if (start >= EndOfUsedSpace())
        return kBadDataOffset;
    BlockHeader h;
    const HRESULT hr = ReadBlockHeader(start, h, false);
    if (hr != S_OK)
        return hr;
    if (!h.InUse() || h.size < 17 || std::uint64_t(start) + h.size > EndOfUsedSpace())
        return kBadDataOffset;
    size = h.size - BlockHeaderSize;
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Checking and repairing the allocator state

namespace {
using ChainBlock = CStorageFile::ChainBlock;
using Chain = std::deque<ChainBlock>;

// The index of the block that starts at the offset in a chain as a walk gives it (ordered by
// start), or the chain's size. A hint (the block after the last one found) is tried first:
// the object table names most blocks in the order they were written.
std::size_t FindBlock(const Chain &blocks, std::uint32_t start, std::size_t hint = 0)
{
    for (std::size_t i = hint; i < blocks.size() && i < hint + 4 && blocks[i].start <= start; ++i) {
        if (blocks[i].start == start)
            return i;
    }
    const auto it = std::lower_bound(blocks.begin(), blocks.end(), start,
                                     [](const ChainBlock &b, std::uint32_t at) { return b.start < at; });
    return it != blocks.end() && it->start == start ? std::size_t(it - blocks.begin()) : blocks.size();
}

// The chain as a walk found it: every block, the links of the free ones, the previous sizes
// that do not match the block before, and the first inconsistency the chain itself shows.
struct ChainWalk
{
    struct FreeLinks
    {
        std::uint32_t start;
        std::uint32_t next;
        std::uint32_t prev;
    };
    Chain blocks;
    std::vector<FreeLinks> free;                                   // in chain order
    std::vector<std::pair<std::size_t, std::uint32_t>> stalePrev; // (block index, size it records)
    QString problem; // a stale previous size or free blocks left unmerged, the first in the chain

    // The previous size the block's header records.
    std::uint32_t RecordedPrevSize(std::size_t i) const
    {
        const auto it = std::lower_bound(stalePrev.begin(), stalePrev.end(), i,
                                         [](const auto &stale, std::size_t at) { return stale.first < at; });
        if (it != stalePrev.end() && it->first == i)
            return it->second;
        return i == 0 ? 0 : blocks[i - 1].Size();
    }
    const FreeLinks *FindFree(std::uint32_t start) const
    {
        const auto it = std::lower_bound(free.begin(), free.end(), start,
                                         [](const FreeLinks &f, std::uint32_t at) { return f.start < at; });
        return it != free.end() && it->start == start ? &*it : nullptr;
    }
};

// Reads the block headers of the chain through a window of large sequential reads, so that a
// file of many small blocks costs few system calls.
class ChainReader
{
  public:
    explicit ChainReader(const CStorageFile &file, std::uint32_t end) : m_file(file), m_end(end) {}

    // The window reaches the end of used space at most, and a read that ends early fails: a
    // file cut short of its end of used space is damaged wherever the cut lies.
    HRESULT Fetch(std::uint32_t offset, std::uint8_t *out, std::uint32_t length)
    {
        if (offset < m_base || std::uint64_t(offset) + length > std::uint64_t(m_base) + m_window.size()) {
            const std::uint32_t size = std::min<std::uint32_t>(kWindow, m_end - offset);
            if (size < length)
                return QV_E_BAD_BLOCK;
            m_window.resize(size);
            const HRESULT hr = m_file.ReadAt(offset, m_window.data(), size);
            if (hr != S_OK) {
                m_window.clear();
                return hr;
            }
            m_base = offset;
        }
        std::memcpy(out, m_window.data() + (offset - m_base), length);
        return S_OK;
    }

    static constexpr std::uint32_t kWindow = 256 * 1024;

  private:
    const CStorageFile &m_file;
    std::uint32_t m_end;
    std::uint32_t m_base = 0;
    std::vector<std::uint8_t> m_window;
};

// Walks the chain from the first block to the end of used space. Fails (with a reason) only
// when the chain itself is broken, which no repair can mend.
HRESULT WalkChain(const CStorageFile &file, std::uint32_t end, ChainWalk &walk, QString &problem)
{
    walk = ChainWalk();
    ChainReader reader(file, end);
    std::uint32_t at = StorageLayout::HeaderSize;
    std::uint32_t before = 0; // the size of the block before, with its in-use flag
    while (at < end) {
        std::uint8_t raw[StorageLayout::FreeBlockHeaderSize];
        HRESULT hr = reader.Fetch(at, raw, StorageLayout::BlockHeaderSize);
        if (hr != S_OK) {
            problem = QStringLiteral("block at %1 cannot be read").arg(at);
            return hr;
        }
        const std::uint32_t size = Get32(raw);
        const std::uint32_t prevSize = Get32(raw + 4);
        const bool inUse = (raw[8] & 1) != 0;
        if (size < StorageLayout::MinBlockSize || size % 16 != 0 || size > end - at) {
            problem = QStringLiteral("block at %1 has size %2").arg(at).arg(size);
            return QV_E_DAMAGED;
        }
        const std::size_t index = walk.blocks.size();
        const std::uint32_t expectPrev = before & ~std::uint32_t(15);
        if (prevSize != expectPrev) {
            walk.stalePrev.emplace_back(index, prevSize);
            if (walk.problem.isEmpty())
                walk.problem =
                    QStringLiteral("block at %1 records previous size %2, not %3").arg(at).arg(prevSize).arg(expectPrev);
        }
        if (!inUse) {
            if ((hr = reader.Fetch(at, raw, StorageLayout::FreeBlockHeaderSize)) != S_OK) {
                problem = QStringLiteral("free block at %1 cannot be read").arg(at);
                return hr;
            }
            if (index > 0 && !(before & 1) && std::uint64_t(expectPrev) + size <= StorageLayout::MaxMergedSize &&
                walk.problem.isEmpty())
                walk.problem = QStringLiteral("free blocks at %1 and %2 are not merged")
                                   .arg(walk.blocks.back().start)
                                   .arg(at);
            walk.free.push_back({at, Get32(raw + 9), Get32(raw + 13)});
        }
        before = size | (inUse ? 1 : 0);
        walk.blocks.push_back({at, before});
        at += size;
    }
    return S_OK;
}

// The first inconsistency of the derived allocator data, or an empty text.
QString FindInconsistency(const ChainWalk &walk, std::uint32_t head, std::uint32_t lastSize)
{
    if (!walk.problem.isEmpty())
        return walk.problem;
    const std::uint32_t expectLast = walk.blocks.empty() ? 0 : walk.blocks.back().Size();
    if (lastSize != expectLast)
        return QStringLiteral("last-block size %1, not %2").arg(lastSize).arg(expectLast);
    std::size_t listed = 0;
    std::uint32_t prev = 0;
    for (std::uint32_t cur = head; cur != 0;) {
        const ChainWalk::FreeLinks *found = walk.FindFree(cur);
        if (!found && FindBlock(walk.blocks, cur) == walk.blocks.size())
            return QStringLiteral("free list names %1, which is no block").arg(cur);
        if (!found)
            return QStringLiteral("free list names block %1, which is in use").arg(cur);
        if (found->prev != prev)
            return QStringLiteral("free block %1 links back to %2, not %3").arg(cur).arg(found->prev).arg(prev);
        if (++listed > walk.free.size())
            return QStringLiteral("free list loops");
        prev = cur;
        cur = found->next;
    }
    if (listed != walk.free.size())
        return QStringLiteral("%1 free blocks, %2 on the free list").arg(walk.free.size()).arg(listed);
    return QString();
}
} // namespace

HRESULT CStorageFile::ExtendForIntent()
{
    const EntryIntent &intent = m_openIntent;
    HRESULT hr = S_OK;
    // The block a change the record names was given, where the allocator state or the shrunk
    // free block that held it did not reach the disk: the pending change's block was synced
    // before its record, the current one's only counts with a matching check value.
    const auto place = [&](const std::array<std::uint8_t, 5> &value, bool checked, std::uint32_t check) {
        const std::uint32_t offset = Get32(value.data());
        if (hr != S_OK || value[4] != 1 || !IsDataOffset(offset))
            return;
        const std::uint32_t start = offset - BlockHeaderSize;
        if (start > EndOfUsedSpace())
            return;
        std::uint32_t found = 0, size = 0;
        if (BlockCheck(start, found, &size) != S_OK || (checked && found != check))
            return;
        if (start == EndOfUsedSpace()) {
            // Appended: the end of used space moves over it.
            if ((hr = LockRange(AllocatorLockByte)) != S_OK)
                return;
            SetHeader32(AllocatorStateOffset, start + size);
            SetHeader32(AllocatorStateOffset + 8, size);
            m_updating = true;
            hr = WriteAllocatorState();
            m_updating = false;
            m_publishedEnd = EndOfUsedSpace();
            UnlockRange(AllocatorLockByte);
            return;
        }
        // Cut from the tail of a block: that block still reaches over it and is shrunk.
        ChainWalk walk;
        QString problem;
        if (WalkChain(*this, EndOfUsedSpace(), walk, problem) != S_OK)
            return; // the repair reports a broken chain
        for (const ChainBlock &b : walk.blocks) {
            if (b.start < start && std::uint64_t(b.start) + b.Size() == std::uint64_t(start) + size &&
                start - b.start >= MinBlockSize) {
                m_updating = true;
                hr = Write32(b.start, start - b.start);
                m_updating = false;
                return;
            }
            if (b.start >= start)
                return;
        }
    };
    if (intent.pendingActive)
        place(intent.pendingAfter, false, 0);
    if (intent.active && intent.redo)
        place(intent.after, true, intent.check);
    return hr;
}

HRESULT CStorageFile::CheckAllocator(QString &problem)
{
    problem.clear();
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    HRESULT hr = RefreshAllocatorState();
    if (hr != S_OK)
        return hr;
    ChainWalk walk;
    hr = WalkChain(*this, EndOfUsedSpace(), walk, problem);
    if (hr != S_OK)
        return problem.isEmpty() ? hr : S_OK;
    problem = FindInconsistency(walk, FreeHead(), LastBlockSize());
    return S_OK;
}

HRESULT CStorageFile::VerifyAndRepairAllocator()
{
    m_noFitFrom = 0;
    HRESULT hr = LockRange(AllocatorLockByte);
    if (hr != S_OK)
        return hr;
    hr = ReadAllocatorState();
    const std::uint32_t end = EndOfUsedSpace();
    ChainWalk walk;
    QString problem;
    if (hr == S_OK && (end < HeaderSize || end % 16 != 0)) {
        hr = QV_E_DAMAGED;
    }
    if (hr == S_OK)
        hr = WalkChain(*this, end, walk, problem);
    if (hr != S_OK) {
        // The chain itself is broken (not something a cut-off write leaves): keep the file
        // readable and refuse changes.
        m_stickyError = QV_E_DAMAGED;
        UnlockRange(AllocatorLockByte);
        return QV_E_DAMAGED;
    }
    if (FindInconsistency(walk, FreeHead(), LastBlockSize()).isEmpty()) {
        UnlockRange(AllocatorLockByte);
        m_verifiedChain = std::move(walk.blocks);
        return S_OK;
    }

    // Rebuild everything that derives from the chain. Each step is safe to cut off: the
    // next read-write open repeats it.
    m_updating = true;
    struct Merged
    {
        std::uint32_t start;
        std::uint32_t size;
        std::uint32_t prevSize; // as the first block's header records it
        bool inUse;
    };
    std::vector<Merged> merged;
    merged.reserve(walk.blocks.size());
    for (std::size_t i = 0; i < walk.blocks.size(); ++i) {
        const ChainBlock &b = walk.blocks[i];
        if (!merged.empty() && !merged.back().inUse && !b.InUse() &&
            std::uint64_t(merged.back().size) + b.Size() <= MaxMergedSize) {
            merged.back().size += b.Size();
            if ((hr = Write32(merged.back().start, merged.back().size)) != S_OK)
                break;
            continue;
        }
        merged.push_back({b.start, b.Size(), walk.RecordedPrevSize(i), b.InUse()});
    }
    std::uint32_t head = 0;
    std::uint32_t prevFree = 0;
    for (std::size_t i = 0; hr == S_OK && i < merged.size(); ++i) {
        Merged &b = merged[i];
        const std::uint32_t prevSize = i == 0 ? 0 : merged[i - 1].size;
        if (b.prevSize != prevSize && (hr = Write32(b.start + 4, prevSize)) != S_OK)
            break;
        if (b.inUse)
            continue;
        // Links: this block's previous now, its next when the following free block is met.
        std::uint8_t links[8] = {};
        Put32(links + 4, prevFree);
        if ((hr = WriteAt(b.start + 9, links, 8)) != S_OK)
            break;
        if (prevFree != 0)
            hr = Write32(prevFree + 9, b.start);
        else
            head = b.start;
        prevFree = b.start;
    }
    if (hr == S_OK) {
        SetHeader32(AllocatorStateOffset + 4, head);
        SetHeader32(AllocatorStateOffset + 8, merged.empty() ? 0 : merged.back().size);
        hr = WriteAllocatorState();
    }
    // The merged blocks are on the disk before an allocation writes into them.
    if (hr == S_OK)
        hr = Barrier();
    m_updating = false;
    UnlockRange(AllocatorLockByte);
    return hr;
}

HRESULT CStorageFile::FreeUnreferencedBlocks(int *freed)
{
    if (freed)
        *freed = 0;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_readOnly)
        return S_OK;
    if (m_stickyError != S_OK)
        return m_stickyError;
    // Table lock first, then the allocator's, as a table walk that makes a table does.
    HRESULT hr = LockRange(TableLockByte);
    if (hr != S_OK)
        return hr;
    hr = LockRange(AllocatorLockByte);
    if (hr != S_OK) {
        UnlockRange(TableLockByte);
        return hr;
    }
    Chain blocks;
    QString problem;
    hr = ReadAllocatorState();
    // The open's check walked this same chain: only this writer changes the file, and any
    // write of its own since then dropped the copy.
    const bool walked = !m_verifiedChain.empty() &&
                        m_verifiedChain.back().start + m_verifiedChain.back().Size() == EndOfUsedSpace();
    if (hr == S_OK && walked) {
        blocks = std::move(m_verifiedChain);
    } else if (hr == S_OK) {
        ChainWalk walk;
        hr = WalkChain(*this, EndOfUsedSpace(), walk, problem);
        blocks = std::move(walk.blocks);
    }
    m_verifiedChain = {};

    std::vector<bool> referenced(blocks.size(), false);
    bool sound = hr == S_OK;
    std::size_t hint = 0;
    // Marks the block a reference names; a reference to anything but an in-use block large
    // enough for what it holds means the table cannot be trusted.
    const auto refer = [&](std::uint32_t dataOffset, std::uint32_t needed) {
        const std::size_t i =
            dataOffset >= BlockHeaderSize ? FindBlock(blocks, dataOffset - BlockHeaderSize, hint) : blocks.size();
        if (i == blocks.size() || !blocks[i].InUse() || blocks[i].Size() - BlockHeaderSize < needed)
            return false;
        referenced[i] = true;
        hint = i + 1;
        return true;
    };
    const auto slotsOf = [&](std::uint32_t table, std::uint32_t dataSize, std::vector<std::uint8_t> &bytes) {
        bytes.resize(dataSize);
        return ReadAt(table, bytes.data(), dataSize) == S_OK;
    };
    std::vector<std::uint8_t> root, level2, level3;
    const std::uint32_t rootOffset = Header32(RootTableOffset);
    sound = sound && refer(rootOffset, RootTableDataSize) && slotsOf(rootOffset, RootTableDataSize, root);
    for (std::uint32_t i = 0; sound && i < 16; ++i) {
        const std::uint32_t l2 = Get32(root.data() + 4 + 4 * i);
        if (l2 == 0)
            continue;
        sound = refer(l2, Level2TableDataSize) && slotsOf(l2, Level2TableDataSize, level2);
        for (std::uint32_t j = 0; sound && j < 256; ++j) {
            const std::uint32_t l3 = Get32(level2.data() + 4 + 4 * j);
            if (l3 == 0)
                continue;
            sound = refer(l3, Level3TableDataSize) && slotsOf(l3, Level3TableDataSize, level3);
            for (std::uint32_t k = 0; sound && k < 4096; ++k) {
                // An absent entry names nothing, whatever its offset bytes say (a new entry's
                // offset goes to the disk before its present flag).
                const std::uint32_t object = Get32(level3.data() + 4 + EntrySize * k);
                if (object != 0 && level3[4 + EntrySize * k + 4])
                    sound = refer(object, 0);
            }
        }
    }

    int count = 0;
    if (sound) {
        // Clearing the in-use bit is the whole change: the repair below (or the next open's)
        // puts the block on the free list and merges it with its neighbours.
        m_updating = true;
        for (std::size_t i = 0; hr == S_OK && i < blocks.size(); ++i) {
            if (!blocks[i].InUse() || referenced[i])
                continue;
            const std::uint8_t flags = 0;
            hr = WriteAt(blocks[i].start + 8, &flags, 1);
            if (hr == S_OK)
                ++count;
        }
        m_updating = false;
    }
    UnlockRange(AllocatorLockByte);
    UnlockRange(TableLockByte);
    if (hr == S_OK && count > 0)
        hr = VerifyAndRepairAllocator();
    m_verifiedChain = {};
    if (freed)
        *freed = count;
    return hr;
}

// ---------------------------------------------------------------------------------------
// Object table

HRESULT CStorageFile::CheckTableBlock(std::uint32_t tableOffset, std::uint32_t dataSize)
{
    // A table offset read from the file is trusted only when it names an in-use block large
    // enough for the table: writes through it then stay inside that block.
    std::uint32_t usable = 0;
    const HRESULT hr = GetBlockDataSize(tableOffset, usable);
    if (hr != S_OK || usable < dataSize)
        return kShortRead;
    return S_OK;
}

HRESULT CStorageFile::LocateTable(std::uint32_t slotPos, std::uint32_t dataSize, std::uint32_t magic,
                                  bool create, std::uint32_t &tableOffset)
{
    tableOffset = 0;
    std::uint32_t slot = 0;
    HRESULT hr = ReadAt(slotPos, &slot, 4);
    if (hr != S_OK)
        return hr;
    if (slot != 0) {
        if ((hr = CheckTableBlock(slot, dataSize)) != S_OK)
            return hr;
        tableOffset = slot;
        return S_OK;
    }
    if (!create || m_readOnly)
        return QV_E_NO_ENTRY;
    std::uint32_t table = 0;
    if ((hr = AllocateBlock(dataSize, table)) != S_OK)
        return hr;
    // The table is complete before its parent slot names it.
    static const std::array<std::uint8_t, 4096> zeros{};
    std::array<std::uint8_t, 4096> first{};
    Put32(first.data(), magic);
    for (std::uint32_t done = 0; hr == S_OK && done < dataSize;) {
        const std::uint32_t piece = std::min<std::uint32_t>(4096, dataSize - done);
        hr = WriteAt(table + done, done == 0 ? first.data() : zeros.data(), piece);
        done += piece;
    }
    if (hr == S_OK)
        hr = Barrier();
    if (hr == S_OK)
        hr = Write32(slotPos, table);
    if (hr != S_OK) {
        FreeBlock(table);
        return hr;
    }
    tableOffset = table;
    return S_OK;
}

HRESULT CStorageFile::LocateEntry(std::uint32_t id, bool create, std::uint32_t &entryPos)
{
    entryPos = 0;
    if (id > MaxObjectId)
        return kIdOutOfRange;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    const std::uint32_t rootIndex = id >> 20;
    const std::uint32_t level3Key = id >> 12;
    if (m_level3Tables.empty())
        m_level3Tables.assign((MaxObjectId >> 12) + 1, 0);
    if (m_level3Tables[level3Key] != 0) {
        // A table named by its parent stays where it is: no lock and no read needed.
        entryPos = m_level3Tables[level3Key] + 4 + (id & 0xFFF) * EntrySize;
        return S_OK;
    }
    HRESULT hr = LockRange(TableLockByte);
    if (hr != S_OK)
        return hr;
    if (m_level2Tables[rootIndex] == 0) {
        std::uint32_t table = 0;
        const std::uint32_t root = Header32(RootTableOffset);
        hr = CheckTableBlock(root, RootTableDataSize);
        if (hr == S_OK)
            hr = LocateTable(root + 4 + 4 * rootIndex, Level2TableDataSize, Level2Magic, create, table);
        if (hr == S_OK)
            m_level2Tables[rootIndex] = table;
    }
    if (hr == S_OK) {
        std::uint32_t table = 0;
        hr = LocateTable(m_level2Tables[rootIndex] + 4 + 4 * ((id >> 12) & 0xFF), Level3TableDataSize,
                         Level3Magic, create, table);
        if (hr == S_OK)
            m_level3Tables[level3Key] = table;
    }
    if (hr == S_OK)
        entryPos = m_level3Tables[level3Key] + 4 + (id & 0xFFF) * EntrySize;
    const HRESULT unlock = UnlockRange(TableLockByte);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::OpenObject(std::uint32_t id, std::uint32_t &dataOffset)
{
    return OpenObjectImpl(id, false, dataOffset);
}

HRESULT CStorageFile::OpenOrCreateObject(std::uint32_t id, std::uint32_t &dataOffset)
{
    return OpenObjectImpl(id, true, dataOffset);
}

HRESULT CStorageFile::OpenObjectImpl(std::uint32_t id, bool create, std::uint32_t &dataOffset)
{
    dataOffset = 0;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, create, pos);
    if (hr == QV_E_NO_ENTRY && create && m_readOnly) {
        // A reader cannot make the entry; it sees an object without data, as the writer would.
        ++m_heldObjects[id].count;
        return S_OK;
    }
    if (hr != S_OK)
        return hr;
    const std::uint32_t lockByte = pos + 5;
    if ((hr = LockRange(lockByte)) != S_OK)
        return hr;
    std::uint8_t entry[5];
    hr = ReadAt(pos, entry, 5);
    if (hr == S_OK)
        ApplyIntent(id, entry);
    if (hr == S_OK && !entry[4]) {
        if (!create) {
            hr = QV_E_NO_ENTRY;
        } else if (!m_readOnly) {
            const std::uint8_t fresh[5] = {0, 0, 0, 0, 1};
            hr = WriteEntry(id, pos, entry, fresh);
            std::memcpy(entry, fresh, 5);
        } else {
            std::memset(entry, 0, 4);
        }
    }
    if (hr != S_OK) {
        UnlockRange(lockByte);
        return hr;
    }
    HeldObject &held = m_heldObjects[id];
    held.entryPos = pos;
    ++held.count;
    dataOffset = Get32(entry);
    return S_OK;
}

HRESULT CStorageFile::ReleaseObject(std::uint32_t id)
{
    return ReleaseEntry(id);
}

HRESULT CStorageFile::ReleaseEntry(std::uint32_t id)
{
    const auto it = m_heldObjects.find(id);
    if (it == m_heldObjects.end())
        return HresultFromSystem(kErrorNotLocked);
    const std::uint32_t pos = it->second.entryPos;
    if (--it->second.count == 0)
        m_heldObjects.erase(it);
    return pos == 0 ? S_OK : UnlockRange(pos + 5);
}

HRESULT CStorageFile::FreeReplacedBlock(std::uint32_t oldOffset)
{
    const HRESULT hr = FreeBlock(oldOffset);
    // The entry no longer names the old offset; one that was not a block is simply dropped.
    return hr == kBadDataOffset ? S_OK : hr;
}

HRESULT CStorageFile::SetObjectOffset(std::uint32_t id, std::uint32_t dataOffset, BatchStep step)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    if (dataOffset != 0 && !IsDataOffset(dataOffset))
        return kBadDataOffset;
    std::uint32_t pos = 0;
    const auto held = m_heldObjects.find(id);
    HRESULT hr = S_OK;
    if (held != m_heldObjects.end() && held->second.entryPos != 0)
        pos = held->second.entryPos;
    else if ((hr = LocateEntry(id, false, pos)) != S_OK)
        return hr;
    // The new block (and the chain that holds it) is on the disk before the entry names it; a
    // one-sync change syncs it with its record.
    const bool once = OneSync();
    if (!once && dataOffset != 0 && (hr = Barrier()) != S_OK)
        return hr;
    std::uint8_t entry[5];
    if ((hr = ReadEntry(id, pos, entry)) != S_OK)
        return hr;
    // An absent entry names no block, whatever its offset bytes hold.
    const std::uint32_t old = entry[4] ? Get32(entry) : 0;
    // Readers that hold the entry finish with the old block before it moves. An entry that
    // names no block leaves them nothing to finish; without barriers (a first save, whose slot
    // does not count the item yet) it is written without waiting for them.
    const bool lock = m_barriers || old != 0;
    if (lock && (hr = LockRange(pos + 5)) != S_OK)
        return hr;
    // The entry moves to the new block first; only then is the old one given back, so a
    // cut-off sequence can leak a block but never leave the entry naming a free one.
    std::uint8_t fresh[5];
    Put32(fresh, dataOffset);
    fresh[4] = 1;
    if (hr == S_OK)
        hr = WriteEntry(id, pos, entry, fresh, step);
    const HRESULT unlock = lock ? UnlockRange(pos + 5) : S_OK;
    if (once) {
        // Durable already: an open that finds the entry still naming the old block redoes it
        // from the record, which is on the disk until the entry is. The allocator keeps off the
        // block until the next sync.
        if (hr == S_OK && old != dataOffset && old != 0)
            hr = FreeReplacedBlock(old);
        return hr != S_OK ? hr : unlock;
    }
    // The entry goes to the disk before the block it named is freed; with that, the change is
    // durable, and the free may follow without a sync of its own.
    if (hr == S_OK)
        hr = Barrier();
    if (hr != S_OK)
        return hr;
    // A reader that takes the entry from now on finds the new block, so the old one can go.
    if (old != dataOffset && old != 0)
        hr = FreeReplacedBlock(old);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::ReplaceObjectData(std::uint32_t id, const void *data, std::uint32_t length)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_stickyError != S_OK)
        return m_stickyError;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, true, pos);
    if (hr != S_OK)
        return hr;
    // Always a new block, complete before the entry names it: a save cut off at any point
    // leaves the old data or the new.
    std::uint32_t block = 0;
    if (length > 0 && (hr = AllocateWithData(length, data, length, block, true)) != S_OK)
        return hr;
    hr = SetObjectOffset(id, block);
    if (hr != S_OK && block != 0)
        FreeBlock(block);
    return hr;
}

HRESULT CStorageFile::PeekObject(std::uint32_t id, std::uint32_t &dataOffset)
{
    dataOffset = 0;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr != S_OK)
        return hr;
    if (m_inBatch && (hr = HoldTableEntries(m_level3Tables[id >> 12])) != S_OK)
        return hr;
    std::uint8_t entry[5];
    if ((hr = ReadEntry(id, pos, entry)) != S_OK)
        return hr;
    if (!entry[4])
        return QV_E_NO_ENTRY;
    dataOffset = Get32(entry);
    return S_OK;
}

HRESULT CStorageFile::ReadObjectData(std::uint32_t id, std::int64_t maxBytes, QByteArray &data,
                                     std::uint32_t &usable)
{
    data.truncate(0); // its storage stays for the read: a walk reuses one buffer
    usable = 0;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr != S_OK)
        return hr;
    // A writer reads without locks: only it changes entries and blocks. A reader holds the
    // entry while it reads the block, so that the block is not given away meanwhile.
    bool ownLock = false;
    if (m_readOnly) {
        if (m_inBatch) {
            hr = HoldTableEntries(m_level3Tables[id >> 12]);
        } else {
            hr = LockRange(pos + 5);
            ownLock = hr == S_OK;
        }
        if (hr != S_OK)
            return hr;
    }
    std::uint8_t entry[5];
    hr = ReadEntry(id, pos, entry);
    const std::uint32_t offset = Get32(entry);
    if (hr == S_OK && !entry[4])
        hr = QV_E_NO_ENTRY;
    if (hr == S_OK && offset != 0) {
        if (!IsDataOffset(offset))
            hr = kBadDataOffset;
        const std::uint32_t start = offset - BlockHeaderSize;
        if (hr == S_OK && start >= EndOfUsedSpace() && m_readOnly)
            hr = RefreshAllocatorState(); // a writer may have grown the file meanwhile
        if (hr == S_OK && start >= EndOfUsedSpace())
            hr = kBadDataOffset;
        std::uint32_t want = BlockHeaderSize + kFirstRead;
        if (maxBytes >= 0 && maxBytes < kFirstRead)
            want = BlockHeaderSize + std::uint32_t(maxBytes);
        std::size_t got = 0;
        if (hr == S_OK) {
            data.resize(qsizetype(want));
            hr = ReadAhead(start, reinterpret_cast<std::uint8_t *>(data.data()), want, got);
        }
        if (hr == S_OK && got < BlockHeaderSize)
            hr = kShortRead;
        if (hr == S_OK) {
            hr = UsableOfHeader(reinterpret_cast<const std::uint8_t *>(data.constData()), start, EndOfUsedSpace(),
                                usable);
        }
        if (hr == S_OK) {
            const std::uint32_t n =
                maxBytes < 0 ? usable : std::uint32_t(std::min<std::int64_t>(maxBytes, usable));
            if (n > (1u << 20)) {
                // A damaged size must not ask for gigabytes: the block has to lie in the file.
                StorageFileInformation info;
                hr = GetFileInformation(info);
                if (hr == S_OK && std::uint64_t(offset) + n > info.size)
                    hr = kShortRead;
            }
            if (hr == S_OK) {
                // Moved down in place rather than removed from the front, which would make the
                // buffer allocate again at the next read.
                const std::size_t have = std::min<std::size_t>(got - BlockHeaderSize, n);
                std::memmove(data.data(), data.constData() + BlockHeaderSize, got - BlockHeaderSize);
                data.resize(qsizetype(n));
                if (have < n)
                    hr = ReadAt(std::uint64_t(offset) + have, data.data() + have, n - have);
            }
        }
    }
    if (ownLock)
        UnlockRange(pos + 5);
    if (hr != S_OK) {
        data.clear();
        usable = 0;
    }
    return hr;
}

bool CStorageFile::InBatchRange(std::uint32_t offset) const
{
    for (const std::uint32_t table : m_batchTables) {
        if (offset >= table + 4 && offset < table + 4 + 4096 * EntrySize)
            return true;
    }
    return false;
}

HRESULT CStorageFile::HoldTableEntries(std::uint32_t tableOffset)
{
    if (std::find(m_batchTables.begin(), m_batchTables.end(), tableOffset) != m_batchTables.end())
        return S_OK;
    // The entries of one level-3 table lie together: one shared lock over all of them.
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = tableOffset + 4;
    fl.l_len = 4096 * EntrySize;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_lockWaitLimitMs);
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
            break;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err != EAGAIN && err != EACCES)
            return HresultFromErrno(err);
        if (Clock::now() >= deadline)
            return HresultFromSystem(SystemError::LockViolation);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
    m_batchTables.push_back(tableOffset);
    m_window.clear(); // read before this table's entries were held
    return S_OK;
}

HRESULT CStorageFile::BeginReadBatch()
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (!m_readOnly || m_inBatch)
        return S_OK;
    // A writer waiting for an entry holds this byte: wait until it has what it waits for.
    HRESULT hr = LockRange(WriterWaitingLockByte);
    if (hr != S_OK)
        return hr;
    UnlockRange(WriterWaitingLockByte);
    m_inBatch = true;
    return S_OK;
}

void CStorageFile::EndReadBatch()
{
    if (!m_inBatch)
        return;
    m_inBatch = false;
    for (EntryRun &run : m_entryRuns)
        run.start = 0;
    m_window.clear();
    std::vector<std::uint32_t> tables;
    tables.swap(m_batchTables);
    for (const std::uint32_t table : tables) {
        // Bytes still held on their own (an object left open) keep their lock.
        std::uint32_t from = table + 4;
        const std::uint32_t end = table + 4 + 4096 * EntrySize;
        auto unlock = [&](std::uint32_t a, std::uint32_t b) {
            if (a >= b)
                return;
            struct flock fl = {};
            fl.l_type = F_UNLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = a;
            fl.l_len = b - a;
            while (::fcntl(m_fd, F_OFD_SETLK, &fl) < 0 && errno == EINTR) {
            }
        };
        for (auto it = m_lockCounts.lower_bound(from); it != m_lockCounts.end() && it->first < end; ++it) {
            unlock(from, it->first);
            from = it->first + 1;
        }
        unlock(from, end);
    }
}

HRESULT CStorageFile::DeleteObject(std::uint32_t id)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr == QV_E_NO_ENTRY)
        return S_OK; // its table was never made
    if (hr != S_OK)
        return hr;
    if ((hr = LockRange(pos + 5)) != S_OK)
        return hr;
    std::uint8_t entry[5];
    hr = ReadAt(pos, entry, 5);
    if (hr == S_OK && entry[4]) {
        const std::uint32_t old = Get32(entry);
        const std::uint8_t cleared[5] = {};
        const bool once = OneSync();
        hr = WriteEntry(id, pos, entry, cleared);
        if (once) {
            if (hr == S_OK && old != 0)
                hr = FreeReplacedBlock(old); // the record clears the entry if it is lost
        } else {
            if (hr == S_OK)
                hr = Barrier(); // the entry no longer names the block before the block is freed
            if (hr == S_OK && old != 0)
                hr = FreeReplacedBlock(old);
        }
    }
    const HRESULT unlock = UnlockRange(pos + 5);
    return hr != S_OK ? hr : unlock;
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

HRESULT CStorageFile::LocateForRead(std::uint32_t id, std::uint32_t &offset)
{
    offset = 0;
    if (m_readOnly || !m_heldWrites.empty())
        return S_FALSE;
    return PeekObject(id, offset);
}

void CStorageFile::ReadBlocks(const BlockSource &source, BlockRead *blocks, std::size_t count, QByteArray &room)
{
    // Bytes read at a file offset into the room from `at` on; fewer at the end of the file.
    const auto read = [&source, &room](std::uint64_t offset, std::size_t length, std::size_t at,
                                       std::size_t &got) -> HRESULT {
        got = 0;
        room.resize(qsizetype(at + length));
        while (got < length) {
            const ssize_t n = ::pread(source.fd, room.data() + at + got, length - got, off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int err = errno;
                got = 0;
                room.resize(qsizetype(at));
                return HresultFromErrno(err);
            }
            if (n == 0)
                break;
            got += std::size_t(n);
        }
        room.resize(qsizetype(at + got));
        return S_OK;
    };
    // Blocks that follow one another closely are read together: one read from the first to a
    // record's usual length past the last. A block apart from the others has reads of its own.
    constexpr std::uint64_t kSpanLimit = 256 * 1024;
    for (std::size_t i = 0; i < count; ++i) {
        BlockRead &b = blocks[i];
        b.at = b.usable = 0;
        if (b.result == S_OK && (!IsDataOffset(b.offset) || b.offset - BlockHeaderSize >= source.usedEnd))
            b.result = kBadDataOffset;
    }
    room.resize(0);
    try {
        std::size_t first = 0;
        while (first < count) {
            // The run: as many blocks as fit one span.
            std::uint64_t low = ~std::uint64_t(0), high = 0;
            std::size_t end = first;
            for (; end < count; ++end) {
                const BlockRead &b = blocks[end];
                if (b.result != S_OK)
                    continue;
                const std::uint64_t from = std::min<std::uint64_t>(low, b.offset - BlockHeaderSize);
                const std::uint64_t to = std::max<std::uint64_t>(high, std::min<std::uint64_t>(source.usedEnd, b.offset + kFirstRead));
                if (to - from > kSpanLimit && high > low)
                    break;
                low = from;
                high = to;
            }
            const std::size_t spanAt = std::size_t(room.size());
            std::size_t spanGot = 0;
            const bool spanRead = high > low && high - low <= kSpanLimit &&
                                  read(low, std::size_t(high - low), spanAt, spanGot) == S_OK;
            const auto inSpan = [&](std::uint64_t from, std::uint64_t length) {
                return spanRead && from >= low && from + length <= low + spanGot;
            };
            for (std::size_t i = first; i < end; ++i) {
                BlockRead &b = blocks[i];
                if (b.result != S_OK)
                    continue;
                const std::uint64_t start = b.offset - BlockHeaderSize;
                std::uint8_t header[BlockHeaderSize];
                if (inSpan(start, BlockHeaderSize)) {
                    std::memcpy(header, room.constData() + spanAt + (start - low), BlockHeaderSize);
                } else {
                    const std::size_t at = std::size_t(room.size());
                    std::size_t got = 0;
                    if ((b.result = read(start, BlockHeaderSize, at, got)) == S_OK && got < BlockHeaderSize)
                        b.result = kShortRead;
                    if (b.result != S_OK)
                        continue;
                    std::memcpy(header, room.constData() + at, BlockHeaderSize);
                    room.resize(qsizetype(at));
                }
                if ((b.result = UsableOfHeader(header, start, source.usedEnd, b.usable)) != S_OK)
                    continue;
                if (inSpan(b.offset, b.usable)) {
                    b.at = std::uint32_t(spanAt + (b.offset - low));
                    continue;
                }
                const std::size_t at = std::size_t(room.size());
                std::size_t got = 0;
                if ((b.result = read(b.offset, b.usable, at, got)) == S_OK && got < b.usable)
                    b.result = kShortRead;
                b.at = std::uint32_t(at);
            }
            first = end;
        }
    } catch (const std::bad_alloc &) {
        for (std::size_t i = 0; i < count; ++i)
            if (blocks[i].result == S_OK)
                blocks[i].result = E_OUT_OF_MEMORY;
    }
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
        // An entry the other file was rewriting means nothing in this one.
        VersionBlock block;
        std::memcpy(block.data(), tail.data(), block.size());
        std::uint32_t version = 0;
        EntryIntent intent;
        if (DecodeVersionBlock(block, version, &intent) == S_OK && intent.Any() &&
            EncodeVersionBlock(version, block))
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

// The storage file engine's reads: the read-ahead window, object data, readers' batches of
// entry locks, and block reads that any thread may make.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace StorageLayout;
using namespace storage_internal;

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
        if (m_readOnly && !m_readerPatches.empty())
            OverlayReaderPatches(offset, m_window.data(), have);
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
    if (m_readOnly && !m_readerPatches.empty())
        OverlayReaderPatches(offset, out, got);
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
            // A block whose flag took damage and that its entry surely owns reads as the writer's
            // open leaves it.
            if (!(data.at(8) & 1) && ReadAsInUse(start))
                data[8] = char(data.at(8) | 1);
            hr = UsableOfHeader(reinterpret_cast<const std::uint8_t *>(data.constData()), start,
                                EndOfUsedSpace(), usable);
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
    const auto deadline = Clock::now() + std::chrono::milliseconds(GetLockWaitLimit());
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

HRESULT CStorageFile::LocateForRead(std::uint32_t id, std::uint32_t &offset)
{
    offset = 0;
    // A writer's open that writes later reads the file as it is (it holds the writer's lock),
    // unless it reads sizes the open will write over it.
    if ((m_readOnly && !m_writeLater) || !m_heldWrites.empty() || !m_readerPatches.empty())
        return S_FALSE;
    return PeekObject(id, offset);
}

void CStorageFile::ReadBlocks(const BlockSource &source, BlockRead *blocks, std::size_t count,
                              QByteArray &room, ChainRuns *runs)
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
            if (runs && spanRead) {
                // The chain's headers in these bytes, from the first block on: the open's check of
                // the chain need not read them again.
                runs->Walk(reinterpret_cast<const std::uint8_t *>(room.constData()) + spanAt, low, spanGot,
                           std::uint32_t(low), std::uint32_t(source.usedEnd));
            }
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

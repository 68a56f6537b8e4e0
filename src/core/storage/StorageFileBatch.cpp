// The storage file engine's bulk batches: writes into what the disk holds are held back and
// written out step by step, with a sync after each, when the batch is committed.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include <cstring>

using namespace StorageLayout;
using namespace storage_internal;

void CStorageFile::HoldReleaseMark(std::uint64_t offset, std::uint32_t value)
{
    if (BatchHoldsWrites())
        m_releaseMarks[offset] = value;
}

bool CStorageFile::EntryOnDiskNamesNothing(std::uint32_t id)
{
    std::uint32_t pos = 0;
    if (LocateEntry(id, false, pos) != S_OK)
        return true;
    const auto held = m_heldEntries.find(pos);
    if (held != m_heldEntries.end())
        return !held->second.onDisk[4] || Get32(held->second.onDisk.data()) == 0;
    std::uint8_t entry[5];
    if (ReadAt(pos, entry, 5) != S_OK)
        return false;
    return !entry[4] || Get32(entry) == 0;
}

void CStorageFile::HoldBack(std::uint64_t offset, const std::uint8_t *bytes, std::size_t length,
                            BatchStep step)
{
    const std::uint64_t end = offset + length;
    if (step == BatchStep::Release) {
        // What the release step writes here now replaces a mark held for it.
        for (auto it = m_releaseMarks.lower_bound(offset >= 3 ? offset - 3 : 0);
             it != m_releaseMarks.end() && it->first < end;)
            it = it->first + 4 > offset ? m_releaseMarks.erase(it) : std::next(it);
    }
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
    if (step == BatchStep::Release) {
        for (const auto &[offset, value] : m_releaseMarks) {
            std::uint8_t word[4];
            Put32(word, value);
            if (hr == S_OK)
                hr = WriteAt(offset, word, 4);
        }
    }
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
    if (m_heldWrites.empty() && m_batchFrees.empty() && m_releaseMarks.empty() && !m_dirty)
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
    m_releaseMarks.clear();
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

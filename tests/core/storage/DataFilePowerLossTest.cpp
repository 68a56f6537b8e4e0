// A power loss may keep any part of the writes made since the last completed sync, in any
// order, with a sector half written. For a run of durable changes (new items, updates that
// move a record, deletes, a collection that grows, a record under new tables) every file such
// a loss could leave must open and pass its checks, every change that returned before the
// loss must be there, and the one under way must show its old or its new state, never a mix.
#include "core/items/ItemTestUtil.h"
#include "core/storage/DataFileTestSupport.h"
#include "core/storage/RecordingFileIo.h"

#include "common/RecordWithoutId.h"

#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/storage/BulkWrite.h"

#include <QFile>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace datafile_test;
using namespace DataFileLayout;
using storage_test::CheckChain;
using storage_test::RecordingFileIo;

namespace {
// What each id holds: "E<seed>" an event, "T<seed>" a task, "R<marker>" a raw record.
using Contents = std::map<std::uint32_t, std::string>;

CEventItem EventFor(std::uint32_t seed)
{
    CEventItem e;
    const CDateTime start = At(2025, 3, 1, int(seed % 24), 0) + CDateSpan(double(seed % 300));
    if (seed % 5 == 0) {
        e = MakeSeries(start, Hours(1), Recur::Weekly | Recur::ByDate | Recur::Wednesday, 1);
    } else {
        e.SetStart(start);
        e.SetDuration(Minutes(30 + seed % 90));
    }
    e.SetSubject(QStringLiteral("Event %1").arg(seed));
    // Notes of very different lengths, so that updates move records between block sizes.
    e.SetNotes(
        QStringLiteral("Minutes of the meeting and what follows from them. ").repeated(int(seed * 37 % 41)));
    e.SetLocation(QStringLiteral("Room %1").arg(seed % 13));
    return e;
}

std::string EventKey(const CEventItem &e)
{
    bool ok = false;
    const std::uint32_t seed = e.GetSubject().mid(6).toUInt(&ok);
    if (!ok || !e.GetSubject().startsWith(QLatin1String("Event ")))
        return "damaged event";
    const CEventItem expected = EventFor(seed);
    if (e.GetNotes() != expected.GetNotes() || e.GetStart() != expected.GetStart() ||
        e.GetLocation() != expected.GetLocation() || e.IsRecurring() != expected.IsRecurring())
        return "damaged event " + std::to_string(seed);
    return "E" + std::to_string(seed);
}

CTaskItem TaskFor(std::uint32_t seed)
{
    CTaskItem t;
    t.SetSubject(QStringLiteral("Task %1").arg(seed));
    t.SetNotes(QStringLiteral("Steps to take. ").repeated(int(seed * 13 % 90)));
    return t;
}

std::string TaskKey(const CTaskItem &t)
{
    bool ok = false;
    const std::uint32_t seed = t.GetSubject().mid(5).toUInt(&ok);
    if (!ok || t.GetNotes() != TaskFor(seed).GetNotes())
        return "damaged task";
    return "T" + std::to_string(seed);
}

std::string Show(const Contents &c, std::uint32_t id)
{
    const auto it = c.find(id);
    return it == c.end() ? "absent" : it->second;
}

// One change of the run: what it does, and what it leaves in the contents.
struct Change
{
    std::string name;
    std::function<HRESULT(CDataFile &, Contents &)> run;
};

class DataFilePowerLoss : public DataFileFixture
{
  protected:
    // Runs the changes one after another with the recorder in place and closes the file: the
    // writes of each sync, states[i] (what the file holds once i changes returned) and the
    // changes' names.
    void RecordChanges(CDataFile &file, RecordingFileIo &recorder, std::span<const Change> changes,
                       Contents &contents, std::vector<RecordingFileIo::Epoch> &epochs,
                       std::vector<Contents> &states, std::vector<std::string> &names)
    {
        states = {contents};
        for (std::size_t i = 0; i < changes.size(); ++i) {
            recorder.SetOperation(int(i), int(i));
            ASSERT_EQ(changes[i].run(file, contents), S_OK) << changes[i].name;
            states.push_back(contents);
            recorder.SetOperation(-1, int(i + 1));
        }
        for (const Contents &c : states) {
            for (const auto &entry : c)
                m_touched.insert(entry.first);
        }
        file.GetStorageFile().SetFileIo(nullptr);
        epochs = recorder.Finish();
        file.Close();
        names.clear();
        for (const Change &c : changes)
            names.push_back(c.name);
    }

    // What an open file holds: its events and tasks, and the raw records the run wrote.
    static Contents ReadContents(CDataFile &file, const Contents &before, const Contents &after)
    {
        Contents found;
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            const HRESULT load = file.LoadEvent(e);
            found[id] = load == S_OK ? EventKey(e) : "unreadable event";
            return S_OK;
        });
        file.EnumTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            const HRESULT load = file.LoadTask(t);
            found[id] = load == S_OK ? TaskKey(t) : "unreadable task";
            return S_OK;
        });
        std::set<std::uint32_t> raw;
        for (const Contents *c : {&before, &after}) {
            for (const auto &[id, what] : *c) {
                if (what[0] == 'R')
                    raw.insert(id);
            }
        }
        for (const std::uint32_t id : raw) {
            QByteArray record;
            if (file.ReadRecord(id, -1, record) != S_OK || record.isEmpty())
                continue;
            std::uint32_t marker = U32(record, 12);
            found[id] = record == MakeRecord(marker, 700) ? "R" + std::to_string(marker) : "damaged record";
        }
        return found;
    }

    // The mark that every item carries its unique id is never on the disk while an item without
    // one is: the item it would hide, or an empty text.
    static std::string ItemWithoutIdUnderMark(CDataFile &reader)
    {
        if (!reader.UniqueIdsComplete())
            return std::string();
        std::string found;
        const auto look = [&](const auto &item, const char *kind, HRESULT loaded) {
            if (loaded == S_OK && item.GetUniqueId().isEmpty() && found.empty())
                found = std::string("marked with every id known, but ") + kind + " " +
                        std::to_string(item.GetRecordId()) + " has none";
            return S_OK;
        };
        reader.EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            return look(e, "event", reader.LoadEvent(e));
        });
        reader.EnumTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            return look(t, "task", reader.LoadTask(t));
        });
        return found;
    }

    // Opens a file a power loss left and checks it against the contents it may hold: before
    // the change under way or after it. Returns the first problem, or an empty text.
    std::string CheckImage(const QByteArray &image, const Contents &before, const Contents &after,
                           bool saveAfterwards)
    {
        const QString path = m_dir.filePath(QStringLiteral("lost.qvd"));
        {
            QFile f(path);
            // Overwritten in place: a file cut to nothing and rewritten is flushed on close.
            if (!f.open(QIODevice::ReadWrite) || f.write(image) != image.size() || !f.resize(image.size()))
                return "cannot write the image";
        }
        // A reader that comes first shows what the writer's open will leave, and writes nothing.
        Contents seenByReader;
        {
            CDataFile reader;
            if (reader.Open(path, true) != S_OK || reader.Validate() != S_OK)
                return "a reader cannot open the file";
            seenByReader = ReadContents(reader, before, after);
            const std::string withoutId = ItemWithoutIdUnderMark(reader);
            if (!withoutId.empty())
                return withoutId;
        }
        if (storage_test::ReadWholeFile(path) != image)
            return "a reader changed the file";

        // This copy is never lost again: no syncs needed.
        storage_test::NoSyncFileIo noSync;
        CDataFile file;
        file.SetWriteThrough(false);
        file.GetStorageFile().SetFileIo(&noSync);
        HRESULT hr = file.Open(path, false);
        if (hr != S_OK)
            return "open failed: " + std::to_string(hr);
        if ((hr = file.Validate()) != S_OK)
            return "validate failed: " + std::to_string(hr);
        if (file.GetStorageFile().GetStickyError() != S_OK)
            return "the file was found damaged";
        QString problem;
        if (file.GetStorageFile().CheckAllocator(problem) != S_OK || !problem.isEmpty())
            return "allocator: " + problem.toStdString();
        const QString entries = storage_test::CheckEntries(path);
        if (!entries.isEmpty())
            return "layout: " + entries.toStdString();
        // No entry may name a block that is not in use: a later change of that object would
        // free whatever holds the space by then.
        for (const std::uint32_t id : m_touched) {
            std::uint32_t offset = 0, usable = 0;
            if (file.GetStorageFile().PeekObject(id, offset) == S_OK && offset != 0 &&
                file.GetStorageFile().GetBlockDataSize(offset, usable) != S_OK)
                return "the entry of " + std::to_string(id) + " names a block not in use";
        }

        const Contents found = ReadContents(file, before, after);
        if (found != seenByReader) {
            for (const auto &[id, what] : found) {
                if (Show(seenByReader, id) != what)
                    return "a reader saw item " + std::to_string(id) + " as " + Show(seenByReader, id) +
                           ", the writer as " + what;
            }
            for (const auto &[id, what] : seenByReader) {
                if (!found.count(id))
                    return "a reader saw item " + std::to_string(id) + " as " + what +
                           ", the writer not at all";
            }
        }

        std::set<std::uint32_t> ids;
        for (const Contents *c : {&before, &after, static_cast<const Contents *>(&found)}) {
            for (const auto &entry : *c)
                ids.insert(entry.first);
        }
        for (const std::uint32_t id : ids) {
            const std::string now = Show(found, id);
            if (now != Show(before, id) && now != Show(after, id))
                return "item " + std::to_string(id) + " is " + now + ", expected " + Show(before, id) +
                       (Show(before, id) == Show(after, id) ? std::string() : " or " + Show(after, id));
        }
        if (saveAfterwards) {
            // The allocator must be fit for later changes too.
            CEventItem later = EventFor(9999);
            if (file.SaveEvent(later) != S_OK)
                return "a later save failed";
            CEventItem back(later.GetRecordId());
            if (file.LoadEvent(back) != S_OK || EventKey(back) != "E9999")
                return "a later save does not read back";
            const QString afterSave = CheckChain(path);
            if (!afterSave.isEmpty())
                return "chain after a later save: " + afterSave.toStdString();
        }
        return std::string();
    }

    // A file mended by its first open can lose power again while the open writes: every state
    // that open can leave must pass as well.
    std::string CheckSecondLoss(const QByteArray &image, const Contents &before, const Contents &after)
    {
        const QString path = m_dir.filePath(QStringLiteral("mend.qvd"));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(image) != image.size())
                return "cannot write the image";
        }
        RecordingFileIo recorder(image);
        {
            CDataFile file;
            file.GetStorageFile().SetFileIo(&recorder);
            if (file.Open(path, false) != S_OK)
                return "the mending open failed";
            file.Close();
            file.GetStorageFile().SetFileIo(nullptr);
        }
        for (const RecordingFileIo::Epoch &epoch : recorder.Finish()) {
            const std::size_t n = epoch.writes.size();
            // Each write lost or torn in turn, the others kept; and all or none kept.
            std::vector<std::function<void(QByteArray &)>> variants;
            variants.push_back([&](QByteArray &) {});
            variants.push_back([&](QByteArray &img) {
                for (const auto &w : epoch.writes)
                    RecordingFileIo::Apply(img, w);
            });
            for (std::size_t i = 0; i < n; ++i) {
                for (const int mode : {0, 1, 2}) {
                    variants.push_back([&, i, mode](QByteArray &img) {
                        for (std::size_t j = 0; j < n; ++j) {
                            if (j != i)
                                RecordingFileIo::Apply(img, epoch.writes[j]);
                            else if (mode > 0)
                                RecordingFileIo::ApplyTorn(img, epoch.writes[j],
                                                           RecordingFileIo::Sectors(epoch.writes[j]) - 1,
                                                           mode == 1);
                        }
                    });
                }
            }
            for (const auto &variant : variants) {
                QByteArray second = epoch.durable;
                variant(second);
                const std::string problem = CheckImage(second, before, after, false);
                if (!problem.empty())
                    return "after a second loss while mending: " + problem;
            }
        }
        return std::string();
    }

    // Every file a power loss could leave at each sync of a recorded run: all or a sample of
    // the subsets of the writes since the sync, writes torn in a sector, and writes that span
    // pages kept in part. states[i] is what the file holds once i operations returned.
    void CheckEveryState(const std::vector<RecordingFileIo::Epoch> &epochs,
                         const std::vector<Contents> &states, const std::vector<std::string> &names,
                         int &checked, int &secondLosses, int randomSubsets = 96, int pageStates = 16)
    {
        std::set<std::pair<std::size_t, std::size_t>> mendedCut; // (sync, write) cut again once
        std::mt19937 rng(1604);
        int failures = 0;
        std::map<std::string, int> failuresByChange;
        for (std::size_t e = 0; e < epochs.size(); ++e) {
            const RecordingFileIo::Epoch &epoch = epochs[e];
            const Contents &before = states[std::size_t(epoch.returned)];
            const Contents &after = epoch.inFlight >= 0 ? states[std::size_t(epoch.inFlight) + 1]
                                                        : states[std::size_t(epoch.returned)];
            const std::size_t n = epoch.writes.size();
            std::string change =
                epoch.inFlight >= 0 ? names[std::size_t(epoch.inFlight)] : "after the last change";
            if (!epoch.writes.empty() && epoch.writes.front().op >= 0)
                change = names[std::size_t(epoch.writes.front().op)];

            // Which writes reached the disk: all subsets of a few, else a fixed sample.
            std::vector<std::vector<bool>> subsets;
            if (n <= 8) {
                for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
                    std::vector<bool> s(n);
                    for (std::size_t i = 0; i < n; ++i)
                        s[i] = mask & (1u << i);
                    subsets.push_back(s);
                }
            } else {
                subsets.push_back(std::vector<bool>(n, true));
                subsets.push_back(std::vector<bool>(n, false));
                for (std::size_t i = 0; i < n; ++i) {
                    std::vector<bool> one(n, false), allBut(n, true);
                    one[i] = true;
                    allBut[i] = false;
                    subsets.push_back(one);
                    subsets.push_back(allBut);
                }
                for (int k = 0; k < randomSubsets; ++k) {
                    std::vector<bool> s(n);
                    for (std::size_t i = 0; i < n; ++i)
                        s[i] = rng() & 1;
                    subsets.push_back(s);
                }
            }
            // A write applied in part: each write in turn, a sector of it (its first, its last and
            // one between) half written, with a random choice of the other writes.
            struct Torn
            {
                std::size_t write;
                int sector;
                bool firstHalf;
            };
            std::vector<std::pair<std::vector<bool>, Torn>> torn;
            for (std::size_t i = 0; i < n; ++i) {
                const int sectors = RecordingFileIo::Sectors(epoch.writes[i]);
                std::set<int> picks{0, sectors - 1, int(rng() % std::uint32_t(sectors))};
                for (const int sector : picks) {
                    for (const bool firstHalf : {true, false}) {
                        std::vector<bool> s(n);
                        for (std::size_t j = 0; j < n; ++j)
                            s[j] = rng() & 1;
                        s[i] = true;
                        torn.push_back({s, Torn{i, sector, firstHalf}});
                    }
                }
            }

            // A write that spans pages, written back page by page in any order: some pages of it.
            struct Paged
            {
                std::size_t write;
                std::uint32_t keep;
            };
            std::vector<std::pair<std::vector<bool>, Paged>> paged;
            for (std::size_t i = 0; i < n; ++i) {
                const int pages = RecordingFileIo::Pages(epoch.writes[i]);
                if (pages < 2)
                    continue;
                for (int k = 0; k < 4; ++k) {
                    std::vector<bool> s(n);
                    for (std::size_t j = 0; j < n; ++j)
                        s[j] = rng() & 1;
                    s[i] = true;
                    const std::uint32_t all = pages >= 32 ? ~0u : (1u << pages) - 1;
                    std::uint32_t keep = std::uint32_t(rng()) & all;
                    if (keep == 0 || keep == all)
                        keep = 1u << (k % std::min(pages, 32));
                    paged.push_back({s, Paged{i, keep}});
                }
            }

            const auto check = [&](const std::vector<bool> &subset, const Torn *tear,
                                   const Paged *page = nullptr) {
                QByteArray image = epoch.durable;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!subset[i])
                        continue;
                    if (tear && tear->write == i)
                        RecordingFileIo::ApplyTorn(image, epoch.writes[i], tear->sector, tear->firstHalf);
                    else if (page && page->write == i)
                        RecordingFileIo::ApplyPages(image, epoch.writes[i], page->keep);
                    else
                        RecordingFileIo::Apply(image, epoch.writes[i]);
                }
                std::string problem = CheckImage(image, before, after, checked % 16 == 0);
                // A torn entry is mended by the next open; that open may be cut off too.
                if (problem.empty() && tear && epoch.writes[tear->write].bytes.size() == 5 &&
                    RecordingFileIo::Straddles(epoch.writes[tear->write], 512) &&
                    mendedCut.insert({e, tear->write}).second) {
                    problem = CheckSecondLoss(image, before, after);
                    ++secondLosses;
                }
                ++checked;
                if (problem.empty())
                    return;
                ++failuresByChange[change];
                if (++failures > 12)
                    return;
                std::string kept;
                for (std::size_t i = 0; i < n; ++i) {
                    const auto &w = epoch.writes[i];
                    kept +=
                        "\n  " +
                        std::string(subset[i] ? (tear && tear->write == i ? "torn " : "kept ") : "lost ") +
                        std::to_string(w.bytes.size()) + " bytes at " + std::to_string(w.offset);
                    if (tear && tear->write == i)
                        kept += " (sector " + std::to_string(tear->sector) +
                                (tear->firstHalf ? ", first half)" : ", second half)");
                }
                ADD_FAILURE() << change << ", after sync " << e << ": " << problem << kept;
            };
            for (const auto &subset : subsets)
                check(subset, nullptr);
            for (const auto &[subset, tear] : torn)
                check(subset, &tear);
            for (const auto &[subset, page] : paged)
                check(subset, nullptr, &page);

            // The page cache writes a 4,096-byte page back whole, with every write made into it up
            // to then: each page holds the first few of the writes into it (none, some or all),
            // whatever the other pages hold. Every such combination, or a sample of many.
            struct Piece
            {
                std::size_t write;
                qsizetype from, to;
            };
            std::map<std::uint64_t, std::vector<Piece>> byPage;
            for (std::size_t i = 0; i < n; ++i) {
                const auto &w = epoch.writes[i];
                for (std::uint64_t page = w.offset / 4096;
                     page * 4096 < w.offset + std::uint64_t(w.bytes.size()); ++page) {
                    const qsizetype from =
                        std::max<qsizetype>(0, qsizetype(page * 4096) - qsizetype(w.offset));
                    const qsizetype to = std::min<qsizetype>(w.bytes.size(), qsizetype((page + 1) * 4096) -
                                                                                 qsizetype(w.offset));
                    byPage[page].push_back({i, from, to});
                }
            }
            std::vector<const std::vector<Piece> *> pages;
            double combinations = 1;
            for (const auto &entry : byPage) {
                pages.push_back(&entry.second);
                combinations *= double(entry.second.size() + 1);
            }
            std::vector<std::vector<std::size_t>> choices;
            if (combinations <= pageStates) {
                std::vector<std::size_t> choice(pages.size(), 0);
                for (;;) {
                    choices.push_back(choice);
                    std::size_t p = 0;
                    while (p < pages.size() && ++choice[p] > pages[p]->size())
                        choice[p++] = 0;
                    if (p == pages.size())
                        break;
                }
            } else {
                choices.push_back(std::vector<std::size_t>(pages.size(), 0));
                std::vector<std::size_t> all(pages.size());
                for (std::size_t q = 0; q < pages.size(); ++q)
                    all[q] = pages[q]->size();
                choices.push_back(all);
                for (int k = 0; k < pageStates; ++k) {
                    std::vector<std::size_t> choice(pages.size());
                    for (std::size_t q = 0; q < pages.size(); ++q)
                        choice[q] = rng() % (pages[q]->size() + 1);
                    choices.push_back(choice);
                }
            }
            for (const std::vector<std::size_t> &choice : choices) {
                QByteArray image = epoch.durable;
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    for (std::size_t k = 0; k < choice[p]; ++k) {
                        const Piece &piece = (*pages[p])[k];
                        RecordingFileIo::ApplyRange(image, epoch.writes[piece.write], piece.from, piece.to);
                    }
                }
                const std::string problem = CheckImage(image, before, after, checked % 16 == 0);
                ++checked;
                if (problem.empty())
                    continue;
                ++failuresByChange[change];
                if (++failures > 12)
                    continue;
                std::string pagesKept;
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    pagesKept += "\n  page " +
                                 std::to_string(std::next(byPage.begin(), std::ptrdiff_t(p))->first) + ": " +
                                 std::to_string(choice[p]) + " of " + std::to_string(pages[p]->size()) +
                                 " writes (";
                    for (const Piece &piece : *pages[p])
                        pagesKept += std::to_string(epoch.writes[piece.write].bytes.size()) + " bytes at " +
                                     std::to_string(epoch.writes[piece.write].offset) + "; ";
                    pagesKept += ")";
                }
                ADD_FAILURE() << change << ", after sync " << e << ", pages written back: " << problem
                              << pagesKept;
            }
        }
        for (const auto &[change, count] : failuresByChange)
            ADD_FAILURE() << count << " lost states during: " << change;
    }

    // Every object the run changed.
    std::set<std::uint32_t> m_touched;
};
} // namespace

TEST_F(DataFilePowerLoss, EveryStateALossCanLeave)
{
    CDataFile file;
    CreateAndOpen(file);
    Contents contents;
    std::map<std::uint32_t, std::uint32_t> idOfSeed;
    // A file with some history: records of several sizes and a hole where one was deleted.
    file.SetWriteThrough(false);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        CEventItem e = EventFor(seed);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        idOfSeed[seed] = e.GetRecordId();
        contents[e.GetRecordId()] = "E" + std::to_string(seed);
    }
    ASSERT_EQ(file.DeleteEvent(idOfSeed[3]), S_OK);
    contents.erase(idOfSeed[3]);
    // A large free block full of old bytes, from which new tables and records are cut, and
    // beyond it records whose entries straddle a sector or a page boundary: their new blocks
    // lie far enough from the old ones for the offsets to differ on both sides of the boundary.
    ASSERT_EQ(file.WriteRecord(0x200010, MakeRecord(5, 70000)), S_OK);
    for (const auto &[id, marker] : {std::pair{67u, 201u}, {323u, 202u}, {835u, 203u}}) {
        ASSERT_EQ(file.WriteRecord(id, MakeRecord(marker, 700)), S_OK);
        contents[id] = "R" + std::to_string(marker);
    }
    ASSERT_EQ(file.WriteRecord(0x200010, QByteArray()), S_OK);
    ASSERT_EQ(file.Flush(), S_OK);

    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    file.SetWriteThrough(true);

    std::uint32_t taskId = 0;
    const auto raw = [](std::uint32_t id, std::uint32_t marker) {
        return [id, marker](CDataFile &f, Contents &c) {
            c[id] = "R" + std::to_string(marker);
            const HRESULT hr = f.WriteRecord(id, MakeRecord(marker, 700));
            return hr != S_OK ? hr : f.Flush();
        };
    };
    const auto rawDelete = [](std::uint32_t id) {
        return [id](CDataFile &f, Contents &c) {
            c.erase(id);
            return f.GetStorageFile().DeleteObject(id);
        };
    };
    const auto saveEvent = [&](std::uint32_t id, std::uint32_t seed) {
        return [&, id, seed](CDataFile &f, Contents &c) {
            CEventItem e = EventFor(seed);
            if (id != 0) {
                e.SetRecordId(idOfSeed.at(id));
                e.SetUniqueId(QStringLiteral("kept"));
            }
            const HRESULT hr = f.SaveEvent(e);
            if (hr == S_OK)
                c[e.GetRecordId()] = "E" + std::to_string(seed);
            return hr;
        };
    };
    const Change changes[] = {
        {"first task, growing the task collection",
         [&](CDataFile &f, Contents &c) {
             CTaskItem t = TaskFor(101);
             const HRESULT hr = f.SaveTask(t);
             taskId = t.GetRecordId();
             c[taskId] = "T101";
             return hr;
         }},
        {"new event in a freed slot", saveEvent(0, 102)},
        {"update moving to a larger block", saveEvent(2, 104)},
        {"update into a smaller block", saveEvent(1, 105)},
        {"delete",
         [&](CDataFile &f, Contents &c) {
             c.erase(idOfSeed[4]);
             return f.DeleteEvent(idOfSeed[4]);
         }},
        {"task update",
         [&](CDataFile &f, Contents &c) {
             CTaskItem t = TaskFor(106);
             t.SetRecordId(taskId);
             t.SetUniqueId(QStringLiteral("kept"));
             c[taskId] = "T106";
             return f.SaveTask(t);
         }},
        {"record under new tables",
         [&](CDataFile &f, Contents &c) {
             const std::uint32_t id = 0x345678;
             c[id] = "R77";
             const HRESULT hr = f.WriteRecord(id, MakeRecord(77, 700));
             return hr != S_OK ? hr : f.Flush();
         }},
        {"new event at the end", saveEvent(0, 40)},
        {"delete of a task",
         [&](CDataFile &f, Contents &c) {
             c.erase(taskId);
             return f.DeleteTask(taskId);
         }},
        {"update of the event just made", saveEvent(5, 107)},
        // Entries that straddle a sector (67, 323) and a page (835): each change of them
        // rewrites five bytes a power loss can tear.
        {"update across a sector boundary", raw(67, 301)},
        {"delete across a sector boundary", rawDelete(323)},
        {"reuse of the deleted id", raw(323, 302)},
        {"update across a page boundary", raw(835, 303)},
        {"delete across a page boundary", rawDelete(835)},
        {"reuse across a page boundary", raw(835, 304)},
    };
    // contents[i]: what the file holds once the first i changes returned.
    std::vector<RecordingFileIo::Epoch> epochs;
    std::vector<Contents> states;
    std::vector<std::string> names;
    ASSERT_NO_FATAL_FAILURE(RecordChanges(file, recorder, changes, contents, epochs, states, names));
    int checked = 0;
    int secondLosses = 0;
    CheckEveryState(epochs, states, names, checked, secondLosses);
    EXPECT_GT(checked, 500);
    // The run must reach the torn entries it was built for.
    EXPECT_GT(secondLosses, 0);
    std::printf("power-loss states checked: %d over %zu syncs, %d of them mended and cut again\n", checked,
                epochs.size(), secondLosses);
}

// A bulk write into a file that already holds items (the start-up housekeeping, an import)
// syncs once per commit, not per item. A power loss at any point of it keeps every item that
// was there before the batch and every one the last commit covered; the batch in flight shows
// each of its items old or new.
TEST_F(DataFilePowerLoss, ABatchLosesNoItemThatWasThereBefore)
{
    CDataFile file;
    CreateAndOpen(file);
    Contents contents;
    std::vector<std::uint32_t> events;
    file.SetWriteThrough(false);
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        CEventItem e = EventFor(seed);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        events.push_back(e.GetRecordId());
        contents[e.GetRecordId()] = "E" + std::to_string(seed);
    }
    CTaskItem task = TaskFor(50);
    ASSERT_EQ(file.SaveTask(task), S_OK);
    contents[task.GetRecordId()] = "T50";
    // Free room a batch must not hand out while the disk may still need what it held.
    ASSERT_EQ(file.DeleteEvent(events[2]), S_OK);
    contents.erase(events[2]);
    // Slots taken up to the end of the collection's array, so that the batch grows it.
    std::uint32_t id = 0;
    do {
        ASSERT_EQ(file.AllocateId(EventCollection, id), S_OK);
    } while (id < EventCollection + FirstSlotOffset + 124);
    ASSERT_EQ(file.Flush(), S_OK);

    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    file.SetWriteThrough(true);
    std::vector<Contents> states{contents};
    const std::vector<std::string> names{"first part of a batch", "second part of a batch"};
    {
        CBulkWrite bulk(file);
        recorder.SetOperation(0, 0);
        for (std::uint32_t seed = 100; seed < 108; ++seed) {
            CEventItem e = EventFor(seed);
            ASSERT_EQ(file.SaveEvent(e), S_OK);
            contents[e.GetRecordId()] = "E" + std::to_string(seed);
        }
        for (const std::size_t i : {0, 1}) {
            CEventItem e = EventFor(110 + std::uint32_t(i));
            e.SetRecordId(events[i]);
            e.SetUniqueId(QStringLiteral("kept"));
            ASSERT_EQ(file.SaveEvent(e), S_OK);
            contents[events[i]] = "E" + std::to_string(110 + i);
        }
        ASSERT_EQ(file.DeleteEvent(events[3]), S_OK);
        contents.erase(events[3]);
        CTaskItem t = TaskFor(51);
        t.SetRecordId(task.GetRecordId());
        t.SetUniqueId(QStringLiteral("kept"));
        ASSERT_EQ(file.SaveTask(t), S_OK);
        contents[task.GetRecordId()] = "T51";
        ASSERT_EQ(bulk.Commit(), S_OK);
        states.push_back(contents);

        recorder.SetOperation(1, 1);
        for (const std::size_t i : {4, 5}) {
            CEventItem e = EventFor(120 + std::uint32_t(i));
            e.SetRecordId(events[i]);
            e.SetUniqueId(QStringLiteral("kept"));
            ASSERT_EQ(file.SaveEvent(e), S_OK);
            contents[events[i]] = "E" + std::to_string(120 + i);
        }
        // An item of this batch deleted again, and one of the first part updated.
        CEventItem brief = EventFor(130);
        ASSERT_EQ(file.SaveEvent(brief), S_OK);
        ASSERT_EQ(file.DeleteEvent(brief.GetRecordId()), S_OK);
        ASSERT_EQ(file.DeleteEvent(events[6]), S_OK);
        contents.erase(events[6]);
        CTaskItem second = TaskFor(52);
        ASSERT_EQ(file.SaveTask(second), S_OK);
        contents[second.GetRecordId()] = "T52";
        ASSERT_EQ(bulk.Finish(), S_OK);
        states.push_back(contents);
        recorder.SetOperation(-1, 2);
    }
    file.GetStorageFile().SetFileIo(nullptr);
    const std::vector<RecordingFileIo::Epoch> epochs = recorder.Finish();
    file.Close();
    for (const Contents &c : states) {
        for (const auto &entry : c)
            m_touched.insert(entry.first);
    }
    // Once per commit: a handful of syncs, not a few per item.
    EXPECT_LT(epochs.size(), 30u);
    int checked = 0;
    int secondLosses = 0;
    CheckEveryState(epochs, states, names, checked, secondLosses, 24);
    std::printf("batch power-loss states checked: %d over %zu syncs\n", checked, epochs.size());
}

// A durable change syncs once: the new block and the record of the change in the version block
// go to the disk together, the entry after the sync, and the next open finishes a change whose
// entry did not make it. Runs of changes that follow one another closely (the same item twice,
// an id deleted and taken again at once, entries across a sector or a page) are cut at every
// point, and a file whose first open finishes a change is cut again during that open.
TEST_F(DataFilePowerLoss, EveryStateOfOneSyncChanges)
{
    CDataFile file;
    CreateAndOpen(file);
    Contents contents;
    std::vector<std::uint32_t> ids;
    file.SetWriteThrough(false);
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        CEventItem e = EventFor(seed);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        ids.push_back(e.GetRecordId());
        contents[e.GetRecordId()] = "E" + std::to_string(seed);
    }
    ASSERT_EQ(file.WriteRecord(0x200010, MakeRecord(5, 70000)), S_OK);
    for (const auto &[id, marker] : {std::pair{67u, 201u}, {835u, 203u}}) {
        ASSERT_EQ(file.WriteRecord(id, MakeRecord(marker, 700)), S_OK);
        contents[id] = "R" + std::to_string(marker);
    }
    ASSERT_EQ(file.WriteRecord(0x200010, QByteArray()), S_OK);
    ASSERT_EQ(file.Flush(), S_OK);

    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    file.SetWriteThrough(true);
    const auto update = [&](std::size_t which, std::uint32_t seed) {
        return [&, which, seed](CDataFile &f, Contents &c) {
            CEventItem e = EventFor(seed);
            e.SetRecordId(ids.at(which));
            e.SetUniqueId(QStringLiteral("kept"));
            c[ids.at(which)] = "E" + std::to_string(seed);
            return f.SaveEvent(e);
        };
    };
    // Raw changes without a flush of their own: the next change's sync carries their entry.
    const auto raw = [](std::uint32_t id, std::uint32_t marker) {
        return [id, marker](CDataFile &f, Contents &c) {
            c[id] = "R" + std::to_string(marker);
            return f.WriteRecord(id, MakeRecord(marker, 700));
        };
    };
    const auto rawDelete = [](std::uint32_t id) {
        return [id](CDataFile &f, Contents &c) {
            c.erase(id);
            return f.GetStorageFile().DeleteObject(id);
        };
    };
    const Change changes[] = {
        {"update", update(0, 11)},
        {"the same item again", update(0, 12)},
        {"another item", update(1, 13)},
        {"delete",
         [&](CDataFile &f, Contents &c) {
             c.erase(ids[2]);
             return f.DeleteEvent(ids[2]);
         }},
        {"new event taking the deleted id at once",
         [&](CDataFile &f, Contents &c) {
             CEventItem e = EventFor(14);
             const HRESULT hr = f.SaveEvent(e);
             c[e.GetRecordId()] = "E14";
             return hr;
         }},
        {"update across a sector boundary", raw(67, 301)},
        {"the same entry again", raw(67, 302)},
        {"delete across a page boundary", rawDelete(835)},
        {"reuse across a page boundary at once", raw(835, 304)},
        {"task after raw changes",
         [&](CDataFile &f, Contents &c) {
             CTaskItem t = TaskFor(15);
             const HRESULT hr = f.SaveTask(t);
             c[t.GetRecordId()] = "T15";
             return hr;
         }},
        {"the mark that every item has its id",
         [](CDataFile &f, Contents &) { return f.SetUniqueIdsComplete(true); }},
        {"an update keeping the mark", update(1, 16)},
        {"an event stored raw without its id",
         [&](CDataFile &f, Contents &c) {
             c[ids[3]] = "E17";
             return f.WriteRecord(ids[3], RecordWithoutId(EventFor(17)));
         }},
        {"an update after it", update(4, 18)},
    };
    std::vector<RecordingFileIo::Epoch> epochs;
    std::vector<Contents> states;
    std::vector<std::string> names;
    ASSERT_NO_FATAL_FAILURE(RecordChanges(file, recorder, changes, contents, epochs, states, names));
    int checked = 0;
    int secondLosses = 0;
    CheckEveryState(epochs, states, names, checked, secondLosses, 48);

    // Every file a loss leaves with the change's record on the disk and its entry missing or
    // torn makes the next open finish the change; that open is cut at every write too.
    int redone = 0;
    for (std::size_t e = 0; e < epochs.size(); ++e) {
        const RecordingFileIo::Epoch &epoch = epochs[e];
        const Contents &before = states[std::size_t(epoch.returned)];
        const Contents &after = epoch.inFlight >= 0 ? states[std::size_t(epoch.inFlight) + 1]
                                                    : states[std::size_t(epoch.returned)];
        for (std::size_t i = 0; i < epoch.writes.size(); ++i) {
            if (epoch.writes[i].bytes.size() != 5)
                continue;
            for (const int mode : {0, 1}) {
                QByteArray image = epoch.durable;
                for (std::size_t j = 0; j < epoch.writes.size(); ++j) {
                    if (j != i)
                        RecordingFileIo::Apply(image, epoch.writes[j]);
                    else if (mode == 1)
                        RecordingFileIo::ApplyTorn(image, epoch.writes[j],
                                                   RecordingFileIo::Sectors(epoch.writes[j]) - 1, true);
                }
                const std::string problem = CheckSecondLoss(image, before, after);
                EXPECT_TRUE(problem.empty())
                    << names[std::size_t(std::max(epoch.returned - 1, 0))] << ", sync " << e
                    << ", entry write " << i << (mode ? " torn" : " lost") << ": " << problem;
                ++redone;
            }
        }
    }
    EXPECT_GT(redone, 10);
    std::printf("one-sync power-loss states checked: %d over %zu syncs, %d redone and cut again\n", checked,
                epochs.size(), redone);
}

namespace {
// A record stored as it is (no part enciphered) whose bytes, wherever they lie in the file, show
// a block header on every 16-byte boundary: an in-use block of 2,373,505,936 bytes. A new block
// cut from the room it leaves when freed, whose write a power loss drops, shows such a header.
QByteArray OldBytesLikeAHugeBlock(std::uint32_t length)
{
    QByteArray r(qsizetype(length), '\x5A');
    const std::uint32_t tag = 0xF197120E;
    std::memcpy(r.data(), &tag, 4);
    std::memcpy(r.data() + 4, &length, 4); // used length
    std::memcpy(r.data() + 8, &length, 4); // all of it plain
    // A block's data starts 9 bytes past a 16-byte boundary: byte 7 + 16k lies on one.
    for (std::uint32_t at = 23; at + 9 <= length; at += 16) {
        const std::uint32_t size = 2373505936u, previous = 0;
        std::memcpy(r.data() + at, &size, 4);
        std::memcpy(r.data() + at + 4, &previous, 4);
        r[at + 8] = 1;
    }
    return r;
}
} // namespace

// Durable changes that move a collection to a larger block (the task and the event collections,
// and the fixed objects, which move with every write), beside updates and deletes. The block a
// moved collection leaves is freed only once the move is on the disk, and the new array is never
// changed between its check value and that sync; and the room new blocks are cut from holds old
// bytes that look like a block of gigabytes, which an open must not believe.
TEST_F(DataFilePowerLoss, EveryStateOfGrowingCollections)
{
    CDataFile file;
    CreateAndOpen(file);
    Contents contents;
    file.SetWriteThrough(false);
    std::vector<std::uint32_t> tasks;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        CTaskItem t = TaskFor(seed);
        ASSERT_EQ(file.SaveTask(t), S_OK);
        tasks.push_back(t.GetRecordId());
        contents[t.GetRecordId()] = "T" + std::to_string(seed);
        CEventItem e = EventFor(seed);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        contents[e.GetRecordId()] = "E" + std::to_string(seed);
    }
    // Both arrays full (slots handed out, no record yet): the next new item of each moves its
    // collection.
    for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
        std::uint32_t id = 0;
        do {
            ASSERT_EQ(file.AllocateId(collection, id), S_OK);
        } while (id < collection + FirstSlotOffset + 128);
    }
    ASSERT_EQ(file.WriteRecord(0x200010, OldBytesLikeAHugeBlock(70000)), S_OK);
    ASSERT_EQ(file.WriteRecord(0x200010, QByteArray()), S_OK);
    ASSERT_EQ(file.Flush(), S_OK);

    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    file.SetWriteThrough(true);
    const auto newTask = [](std::uint32_t seed) {
        return [seed](CDataFile &f, Contents &c) {
            CTaskItem t = TaskFor(seed);
            const HRESULT hr = f.SaveTask(t);
            c[t.GetRecordId()] = "T" + std::to_string(seed);
            return hr;
        };
    };
    const auto fixed = [](std::uint32_t id, std::uint32_t marker) {
        return [id, marker](CDataFile &f, Contents &c) {
            c[id] = "R" + std::to_string(marker);
            return f.WriteFixedObject(int(id), MakeRecord(marker, 700));
        };
    };
    const Change changes[] = {
        {"new task, moving the task collection", newTask(200)},
        {"new event, moving the event collection",
         [](CDataFile &f, Contents &c) {
             CEventItem e = EventFor(201);
             const HRESULT hr = f.SaveEvent(e);
             c[e.GetRecordId()] = "E201";
             return hr;
         }},
        {"item types written", fixed(kFixedItemTypes, 401)},
        {"item types written again", fixed(kFixedItemTypes, 402)},
        {"task update moving its record",
         [&](CDataFile &f, Contents &c) {
             CTaskItem t = TaskFor(88);
             t.SetRecordId(tasks[0]);
             t.SetUniqueId(QStringLiteral("kept"));
             c[tasks[0]] = "T88";
             return f.SaveTask(t);
         }},
        {"task deleted",
         [&](CDataFile &f, Contents &c) {
             c.erase(tasks[1]);
             return f.DeleteTask(tasks[1]);
         }},
        {"location list written", fixed(kFixedLocations, 403)},
        {"new task in the moved collection", newTask(202)},
    };
    m_touched.insert({EventCollection, TaskCollection});
    std::vector<RecordingFileIo::Epoch> epochs;
    std::vector<Contents> states;
    std::vector<std::string> names;
    ASSERT_NO_FATAL_FAILURE(RecordChanges(file, recorder, changes, contents, epochs, states, names));
    int checked = 0;
    int secondLosses = 0;
    CheckEveryState(epochs, states, names, checked, secondLosses, 32, 128);
    std::printf("growing-collection power-loss states checked: %d over %zu syncs\n", checked, epochs.size());
}

// The bulk writers' batches (an import that moves both collections, the unique-id fill and a
// conversion that rewrite items, the deletes of Archive) into a file that already holds items:
// every item older than the batch survives any cut, and each item of the batch is there, old or
// new, or absent, item by item.
TEST_F(DataFilePowerLoss, EveryStateOfBulkBatches)
{
    CDataFile file;
    CreateAndOpen(file);
    Contents contents;
    file.SetWriteThrough(false);
    std::vector<std::uint32_t> events, tasks;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        CEventItem e = EventFor(seed);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        events.push_back(e.GetRecordId());
        contents[e.GetRecordId()] = "E" + std::to_string(seed);
        CTaskItem t = TaskFor(seed);
        ASSERT_EQ(file.SaveTask(t), S_OK);
        tasks.push_back(t.GetRecordId());
        contents[t.GetRecordId()] = "T" + std::to_string(seed);
    }
    ASSERT_EQ(file.DeleteEvent(events[5]), S_OK); // free room a batch must not reuse too soon
    contents.erase(events[5]);
    for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
        std::uint32_t id = 0;
        do {
            ASSERT_EQ(file.AllocateId(collection, id), S_OK);
        } while (id < collection + FirstSlotOffset + 126);
    }
    ASSERT_EQ(file.Flush(), S_OK);

    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    file.SetWriteThrough(true);
    const auto update = [](CDataFile &f, Contents &c, std::uint32_t id, std::uint32_t seed, bool task) {
        HRESULT hr;
        if (task) {
            CTaskItem t = TaskFor(seed);
            t.SetRecordId(id);
            t.SetUniqueId(QStringLiteral("filled %1").arg(seed));
            hr = f.SaveTask(t);
            c[id] = "T" + std::to_string(seed);
        } else {
            CEventItem e = EventFor(seed);
            e.SetRecordId(id);
            e.SetUniqueId(QStringLiteral("filled %1").arg(seed));
            hr = f.SaveEvent(e);
            c[id] = "E" + std::to_string(seed);
        }
        return hr;
    };
    const Change changes[] = {
        {"an import that moves both collections",
         [](CDataFile &f, Contents &c) {
             CBulkWrite batch(f);
             for (std::uint32_t seed = 300; seed < 306; ++seed) {
                 CEventItem e = EventFor(seed);
                 if (const HRESULT hr = f.SaveEvent(e); hr != S_OK)
                     return hr;
                 c[e.GetRecordId()] = "E" + std::to_string(seed);
                 CTaskItem t = TaskFor(seed);
                 if (const HRESULT hr = f.SaveTask(t); hr != S_OK)
                     return hr;
                 c[t.GetRecordId()] = "T" + std::to_string(seed);
             }
             return batch.Finish();
         }},
        {"the unique-id fill",
         [&](CDataFile &f, Contents &c) {
             CBulkWrite batch(f);
             for (std::size_t i = 0; i < 4; ++i) {
                 if (const HRESULT hr = update(f, c, events[i], 310 + std::uint32_t(i), false); hr != S_OK)
                     return hr;
                 if (const HRESULT hr = update(f, c, tasks[i], 320 + std::uint32_t(i), true); hr != S_OK)
                     return hr;
             }
             return batch.Finish();
         }},
        {"the mark that every item has its id",
         [](CDataFile &f, Contents &) { return f.SetUniqueIdsComplete(true); }},
        {"another program's records in a batch",
         [&](CDataFile &f, Contents &c) {
             CBulkWrite batch(f);
             if (const HRESULT hr = update(f, c, events[3], 340, false); hr != S_OK)
                 return hr;
             c[events[1]] = "E341";
             if (const HRESULT hr = f.WriteRecord(events[1], RecordWithoutId(EventFor(341))); hr != S_OK)
                 return hr;
             c[tasks[2]] = "T342";
             if (const HRESULT hr = f.WriteRecord(tasks[2], RecordWithoutId(TaskFor(342))); hr != S_OK)
                 return hr;
             return batch.Finish();
         }},
        {"the deletes of Archive",
         [&](CDataFile &f, Contents &c) {
             CBulkWrite batch(f);
             for (const std::uint32_t id : {events[0], events[2], tasks[1], tasks[4]}) {
                 c.erase(id);
                 const HRESULT hr = id >= TaskCollection ? f.DeleteTask(id) : f.DeleteEvent(id);
                 if (hr != S_OK)
                     return hr;
             }
             return batch.Finish();
         }},
        {"a conversion",
         [&](CDataFile &f, Contents &c) {
             CBulkWrite batch(f);
             for (const std::size_t i : {1, 3, 4}) {
                 if (const HRESULT hr = update(f, c, events[i], 330 + std::uint32_t(i), false); hr != S_OK)
                     return hr;
             }
             if (const HRESULT hr = batch.Finish(); hr != S_OK)
                 return hr;
             return f.WriteFormatVersion(kCurrentFormatVersion);
         }},
    };
    std::vector<RecordingFileIo::Epoch> epochs;
    std::vector<Contents> states;
    std::vector<std::string> names;
    ASSERT_NO_FATAL_FAILURE(RecordChanges(file, recorder, changes, contents, epochs, states, names));
    int checked = 0;
    int secondLosses = 0;
    CheckEveryState(epochs, states, names, checked, secondLosses, 24, 96);
    std::printf("bulk-batch power-loss states checked: %d over %zu syncs\n", checked, epochs.size());
}

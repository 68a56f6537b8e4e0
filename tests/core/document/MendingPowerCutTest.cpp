// A power cut inside the writes of the open that mends a damaged calendar: for every damage of the
// damage table (each calendar, each last change, events and tasks), the writes of the read-write
// open through the document are recorded, and every file a cut among them can leave (each prefix
// of the writes, with the last one torn in any of its sectors) is opened again: read-only, then
// for writing twice, as the document opens its data file. Each of those opens shows what the file
// showed before the open that was cut or what it shows once that open is whole: never another
// item's record or an older version under an item's id, never an item both leave out. No
// record that an entry names, nor one kept for an item named as lost, is freed.
#include "core/document/DocumentTestSupport.h"

#include "common/DamageTable.h"
#include "common/DataFileMap.h"
#include "core/storage/RecordingFileIo.h"
#include "core/storage/StorageTestSupport.h"
#include "core/system/WorkerGroup.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <set>

using namespace document_test;
using namespace DataFileLayout;
using namespace damage_table;
using storage_test::RecordingFileIo;

namespace {

// What an open shows: each item it lists, in the order it lists them, with the place of the
// record it reads for it and that record's plain summary as read (its tag, lengths, stamp and
// times). The mending open moves no record, so that one item shown from another place than
// before shows another record.
struct Shown
{
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
    QByteArray summary;
    bool operator==(const Shown &) const = default;
};
using Showing = std::vector<Shown>;

class MendingPowerCut : public DocumentFixture
{
  protected:
    // Opens the file at m_path read-only, or for writing as the document opens a file (nothing
    // written before the version and the key are known; damage too wide leaves it reading), and
    // gives what it shows.
    std::string OpenAndRead(const Variant &v, bool readOnly, Showing &shown)
    {
        shown.clear();
        // A file a test writes is never lost: no syncs.
        storage_test::NoSyncFileIo noSync;
        CDataFile file;
        file.GetStorageFile().SetFileIo(&noSync);
        HRESULT hr = file.Open(m_path, readOnly, !readOnly);
        if (hr == S_OK)
            hr = file.Validate();
        if (hr == S_OK && file.GetPasswordState() == CDataFile::PasswordRequired)
            hr = file.CheckPassword(v.password);
        if (hr == S_OK && !readOnly && (hr = file.StartWriting()) == QV_E_DAMAGED)
            hr = S_OK; // read as it stands
        if (hr != S_OK)
            return "the open failed with " + std::to_string(hr);
        QByteArray summary;
        const auto list = [&](std::uint32_t id) {
            Shown item{id, 0, QByteArray("unreadable")};
            if (file.GetStorageFile().PeekObject(id, item.offset) == S_OK &&
                file.ReadRecord(id, SummaryLength, summary) == S_OK)
                item.summary = summary;
            shown.push_back(item);
            return S_OK;
        };
        file.EnumEvents(list);
        file.EnumTasks(list);
        return std::string();
    }

    // The ids two showings differ by, for a message.
    static std::string Differing(const Showing &expected, const Showing &shown)
    {
        std::map<std::uint32_t, const Shown *> found;
        for (const Shown &item : shown)
            found[item.id] = &item;
        std::string ids;
        for (const Shown &item : expected) {
            const auto it = found.find(item.id);
            if (it == found.end())
                ids += " " + std::to_string(item.id) + " missing";
            else if (!(*it->second == item))
                ids += " " + std::to_string(item.id) + " from " + std::to_string(it->second->offset) +
                       ", not " + std::to_string(item.offset);
            if (it != found.end())
                found.erase(it);
        }
        for (const auto &[id, item] : found)
            ids += " " + std::to_string(id) + " that is not to be shown";
        return ids;
    }

    // Every later open of a file a cut left: each shows what the open that was cut would have
    // shown or what it showed once whole; the file they leave is as the open that was cut left
    // it, or every entry names a block in use; and the records kept for what was lost are there.
    std::string CheckImage(const Variant &v, const QByteArray &image, const Showing &before,
                           const Showing &after, const std::map<std::uint32_t, QByteArray> &kept)
    {
        WriteBytes(m_path, image);
        // Each open on one thread: helpers started for every open of so many would take most of
        // the time (what they find is what the thread alone finds).
        CWorkerGroup::LimitHelpers(0);
        const auto helpersBack = qScopeGuard([] { CWorkerGroup::LimitHelpers(~0u); });
        const struct
        {
            const char *name;
            bool readOnly;
        } opens[] = {{"read-only", true}, {"read-write", false}, {"second read-write", false}};
        QByteArray bytes = image;
        for (const auto &open : opens) {
            Showing shown;
            std::string problem;
            // An open for writing of bytes opened so before does the same again.
            const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
            const auto known = open.readOnly ? m_writerOpens.end() : m_writerOpens.find(key);
            if (known != m_writerOpens.end()) {
                shown = known->second.shown;
                bytes = known->second.left;
            } else {
                // (A read-only open holds the file read-only: it cannot write.)
                problem = OpenAndRead(v, open.readOnly, shown);
                if (!open.readOnly) {
                    bytes = storage_test::ReadWholeFile(m_path);
                    m_writerOpens[key] = {shown, bytes};
                }
            }
            if (problem.empty() && shown != before && shown != after)
                problem = "shows" + Differing(after, shown);
            if (!problem.empty())
                return std::string(open.name) + " open " + problem;
        }
        // The file the opens left, once for each such file.
        const bool changed = bytes != image;
        if (!m_filesLeft.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Md5) + char(changed)).second)
            return std::string();
        const DataFileMap now(bytes);
        if (changed) {
            for (const auto &[id, offset] : now.Named()) {
                if (!now.BlockOf(offset) || !now.BlockOf(offset)->inUse)
                    return "entry " + std::to_string(id) + " names " + std::to_string(offset) +
                           ", no block in use";
            }
        }
        for (const auto &[offset, record] : kept) {
            const DataFileMap::Block *block = now.BlockOf(offset);
            if (!block || !block->inUse || now.Bytes().mid(offset, record.size()) != record)
                return "the record kept at " + std::to_string(offset) + " was freed or changed";
        }
        return std::string();
    }

    void Check(const Variant &v, const Damage &damage)
    {
        const std::string name = v.name.toStdString() + ": " + damage.name + " (" + m_kind + ")";
        SCOPED_TRACE(name);
        // What the file shows before its mending open; then that open through the document, as a
        // person opens the file, its writes recorded; then what the file shows after it.
        WriteBytes(m_path, damage.bytes);
        Showing before, after;
        ASSERT_EQ(OpenAndRead(v, true, before), std::string());
        RecordingFileIo recorder(damage.bytes);
        m_doc.GetDataFile().GetStorageFile().SetFileIo(&recorder);
        m_prompt.passwords = {v.password};
        const HRESULT opened = m_doc.OpenCalendarFile(m_path);
        m_doc.GetDataFile().GetStorageFile().SetFileIo(nullptr);
        m_doc.CloseCalendarFile();
        ASSERT_EQ(opened, S_OK);
        std::vector<RecordingFileIo::Written> writes;
        for (RecordingFileIo::Epoch &epoch : recorder.Finish()) {
            for (RecordingFileIo::Written &w : epoch.writes)
                writes.push_back(std::move(w));
        }
        ASSERT_EQ(OpenAndRead(v, true, after), std::string());
        // The records the mending open kept of the items it did not show.
        std::set<std::uint32_t> shownAfter;
        for (const Shown &item : after)
            shownAfter.insert(item.id);
        std::map<std::uint32_t, QByteArray> kept;
        const DataFileMap undamaged(v.bytes), mended(storage_test::ReadWholeFile(m_path));
        for (const auto &item : v.items) {
            const std::uint32_t offset = undamaged.OffsetOf(item.first);
            const DataFileMap::Block *block = mended.BlockOf(offset);
            const DataFileMap::Block *was = undamaged.BlockOf(offset);
            if (!shownAfter.count(item.first) && block && block->inUse && was &&
                mended.Bytes().mid(offset, was->size - 9) == v.bytes.mid(offset, was->size - 9))
                kept[offset] = v.bytes.mid(offset, was->size - 9);
        }
        m_writes += int(writes.size());
        // Every prefix of the writes, and each with its last write torn in any of its sectors.
        std::set<QByteArray> seen;
        int failures = 0;
        QByteArray image = damage.bytes;
        const auto check = [&](const QByteArray &img, const std::string &where) {
            if (!seen.insert(QCryptographicHash::hash(img, QCryptographicHash::Md5)).second)
                return;
            ++m_images;
            const std::string problem = CheckImage(v, img, before, after, kept);
            if (problem.empty())
                return;
            if (++failures == 1)
                ADD_FAILURE() << where << ": " << problem;
        };
        check(image, "before the first write");
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const RecordingFileIo::Written &w = writes[i];
            const std::string where = "cut after write " + std::to_string(i) + " (" +
                                      std::to_string(w.bytes.size()) + " bytes at " + std::to_string(w.offset) +
                                      ")";
            for (int sector = 0; sector < RecordingFileIo::Sectors(w); ++sector) {
                for (const bool firstHalf : {true, false}) {
                    QByteArray torn = image;
                    RecordingFileIo::ApplyTorn(torn, w, sector, firstHalf);
                    check(torn, where + ", torn in sector " + std::to_string(sector));
                }
            }
            RecordingFileIo::Apply(image, w);
            check(image, where);
        }
        m_writerOpens.clear();
        m_filesLeft.clear();
        m_failures += failures;
        if (failures > 0)
            std::printf("  %s: %d of its crash images fail\n", name.c_str(), failures);
    }

    // The damages of one kind of item (EventCollection or TaskCollection) in the calendars whose
    // last change was this one: both, or the plain or the protected one (calendar), so that no one
    // test holds a core for too long.
    void RunTable(const char *lastChange, std::uint32_t collection, const char *calendar = "")
    {
        QElapsedTimer timer;
        timer.start();
        const std::vector<Variant> &variants = Variants();
        const qint64 made = timer.restart();
        m_kind = collection == TaskCollection ? "tasks" : "events";
        int damaged = 0;
        for (const Variant &v : variants) {
            if (!v.name.startsWith(QLatin1String(calendar)) || !v.name.endsWith(QLatin1String(lastChange)))
                continue;
            for (const Damage &damage : Damages(v, collection)) {
                Check(v, damage);
                ++damaged;
            }
        }
        std::printf("%s%s%s, %s: %d damaged files, %d writes of their mending opens, %d crash images, %d of "
                    "them failing, in %lld ms (the calendars made before in %lld ms)\n",
                    calendar, *calendar ? ", " : "", lastChange, m_kind.c_str(), damaged, m_writes, m_images,
                    m_failures, timer.elapsed(), made);
        EXPECT_EQ(m_failures, 0);
    }

    std::string m_kind;
    // The opens for writing made of one damaged file's crash images, by the bytes they opened:
    // what each showed and left.
    struct WriterOpen
    {
        Showing shown;
        QByteArray left;
    };
    std::map<QByteArray, WriterOpen> m_writerOpens;
    std::set<QByteArray> m_filesLeft;
    int m_writes = 0, m_images = 0, m_failures = 0;
};

TEST_F(MendingPowerCut, AfterADeleteEventsPlain)
{
    RunTable("a delete", EventCollection, "plain");
}

TEST_F(MendingPowerCut, AfterADeleteEventsProtected)
{
    RunTable("a delete", EventCollection, "protected");
}

TEST_F(MendingPowerCut, AfterADeleteTasks)
{
    RunTable("a delete", TaskCollection);
}

TEST_F(MendingPowerCut, AfterAnUpdateEventsPlain)
{
    RunTable("an update", EventCollection, "plain");
}

TEST_F(MendingPowerCut, AfterAnUpdateEventsProtected)
{
    RunTable("an update", EventCollection, "protected");
}

TEST_F(MendingPowerCut, AfterAnUpdateTasks)
{
    RunTable("an update", TaskCollection);
}

TEST_F(MendingPowerCut, AfterANewItemEventsPlain)
{
    RunTable("a new item", EventCollection, "plain");
}

TEST_F(MendingPowerCut, AfterANewItemEventsProtected)
{
    RunTable("a new item", EventCollection, "protected");
}

TEST_F(MendingPowerCut, AfterANewItemTasks)
{
    RunTable("a new item", TaskCollection);
}

TEST_F(MendingPowerCut, AfterAChangeOfASeriesEventsPlain)
{
    RunTable("a change of a series", EventCollection, "plain");
}

TEST_F(MendingPowerCut, AfterAChangeOfASeriesEventsProtected)
{
    RunTable("a change of a series", EventCollection, "protected");
}

TEST_F(MendingPowerCut, AfterAChangeOfASeriesTasks)
{
    RunTable("a change of a series", TaskCollection);
}

TEST_F(MendingPowerCut, AfterATasksCompletionEventsPlain)
{
    RunTable("a task's completion", EventCollection, "plain");
}

TEST_F(MendingPowerCut, AfterATasksCompletionEventsProtected)
{
    RunTable("a task's completion", EventCollection, "protected");
}

TEST_F(MendingPowerCut, AfterATasksCompletionTasks)
{
    RunTable("a task's completion", TaskCollection);
}

} // namespace

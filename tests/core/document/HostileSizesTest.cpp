// Data files whose sizes, counts and offsets are set to values no file of their size can hold
// (the header, the object table, the blocks, the collections, the records, the lists' blobs), each
// opened read-only and then read-write through the document with no more than 1 GiB of address
// space to grow into, as under `ulimit -v 1048576`, and every item walked as the views walk them.
// Each open refuses the file with the message of a damaged file, or opens it and names the damage
// in its one message, or shows every item as it was; never a crash, never the memory running out,
// never another item's record under an id.
#include "core/document/DocumentTestSupport.h"

#include "common/DamageTable.h"
#include "common/HostileFiles.h"
#include "core/storage/ForkSupport.h"
#include "core/system/OpenErrorMessage.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>

using namespace document_test;
using damage_table::RecordOf;
using damage_table::Snapshot;

namespace {

constexpr std::uint64_t kRoom = 1ull << 30;

// What one open did: its result, whether it read only, its message, and the items it showed.
struct Opened
{
    HRESULT result = S_OK;
    bool readOnly = false;
    QString told;
    Snapshot items;
};

QByteArray Pack(const std::vector<Opened> &opens)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(opens.size());
    for (const Opened &o : opens) {
        stream << quint32(o.result) << o.readOnly << o.told << quint32(o.items.size());
        for (const auto &[id, record] : o.items)
            stream << quint32(id) << record;
    }
    return out;
}

std::vector<Opened> Unpack(const QByteArray &bytes)
{
    std::vector<Opened> opens;
    QDataStream stream(bytes);
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Opened o;
        quint32 result = 0, items = 0;
        stream >> result >> o.readOnly >> o.told >> items;
        o.result = HRESULT(result);
        for (quint32 k = 0; k < items && stream.status() == QDataStream::Ok; ++k) {
            quint32 id = 0;
            QByteArray record;
            stream >> id >> record;
            o.items[id] = record;
        }
        opens.push_back(std::move(o));
    }
    return opens;
}

class HostileSizes : public DocumentFixture
{
  protected:
    // The items the open calendar shows, each loaded whole as the views load it: what cannot be
    // read is passed over and told once the load is done.
    Snapshot CalendarItems()
    {
        Snapshot items;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem event(id);
            const HRESULT hr = m_doc.LoadEvent(event);
            if (hr == S_OK)
                items[id] = RecordOf(event);
            return m_doc.PassOverUnreadable(id, hr);
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            const HRESULT hr = m_doc.LoadTask(task);
            if (hr == S_OK)
                items[id] = RecordOf(task);
            return m_doc.PassOverUnreadable(id, hr);
        });
        QCoreApplication::processEvents();
        return items;
    }

    // The file at m_path opened read-only, then read-write, in a child with kRoom to grow into.
    int OpenBothWays(std::vector<Opened> &opens)
    {
        QByteArray packed;
        const int ended = storage_test::RunWithinMemory(kRoom, [this] {
            std::vector<Opened> found;
            for (const bool readOnly : {true, false}) {
                m_messages.shown.clear();
                Opened o;
                o.result = m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, readOnly);
                if (o.result == S_OK) {
                    o.readOnly = m_doc.IsReadOnly();
                    o.items = CalendarItems();
                }
                o.told = m_messages.LastText();
                m_doc.CloseCalendarFile();
                found.push_back(std::move(o));
            }
            return Pack(found);
        }, packed);
        opens = Unpack(packed);
        return ended;
    }
};

TEST_F(HostileSizes, EachOpenRefusesOrNamesTheDamageWithinBoundedMemory)
{
    hostile_files::MakeCalendar(m_path);
    const QByteArray calendar = damage_table::ReadBytes(m_path);
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
    const Snapshot whole = CalendarItems();
    m_doc.CloseCalendarFile();
    ASSERT_EQ(whole.size(), 8u);

    const auto files = hostile_files::HostileFiles(calendar, m_dir.filePath(QStringLiteral("scratch.qvd")));
    ASSERT_GT(files.size(), 60u);
    const QString path = QDir::toNativeSeparators(m_path);
    std::map<std::string, std::vector<Opened>> seen;
    for (const hostile_files::HostileFile &file : files) {
        SCOPED_TRACE(file.name);
        damage_table::WriteBytes(m_path, file.bytes);
        std::vector<Opened> opens;
        const int ended = OpenBothWays(opens);
        if (ended != 0 || opens.size() != 2) {
            ADD_FAILURE() << (ended == 3    ? "std::bad_alloc"
                              : ended == -1 ? "killed or aborted"
                                            : "ended with " + std::to_string(ended));
            continue;
        }
        for (const Opened &o : opens) {
            const char *how = &o == &opens[0] ? "read-only: " : "read-write: ";
            if (o.result != S_OK) {
                // Refused with the message of a damaged file.
                const QString text = MakeOpenErrorMessage(m_path, o.result).text;
                EXPECT_TRUE(text.contains(QLatin1String("is damaged"))) << how << qPrintable(text);
                continue;
            }
            for (const auto &[id, record] : o.items) {
                ASSERT_TRUE(whole.count(id)) << how << "item " << id << " is no item of the calendar";
                EXPECT_TRUE(whole.at(id) == record) << how << "item " << id << " shows another record";
            }
            // Whole, or the damage named in the open's message.
            if (o.items != whole || !o.told.isEmpty()) {
                EXPECT_TRUE(o.told.contains(QLatin1String("damaged")) && o.told.contains(path))
                    << how << qPrintable(o.told);
            }
            EXPECT_FALSE(o.told.contains(QLatin1String("memory"))) << how << qPrintable(o.told);
        }
        // The read-only open tells what the read-write open tells: both refuse the file, or
        // neither; both name damage, or neither.
        EXPECT_EQ(opens[0].result == S_OK, opens[1].result == S_OK);
        EXPECT_EQ(opens[0].told.isEmpty(), opens[1].told.isEmpty())
            << "read-only: " << qPrintable(opens[0].told) << "\nread-write: " << qPrintable(opens[1].told);
        // A block whose size reaches past the end of the file, the used space and the chain
        // following it, is damage of the kind a size that breaks the chain is: the same message.
        const std::string following = ", the used space following it";
        if (const auto at = file.name.find(following); at != std::string::npos) {
            const auto plain = seen.find(file.name.substr(0, at));
            ASSERT_NE(plain, seen.end());
            for (std::size_t k = 0; k < 2; ++k) {
                EXPECT_EQ(opens[k].told, plain->second[k].told);
                EXPECT_EQ(opens[k].readOnly, plain->second[k].readOnly);
            }
        }
        seen[file.name] = opens;
        std::printf("  %-80s %s %s\n", file.name.c_str(),
                    opens[0].result != S_OK ? "refused" : opens[0].told.isEmpty() ? "whole" : "named",
                    opens[1].result != S_OK                 ? "refused"
                    : opens[1].readOnly                    ? "read-only"
                    : opens[1].told.isEmpty()              ? "whole"
                                                           : "named");
    }
}

} // namespace

// Another data file whose sizes, counts and offsets are set to values no file of its size can
// hold, met by the import of another data file and by Archive (as the archive that items go into),
// each with no more than 1 GiB of address space to grow into, as under `ulimit -v 1048576`. The
// import brings what it can read and names the damage, or refuses the file as damaged; the archive
// run takes the items or refuses the archive, and then the calendar keeps every item. Never a
// crash, never the memory running out.
#include "common/DamageTable.h"
#include "common/FakeMessagePort.h"
#include "common/HostileFiles.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/storage/ForkSupport.h"
#include "core/system/OpenErrorMessage.h"
#include "exchange/backup/ArchiveOperation.h"
#include "exchange/datafile/DataFileImport.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kRoom = 1ull << 30;

struct Outcome
{
    HRESULT imported = S_OK;
    bool damaged = false; // the import named what it passed over
    QString results;
    HRESULT archived = S_OK;
    int before = 0; // the calendar's items before the archive run, and after it
    int after = 0;
    int moved = 0;
};

class HostileSource : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_calendar = m_dir.filePath(QStringLiteral("calendar.qv0"));
        m_source = m_dir.filePath(QStringLiteral("source.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_calendar, QStringLiteral("Home"), QString()), S_OK);
        CCalendarDocument doc;
        ASSERT_EQ(doc.OpenCalendarFile(m_calendar, QString(), nullptr, false), S_OK);
        // Old enough for the archive run.
        for (int i = 0; i < 3; ++i) {
            CEventItem event;
            event.SetSubject(QStringLiteral("Old %1").arg(i));
            event.SetStart(CDateTime(2023, 3, 1 + i, 9, 0));
            event.SetDuration(CDateSpan::FromMinutes(60));
            ASSERT_EQ(doc.StoreEvent(event, false), S_OK);
        }
        doc.CloseCalendarFile();
        m_calendarBytes = damage_table::ReadBytes(m_calendar);
    }

    static int CountItems(CCalendarDocument &doc)
    {
        int events = 0, tasks = 0;
        doc.CountItemsOfKind(CCalendarItem::KindEvent, events);
        doc.CountItemsOfKind(CCalendarItem::KindTask, tasks);
        return events + tasks;
    }

    // The hostile file imported into the calendar, then taken as the archive of its old items.
    Outcome Run(const QByteArray &hostile)
    {
        Outcome o;
        damage_table::WriteBytes(m_calendar, m_calendarBytes);
        damage_table::WriteBytes(m_source, hostile);
        CCalendarDocument doc;
        if (doc.OpenCalendarFile(m_calendar, QString(), nullptr, false) != S_OK)
            return o;
        CDataFileImport import;
        o.imported = import.Run(m_source, 2, doc.GetDataFile(), doc.GetItemTypes(), doc.GetMasterList(), nullptr,
                                CDateTime(2026, 1, 1));
        o.damaged = import.IsDamaged();
        o.results = import.ResultsText(m_source);
        o.before = CountItems(doc);
        damage_table::WriteBytes(m_source, hostile);
        CArchiveOperation::Request request{m_source, CDateTime(2024, 6, 1), CDateTime(2024, 6, 15), false};
        request.askUnprotected = [](const QString &) { return true; };
        CArchiveOperation::Counts counts;
        o.archived = CArchiveOperation::ArchiveItems(doc, request, {}, counts);
        o.after = CountItems(doc);
        o.moved = int(counts.events + counts.tasks);
        doc.CloseCalendarFile();
        return o;
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_calendar, m_source;
    QByteArray m_calendarBytes;
};

TEST_F(HostileSource, TheImportAndTheArchiveRefuseOrNameTheDamageWithinBoundedMemory)
{
    const QString made = m_dir.filePath(QStringLiteral("hostile.qv0"));
    hostile_files::MakeCalendar(made);
    const auto files = hostile_files::HostileFiles(damage_table::ReadBytes(made),
                                                   m_dir.filePath(QStringLiteral("scratch.qv0")));
    ASSERT_GT(files.size(), 60u);
    for (const hostile_files::HostileFile &file : files) {
        SCOPED_TRACE(file.name);
        QByteArray packed;
        const int ended = storage_test::RunWithinMemory(kRoom, [&] {
            const Outcome o = Run(file.bytes);
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << quint32(o.imported) << o.damaged << o.results << quint32(o.archived) << o.before << o.after
                   << o.moved;
            return out;
        }, packed);
        if (ended != 0) {
            ADD_FAILURE() << (ended == 3    ? "std::bad_alloc"
                              : ended == -1 ? "killed or aborted"
                                            : "ended with " + std::to_string(ended));
            continue;
        }
        Outcome o;
        quint32 imported = 0, archived = 0;
        QDataStream stream(packed);
        stream >> imported >> o.damaged >> o.results >> archived >> o.before >> o.after >> o.moved;
        ASSERT_EQ(stream.status(), QDataStream::Ok);
        o.imported = HRESULT(imported);
        o.archived = HRESULT(archived);
        // The import: what it read, with the damage named, or the file refused as damaged.
        if (o.imported == S_OK) {
            if (o.damaged)
                EXPECT_TRUE(o.results.contains(QLatin1String("damaged"))) << qPrintable(o.results);
        } else {
            const QString text = MakeOpenErrorMessage(m_source, o.imported).text;
            EXPECT_TRUE(text.contains(QLatin1String("is damaged"))) << qPrintable(text);
        }
        // The archive run: the items moved, or none when the archive is refused.
        if (o.archived == S_OK) {
            EXPECT_EQ(o.after, o.before - o.moved);
        } else {
            EXPECT_EQ(o.after, o.before);
            EXPECT_NE(o.archived, E_OUT_OF_MEMORY);
        }
        std::printf("  %-80s import %08x%s, archive %08x, %d moved\n", file.name.c_str(), unsigned(o.imported),
                    o.damaged ? " (damage named)" : "", unsigned(o.archived), o.moved);
    }
}

} // namespace

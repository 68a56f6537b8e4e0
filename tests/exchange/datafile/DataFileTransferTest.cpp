// Export to a new data file and import from another one: what is copied, what is left out,
// passwords, duplicates by content key, and the open file refused as source or target.
#include "core/document/MessagePort.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/Category.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/FixedObjectStore.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/datafile/DataFileImport.h"
#include "exchange/datafile/ModuleImport.h"
#include "exchange/datafile/NewDataFileCopy.h"

#include "common/DialogChecks.h"
#include "common/OldEventRecord.h"
#include "core/items/Occurrence.h"

#include <QFile>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Answers the password prompt from a script.
class ScriptedPrompt : public IPasswordPrompt
{
  public:
    explicit ScriptedPrompt(QString answer, bool cancel = false)
        : m_answer(std::move(answer)), m_cancel(cancel)
    {
    }
    // Counts every call in asked before anything else, so a test can check how often it was
    // prompted even when it refuses. With cancel set it returns Cancel without trying the answer.
    // Otherwise it returns Ok only when the file's CheckPassword accepts the scripted answer.
    int PromptPassword(CDataFile &file, const QString &, const QString &) override
    {
        ++asked;
        if (m_cancel)
            return MessageResult::Cancel;
        return file.CheckPassword(m_answer) == S_OK ? MessageResult::Ok : MessageResult::Cancel;
    }
    // Public on purpose: the tests read it after a run to see whether, and how many times, a
    // password was asked for.
    int asked = 0;

  private:
    QString m_answer;
    bool m_cancel;
};

// A fixed object's record: its used length at byte 4, a plain prefix length at byte 8.
QByteArray Record(const QByteArray &text)
{
    // Builds a 16-byte zeroed header, appends the text and pads the whole record to a multiple of
    // 16. For "locations" (9 bytes): 16 + 9 = 25, rounded up to 32, so used is 32 and plain is 16.
    // "web" (19) and "print" (21) also come to 32.
    QByteArray record(16, '\0');
    record += text;
    record.resize((record.size() + 15) / 16 * 16, '\0');
    // Both lengths are written as raw 4-byte host-order integers at offsets 4 and 8, inside the
    // zeroed header.
    const std::uint32_t used = std::uint32_t(record.size()), plain = 16;
    std::memcpy(record.data() + 4, &used, 4);
    std::memcpy(record.data() + 8, &plain, 4);
    return record;
}

// Each test starts from the fixture's open calendar, seeded in SetUp with two events, one deleted
// event and two tasks. The calendar also gets one extra category and three fixed objects, so every
// test knows exactly what a copy or import should carry.
class DataFileTransferTest : public ExchangeFixture
{
  protected:
    // The base SetUp must run first, since it provides m_doc and the directory that TempPath and
    // the directory listing below rely on.
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        CEventItem single;
        single.SetSubject("Single");
        single.SetStart(CDateTime(2025, 3, 5, 9, 0));
        // One twenty-fourth of a day, which the Events listings show as 60 minutes.
        single.SetDuration(CDateSpan(1.0 / 24));
        ASSERT_EQ(m_doc.StoreEvent(single, false), S_OK);
        CEventItem weekly;
        weekly.SetSubject("Weekly");
        weekly.SetStart(CDateTime(2025, 1, 6, 9, 0));
        // Weekly on Mondays from 6 January to 27 January 2025, so no occurrence falls in March;
        // the range export relies on this.
        weekly.SetRecurrence(Recur::Weekly | Recur::Monday | Recur::HasEndDate, 1, 0, CDateTime(2025, 1, 6),
                             CDateTime(2025, 1, 27));
        ASSERT_EQ(m_doc.StoreEvent(weekly, false), S_OK);
        CEventItem gone;
        gone.SetSubject("Deleted");
        gone.SetStart(CDateTime(2025, 3, 6, 9, 0));
        ASSERT_EQ(m_doc.StoreEvent(gone, false), S_OK);
        ASSERT_EQ(m_doc.DeleteEvent(gone.GetRecordId(), true, false), S_OK); // keeps a deletion mark
        CTaskItem undated;
        undated.SetSubject("Undated done");
        // Completed but given no due date; the March range export leaves it out for that reason.
        undated.MarkCompleted(CDateTime(2025, 3, 1));
        ASSERT_EQ(m_doc.StoreTask(undated, false), S_OK);
        CTaskItem due;
        due.SetSubject("Due in March");
        due.SetDueDate(CDateTime(2025, 3, 10));
        ASSERT_EQ(m_doc.StoreTask(due, false), S_OK);
        m_doc.GetMasterList().Add(CCategory("Imported category"));
        ASSERT_EQ(m_doc.GetMasterList().Save(m_doc.GetDataFile()), S_OK);
        // Each record is later compared byte for byte with the copy, so its content only needs to
        // be recognisable, not meaningful.
        ASSERT_EQ(m_doc.GetDataFile().WriteFixedObject(kFixedLocations, Record("locations")), S_OK);
        ASSERT_EQ(m_doc.GetDataFile().WriteFixedObject(kFixedWebPublishOptions, Record("web")), S_OK);
        ASSERT_EQ(m_doc.GetDataFile().WriteFixedObject(kFixedPrintStyles, Record("print")), S_OK);
    }

    // Copies the open calendar's data file, item types and master list to path, so every test
    // exports the same source with only the options changing.
    HRESULT Copy(const QString &path, NewDataFileCopyOptions options)
    {
        return CopyToNewDataFile(m_doc.GetDataFile(), &m_doc.GetItemTypes(), &m_doc.GetMasterList(), path,
                                 options);
    }
    // Open, Validate, then the password, in that order: the password check only runs once the file
    // opened and validated. It is skipped when the file needs no password, so an empty default
    // works for unprotected copies.
    static HRESULT OpenCopy(CDataFile &file, const QString &path, const QString &password = QString())
    {
        HRESULT hr = file.Open(path, true);
        if (hr == S_OK)
            hr = file.Validate();
        if (hr == S_OK && file.GetPasswordState() == CDataFile::PasswordRequired)
            hr = file.CheckPassword(password);
        return hr;
    }
};

TEST_F(DataFileTransferTest, AFullCopyHoldsEverythingButDeletionMarks)
{
    const QString path = TempPath("copy.qv0");
    NewDataFileCopyOptions options;
    options.title = "Copy";
    options.password = "secret";
    options.keepCreationTime = true;
    std::vector<long long> told; // the progress window's count, item by item
    // The callback gets the running item count. Four calls for four live items show the deleted
    // event's mark is neither copied nor counted.
    options.progress = [&told](long long items) { told.push_back(items); };
    ASSERT_EQ(Copy(path, options), S_OK);
    EXPECT_EQ(told, (std::vector<long long>{1, 2, 3, 4}));

    CDataFile copy;
    ASSERT_EQ(OpenCopy(copy, path, "secret"), S_OK);
    EXPECT_EQ(Events(copy),
              (QStringList{"Single|2025-03-05 09:00:00|60||||", "Weekly|2025-01-06 09:00:00|0||||"}));
    EXPECT_EQ(Tasks(copy).size(), 2);
    // Besides the two lists, the three records written in SetUp must come across unchanged.
    for (int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedWebPublishOptions,
                   kFixedPrintStyles}) {
        QByteArray original, copied;
        m_doc.GetDataFile().ReadFixedObject(id, original);
        copy.ReadFixedObject(id, copied);
        EXPECT_EQ(copied, original) << "fixed object " << id;
    }
    // A copy that takes the file's place keeps its creation time.
    EXPECT_EQ(copy.GetCreationTime().Value(), m_doc.GetDataFile().GetCreationTime().Value());
    EXPECT_EQ(copy.GetTitle(), "Copy");
}

TEST_F(DataFileTransferTest, ARangeExportLeavesOutWhatDoesNotOccurInIt)
{
    const QString path = TempPath("march.qv0");
    NewDataFileCopyOptions options;
    options.title = "March";
    // With range set, only items occurring between rangeStart and rangeEnd are exported.
    options.applyFilter = true;
    options.range = true;
    options.rangeStart = CDateTime(2025, 3, 1);
    options.rangeEnd = CDateTime(2025, 3, 31);
    ASSERT_EQ(Copy(path, options), S_OK);
    CDataFile copy;
    ASSERT_EQ(OpenCopy(copy, path), S_OK);
    EXPECT_EQ(Events(copy), QStringList{"Single|2025-03-05 09:00:00|60||||"}); // the series ended in January
    EXPECT_EQ(Tasks(copy), QStringList{"Due in March||2025-03-10|||"});        // the undated task is left out
}

TEST_F(DataFileTransferTest, ATargetIsReplacedOnlyOnceComplete)
{
    const QString path = TempPath("existing.qv0");
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("precious");
    }
    // Refuses at the first ask, so the copy has to stop before anything replaces the existing
    // file.
    ScriptedPrompt cancel("", true);
    NewDataFileCopyOptions options;
    options.title = "New";
    options.password = "pw";
    options.prompt = &cancel;
    // The expected HRESULT is whatever the copy returns when the prompt refuses, and the prompt
    // must have been asked exactly once.
    EXPECT_EQ(Copy(path, options), 0x8004050Fu);
    EXPECT_EQ(cancel.asked, 1);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    // Only the fixture's calendar and the untouched target may remain, Hidden included, so a
    // leftover temporary file would make this fail.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"calendar.qv0", "existing.qv0"}))
        << "no temporary file is left";

    // This answer matches options.password, so CheckPassword succeeds and the same copy now
    // replaces the file.
    ScriptedPrompt right("pw");
    options.prompt = &right;
    EXPECT_EQ(Copy(path, options), S_OK);
    CDataFile copy;
    EXPECT_EQ(OpenCopy(copy, path, "pw"), S_OK);

    // The open data file, under another name too, is never a target.
    EXPECT_EQ(Copy(m_path, options), kOpenFileRefused);
    // A symbolic link to the open file, so the refusal cannot rest on comparing path strings
    // alone.
    ASSERT_TRUE(QFile::link(m_path, TempPath("alias.qv0")));
    EXPECT_EQ(Copy(TempPath("alias.qv0"), options), kOpenFileRefused);
    // The open calendar still holds its two live events after both refused copies.
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 2);
}

// An export that replaces a file of another kind is as private as the calendar; one that replaces
// a data file keeps that file's mode.
TEST_F(DataFileTransferTest, AReplacedFileOfAnotherKindTakesTheCalendarsMode)
{
    // The calendar is made private first, so 0600 below can only have come from the calendar.
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0600), 0);
    NewDataFileCopyOptions options;
    options.title = "New";
    const QString earlier = TempPath("earlier.qv0");
    ASSERT_EQ(Copy(earlier, options), S_OK);
    const QString notes = TempPath("notes.qv0");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shopping list\n");
    }
    // notes is plain text and earlier is a data file made by the copy above. Each is set to its
    // before mode, replaced, and its after mode read back.
    const struct
    {
        QString path;
        mode_t before;
        mode_t after;
    } cases[] = {
        {notes, 0644, 0600},
        {earlier, 0640, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.before), 0);
        ASSERT_EQ(Copy(c.path, options), S_OK);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0);
        // Masking with 07777 drops the file-type bits from st_mode, leaving only permission,
        // setuid, setgid and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

TEST_F(DataFileTransferTest, ImportFromAnotherFileByContentKey)
{
    const QString source = TempPath("source.qv0");
    NewDataFileCopyOptions options;
    options.title = "Source";
    options.password = "pw";
    ASSERT_EQ(Copy(source, options), S_OK);
    // Items copied keep their content keys: they are duplicates of the ones here.
    CDataFileImport import;
    ScriptedPrompt prompt("pw");
    const CDateTime now(2026, 1, 1);
    // Mode 0 must skip all four items, since each matches one here by content key. The source's
    // password is asked for once through the prompt.
    ASSERT_EQ(
        import.Run(source, 0, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), &prompt, now),
        S_OK);
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(import.GetCounts().skipped, 4);
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 2);

    // Mode 1 replaces the four matches in place, so the event count stays at 2.
    ASSERT_EQ(
        import.Run(source, 1, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), &prompt, now),
        S_OK);
    EXPECT_EQ(import.GetCounts().replaced, 4);
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 2);

    // Mode 2 adds the four as duplicates, reporting progress item by item, which doubles both
    // events and tasks.
    std::vector<long long> told; // the progress window's count, item by item
    import.SetProgress([&told](long long items) { told.push_back(items); });
    ASSERT_EQ(
        import.Run(source, 2, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), &prompt, now),
        S_OK);
    EXPECT_EQ(import.GetCounts().added, 4);
    EXPECT_EQ(told, (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 4);
    EXPECT_EQ(Tasks(m_doc.GetDataFile()).size(), 4);

    // The password is refused, and importing the open file itself is refused. Neither may add
    // anything, so the count stays at 4.
    ScriptedPrompt cancel("", true);
    EXPECT_EQ(
        import.Run(source, 2, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), &cancel, now),
        0x8004050Fu);
    EXPECT_EQ(
        import.Run(m_path, 2, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), &cancel, now),
        kOpenFileRefused);
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 4);
}

TEST_F(DataFileTransferTest, ImportAddsMissingTypesAndCategoriesAndSkipsDeletionMarks)
{
    // A source holding a deletion mark of an item that lives here: replacing must not delete it.
    CCalendarDocument other;
    const QString source = TempPath("other.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(source, "Other", ""), S_OK);
    ASSERT_EQ(other.OpenCalendarFile(source, QString(), nullptr, false), S_OK);
    CEventItem here;
    // Returning S_FALSE stops the enumeration at "Single", leaving it loaded in here. The
    // assertion below checks that it was actually found rather than just last.
    m_doc.GetDataFile().EnumEvents([&](std::uint32_t id) {
        here.SetRecordId(id);
        return m_doc.GetDataFile().LoadEvent(here) == S_OK && here.GetSubject() == "Single" ? S_FALSE : S_OK;
    });
    ASSERT_EQ(here.GetSubject(), "Single");
    CEventItem mark = here;
    // A zero record id makes StoreEvent store the copy as a new record in the other file.
    // DeleteEvent then uses the id that StoreEvent left in mark.
    mark.SetRecordId(0);
    ASSERT_EQ(other.StoreEvent(mark, false), S_OK);
    ASSERT_EQ(other.DeleteEvent(mark.GetRecordId(), true, false), S_OK);
    CItemType brandNew("Brand new type");
    ImagePixels large, small;
    // The new type borrows type 0's icons, since AddType needs a pair.
    ASSERT_TRUE(other.GetItemTypes().GetTypeIcons(0, large, small));
    ASSERT_TRUE(other.GetItemTypes().AddType(brandNew, large, small));
    ASSERT_EQ(other.SaveItemTypes(), S_OK);
    other.GetMasterList().Add(CCategory("From elsewhere"));
    ASSERT_EQ(other.GetMasterList().Save(other.GetDataFile()), S_OK);
    other.CloseCalendarFile();

    CDataFileImport import;
    // Mode 1 with no prompt: the source was created with an empty password. Both live events must
    // survive the source's deletion mark.
    ASSERT_EQ(import.Run(source, 1, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), nullptr,
                         CDateTime(2026, 1, 1)),
              S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()),
              (QStringList{"Single|2025-03-05 09:00:00|60||||", "Weekly|2025-01-06 09:00:00|0||||"}));
    EXPECT_GE(m_doc.GetItemTypes().FindType("Brand new type"), 0);
    EXPECT_GE(m_doc.GetMasterList().Find("From elsewhere", false), 0);
    // Reloaded from the data file, so the new type is proven stored and not only held in memory.
    CItemTypeList stored;
    ASSERT_EQ(stored.Load(m_doc.GetDataFile()), S_OK);
    EXPECT_GE(stored.FindType("Brand new type"), 0);
}

// A cancel takes back all an import from another data file did: the items it added, the records
// it replaced, and the item types, filters and categories it brought, in memory and in the file,
// whether it comes after the first item or while the lists are merged at the end.
TEST_F(DataFileTransferTest, ACancelledImportLeavesTheCalendarAsItWas)
{
    const QString source = TempPath("source.qv0");
    NewDataFileCopyOptions options;
    options.title = "Source";
    ASSERT_EQ(Copy(source, options), S_OK);
    {
        // The copy's items are this file's by content key; one of them changed there, and a
        // type, a filter and a category this file lacks.
        CCalendarDocument other;
        ASSERT_EQ(other.OpenCalendarFile(source, QString(), nullptr, false), S_OK);
        other.GetDataFile().EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (other.GetDataFile().LoadEvent(event) != S_OK || event.GetSubject() != "Single")
                return S_OK;
            event.SetSubject("Single, moved");
            EXPECT_EQ(other.GetDataFile().SaveEvent(event), S_OK);
            return S_FALSE;
        });
        ImagePixels large, small;
        ASSERT_TRUE(other.GetItemTypes().GetTypeIcons(0, large, small));
        ASSERT_TRUE(other.GetItemTypes().AddType(CItemType("Trip"), large, small));
        CItemFilter filter;
        filter.SetName("Trips only");
        ASSERT_TRUE(other.GetItemTypes().AddFilter(filter));
        ASSERT_EQ(other.SaveItemTypes(), S_OK);
        other.GetMasterList().Add(CCategory("Travel"));
        ASSERT_EQ(other.GetMasterList().Save(other.GetDataFile()), S_OK);
        other.CloseCalendarFile();
    }
    // What the calendar holds, in memory and as stored.
    auto state = [this] {
        // Lists events and tasks, then types, filters and categories both in memory and as loaded
        // from the file. A change left in either place makes the lists differ.
        QStringList lines = Events(m_doc.GetDataFile()) + Tasks(m_doc.GetDataFile());
        CItemTypeList storedTypes;
        EXPECT_EQ(storedTypes.Load(m_doc.GetDataFile()), S_OK);
        CMasterList storedCategories;
        EXPECT_EQ(storedCategories.Load(m_doc.GetDataFile()), S_OK);
        for (const CItemTypeList *types : {&m_doc.GetItemTypes(), &storedTypes}) {
            for (int i = 0; i < types->GetTypeCount(); ++i)
                lines << "type " + types->GetType(i)->GetName();
            for (int i = 0; i < types->GetFilterCount(); ++i)
                lines << "filter " + types->GetFilter(i)->GetName();
        }
        for (const CMasterList *list : {&m_doc.GetMasterList(), &storedCategories})
            for (int i = 0; i < list->GetCount(); ++i)
                lines << "category " + list->GetAt(i)->GetName();
        return lines;
    };
    const QStringList before = state();
    ASSERT_FALSE(before.contains("type Trip"));

    const struct
    {
        const char *name;
        int mode;
        int cancelAtAsk; // 1: after the first item; 5: at the end, after the four items
    } cases[] = {
        {"allow duplicates, cancel after the first item", 2, 1},
        {"allow duplicates, cancel while the lists are merged", 2, 5},
        {"replace duplicates, cancel while the lists are merged", 1, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CDataFileImport import;
        // The cancel callback returns true on its cancelAtAsk-th call. asked must end equal to
        // cancelAtAsk, so the import may not ask again once it has cancelled.
        int asked = 0;
        import.SetCancelled([&] { return ++asked >= c.cancelAtAsk; });
        EXPECT_EQ(import.Run(source, c.mode, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(),
                             nullptr, CDateTime(2026, 1, 1)),
                  QV_E_CANCELLED);
        EXPECT_EQ(asked, c.cancelAtAsk);
        EXPECT_EQ(state(), before);
    }
    // Not cancelled, the same import takes it all.
    CDataFileImport import;
    // Same source, mode 1, no cancel callback.
    ASSERT_EQ(import.Run(source, 1, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), nullptr,
                         CDateTime(2026, 1, 1)),
              S_OK);
    const QStringList after = state();
    EXPECT_TRUE(after.contains("type Trip"));
    EXPECT_TRUE(after.contains("filter Trips only"));
    EXPECT_TRUE(after.contains("category Travel"));
    // Replace mode swaps the local "Single" for the changed one, so the new subject appears
    // exactly once and the old line is gone.
    EXPECT_TRUE(after.filter("Single, moved").size() == 1);
}

// Item types and categories that the open file cannot take (a full disk) do not stay in the open
// calendar either: it keeps the lists the file holds.
TEST_F(DataFileTransferTest, ListsTheFileDoesNotTakeAreNotKeptInMemory)
{
    const QString source = TempPath("types.qv0");
    {
        CCalendarDocument other;
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(source, "Types", ""), S_OK);
        ASSERT_EQ(other.OpenCalendarFile(source, QString(), nullptr, false), S_OK);
        ImagePixels large, small;
        ASSERT_TRUE(other.GetItemTypes().GetTypeIcons(0, large, small));
        ASSERT_TRUE(other.GetItemTypes().AddType(CItemType("Trip"), large, small));
        ASSERT_EQ(other.SaveItemTypes(), S_OK);
        other.CloseCalendarFile();
    }
    const int types = m_doc.GetItemTypes().GetTypeCount();
    CDataFileImport import;
    {
        // The block ends the DiskFull object's scope before the checks below run.
        DiskFull full(m_doc.GetDataFile());
        EXPECT_NE(import.Run(source, 2, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(),
                             nullptr, CDateTime(2026, 1, 1)),
                  S_OK);
    }
    // The failed import must leave neither the memory list nor the stored one with "Trip"; both
    // keep the count taken before.
    EXPECT_LT(m_doc.GetItemTypes().FindType("Trip"), 0);
    EXPECT_EQ(m_doc.GetItemTypes().GetTypeCount(), types);
    CItemTypeList stored;
    ASSERT_EQ(stored.Load(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(stored.GetTypeCount(), types);
}

TEST(ModuleImportTest, WithoutTheModuleTheImportEndsWithItsCode)
{
    // An unopened file and an empty type list. The test expects exactly this HRESULT from Run,
    // whatever the path holds.
    CDataFile file;
    CItemTypeList types;
    EXPECT_EQ(CModuleImport::Run(CModuleImport::HolidayFile, "/tmp/holidays.zaz", 1, file, types),
              0x80040530u);
}

} // namespace


// Occurrence changes of the first format left out what they did not change; the import gives
// them the series' own start, duration and reminder. The next format stored every field, so its
// changes are taken as they are.
TEST_F(DataFileTransferTest, FirstFormatOccurrenceChangesKeepTheSeriesTimesAndReminder)
{
    const CDateTime start(2008, 4, 1, 18, 0);
    const CDateTime firstKey(2008, 4, 8, 18, 0), secondKey(2008, 4, 15, 18, 0), movedTo(2008, 4, 16, 19, 0);
    // Two format versions. The test's branches expect the first to get series values filled in and
    // the second to be taken as stored.
    for (const std::uint32_t version : {0x00010001u, 0x00010004u}) {
        SCOPED_TRACE(version);
        // The version in hex names the file, giving older-10001.qv0 and older-10004.qv0.
        const QString source = TempPath(QStringLiteral("older-%1.qv0").arg(version, 0, 16));
        {
            CDataFile file;
            // A temporary CDataFile creates the file, and file then opens it for the record
            // writes.
            ASSERT_EQ(CDataFile().Create(source, QStringLiteral("Older"), QString()), S_OK);
            ASSERT_EQ(file.Open(source, false), S_OK);
            ASSERT_EQ(file.Validate(), S_OK);
            std::uint32_t id = 0;
            ASSERT_EQ(file.AllocateId(DataFileLayout::EventCollection, id), S_OK);
            // The first change has no start, duration or reminder of its own (the first format
            // stored a change of the subject alone); the second moves the occurrence.
            OldEvent o;
            o.flags = CCalendarItem::FlagRecurring | CCalendarItem::FlagReminder;
            o.start = start;
            // Two twenty-fourths of a day, the 120 minutes that the first-format change must
            // inherit.
            o.durationDays = 2.0 / 24;
            o.word = Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::HasEndDate;
            o.interval = 1;
            o.end = CDateTime(2008, 12, 30);
            o.modified = CDateTime(2008, 3, 1);
            // The first change has only a key date, a flag value and the subject "Concert". The
            // second moves its occurrence to 16 April at 19:00 for half an hour (0.5/24 day = 30
            // minutes).
            o.exceptions = {{0, 0x20, firstKey, CDateTime(0.0), 0, "Concert", ""},
                            {0, 0, secondKey, movedTo, 0.5 / 24, "", ""}};
            o.subject = "Choir";
            o.uid = "old-choir";
            ASSERT_EQ(file.WriteRecord(id, OldEventBytes(o)), S_OK);
            ASSERT_EQ(file.SetSlotValue(id, DataFileLayout::SlotEvent), S_OK);
            // The item-type list of a new file has the current layout, which no older file holds.
            ASSERT_EQ(file.WriteFixedObject(kFixedItemTypes, QByteArray()), S_OK);
            // Written last, so the record and list above are read under the version being tested.
            ASSERT_EQ(file.WriteFormatVersion(version), S_OK);
        }
        CDataFileImport import;
        ASSERT_EQ(import.Run(source, 2, m_doc.GetDataFile(), m_doc.GetItemTypes(), m_doc.GetMasterList(), nullptr,
                             CDateTime(2026, 1, 1)),
                  S_OK);
        CEventItem imported;
        // Searches all events by unique id; if several matched, the last one loaded would win.
        m_doc.GetDataFile().EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.GetDataFile().LoadEvent(e) == S_OK && e.GetUniqueId() == "old-choir")
                imported = e;
            return S_OK;
        });
        ASSERT_EQ(imported.GetExceptionCount(), 2);
        const CRecurrenceException &changed = *imported.GetExceptionAt(imported.FindExceptionIndex(firstKey));
        const CRecurrenceException &moved = *imported.GetExceptionAt(imported.FindExceptionIndex(secondKey));
        EXPECT_EQ(changed.subject, "Concert");
        EXPECT_EQ(moved.newStart, movedTo);
        EXPECT_EQ(qRound(moved.duration.GetTotalMinutes()), 30);
        // For the first format, the changed occurrence inherits the series: it starts at its own
        // key time, lasts 120 minutes, and takes the series reminder lead. The moved one also
        // gains a reminder.
        if (version == 0x00010001u) {
            EXPECT_EQ(changed.newStart, firstKey);
            EXPECT_EQ(qRound(changed.duration.GetTotalMinutes()), 120);
            EXPECT_TRUE(changed.HasOwnReminder());
            EXPECT_EQ(changed.reminderLead, imported.GetReminderLead());
            EXPECT_TRUE(moved.HasOwnReminder());
        } else {
            // For the later format, the zero start is kept and no reminder is added.
            EXPECT_EQ(changed.newStart.Value(), 0.0);
            EXPECT_FALSE(changed.HasOwnReminder());
        }
        // The changed occurrence is still found on its day at the series' time.
        if (version == 0x00010001u) {
            COccurrence occurrence;
            // Searches only 8 April, the day of the subject-only change.
            ASSERT_TRUE(imported.FindFirstOccurrenceBetween(CDateTime(2008, 4, 8), CDateTime(2008, 4, 9), &occurrence));
            EXPECT_EQ(occurrence.keyDate, firstKey);
            EXPECT_EQ(occurrence.start, firstKey);
            EXPECT_EQ(qRound(occurrence.duration.GetTotalMinutes()), 120);
        }
        // Deletes every event, including SetUp's, so the next version's mode-2 import cannot leave
        // an earlier "old-choir" for the search to find.
        m_doc.GetDataFile().EnumEvents([&](std::uint32_t id) { return m_doc.GetDataFile().DeleteEvent(id); });
    }
}

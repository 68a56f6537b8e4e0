// Files the document refuses, or opens only in part, as its open meets them: a refused file is
// left byte for byte as it was, whether it was asked for read-write or read-only, and a list that
// alone cannot be read is set back without costing the calendar its items or the list its bytes.
#include "common/DamageTable.h"
#include "core/document/DocumentTestSupport.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/StorageTestSupport.h"
#include "core/system/Profile.h"
#include "core/system/StringTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <cstring>
#include <functional>

using namespace document_test;

namespace {

QByteArray Sha256Of(const QString &path)
{
    return QCryptographicHash::hash(storage_test::ReadWholeFile(path), QCryptographicHash::Sha256);
}

class DocumentOpenDamage : public DocumentFixture
{
  public:
    // A calendar with an event, a task, a type and a filter of its own, two master categories
    // and a location.
    void MakeCalendar(const QString &password = QString())
    {
        CreateFile(password);
        m_prompt.passwords = {password};
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        AddEvent(QStringLiteral("Dentist"), At(2024, 3, 14, 9, 0), Minutes(10));
        CTaskItem task;
        task.SetSubject(QStringLiteral("Tax return"));
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        damage_table::AddOwnLists(m_doc);
        if (HasFatalFailure())
            return;
        m_typeCount = m_doc.GetItemTypes().GetTypeCount();
        m_doc.CloseCalendarFile();
    }
    // The Day style's left header text as the open calendar's print styles give it.
    QString DayHeader()
    {
        CPrintStyleSet styles;
        EXPECT_EQ(styles.LoadOrStartAfresh(m_doc.GetDataFile(), m_doc.IsReadOnly()), S_OK);
        return styles.GetStyle(257) ? styles.GetStyle(257)->headerLeft : QString();
    }

    // Flips one byte of a fixed object's stored bytes: the byte under the first `tag` of its
    // deciphered content (a record's tag, so that the read fails there and nowhere before).
    void DamageObject(int id, std::uint32_t tag, const QString &password = QString())
    {
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, id != kFixedPrintStyles), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        if (file.GetPasswordState() == CDataFile::PasswordRequired) {
            ASSERT_EQ(file.CheckPassword(password), S_OK);
        }
        if (id == kFixedPrintStyles) {
            // The set is read whole, checksum and all, before its fields are looked at: a set
            // whose count is wrong is stored as such.
            QByteArray blob;
            ASSERT_EQ(file.ReadFixedObject(id, blob), S_OK);
            blob[24] = char(tag - 1);
            ASSERT_EQ(file.WriteFixedObject(id, blob), S_OK);
            file.Close();
            m_damaged = StoredBytes(id);
            return;
        }
        QByteArray blob;
        ASSERT_EQ(file.ReadFixedObject(id, blob), S_OK);
        char tagBytes[4];
        std::memcpy(tagBytes, &tag, 4);
        const qsizetype at = blob.indexOf(QByteArray(tagBytes, 4));
        ASSERT_GT(at, 0);
        std::uint32_t offset = 0;
        ASSERT_EQ(file.GetStorageFile().OpenObject(std::uint32_t(id), offset), S_OK);
        file.GetStorageFile().ReleaseObject(std::uint32_t(id));
        file.Close();
        const QByteArray bytes = storage_test::ReadWholeFile(m_path);
        storage_test::PatchFile(m_path, offset + at, QByteArray(1, char(~bytes[offset + at])));
        m_damaged = StoredBytes(id);
    }

    // A fixed object's bytes as they lie in the file, deciphered or not.
    QByteArray StoredBytes(int id)
    {
        CDataFile file;
        EXPECT_EQ(file.Open(m_path, true), S_OK);
        QByteArray bytes;
        std::uint32_t usable = 0;
        const HRESULT hr = file.GetStorageFile().ReadObjectData(std::uint32_t(id), -1, bytes, usable);
        return hr == S_OK ? bytes : QByteArray();
    }

    int m_typeCount = 0;
    QByteArray m_damaged;
};

TEST_F(DocumentOpenDamage, AListThatAloneCannotBeReadIsSetBackAndItsBytesKept)
{
    struct Case
    {
        const char *list;
        int object;
        std::uint32_t tag;
        int name; // the list named in the message
    };
    const Case cases[] = {
        {"item types", kFixedItemTypes, CItemType::kTag, IDS_LIST_ITEM_TYPES},
        {"saved filters", kFixedItemTypes, CItemFilter::kTag, IDS_LIST_FILTERS},
        {"master categories", kFixedMasterCategories, CCategory::kTag, IDS_LIST_MASTER_CATEGORIES},
        {"locations", kFixedLocations, CCategory::kTag, IDS_LIST_LOCATIONS},
        // The count of styles (8), the first field of the set after its version.
        {"print styles", kFixedPrintStyles, 8, IDS_LIST_PRINT_STYLES},
    };
    // A fresh set of print styles takes its texts from the style settings.
    WriteProfileString(GetPrintingSection(257), QStringLiteral("HL"), QStringLiteral("[Current Calendar]"));
    for (const Case &c : cases) {
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(std::string(c.list) + (readOnly ? " read-only" : " read-write"));
            QFile::remove(m_path);
            MakeCalendar();
            DamageObject(c.object, c.tag);
            const QByteArray before = Sha256Of(m_path);

            m_messages.shown.clear();
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, readOnly), S_OK);
            EXPECT_EQ(m_doc.IsReadOnly(), readOnly);
            // Told which list, and that the items are there; no internal error.
            ASSERT_EQ(m_messages.shown.size(), 1);
            const QString text = m_messages.shown[0].text;
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(m_path))) << qPrintable(text);
            EXPECT_TRUE(text.contains(LoadResString(c.name))) << qPrintable(text);
            EXPECT_TRUE(text.contains(QLatin1String("Restore Backup"))) << qPrintable(text);
            EXPECT_FALSE(text.contains(QLatin1String("nternal"))) << qPrintable(text);
            int events = 0, tasks = 0;
            ASSERT_EQ(m_doc.CountItemsOfKind(CCalendarItem::KindEvent, events), S_OK);
            ASSERT_EQ(m_doc.CountItemsOfKind(CCalendarItem::KindTask, tasks), S_OK);
            EXPECT_EQ(events, 1);
            EXPECT_EQ(tasks, 1);
            // Only the damaged list is set back.
            const CItemTypeList &types = m_doc.GetItemTypes();
            EXPECT_EQ(types.FindType(QStringLiteral("Choir")) >= 0, c.tag != CItemType::kTag);
            EXPECT_EQ(types.GetFilterCount(), c.object == kFixedItemTypes ? 0 : 1);
            EXPECT_GT(types.GetTypeCount(), 0);
            EXPECT_EQ(m_doc.GetMasterList().GetCount(), c.object == kFixedMasterCategories ? 0 : 2);
            EXPECT_EQ(m_doc.GetLocationList().GetCount(), c.object == kFixedLocations ? 0 : 1);
            // Print styles that do not read print with a fresh set, as every later Page Setup
            // shows them.
            const bool styles = c.object == kFixedPrintStyles;
            EXPECT_EQ(DayHeader(),
                      styles ? QStringLiteral("[Current Calendar]") : QStringLiteral("Choir rota"));
            EXPECT_EQ(CPrintStyleSet::CheckStored(m_doc.GetDataFile()) == S_OK, !(styles && readOnly));
            m_doc.CloseCalendarFile();

            if (readOnly) {
                EXPECT_EQ(Sha256Of(m_path), before) << "a read-only open wrote to the file";
                continue;
            }
            // The damaged bytes are kept as they were; the list itself reads whole again.
            // (a new block may have room past them, which reads as zeros)
            const QByteArray kept = StoredBytes(KeptObjectIdOf(c.object));
            ASSERT_GE(kept.size(), m_damaged.size());
            EXPECT_EQ(kept.left(m_damaged.size()), m_damaged);
            EXPECT_EQ(kept.mid(m_damaged.size()), QByteArray(kept.size() - m_damaged.size(), '\0'));
            m_messages.shown.clear();
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
            EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(m_messages.LastText());
            EXPECT_EQ(m_doc.GetItemTypes().FindType(QStringLiteral("Choir")) >= 0, c.tag != CItemType::kTag);
            m_doc.CloseCalendarFile();
        }
    }
}

TEST_F(DocumentOpenDamage, RefusedFilesAreLeftAsTheyWere)
{
    struct Case
    {
        const char *kind;
        std::function<void()> make;
        HRESULT refusal;
    };
    const Case cases[] = {
        {"protected, password not given",
         [&] {
             MakeCalendar(QStringLiteral("secret"));
             m_prompt.passwords.clear();
         },
         QV_E_WRONG_PASSWORD},
        {"protected, wrong password",
         [&] {
             MakeCalendar(QStringLiteral("secret"));
             m_prompt.passwords = {QStringLiteral("guess")};
         },
         QV_E_WRONG_PASSWORD},
        {"newer format",
         [&] {
             MakeCalendar();
             CDataFile file;
             ASSERT_EQ(file.Open(m_path, false), S_OK);
             ASSERT_EQ(file.WriteFormatVersion(kCurrentFormatVersion + 1), S_OK);
         },
         QV_E_NEWER_VERSION},
        {"backup copy",
         [&] {
             MakeCalendar();
             CDataFile file;
             ASSERT_EQ(file.Open(m_path, false), S_OK);
             ASSERT_EQ(file.SetBackupFlag(true), S_OK);
         },
         QV_E_BACKUP_FILE},
        {"older format, conversion declined",
         [&] {
             MakeCalendar();
             CDataFile file;
             ASSERT_EQ(file.Open(m_path, false), S_OK);
             ASSERT_EQ(file.WriteFormatVersion(0x00010004), S_OK);
             m_messages.answer = MessageResult::No;
         },
         QV_E_BAD_VERSION},
    };
    for (const Case &c : cases) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (readOnly ? " read-only" : " read-write"));
            QFile::remove(m_path);
            m_messages.answer = MessageResult::Ok;
            c.make();
            // The last change of each file left its record in the version block, which a writer's
            // open would finish and clear.
            const QByteArray before = Sha256Of(m_path);
            EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, readOnly), c.refusal);
            EXPECT_FALSE(m_doc.IsOpen());
            EXPECT_EQ(Sha256Of(m_path), before) << "the refused file changed";
        }
    }
}

// The open as the program runs it for a file named on the command line, left as the last file
// or chosen with File > Open: a refusal goes to HandleOpenError. Each kind of bad file, asked for
// read-write and read-only, is named in a message that says what is wrong and what to do, and
// is left byte for byte as it was; one that still opens read-only is not written either.
TEST_F(DocumentOpenDamage, EachKindOfBadFileIsExplainedAndLeftAsItWas)
{
    const auto write = [&](const QByteArray &bytes) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    struct Case
    {
        const char *kind;
        std::function<void()> make;
        const char *says;
    };
    const Case cases[] = {
        {"empty", [&] { write(QByteArray()); }, "is empty"},
        {"foreign", [&] { write(QByteArray("Shopping: bread, milk\n").repeated(200)); },
         "not a Tessivo data file"},
        {"cut inside its header",
         [&] {
             MakeCalendar();
             QFile::resize(m_path, 1500);
         },
         "its header"},
        {"damaged tables",
         [&] {
             MakeCalendar();
             const std::uint32_t root = storage_test::U32(storage_test::ReadWholeFile(m_path), 64);
             storage_test::PatchFile(m_path, root, QByteArray(64, '\xEE'));
         },
         "is damaged"},
        {"a byte changed every 1,024 bytes from 4,133",
         [&] {
             MakeCalendar();
             QByteArray bytes = storage_test::ReadWholeFile(m_path);
             for (qsizetype at = 4133; at < bytes.size(); at += 1024)
                 bytes[at] = char(~bytes[at]);
             write(bytes);
         },
         "damaged"},
    };
    for (const Case &c : cases) {
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(std::string(c.kind) + (readOnly ? " read-only" : " read-write"));
            QFile::remove(m_path);
            c.make();
            const QByteArray before = Sha256Of(m_path);
            m_messages.shown.clear();
            const HRESULT hr = m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, readOnly);
            if (hr != S_OK)
                m_doc.HandleOpenError(m_path, hr);
            const bool opened = hr == S_OK;
            EXPECT_FALSE(m_messages.shown.isEmpty());
            for (const MessageBoxRequest &box : m_messages.shown) {
                EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(m_path))) << qPrintable(box.text);
                EXPECT_TRUE(box.text.contains(QLatin1String(c.says))) << qPrintable(box.text);
                EXPECT_TRUE(box.text.contains(QLatin1String("File > ")) ||
                            box.text.contains(QLatin1String("read-only mode")))
                    << qPrintable(box.text);
                EXPECT_FALSE(box.text.contains(QLatin1String("nternal"))) << qPrintable(box.text);
                EXPECT_FALSE(box.details.contains(QLatin1String("nternal"))) << qPrintable(box.details);
            }
            if (opened) {
                EXPECT_EQ(m_doc.IsReadOnly(), readOnly);
            }
            m_doc.CloseCalendarFile();
            if (!opened || readOnly) {
                EXPECT_EQ(Sha256Of(m_path), before)
                    << (opened ? "the read-only open wrote" : "the refused file changed");
            }
        }
    }
}

} // namespace

namespace {

// A file whose item types were last written by an older version (list format 0x10007, before the
// busy-days flag): a writer upgrades the list and stores it; a reader upgrades it in memory and
// opens the file without writing to it.
TEST_F(DocumentOpenDamage, AnOlderItemTypeListOpensReadOnlyWithoutAWrite)
{
    const auto typesWithBusyDays = [&] {
        int flagged = 0;
        const CItemTypeList &types = m_doc.GetItemTypes();
        for (int i = 0; i < types.GetTypeCount(); ++i)
            flagged += (types.GetType(i)->GetFlags() & CItemType::kFlagBusyDays) ? 1 : 0;
        return flagged;
    };
    MakeCalendar();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    const int busy = typesWithBusyDays();
    ASSERT_GT(busy, 0);
    m_doc.CloseCalendarFile();
    {
        // The list as the older version wrote it: its format word says 0x10007 and no type
        // carries the flag yet.
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, false), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        CItemTypeList types;
        ASSERT_EQ(types.Load(file), S_OK);
        for (int i = 0; i < types.GetTypeCount(); ++i)
            types.GetType(i)->SetFlags(types.GetType(i)->GetFlags() & ~CItemType::kFlagBusyDays);
        ASSERT_EQ(types.Save(file), S_OK);
        QByteArray blob;
        ASSERT_EQ(file.ReadFixedObject(kFixedItemTypes, blob), S_OK);
        const QByteArray current("\x08\x00\x01\x00", 4), older("\x07\x00\x01\x00", 4);
        const qsizetype at = blob.lastIndexOf(current);
        ASSERT_GT(at, 0);
        blob.replace(at, 4, older);
        ASSERT_EQ(file.WriteFixedObject(kFixedItemTypes, blob), S_OK);
    }
    const QByteArray before = Sha256Of(m_path);

    m_messages.shown.clear();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), S_OK);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(m_messages.LastText());
    EXPECT_EQ(typesWithBusyDays(), busy);
    m_doc.CloseCalendarFile();
    EXPECT_EQ(Sha256Of(m_path), before) << "a read-only open wrote to the file";

    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(typesWithBusyDays(), busy);
    m_doc.CloseCalendarFile();
    EXPECT_NE(Sha256Of(m_path), before) << "the writer did not store the upgraded list";
}

// A reader that finds a list damaged reads whole, as a writer's open does, the items whose
// reminders its walk left unsettled: both opens of the same bytes name the same records that do
// not read. Here a series whose exception count took damage: the exception it still counts
// reminds today, and only the whole record shows that the fields do not add up.
TEST_F(DocumentOpenDamage, AReaderNamesTheRecordsThatAWritersOpenNames)
{
    MakeCalendar();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    CEventItem series = MakeSeries(At(2024, 3, 5, 19, 0), Hours(2), 0x200 | 0x1000 | 0x08, 1);
    series.SetSubject(QStringLiteral("Choir practice"));
    for (const int day : {12, 19}) {
        CRecurrenceException moved;
        moved.keyDate = At(2024, 3, day, 19, 0);
        moved.newStart = At(2024, 3, day, 9, 0);
        moved.duration = Hours(1);
        moved.SetSubject(true, QStringLiteral("Choir, in the morning"));
        if (day == 12)
            moved.SetReminder(true, Minutes(10));
        series.AppendStoredException(moved);
    }
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK); // settles the last change
    m_doc.CloseCalendarFile();
    DamageObject(kFixedItemTypes, CItemType::kTag);
    {
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, true), S_OK);
        std::uint32_t record = 0;
        ASSERT_EQ(file.GetStorageFile().PeekObject(series.GetRecordId(), record), S_OK);
        file.Close();
        storage_test::Patch32(m_path, record + 56, 1);
    }
    const QByteArray damaged = storage_test::ReadWholeFile(m_path);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "for writing");
        {
            QFile file(m_path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(damaged), damaged.size());
        }
        m_messages.shown.clear();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, readOnly), S_OK);
        ASSERT_EQ(m_messages.shown.size(), 1);
        const QString text = m_messages.shown[0].text;
        EXPECT_TRUE(text.contains(LoadResString(IDS_LIST_ITEM_TYPES) +
                                  QStringLiteral(" and some of its events or tasks could not be read")))
            << qPrintable(text);
        CEventItem read(series.GetRecordId());
        EXPECT_EQ(m_doc.LoadEvent(read), QV_E_CORRUPT);
        m_doc.CloseCalendarFile();
    }
}

} // namespace

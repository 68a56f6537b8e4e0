// The web-publishing options record: fixed object 4 byte for byte, the version gates, the clamps
// on load, damaged objects, and the old settings reader.
#include "output/web/WebPublishOptions.h"

#include "common/FakeFixedObjectStore.h"
#include "common/TempProfile.h"
#include "core/storage/ArchiveReader.h"

#include <gtest/gtest.h>

namespace {

// Assembles a 32-bit value from four bytes, low byte first: the loop starts at the highest byte
// and shifts each earlier one up by 8 bits. For example, the bytes 42 45 57 FF give 0xFF574542.
std::uint32_t U32At(const QByteArray &b, int offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b.at(offset + i));
    return v;
}

// Writes `v` back as four bytes, low byte first, the inverse of U32At, so a value put at an offset
// reads back unchanged.
void PutU32(QByteArray &b, int offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

// Every field away from its default.
CWebPublishOptions Changed()
{
    CWebPublishOptions o;
    o.pastMonths = 3;
    o.futureMonths = 100;
    o.saveCalendar = 0;
    o.showStartTime = 0;
    o.showEndTime = 1;
    o.showWeekdays = 0;
    o.showWeekends = 0;
    o.saveLegend = 1;
    o.saveDueTasks = 0;
    o.saveCompletedTasks = 0;
    o.saveDetails = 0;
    o.saveNotes = 1;
    o.detailsOnSeparatePage = 1;
    o.colorScheme = 3;
    o.useItemTypeColors = 0;
    o.useBackgroundPicture = 1;
    o.backgroundPicture = QString(300, QLatin1Char('p')); // the 0xFF + 16-bit length form
    // Each colour gets `c` after 0x111111 is added, so the first is 0x121314, the next 0x232425,
    // and so on; every field differs from the others, so two swapped colours would fail the
    // equality check.
    std::uint32_t c = 0x010203;
    for (auto *f : {&o.bodyBackColor, &o.bodyTextColor, &o.titleBackColor, &o.titleTextColor, &o.borderColor,
                    &o.weekdayBackColor, &o.weekdayTextColor, &o.dateNumberColor, &o.cellBackColor,
                    &o.otherCellBackColor, &o.weekendCellBackColor, &o.eventTextColor,
                    &o.detailsDateBackColor, &o.detailsDateTextColor, &o.detailsTimeColor,
                    &o.detailsSubjectColor, &o.detailsTypeColor, &o.detailsNotesColor})
        *f = c += 0x111111;
    o.titleBackOn = 1;
    o.weekdayBackOn = 1;
    o.cellBackOn = 1;
    o.otherCellBackOn = 0;
    o.weekendCellBackOn = 1;
    o.detailsDateBackOn = 1;
    o.filterName = QStringLiteral("Work only");
    o.saveHiddenItems = 1;
    o.pageTitle = QStringLiteral("Team \u00e9t\u00e9");
    o.insertTitle = 1;
    o.fontName = QStringLiteral("Times New Roman");
    o.fontBold = 1;
    o.fontItalic = 1;
    o.fontStyle3 = 7;
    o.useFixedFontSize = 1;
    o.fixedFontSize = 14;
    o.dateAlignment = 1;
    o.useFixedWidth = 1;
    o.pageWidth = 800;
    o.headHtml = QStringLiteral("<meta name=\"x\" content=\"y\">");
    o.headerHtml = QString(70000, QLatin1Char('h')); // the 32-bit length form
    o.footerHtml = QStringLiteral("<p>bye</p>");
    return o;
}

// Round trip through the file: object 4 carries two size-and-tag headers, the version word at
// offset 20, and then the fields.
TEST(WebPublishOptionsTest, SavedObjectLoadsBackFieldForField)
{
    const CWebPublishOptions saved = Changed();
    FakeFixedObjectStore file;
    ASSERT_EQ(saved.SaveToDataFile(file), S_OK);
    const QByteArray blob = file.objects.at(4);
    EXPECT_EQ(U32At(blob, 0), 0xFF574542u);
    // Both size words, at 4 and 16, hold the whole object's length, and the word at 8 holds 12,
    // the length of the outer header.
    EXPECT_EQ(U32At(blob, 4), std::uint32_t(blob.size()));
    EXPECT_EQ(U32At(blob, 8), 12u);
    EXPECT_EQ(U32At(blob, 12), 0xFF574542u);
    EXPECT_EQ(U32At(blob, 16), std::uint32_t(blob.size()));
    EXPECT_EQ(U32At(blob, 20), 0x00030700u);
    // Everything after the first 12 bytes is padded to a multiple of 16.
    EXPECT_EQ((blob.size() - 12) % 16, 0);
    // Header, version, the fields, the 1258 reserved bytes and at most 15 of padding.
    EXPECT_GE(blob.size(), 24 + 1258);
    EXPECT_TRUE(blob.endsWith(QByteArray(1258, '\0')));

    CWebPublishOptions loaded;
    ASSERT_EQ(loaded.LoadFromDataFile(file), S_OK);
    EXPECT_EQ(loaded, saved);
}

// Only the version word at offset 20 is rewritten, so any difference comes from which field groups
// that version lets the loader read.
TEST(WebPublishOptionsTest, OlderVersionsLeaveTheLaterFieldsAsTheyWere)
{
    // The same bytes under older versions: the groups they predate are not read.
    const QByteArray current = Changed().ToBlob();
    struct Case
    {
        std::uint32_t version;
        // Each flag marks a group the version includes. For example, 0x00030100 reads the weekend
        // and task groups but leaves showEndTime at its default 0 and showWeekdays at its default
        // 1.
        bool weekends, tasks, endTime, weekdays;
    } cases[] = {{0x00020000, false, false, false, false},
                 {0x00030000, true, false, false, false},
                 {0x00030100, true, true, false, false},
                 {0x00030600, true, true, true, false},
                 {0x00030700, true, true, true, true}};
    for (const Case &c : cases) {
        QByteArray blob = current;
        PutU32(blob, 20, c.version);
        CWebPublishOptions o; // defaults before the load
        ASSERT_EQ(o.FromBlob(blob), S_OK) << std::hex << c.version;
        EXPECT_EQ(o.showWeekends, c.weekends ? 0 : 1) << std::hex << c.version;
        EXPECT_EQ(o.saveDueTasks, c.tasks ? 0 : 1);
        EXPECT_EQ(o.saveCompletedTasks, c.tasks ? 0 : 1);
        // The weekend cell colour and its switch belong with the task group, so older versions
        // keep their defaults of 0.
        EXPECT_EQ(o.weekendCellBackOn, c.tasks ? 1u : 0u);
        EXPECT_EQ(o.weekendCellBackColor, c.tasks ? Changed().weekendCellBackColor : 0u);
        EXPECT_EQ(o.showEndTime, c.endTime ? 1 : 0);
        EXPECT_EQ(o.showWeekdays, c.weekdays ? 0 : 1);
        // footerHtml must match under every version, even 0x00020000.
        EXPECT_EQ(o.footerHtml, Changed().footerHtml);
    }
}

// Out-of-range values are pulled to the top of their range on load: 200 becomes 7, 9 becomes 2,
// and 5 becomes 1. pageWidth passes through unchanged.
TEST(WebPublishOptionsTest, OutOfRangeStoredValuesAreClampedOnLoad)
{
    CWebPublishOptions stored;
    stored.colorScheme = 200;
    stored.dateAlignment = 9;
    stored.detailsOnSeparatePage = 5;
    stored.pageWidth = 5; // the generator's to clamp, not the record's
    CWebPublishOptions o;
    ASSERT_EQ(o.FromBlob(stored.ToBlob()), S_OK);
    EXPECT_EQ(o.colorScheme, 7);
    EXPECT_EQ(o.dateAlignment, 2);
    EXPECT_EQ(o.detailsOnSeparatePage, 1);
    EXPECT_EQ(o.pageWidth, 5u);
}

TEST(WebPublishOptionsTest, DamagedObjectsAreRefused)
{
    const QByteArray good = Changed().ToBlob();
    QByteArray badTag = good;
    badTag[0] = 'X';
    QByteArray badSecondTag = good;
    badSecondTag[12] = 'X';
    QByteArray unequal = good;
    PutU32(unequal, 16, U32At(good, 4) + 16);
    // The bad cases are a broken first tag, a broken second tag, a second size 16 larger than the
    // first, 23 bytes (one short of the 24-byte header), and 200 bytes (far less than the declared
    // size). Each one gives QV_E_INTERNAL.
    for (const QByteArray &blob : {badTag, badSecondTag, unequal, good.left(23), good.left(200)}) {
        CWebPublishOptions o;
        EXPECT_EQ(o.FromBlob(blob), QV_E_INTERNAL) << blob.size();
    }

    // No data keeps the record; the file's own error comes back unchanged.
    FakeFixedObjectStore file;
    // An empty store answers S_OK and leaves every field of the record as it was.
    CWebPublishOptions o = Changed();
    EXPECT_EQ(o.LoadFromDataFile(file), S_OK);
    EXPECT_EQ(o, Changed());
    // What a file opened read-only answers when nothing is stored: the defaults stand.
    file.readResult = QV_E_ITEM_LOAD;
    EXPECT_EQ(o.LoadFromDataFile(file), S_OK);
    EXPECT_EQ(o, Changed());
    file.readResult = 0x8007045Du; // a read error of the disk
    EXPECT_EQ(o.LoadFromDataFile(file), 0x8007045Du);
    file.readResult = S_OK;
    // A write failure comes back unchanged from SaveToDataFile.
    file.writeResult = 0x80070070;
    EXPECT_EQ(o.SaveToDataFile(file), 0x80070070u);
}

TEST(WebPublishOptionsTest, OldSettingsAreReadWithTheirDefaultsAndLimits)
{
    TempProfile profile;
    CProfile &p = profile.Profile();
    CWebPublishOptions o;
    o.LoadFromProfile(p);
    // With no stored settings, the profile reader uses its own defaults, which differ from the
    // record's.
    EXPECT_EQ(o.titleBackColor, 0x808080u); // the old defaults, not the record's
    EXPECT_EQ(o.titleBackOn, 1);
    EXPECT_EQ(o.insertTitle, 1);
    EXPECT_EQ(o.pageWidth, 420u);

    // Each case names a profile key, the value written, the field it reaches, and the expected
    // result. The page width is held between 420 and 10000 (100 becomes 420, 20000 becomes 10000),
    // and FS bit 0x0100 sets italic while 0x0001 sets bold, read here as bold*10+italic.
    struct Case
    {
        const char *name;
        int value;
        std::function<int(const CWebPublishOptions &)> field;
        int expected;
    } cases[] = {
        {"F6", 100, [](const CWebPublishOptions &r) { return int(r.pageWidth); }, 420},
        {"F6", 20000, [](const CWebPublishOptions &r) { return int(r.pageWidth); }, 10000},
        {"F6", 700, [](const CWebPublishOptions &r) { return int(r.pageWidth); }, 700},
        {"S", 200, [](const CWebPublishOptions &r) { return int(r.colorScheme); }, 7},
        {"S", 4, [](const CWebPublishOptions &r) { return int(r.colorScheme); }, 4},
        {"AD", 9, [](const CWebPublishOptions &r) { return int(r.dateAlignment); }, 2},
        {"M", 5, [](const CWebPublishOptions &r) { return int(r.detailsOnSeparatePage); }, 1},
        {"FS", 0x0100, [](const CWebPublishOptions &r) { return r.fontBold * 10 + r.fontItalic; }, 1},
        {"FS", 0x0001, [](const CWebPublishOptions &r) { return r.fontBold * 10 + r.fontItalic; }, 10},
    };
    for (const Case &c : cases) {
        // Keys written by earlier cases stay in the profile, so each case checks only its own
        // field.
        p.WriteInt(QStringLiteral("Web"), QLatin1String(c.name), c.value);
        CWebPublishOptions r;
        r.LoadFromProfile(p);
        EXPECT_EQ(c.field(r), c.expected) << c.name << "=" << c.value;
    }
}

} // namespace

// The print-style set's blob: lengths and padding, the three string prefix forms, damaged blobs,
// and a file without the object taking the texts of the style settings.
#include "core/lists/PrintStyleSet.h"
#include "common/FakeFixedObjectStore.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "core/storage/ArchiveReader.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// Reads the 32-bit little-endian field at the given byte offset, the byte order every header word
// of the blob is checked in.
std::uint32_t U32At(const QByteArray &blob, qsizetype offset)
{
    return qFromLittleEndian<std::uint32_t>(blob.constData() + offset);
}

// Overwrites one 32-bit little-endian field in place, so a case can damage a single header word
// and leave every other byte as saved.
void PatchU32(QByteArray &blob, qsizetype offset, std::uint32_t value)
{
    qToLittleEndian(value, blob.data() + offset);
}

// Gives the table style (262) a chosen header-left text and a fixed footer-right, so the blob's
// size depends on that one text alone.
CPrintStyleSet LoadedSet(const QString &tableHeader)
{
    FakeFixedObjectStore file;
    CPrintStyleSet set;
    set.Load(file, false); // no object: eight records of (empty) setting texts
    CPrintStyle table;
    table.headerLeft = tableHeader;
    table.footerRight = QStringLiteral("[Page #]");
    set.SetStyle(262, table);
    return set;
}
} // namespace

// The text lengths sit on prefix boundaries: empty, one, 254 and 255 (one-byte form versus the
// 0xFF form), 300, and 70000, which exceeds 0xFFFF.
TEST(PrintStyleSetTest, SavedBlobHasBothLengthsAndWholeCipherBlocks)
{
    TempProfile profile;
    for (const QString &text :
         {QString(), QStringLiteral("a"), QString(254, QLatin1Char('x')), QString(255, QLatin1Char('y')),
          QString(300, QLatin1Char('z')), QString(70000, QLatin1Char('w'))}) {
        const QByteArray blob = LoadedSet(text).ToBlob();
        ASSERT_FALSE(blob.isEmpty());
        EXPECT_EQ(U32At(blob, 0), CPrintStyleSet::kMagic);
        EXPECT_EQ(U32At(blob, 4), std::uint32_t(blob.size()));
        // The header repeats itself. The first three words are magic, total size and 12. From
        // offset 12 come magic, size, the version and a count of 8 styles.
        EXPECT_EQ(U32At(blob, 8), 12u);
        EXPECT_EQ(U32At(blob, 12), CPrintStyleSet::kMagic);
        EXPECT_EQ(U32At(blob, 16), std::uint32_t(blob.size()));
        EXPECT_EQ(U32At(blob, 20), CPrintStyleSet::kVersion);
        EXPECT_EQ(U32At(blob, 24), 8u);
        // After the first 12 bytes, the rest must be whole 16-byte blocks, so the saved length is
        // padded. The text length is streamed to name the failing case.
        EXPECT_EQ((blob.size() - 12) % 16, 0) << text.size();

        FakeFixedObjectStore file;
        file.objects[kFixedPrintStyles] = blob;
        CPrintStyleSet back;
        // Reading back with the second argument true must give the same table texts, showing that
        // the padding and prefixes decode to the saved strings.
        ASSERT_EQ(back.Load(file, true), S_OK) << text.size();
        ASSERT_NE(back.GetStyle(262), nullptr);
        EXPECT_EQ(back.GetStyle(262)->headerLeft, text);
        EXPECT_EQ(back.GetStyle(262)->footerRight, QStringLiteral("[Page #]"));
    }
}

// A length below 255 takes one byte. From 255, the prefix is 0xFF plus a 16-bit length, so 300 =
// 0x012C gives ff 2c 01. 0xFFFE goes to the third form: ff, ffff, then a 32-bit length fe ff 00
// 00.
TEST(PrintStyleSetTest, StringLengthsUseTheirPrefixForm)
{
    TempProfile profile;
    // The Day record is the first: its header left starts at offset 28.
    struct Case
    {
        int length;
        QByteArray prefix;
    } cases[] = {
        {254, QByteArray::fromHex("fe")},
        {255, QByteArray::fromHex("ffff00")},
        {300, QByteArray::fromHex("ff2c01")},
        {0xFFFE, QByteArray::fromHex("fffffffeff0000")},
    };
    for (const Case &c : cases) {
        FakeFixedObjectStore file;
        CPrintStyleSet set;
        set.Load(file, true);
        CPrintStyle day;
        day.headerLeft = QString(c.length, QLatin1Char('d'));
        // 257 is the Day style, whose record comes first, so its header left is the text that
        // starts at offset 28.
        set.SetStyle(257, day);
        const QByteArray blob = set.ToBlob();
        EXPECT_EQ(blob.mid(28, c.prefix.size()), c.prefix) << c.length;
    }
}

// Every damage must make Load fail with QV_E_INTERNAL, leave eight records that are not marked
// loaded, and write nothing back.
TEST(PrintStyleSetTest, DamagedBlobsAreRejected)
{
    TempProfile profile;
    const QByteArray good = LoadedSet(QStringLiteral("Tasks of the week")).ToBlob();
    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> damage;
        // True only where the cut falls after the table record: records read before the failure
        // keep their texts even though the load is refused.
        bool tableTextKept;
    } cases[] = {
        {"magic at 0", [](QByteArray &b) { PatchU32(b, 0, 1); }, false},
        {"magic at 12", [](QByteArray &b) { PatchU32(b, 12, 1); }, false},
        {"lengths differ", [](QByteArray &b) { PatchU32(b, 16, U32At(b, 4) + 16); }, false},
        {"seven styles", [](QByteArray &b) { PatchU32(b, 24, 7); }, false},
        {"nine styles", [](QByteArray &b) { PatchU32(b, 24, 9); }, false},
        {"cut in the reserved block", [](QByteArray &b) { b.truncate(b.size() - 200); }, true},
        {"cut in the first record", [](QByteArray &b) { b.truncate(30); }, false},
    };
    for (const Case &c : cases) {
        QByteArray blob = good;
        c.damage(blob);
        CPrintStyleSet set;
        FakeFixedObjectStore file;
        file.objects[kFixedPrintStyles] = blob;
        EXPECT_EQ(set.Load(file, false), QV_E_INTERNAL) << c.what;
        EXPECT_EQ(set.GetCount(), 8) << c.what;
        EXPECT_FALSE(set.IsLoaded()) << c.what;
        // The table style exists even after a failed load, which is why GetStyle(262) is
        // dereferenced here without a null check.
        EXPECT_EQ(set.GetStyle(262)->headerLeft.isEmpty(), !c.tableTextKept) << c.what;
        EXPECT_EQ(file.writes, 0) << c.what;

        // A print run or Page Setup goes on with a fresh set from the style settings, which it
        // never saves over the bytes it could not read.
        WriteProfileString(GetPrintingSection(262), QStringLiteral("FC"), QStringLiteral("[Page #]"));
        CPrintStyleSet fresh;
        // LoadOrStartAfresh returns S_OK on the same damaged store. It takes the setting text FC
        // as the footer center and stays not loaded, so nothing is saved.
        EXPECT_EQ(fresh.LoadOrStartAfresh(file, false), S_OK) << c.what;
        EXPECT_TRUE(fresh.GetStyle(262)->headerLeft.isEmpty()) << c.what;
        EXPECT_EQ(fresh.GetStyle(262)->footerCenter, QStringLiteral("[Page #]")) << c.what;
        EXPECT_FALSE(fresh.IsLoaded()) << c.what;
        EXPECT_EQ(file.writes, 0) << c.what;
        // Clearing the setting keeps the next case from seeing this case's footer text.
        WriteProfileString(GetPrintingSection(262), QStringLiteral("FC"), QString());
    }

    // A wrong trailer magic: every record has been read, and still the blob is refused.
    QByteArray blob = good;
    // Scans back byte by byte to the last occurrence of the magic, which is taken as the trailer
    // and then zeroed.
    qsizetype end = blob.size();
    while (end > 4 && U32At(blob, end - 4) != CPrintStyleSet::kMagic)
        --end;
    PatchU32(blob, end - 4, 0);
    FakeFixedObjectStore file;
    file.objects[kFixedPrintStyles] = blob;
    CPrintStyleSet set;
    EXPECT_EQ(set.Load(file, false), QV_E_INTERNAL);
    EXPECT_EQ(set.GetStyle(262)->headerLeft, QStringLiteral("Tasks of the week"));
    EXPECT_FALSE(set.IsLoaded());
}

// Reserved bytes after a record's texts are skipped when reading, so a nonzero byte there is
// accepted. Saving writes zeros in their place instead of what was read.
TEST(PrintStyleSetTest, ReservedBytesAreReadPastAndWrittenAsZeros)
{
    TempProfile profile;
    QByteArray blob = LoadedSet(QStringLiteral("x")).ToBlob();
    // Day's record: six one-byte-prefixed texts (five empty, one "x" in Table only) then 52 bytes.
    const qsizetype dayReserved = 28 + 6;
    // Offset 28 plus six empty one-byte prefixes lands on Day's reserved bytes; the fourth of them
    // is set to 0x5A.
    blob[dayReserved + 3] = char(0x5A);
    FakeFixedObjectStore file;
    file.objects[kFixedPrintStyles] = blob;
    CPrintStyleSet set;
    ASSERT_EQ(set.Load(file, false), S_OK);
    ASSERT_EQ(set.Save(file), S_OK);
    EXPECT_EQ(file.objects[kFixedPrintStyles].at(dayReserved + 3), 0);
}

// Eight style ids have slots: 257 to 262, 32 and 64. For any other id, GetStyle returns null and
// SetStyle changes nothing.
TEST(PrintStyleSetTest, StylesByIdAndSlot)
{
    TempProfile profile;
    CPrintStyleSet set;
    EXPECT_EQ(set.GetStyle(262), nullptr); // an empty set
    FakeFixedObjectStore file;
    set.Load(file, true);
    for (int id : {257, 258, 259, 260, 261, 262, 32, 64})
        EXPECT_NE(set.GetStyle(id), nullptr) << id;
    for (int id : {0, 100, 256, 263})
        EXPECT_EQ(set.GetStyle(id), nullptr) << id;
    CPrintStyle ignored;
    ignored.headerLeft = QStringLiteral("nowhere");
    set.SetStyle(100, ignored); // no slot: nothing changes
    // StyleIdOfSlot maps each slot from 0 to 7 back to an id, so every style is checked as still
    // empty after the ignored SetStyle.
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_TRUE(set.GetStyle(CPrintStyleSet::StyleIdOfSlot(slot))->headerLeft.isEmpty());
}

// When the store holds no print-style object, Load fills each record from the profile settings of
// that style's printing section.
TEST(PrintStyleSetTest, FileWithoutTheObjectTakesTheSettingsTexts)
{
    TempProfile profile;
    WriteProfileString(GetPrintingSection(258), QStringLiteral("HC"), QStringLiteral("[Current Calendar]"));
    WriteProfileString(GetPrintingSection(64), QStringLiteral("FR"), QStringLiteral("Page [Page #]"));

    FakeFixedObjectStore writable;
    CPrintStyleSet set;
    EXPECT_EQ(set.Load(writable, false), S_OK);
    EXPECT_TRUE(set.IsLoaded());
    // A writable store gets the new set saved exactly once, and a second set that reads it back
    // sees the setting texts.
    ASSERT_EQ(writable.writes, 1);
    CPrintStyleSet back;
    back.Load(writable, true);
    EXPECT_EQ(back.GetStyle(258)->headerCenter, QStringLiteral("[Current Calendar]"));
    EXPECT_EQ(back.GetStyle(64)->footerRight, QStringLiteral("Page [Page #]"));
    EXPECT_TRUE(back.GetStyle(257)->headerCenter.isEmpty());

    // Read-only: the texts are there to print, and nothing is written.
    FakeFixedObjectStore readOnly;
    // A read-only store failing with QV_E_ITEM_LOAD is handled like a missing object: the texts
    // come from the settings and Load reports S_OK.
    readOnly.readResult = QV_E_ITEM_LOAD;
    CPrintStyleSet ro;
    EXPECT_EQ(ro.Load(readOnly, true), S_OK);
    EXPECT_EQ(ro.GetStyle(258)->headerCenter, QStringLiteral("[Current Calendar]"));
    EXPECT_EQ(readOnly.writes, 0);

    // Any other read failure is passed on, with eight empty records that must not be saved.
    FakeFixedObjectStore failing;
    // QV_E_DAMAGED is returned unchanged. The settings written above are not used, so the records
    // stay empty.
    failing.readResult = QV_E_DAMAGED;
    CPrintStyleSet bad;
    EXPECT_EQ(bad.Load(failing, false), QV_E_DAMAGED);
    EXPECT_EQ(bad.GetCount(), 8);
    EXPECT_FALSE(bad.IsLoaded());
    EXPECT_TRUE(bad.GetStyle(258)->headerCenter.isEmpty());
}

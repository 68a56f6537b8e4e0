// The memory stream: growth rule, byte layout of values and strings, bounded reads.
#include "core/storage/MemoryStream.h"
#include "core/storage/ArchiveException.h"
#include "core/dates/DateTime.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {
// Each int is cut to a char, so values such as 0xFF and 0xE9 go in as raw bytes.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Runs a read and returns the archive cause it raised (none when it raised nothing).
template <typename F> CArchiveException::Cause CauseOf(F &&read)
{
    try {
        read();
    } catch (const CArchiveException &e) {
        return e.GetCause();
    }
    // Exceptions other than CArchiveException are not caught here and reach the test framework.
    return CArchiveException::none;
}
} // namespace

TEST(MemoryStream, CapacityGrowsInStepsOf256KeepingASpareByte)
{
    struct Case
    {
        std::size_t written;
        std::size_t capacity;
    };
    // The capacity is the next multiple of 256 strictly above the bytes written, (written / 256 +
    // 1) * 256, so exactly 256 bytes written already needs 512.
    for (const Case c : {Case{1, 256}, Case{255, 256}, Case{256, 512}, Case{511, 512}, Case{512, 768}}) {
        CMemoryStream s;
        const QByteArray data(static_cast<qsizetype>(c.written), 'x');
        s.WriteBytes(data.constData(), c.written);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.written;
        EXPECT_EQ(s.GetPosition(), c.written);
    }
}

TEST(MemoryStream, RegrowthKeepsBytesAndZeroFillsTheRest)
{
    CMemoryStream s;
    s.Reserve(10);
    // Reserved but unwritten bytes read as zero, before and after a regrowth.
    for (std::size_t i = 0; i < s.GetCapacity(); ++i)
        ASSERT_EQ(s.GetBuffer()[i], 0) << i;
    // After this write, 4 + 300 = 304 bytes are written, so by the growth rule the capacity is
    // 512.
    s.WriteUInt32(0xA1B2C3D4);
    const QByteArray big(300, 'q');
    s.WriteBytes(big.constData(), big.size());
    ASSERT_EQ(s.GetCapacity(), 512u);
    // WriteUInt32 stores the least significant byte first.
    EXPECT_EQ(s.ToByteArray().left(4), Bytes({0xD4, 0xC3, 0xB2, 0xA1}));
    for (std::size_t i = s.GetPosition(); i < s.GetCapacity(); ++i)
        ASSERT_EQ(s.GetBuffer()[i], 0) << i;
}

TEST(MemoryStream, ValueLayouts)
{
    CMemoryStream s;
    s.WriteUInt8(0x7F);
    s.WriteUInt16(0x1234);
    s.WriteUInt32(0x89ABCDEF);
    CDateTime invalid(2.5);
    invalid.SetStatus(CDateTime::invalid);
    s.WriteDate(invalid); // the status is not stored
    s.WriteString(QStringLiteral("abc"));
    s.WriteString(QString());
    // A string's length field counts its closing NUL: "abc" stores 4 and then a, b, c, 0, and an
    // empty QString stores 1 and then a single 0.
    EXPECT_EQ(s.ToByteArray(), Bytes({0x7F, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0,
                                      0,    0,    0,    0,    0,    0x04, 0x40,    // 2.5 as a double
                                      4,    0,    0,    0,    'a',  'b',  'c',  0, // "abc"
                                      1,    0,    0,    0,    0}));                // ""
}

TEST(MemoryStream, RoundTrip)
{
    CMemoryStream w;
    w.WriteUInt32(42);
    w.WriteDate(CDateTime(2024, 2, 29, 13, 45, 10));
    w.WriteDate(CDateSpan(0, 1, 30, 0));
    // The non-ASCII text checks that characters outside one byte survive the write and the read.
    w.WriteString(QStringLiteral("Zürich → 東京"));
    const QByteArray bytes = w.ToByteArray();

    CMemoryStream r;
    r.Attach(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    EXPECT_EQ(r.ReadUInt32(), 42u);
    CDateTime when = CDateTime::Null();
    r.ReadDate(when);
    EXPECT_EQ(when.Value(), CDateTime(2024, 2, 29, 13, 45, 10).Value());
    EXPECT_TRUE(when.IsNull()); // the target keeps its status
    CDateSpan span;
    r.ReadDate(span);
    EXPECT_EQ(span.Value(), CDateSpan(0, 1, 30, 0).Value());
    QString text;
    EXPECT_EQ(r.ReadString(text), 1);
    EXPECT_EQ(text, QStringLiteral("Zürich → 東京"));
    EXPECT_EQ(r.GetRemaining(), 0u);
    // A read of zero bytes when none remain raises nothing and returns 0, even with a null target.
    EXPECT_EQ(r.ReadBytes(nullptr, 0), 0u); // zero bytes at the very end is fine
}

TEST(MemoryStream, ShortReadsRaiseEndOfFileAndKeepTheCursor)
{
    const QByteArray bytes = Bytes({1, 2, 3});
    CMemoryStream r;
    r.Attach(bytes.constData(), 3);
    // After one byte, two remain. The 4-byte read, the 8-byte read and Skip(3) each need more than
    // that, so each fails, and none of them moves the cursor. The last two bytes then read
    // little-endian as 0x0302.
    r.ReadUInt8();
    EXPECT_EQ(CauseOf([&] { r.ReadUInt32(); }), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] { r.ReadDouble(); }), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] { r.Skip(3); }), CArchiveException::endOfFile);
    EXPECT_EQ(r.GetPosition(), 1u);
    EXPECT_EQ(r.ReadUInt16(), 0x0302);
}

TEST(MemoryStream, MalformedStrings)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        CArchiveException::Cause cause;
        QString text; // when it reads
        std::size_t consumed;
    };
    // In the three failing cases the position stays 0, so a failed string read consumes nothing,
    // not even its length field. A successful one consumes 4 plus the stored length; for example,
    // "early NUL" consumes 8 although its text stops after a.
    const Case cases[] = {
        {"length past the end", Bytes({9, 0, 0, 0, 'a', 'b', 0}), CArchiveException::endOfFile, {}, 0},
        {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}), CArchiveException::endOfFile, {}, 0},
        {"cut length field", Bytes({4, 0}), CArchiveException::endOfFile, {}, 0},
        // No NUL inside the counted bytes: the text stops with them and reads nothing after.
        {"no terminator", Bytes({3, 0, 0, 0, 'x', 'y', 'z', 'W', 0}), CArchiveException::none, "xyz", 7},
        {"early NUL", Bytes({4, 0, 0, 0, 'a', 0, 'b', 0}), CArchiveException::none, "a", 8},
        {"zero length", Bytes({0, 0, 0, 0}), CArchiveException::none, "", 4},
        // Bytes that are not UTF-8 read as Windows-1252.
        {"older code page", Bytes({4, 0, 0, 0, 'c', 0xE9, 0x80, 0}), CArchiveException::none,
         QStringLiteral("cé€"), 8},
    };
    for (const Case &c : cases) {
        CMemoryStream r;
        r.Attach(c.bytes.constData(), static_cast<std::size_t>(c.bytes.size()));
        // The preset text shows that a successful read replaces the target, even with an empty
        // string in the zero-length case.
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(CauseOf([&] { r.ReadString(text); }), c.cause) << c.name;
        EXPECT_EQ(r.GetPosition(), c.consumed) << c.name;
        if (c.cause == CArchiveException::none) {
            EXPECT_EQ(text, c.text) << c.name;
        }
    }
}

TEST(MemoryStream, RequireBytesGuardsStoredCounts)
{
    const QByteArray bytes(100, 0);
    CMemoryStream r;
    r.Attach(bytes.constData(), 100);
    // After skipping 40 of the 100 bytes, 60 remain, so 60 passes and 61 fails.
    r.Skip(40);
    EXPECT_NO_THROW(r.RequireBytes(60));
    EXPECT_EQ(CauseOf([&] { r.RequireBytes(61); }), CArchiveException::endOfFile);
    // A count far above 32 bits is refused like any other count past the end.
    EXPECT_EQ(CauseOf([&] { r.RequireBytes(std::uint64_t(0xFFFFFFFF) * 153); }),
              CArchiveException::endOfFile);
}

TEST(MemoryStream, WritingAfterAttachLeavesTheCallersBytesAlone)
{
    const QByteArray original = Bytes({1, 2, 3, 4});
    QByteArray callers = original;
    {
        CMemoryStream s;
        s.Attach(callers.constData(), 4);
        s.Skip(2);
        s.WriteUInt8(9);
        // Writing after Skip(2) puts 9 at offset 2. The result ends at the write position, 3, so
        // the attached fourth byte is not included.
        EXPECT_EQ(s.ToByteArray(), Bytes({1, 2, 9}));
    }
    EXPECT_EQ(callers, original);
}


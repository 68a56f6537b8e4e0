// The delimited text reader and writer: field and record ends, quoting, encodings, read errors
// and the write that replaces a file only once it is complete.
#include "exchange/delimited/DelimitedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Variant = CDelimitedFile::Variant;

// Every field of the input as text, records ended by "|", the end of the file by "$".
QString ReadAll(const QByteArray &bytes, QChar delimiter, Variant variant = Variant::Windows, int oem = 850)
{
    // Each field read is wrapped in brackets, "|" follows a field that ends its record and "$"
    // follows the one that ends the file, so a whole parse can be compared as one string.
    CDelimitedFile file;
    EXPECT_EQ(file.OpenReadMemory(bytes, variant, oem), S_OK);
    QString out, field;
    // The cap of 1000 reads ends a reader that never reports the end of the file with "(no end)"
    // in the result, so the test fails instead of hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        // The flags start false on every pass, so the marks written after a field come from that
        // one read.
        bool eor = false, eof = false;
        EXPECT_EQ(file.ReadField(delimiter, field, eor, eof), S_OK);
        // The field is appended before the end is checked, so input ending in a line break shows a
        // last empty field: "a\r\n" gives "[a]|[]$".
        out += QLatin1Char('[') + field + QLatin1Char(']');
        // The end of the file is tested before the end of the record, so the last field gets "$"
        // alone and never "|$".
        if (eof)
            return out + QLatin1Char('$');
        if (eor)
            out += QLatin1Char('|');
    }
    return out + QStringLiteral("(no end)");
}

// One parsing case; expected is in ReadAll's bracket notation and name labels a failure.
struct ReadCase
{
    const char *name;
    QByteArray input;
    char delimiter;
    const char16_t *expected;
};

TEST(DelimitedFileTest, ReadsFieldsAndRecords)
{
    // Input ending in a line break always shows one more empty record, "[]", before "$"; input
    // without one ends on its last field.
    const ReadCase cases[] = {
        {"quoted delimiters and quotes", "a,\"b,c\",\"d\"\"e\"\r\n", ',', u"[a][b,c][d\"e]|[]$"},
        {"quoted line break stays", "\"x\r\ny\",z\r\nnext", ',', u"[x\r\ny][z]|[next]$"},
        {"quote pair before a comma", "\"a\"\",b\"\r\n", ',', u"[a\",b]|[]$"},
        {"empty line is one empty field", "a\r\n\r\nb", ',', u"[a]|[]|[b]$"},
        {"no final line break", "a,b", ',', u"[a][b]$"},
        {"empty fields", ",,\r\n", ',', u"[][][]|[]$"},
        {"lone LF ends records", "a,b\nc,d\n", ',', u"[a][b]|[c][d]|[]$"},
        {"lone CR ends records", "a,b\rc,d\r", ',', u"[a][b]|[c][d]|[]$"},
        {"quoted field ends at lone LF", "\"a\"\n\"b\"", ',', u"[a]|[b]$"},
        {"quoted lone CR stays", "\"a\rb\"\r\n", ',', u"[a\rb]|[]$"},
        // A quote followed by text is data, and the field runs on to a quote that a delimiter follows.
        {"text after a closing quote", "\"a\"b,c\r\n\"d\",e", ',', u"[a\"b,c\r\n\"d][e]$"},
        {"unquoted quotes are data", "a\"b,c\r\n", ',', u"[a\"b][c]|[]$"},
        {"unterminated quote runs to the end", "\"abc,def", ',', u"[abc,def]$"},
        {"NUL ends the file", QByteArray("a,b\0c,d", 7), ',', u"[a][b]$"},
        {"tabs", "a\tb,c\t\"d\te\"\r\n", '\t', u"[a][b,c][d\te]|[]$"},
        {"semicolons are data in CSV", "a;b,c\r\n", ',', u"[a;b][c]|[]$"},
        {"empty input", "", ',', u"[]$"},
    };
    // The case name is streamed into the failure message, since every case shares this one
    // assertion.
    for (const ReadCase &c : cases)
        EXPECT_EQ(ReadAll(c.input, QLatin1Char(c.delimiter)), QString::fromUtf16(c.expected)) << c.name;
}

// 5000 characters are read back as one field both bare and inside quotes.
TEST(DelimitedFileTest, ReadsLongFieldsWhole)
{
    const QByteArray longText(5000, 'x');
    // Both %1 markers take the same argument, so the expected text holds the long text twice.
    EXPECT_EQ(ReadAll(longText + ",\"" + longText + "\"", QLatin1Char(',')),
              QStringLiteral("[%1][%1]$").arg(QString::fromLatin1(longText)));
}

// A field past the limit keeps its start and says it was cut, so that no import takes it as whole.
TEST(DelimitedFileTest, AFieldPastTheLimitSaysItWasCut)
{
    // The boundary cases are built around this limit: exactly max characters is whole, one more is
    // cut.
    const qsizetype max = CDelimitedFile::kMaxFieldLength;
    // In the last case the doubled quote adds one quote character after max x's, so the field
    // holds max + 1 characters and counts as cut.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool cut;
    } cases[] = {
        {"unquoted at the limit", QByteArray(max, 'x') + ",y", false},
        {"unquoted past it", QByteArray(max + 1, 'x') + ",y", true},
        {"quoted past it", "\"" + QByteArray(max + 10, 'x') + "\",y", true},
        {"a doubled quote past it", "\"" + QByteArray(max, 'x') + "\"\"\",y", true},
    };
    for (const auto &c : cases) {
        CDelimitedFile file;
        ASSERT_EQ(file.OpenReadMemory(c.bytes, Variant::Windows), S_OK);
        QString field;
        bool eor = false, eof = false;
        ASSERT_EQ(file.ReadField(QLatin1Char(','), field, eor, eof), S_OK);
        // Every case keeps exactly the first max characters of the field.
        EXPECT_EQ(field.size(), max) << c.name;
        EXPECT_EQ(file.LastFieldWasCut(), c.cut) << c.name;
        // The next read still gives "y", so the reader skips the rest of a cut field, quoted or
        // not, and resumes after its delimiter.
        ASSERT_EQ(file.ReadField(QLatin1Char(','), field, eor, eof), S_OK);
        EXPECT_EQ(field, "y") << c.name;
        // The cut flag belongs to the last field only and clears on the next read.
        EXPECT_FALSE(file.LastFieldWasCut()) << c.name;
    }
}

// Text as UTF-16 without a byte-order mark.
QByteArray Utf16(const char16_t *text, bool bigEndian)
{
    // Each UTF-16 unit becomes two bytes in the requested order, and the loop stops at the
    // terminating zero: u"a" little-endian gives 'a' then a zero byte.
    QByteArray bytes;
    for (const char16_t *c = text; *c; ++c) {
        const char high = char(*c >> 8), low = char(*c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// One decoding case: the expected detected encoding and, if expected is not null, the parse it
// should give.
struct EncodingCase
{
    const char *name;
    QByteArray bytes;
    Variant variant;
    int oem;
    CDelimitedFile::Encoding encoding;
    const char16_t *expected;
};

TEST(DelimitedFileTest, DecodesEveryEncoding)
{
    // Literals holding zero bytes pass an explicit length to QByteArray, since a plain C string
    // would stop at the first zero.
    const EncodingCase cases[] = {
        {"UTF-8 without mark", "Caf\xC3\xA9,\xE2\x82\xAC", Variant::Windows, 850,
         CDelimitedFile::Encoding::Utf8, u"[Café][€]$"},
        {"UTF-8 with mark", "\xEF\xBB\xBFZ\xC3\xBCrich", Variant::Windows, 850,
         CDelimitedFile::Encoding::Utf8, u"[Zürich]$"},
        {"Windows-1252", "Caf\xE9,\x80", Variant::Windows, 850, CDelimitedFile::Encoding::Windows1252,
         u"[Café][€]$"},
        {"1252 byte late in the file", QByteArray(70000, 'a') + "\xE9", Variant::Windows, 850,
         CDelimitedFile::Encoding::Windows1252, nullptr},
        {"CP850", "Caf\x82,\xB7", Variant::Dos, 850, CDelimitedFile::Encoding::Oem, u"[Café][À]$"},
        {"CP437", "Caf\x82,\x9B", Variant::Dos, 437, CDelimitedFile::Encoding::Oem, u"[Café][¢]$"},
        {"UTF-16LE with mark",
         QByteArray("\xFF\xFE"
                    "a\0,\0\xE9\0",
                    8),
         Variant::Windows, 850, CDelimitedFile::Encoding::Utf16LE, u"[a][é]$"},
        {"UTF-16BE with mark in the DOS variant", QByteArray("\xFE\xFF\0a\0,\0b", 8), Variant::Dos, 850,
         CDelimitedFile::Encoding::Utf16BE, u"[a][b]$"},
        // Without a mark, whatever script the text is in: its delimiters and line ends are ASCII.
        {"UTF-16LE without mark, Chinese", Utf16(u"会议,地点\r\n周一例会,北京东城区\r\n", false),
         Variant::Windows, 850, CDelimitedFile::Encoding::Utf16LE,
         u"[会议][地点]|[周一例会][北京东城区]|[]$"},
        {"UTF-16BE without mark in the DOS variant, Greek", Utf16(u"Θέμα\tΤόπος\r\nΣυνάντηση\tΑθήνα", true),
         Variant::Dos, 850, CDelimitedFile::Encoding::Utf16BE, nullptr},
        {"UTF-16LE without mark, a character whose lower byte is zero", Utf16(u"一,丁,三\r\n", false),
         Variant::Windows, 850, CDelimitedFile::Encoding::Utf16LE, u"[一][丁][三]|[]$"},
        // A zero byte in text of one byte a character ends the file; it makes no UTF-16.
        {"zero byte in Windows-1252", QByteArray("Caf\xE9,b\0c,d\r\ne,f", 13), Variant::Windows, 850,
         CDelimitedFile::Encoding::Windows1252, u"[Café][b]$"},
    };
    // Detection is checked on a fresh reader before any field is read.
    for (const EncodingCase &c : cases) {
        CDelimitedFile file;
        ASSERT_EQ(file.OpenReadMemory(c.bytes, c.variant, c.oem), S_OK);
        EXPECT_EQ(file.GetEncoding(), c.encoding) << c.name;
        // Cases with a null expected check detection only; the tab-separated Greek case would not
        // parse correctly with ReadAll's comma.
        if (c.expected) {
            EXPECT_EQ(ReadAll(c.bytes, QLatin1Char(','), c.variant, c.oem), QString::fromUtf16(c.expected))
                << c.name;
        }
    }
}

// What the writer makes of one record of fields.
QByteArray Written(const QStringList &fields, char delimiter, Variant variant = Variant::Windows)
{
    // The temporary folder is removed when the function returns, after its file has been read into
    // bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    CDelimitedFile file;
    EXPECT_EQ(file.OpenWrite(path, variant, 850), S_OK);
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(file.WriteField(QLatin1Char(delimiter), fields[i], i + 1 == fields.size()), S_OK);
    EXPECT_EQ(file.Commit(), S_OK);
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // A UTF-8 byte-order mark at the start of a Windows-variant file is dropped so the cases
    // compare field bytes only; DOS output is returned unchanged.
    if (variant == Variant::Windows && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes;
}

TEST(DelimitedFileTest, WritesFields)
{
    struct WriteCase
    {
        QStringList fields;
        char delimiter;
        QByteArray expected;
    };
    // With commas every field is quoted except an empty last one; with tabs a field is quoted only
    // when it holds a quote, comma, tab or line break, and an empty field is written as nothing.
    const WriteCase cases[] = {
        {{"x", "y"}, ',', "\"x\",\"y\"\r\n"},
        {{"x", "y"}, '\t', "x\ty\r\n"},
        {{"a\"b", "c"}, '\t', "\"a\"\"b\"\tc\r\n"},
        {{"", "y"}, ',', "\"\",\"y\"\r\n"},
        {{"", "y"}, '\t', "\ty\r\n"},
        {{"x", ""}, ',', "\"x\",\r\n"},
        {{"a,b", "c\td", "e\nf", "g\rh"}, '\t', "\"a,b\"\t\"c\td\"\t\"e\nf\"\t\"g\rh\"\r\n"},
        {{"notes\r\n"}, ',', "\"notes\r\n\"\r\n"}, // a note's last line break stays
        {{"notes\r\n", "x"}, '\t', "\"notes\r\n\"\tx\r\n"},
        {{"Café"}, ',', "\"Caf\xC3\xA9\"\r\n"},
    };
    for (const WriteCase &c : cases)
        EXPECT_EQ(Written(c.fields, c.delimiter), c.expected) << c.fields.join('|').toStdString();
    // The DOS variant writes in code page 850 as given to OpenWrite; the euro sign has no byte
    // there and is written as "?".
    EXPECT_EQ(Written({"Café", "€"}, ',', Variant::Dos), QByteArray("\"Caf\x82\",\"?\"\r\n"));
}

TEST(DelimitedFileTest, HostileTextSurvivesTheRoundTrip)
{
    const QStringList hostile = {
        "plain",       "a,b",      "\"",         "\"\"",        "\"a\"b",      "line\r\nbreak",
        "lone\rcr",    "lone\nlf", "tab\there",  "trailing \"", " lead space", "semi;colon",
        "Ünïcødé ✓ 😀", "=1+2",     "x\r\n\r\ny", "a\"\",b",
    };
    // The same list is written and read back once with each delimiter.
    for (const char delimiter : {',', '\t'}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("round.txt");
        CDelimitedFile out;
        ASSERT_EQ(out.OpenWrite(path, Variant::Windows), S_OK);
        // The flag ends a record after every fourth field and at the last one, so the 16 texts
        // make four records of four.
        for (int i = 0; i < hostile.size(); ++i)
            ASSERT_EQ(
                out.WriteField(QLatin1Char(delimiter), hostile[i], i % 4 == 3 || i + 1 == hostile.size()),
                S_OK);
        ASSERT_EQ(out.Commit(), S_OK);

        CDelimitedFile in;
        ASSERT_EQ(in.OpenRead(path, Variant::Windows), S_OK);
        QStringList back;
        QString field;
        bool eor = false, eof = false;
        do {
            ASSERT_EQ(in.ReadField(QLatin1Char(delimiter), field, eor, eof), S_OK);
            // The file ends in a line break, so the last read is an empty field flagged as the end
            // of the file; it is dropped, while a non-empty field at the end is kept.
            if (!eof || !field.isEmpty())
                back << field;
        } while (!eof);
        // Record ends are not collected, so only the fields and their order are compared.
        EXPECT_EQ(back, hostile) << "delimiter " << int(delimiter);
    }
    // The DOS variant keeps what its code page holds.
    const QStringList accented = {"Café", "Müller", "Ångström", "ß"};
    QTemporaryDir dir;
    const QString path = dir.filePath("dos.csv");
    CDelimitedFile out;
    ASSERT_EQ(out.OpenWrite(path, Variant::Dos, 850), S_OK);
    for (int i = 0; i < accented.size(); ++i)
        ASSERT_EQ(out.WriteField(QLatin1Char(','), accented[i], i + 1 == accented.size()), S_OK);
    ASSERT_EQ(out.Commit(), S_OK);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The raw bytes are read back in the DOS variant with the same code page, so the accented
    // letters must have survived the 850 encoding.
    EXPECT_EQ(ReadAll(raw.readAll(), QLatin1Char(','), Variant::Dos, 850),
              QStringLiteral("[Café][Müller][Ångström][ß]|[]$"));
}

TEST(DelimitedFileTest, AReadErrorIsAnErrorNotTheEnd)
{
    QTemporaryDir dir;
    CDelimitedFile file;
    // A folder opens but every read fails; it is refused at once.
    EXPECT_NE(file.OpenRead(dir.path(), Variant::Windows), S_OK);
    // A missing file gives the system's not-found error in HRESULT form.
    EXPECT_EQ(file.OpenRead(dir.filePath("missing.csv"), Variant::Windows),
              HresultFromSystem(SystemError::FileNotFound));

    // A read that fails mid-file ends the field with the error, not as a quiet end of file.
    const HRESULT ioError = HresultFromSystem(SystemError::IoDevice);
    QByteArray text = "a,b\r\n";
    text += QByteArray(100000, 'x');
    // The first record is 5 bytes, so offset 70000 lies inside the 100000-character field that
    // follows.
    ASSERT_EQ(file.OpenReadMemory(text, Variant::Windows), S_OK);
    file.FailReadsFrom(70000, ioError);
    QString field;
    bool eor = false, eof = false;
    // "a" and "b" are read before the failing offset and succeed.
    EXPECT_EQ(file.ReadField(QLatin1Char(','), field, eor, eof), S_OK);
    EXPECT_EQ(file.ReadField(QLatin1Char(','), field, eor, eof), S_OK);
    // The third read hits the failure: the error is returned with the end flag set, and
    // GetLastReadError keeps it afterwards.
    EXPECT_EQ(file.ReadField(QLatin1Char(','), field, eor, eof), ioError);
    EXPECT_TRUE(eof);
    EXPECT_EQ(file.GetLastReadError(), ioError);
}

TEST(DelimitedFileTest, AWriteThatIsNotCommittedLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.csv");
    {
        // The block closes the QFile so "old contents" is on disk before the writer opens the same
        // path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    {
        // The writer is destroyed at the end of this block.
        CDelimitedFile file;
        ASSERT_EQ(file.OpenWrite(path, Variant::Windows), S_OK);
        ASSERT_EQ(file.WriteField(QLatin1Char(','), u"new", true), S_OK);
        // Destroyed without Commit, as when the export fails half way.
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("old contents"));
    // QDir::Hidden is included so that a hidden temporary file would also be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind
}

} // namespace

// The message of a data file that cannot be opened, for the results the open can give: the file
// named, what is wrong in a person's words, and the code kept for support in the details only.
#include "core/system/OpenErrorMessage.h"
#include "common/FakeMessagePort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OpenErrorMessage, EachResultSaysWhatIsWrongWithTheNamedFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("work calendar.qv0"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString shortFile = dir.filePath(QStringLiteral("short.qv0"));
    {
        QFile f(shortFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    struct Case
    {
        QString path;
        HRESULT code;
        const char *says;
    };
    const Case cases[] = {
        {file, 0x80070002, "cannot find"}, // gone between the choice and the open
        {dir.filePath(QStringLiteral("gone.qv0")), 0x80070003, "cannot find"},
        {dir.path(), 0x80070005, "is a folder"},
        {file, 0x80070005, "permission to change"}, // readable, not writable
        {file, 0x80070020, "is in use"},
        {file, 0x80070021, "is in use"},
        {file, 0x80040527, "not a Tessivo data file"},
        {file, 0x80040513, "is a backup"},
        {file, 0x80040524, "newer version"},
        {file, 0x80040523, "older version"},
        {file, 0x8004052E, "stopped before it was finished"},
        {file, 0x80040511, "its header"},
        {file, 0x80040522, "its header"},
        {shortFile, 0x8004052B, "its header"},
        {file, 0x8004052B, "parts of it"},
        {file, 0x8004052A, "parts of it"},
        {file, 0x8004052C, "parts of it"},
        {file, 0x80040526, "parts of it"},
        {file, 0x8004050D, "parts of it"}, // content that does not read as what it should be
        {file, 0x8004052D, "fault of the disk"},
        {file, 0x80070070, "not enough space on the disk"},
        {file, 0x8007045D, "fault of the disk"},
        {file, 14, "not enough memory"},
        {file, 0x80040533, "could not be opened"},
        {file, 0x8007007B, "could not be opened"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::number(c.code, 16).toStdString());
        const OpenErrorMessage message = MakeOpenErrorMessage(c.path, c.code);
        EXPECT_TRUE(message.text.contains(QDir::toNativeSeparators(c.path))) << qPrintable(message.text);
        EXPECT_TRUE(message.text.contains(QLatin1String(c.says))) << qPrintable(message.text);
        EXPECT_FALSE(message.text.contains(QLatin1String("0x"))) << qPrintable(message.text);
        EXPECT_TRUE(message.details.contains(QStringLiteral("0x") +
                                             QString::number(c.code, 16).toUpper().rightJustified(8, u'0')))
            << qPrintable(message.details);
    }
}

TEST(OpenErrorMessage, NothingDoneAndTheQuietResultsAreNotReported)
{
    FakeMessagePort port;
    for (const HRESULT code : {HRESULT(0), HRESULT(1), HRESULT(0x80040502), HRESULT(0x80040503),
                               HRESULT(0x80040509), HRESULT(0x8004050F), HRESULT(0x80040517)}) {
        EXPECT_TRUE(MakeOpenErrorMessage(QStringLiteral("/x.qv0"), code).text.isEmpty()) << code;
        EXPECT_EQ(ReportOpenError(QStringLiteral("/x.qv0"), code), code);
    }
    EXPECT_TRUE(port.shown.isEmpty());
    EXPECT_EQ(port.beeps, 0);

    // A reported one is an error box with the details beside its text, and no beep of an
    // unknown code.
    ReportOpenError(QStringLiteral("/x.qv0"), 0x80040533);
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(port.shown[0].details.contains(QLatin1String("0x80040533")));
    EXPECT_EQ(port.beeps, 0);
}

} // namespace

// A data file of a format from before the file kept its own publishing options: the options the
// person had set for publishing (the "Web" settings) come along into the converted file, and the
// Save as Web Page dialog of that file starts from them.
#include "AppStartFixture.h"
#include "core/storage/DataFile.h"
#include "output/web/WebPublishOptions.h"

namespace {

using OlderFilePublishOptionsTest = AppStartFixture;

TEST_F(OlderFilePublishOptionsTest, TheConvertedFileKeepsThePublishingSettings)
{
    const QString path = m_dir.filePath(QStringLiteral("older.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Club"), QString()), S_OK);
    {
        CDataFile file;
        ASSERT_EQ(file.Open(path, false), S_OK);
        ASSERT_EQ(file.WriteFormatVersion(0x00010004), S_OK);
        file.Close();
    }
    const QString web = QStringLiteral("Web");
    WriteProfileInt(web, QStringLiteral("PM"), 2);
    WriteProfileInt(web, QStringLiteral("FM"), 3);
    WriteProfileInt(web, QStringLiteral("N"), 1);
    WriteProfileInt(web, QStringLiteral("C3"), 0x123456);
    WriteProfileInt(web, QStringLiteral("F6"), 20000);
    WriteProfileString(web, QStringLiteral("T"), QStringLiteral("Club <pages>"));
    WriteProfileString(web, QStringLiteral("FR"), QStringLiteral("<p>footer</p>"));

    m_messages.answer = MessageResult::Yes; // convert
    Start({path});
    ASSERT_TRUE(m_app->Document().IsOpen());
    CWebPublishOptions stored;
    stored.pastMonths = 99;
    ASSERT_EQ(stored.LoadFromDataFile(m_app->Document().GetDataFile()), S_OK);
    EXPECT_EQ(stored.pastMonths, 2);
    EXPECT_EQ(stored.futureMonths, 3);
    EXPECT_EQ(stored.saveNotes, 1);
    EXPECT_EQ(stored.bodyBackColor, 0x123456u);
    EXPECT_EQ(stored.pageWidth, 10000u);
    EXPECT_EQ(stored.pageTitle, QStringLiteral("Club <pages>"));
    EXPECT_EQ(stored.footerHtml, QStringLiteral("<p>footer</p>"));
}

} // namespace

// A protected calendar exported to an iCalendar file through the wizard with its defaults, and
// the file imported back through the wizard: into a new calendar, and into the same one with each
// choice for duplicates. The items, their series, changed and deleted occurrences, reminders and
// texts come back as they were, whatever zone the machine is in.
#include "common/FakeMessagePort.h"
#include "common/RoundTripCalendar.h"
#include "common/ScopedSystemZone.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/storage/DataFile.h"
#include "exchange/wizard/IcalWizardWalk.h"

#include <QTemporaryDir>

namespace {

class IcalWizardRoundTrip : public testing::TestWithParam<const char *>
{
  protected:
    IcalWizardRoundTrip() : m_zone(GetParam()) {}
    void SetUp() override { ASSERT_EQ(CreateRoundTripCalendar(m_doc, m_dir.filePath("calendar.qv0")), S_OK); }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    HRESULT Walk(CCalendarDocument &document, bool importing, const QString &path,
                 QRadioButton *(CIEBrowseFilePage::*duplicates)() const = nullptr)
    {
        const HRESULT hr = m_walk.Run(document, importing, path, duplicates);
        m_imported = m_walk.imported;
        m_exported = m_walk.exported;
        return hr;
    }
    std::string Problems() const { return m_walk.Problems(); }

    ScopedSystemZone m_zone;
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    CCalendarDocument m_doc;
    CIcalImportResult m_imported;
    CIcalExportResult m_exported;
    IcalWizardWalk m_walk;
};

TEST_P(IcalWizardRoundTrip, TheFileBringsBackWhatItWasWrittenFrom)
{
    const QStringList before = RoundTripItems(m_doc.GetDataFile());
    ASSERT_EQ(before.size(), 6);
    const QString ics = m_dir.filePath("calendar.ics");
    ASSERT_EQ(Walk(m_doc, false, ics), S_OK) << Problems();
    EXPECT_EQ(m_exported.notWritten, 0) << Problems();

    // Into a new calendar, itself protected.
    {
        const QString path = m_dir.filePath("new.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "New", "Another one"), S_OK);
        CCalendarDocument fresh;
        ASSERT_EQ(fresh.OpenCalendarFile(path, "Another one", nullptr, false), S_OK);
        ASSERT_EQ(Walk(fresh, true, ics), S_OK) << Problems();
        EXPECT_EQ(m_imported.exceptionsImported, 1);
        EXPECT_EQ(m_imported.importedWithChanges, 0) << Problems();
        EXPECT_EQ(RoundTripItems(fresh.GetDataFile()), before);
        fresh.CloseCalendarFile();
    }

    // Into the same calendar: skipped, replaced in place, then created a second time.
    ASSERT_EQ(Walk(m_doc, true, ics, &CIEBrowseFilePage::SkipButton), S_OK) << Problems();
    EXPECT_EQ(m_imported.duplicatesSkipped, 7); // the series' moved occurrence with it
    EXPECT_EQ(RoundTripItems(m_doc.GetDataFile()), before);

    ASSERT_EQ(Walk(m_doc, true, ics, &CIEBrowseFilePage::ReplaceButton), S_OK) << Problems();
    EXPECT_EQ(m_imported.eventsImported + m_imported.tasksImported, 6);
    EXPECT_EQ(m_imported.importedWithChanges, 0) << Problems();
    EXPECT_EQ(RoundTripItems(m_doc.GetDataFile()), before);

    ASSERT_EQ(Walk(m_doc, true, ics, &CIEBrowseFilePage::AllowButton), S_OK) << Problems();
    QStringList twice = before + before;
    twice.sort();
    EXPECT_EQ(RoundTripItems(m_doc.GetDataFile()), twice);

    // The protected file, opened again, holds the same.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_dir.filePath("calendar.qv0"), kRoundTripPassword, nullptr, false),
              S_OK);
    EXPECT_EQ(RoundTripItems(m_doc.GetDataFile()), twice);
}

INSTANTIATE_TEST_SUITE_P(Zones, IcalWizardRoundTrip,
                         testing::Values("Europe/Berlin", "America/New_York", "UTC"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return QByteArray(info.param).replace('/', '_').toStdString();
                         });

} // namespace

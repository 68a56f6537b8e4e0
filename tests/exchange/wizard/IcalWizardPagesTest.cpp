// The wizard's iCalendar pages walked as a person walks them: every control set, Back to the
// file types and Next again, then Finish or Cancel.
#include "common/FakeMessagePort.h"
#include "common/RoundTripCalendar.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/storage/DataFile.h"
#include "core/system/Profile.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Each test gets its own profile, message port and temporary folder, with the round-trip calendar
// made in that folder. The members are built in the order they are declared and destroyed in
// reverse, so the document goes before the folder is removed.
class IcalWizardPages : public testing::Test
{
  protected:
    // A failed create stops the test here, before any wizard is built on a document without a
    // file.
    void SetUp() override { ASSERT_EQ(CreateRoundTripCalendar(m_doc, m_dir.filePath("calendar.qv0")), S_OK); }
    // Closes the calendar while its file in m_dir still exists.
    void TearDown() override { m_doc.CloseCalendarFile(); }

    // From the start page to the iCalendar file page.
    static void ToFilePage(CIESheet &sheet, bool importing)
    {
        // Puts the wizard on its start page without showing it, so next() has a current page to
        // leave.
        sheet.restart();
        (importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())->setChecked(true);
        sheet.next();
        ToFilePageAgain(sheet);
    }
    static void ToFilePageAgain(CIESheet &sheet)
    {
        // The list's rows follow Offered(), so the row to select is the position of 5 in it:
        // offered {2, 5, 7} gives row 1.
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        sheet.FileTypePage()->List()->setCurrentRow(
            int(std::find(offered.begin(), offered.end(), 5) - offered.begin()));
        sheet.next();
        // Next from the file types must land on the file page that the callers go on to use.
        ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
    }
    // What the file page shows.
    static QString Shown(CIESheet &sheet)
    {
        // Reads every control into one string, so one comparison checks them all and a failure
        // prints the whole page.
        CIEBrowseFilePage &page = *sheet.BrowsePage();
        CDateTime from, to;
        page.StartPicker()->GetDateTime(from);
        page.EndPicker()->GetDateTime(to);
        // Booleans print as 1 or 0, and each picker gives only the yyyy-mm-dd part of its ISO
        // text; pickers reports only the start picker's enabled state.
        return QStringLiteral("replace=%1 allow=%2 skip=%3 all=%4 range=%5 %6..%7 pickers=%8 hidden=%9")
            .arg(page.ReplaceButton()->isChecked())
            .arg(page.AllowButton()->isChecked())
            .arg(page.SkipButton()->isChecked())
            .arg(page.AllItemsButton()->isChecked())
            .arg(page.RangeButton()->isChecked())
            .arg(from.DatePart().ToIsoString().left(10), to.DatePart().ToIsoString().left(10))
            .arg(page.StartPicker()->isEnabled())
            .arg(page.HiddenBox()->isChecked());
    }
    // Every setting, with its value.
    QStringList Stored() const
    {
        // Reads the profile's ini file afresh on each call, so comparing two lists shows any key
        // that was added, removed or changed in between.
        QSettings ini(m_profile.IniPath(), QSettings::IniFormat);
        QStringList values;
        for (const QString &key : ini.allKeys())
            values << key + QLatin1Char('=') + ini.value(key).toString();
        return values;
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    CCalendarDocument m_doc;
};

// What a person set on the file page is still set when Back and Next bring the page again; the
// export then writes what was set, and Cancel anywhere keeps nothing.
TEST_F(IcalWizardPages, BackAndNextKeepWhatWasSetAndCancelKeepsNothing)
{
    // The export path is set only after Back and Next, so a file that appears could only come from
    // Cancel writing it.
    const QString ics = m_dir.filePath("out.ics");
    // Taken before any sheet exists, so after Cancel the settings can be checked against their
    // state before the wizard.
    const QStringList before = Stored();
    {
        CIESheet sheet(m_doc, IEIcalEngines::Libical(), CIESheet::Asks());
        ToFilePage(sheet, false);
        CIEBrowseFilePage &page = *sheet.BrowsePage();
        page.HiddenBox()->setChecked(false);
        page.RangeButton()->setChecked(true);
        page.StartPicker()->SetDateTime(CDateTime(2046, 3, 1));
        page.EndPicker()->SetDateTime(CDateTime(2046, 3, 31));
        const QString set = Shown(sheet);
        // With the range chosen, all-items is off and both pickers are enabled; on export, none of
        // the duplicate choices shows as checked.
        EXPECT_EQ(set.toStdString(),
                  "replace=0 allow=0 skip=0 all=0 range=1 2046-03-01..2046-03-31 pickers=1 hidden=0");
        sheet.back();
        // Back returns to the file types, and Next must then bring the same settings back, not the
        // page's defaults.
        ToFilePageAgain(sheet);
        EXPECT_EQ(Shown(sheet).toStdString(), set.toStdString());
        page.PathEdit()->setText(ics);
        // Cancel with a path already typed must store no setting and write no file.
        sheet.reject();
        EXPECT_EQ(Stored(), before);
        EXPECT_FALSE(QFile::exists(ics));
    }
    {
        CIESheet sheet(m_doc, IEIcalEngines::Libical(), CIESheet::Asks());
        ToFilePage(sheet, false);
        CIEBrowseFilePage &page = *sheet.BrowsePage();
        page.RangeButton()->setChecked(true);
        page.StartPicker()->SetDateTime(CDateTime(2046, 3, 1));
        page.EndPicker()->SetDateTime(CDateTime(2046, 3, 31));
        // The same choices are made in another order, with the hidden box last, and must give the
        // same result.
        page.HiddenBox()->setChecked(false);
        sheet.back();
        ToFilePageAgain(sheet);
        page.PathEdit()->setText(ics);
        sheet.button(QWizard::FinishButton)->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_TRUE(sheet.Choices().range);
        EXPECT_FALSE(sheet.Choices().includeHidden);
        // Finish only closes the wizard with its choices; the file is written by RunExport.
        ASSERT_EQ(sheet.RunExport(), S_OK);
        // March holds the weekly meeting and the plants, nothing of August or of 2047.
        QFile file(ics);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("SUMMARY:Team meeting"));
        EXPECT_FALSE(text.contains("SUMMARY:Lake trip"));
        EXPECT_FALSE(text.contains("SUMMARY:Conference"));
        // Read with a default of 1, a 0 shows that the unchecked hidden box was stored when Finish
        // was clicked.
        EXPECT_EQ(GetProfileInt("ImpExp", "SHE", 1), 0);
    }

    // The import's choice for duplicates, likewise.
    {
        CIESheet sheet(m_doc, IEIcalEngines::Libical(), CIESheet::Asks());
        ToFilePage(sheet, true);
        sheet.BrowsePage()->SkipButton()->setChecked(true);
        sheet.back();
        ToFilePageAgain(sheet);
        EXPECT_TRUE(sheet.BrowsePage()->SkipButton()->isChecked()) << Shown(sheet).toStdString();
        // The export above stored its settings, so Cancel is checked against those settings rather
        // than the first snapshot.
        const QStringList exported = Stored();
        sheet.reject();
        EXPECT_EQ(Stored(), exported);
    }
}

// A protected calendar opened read-only offers only the export, and its iCalendar file brings the
// calendar into another one whole; the read-only file stays as it was.
TEST_F(IcalWizardPages, AReadOnlyCalendarExportsWhole)
{
    const QString path = m_doc.GetDataFile().GetPath();
    // Path and items are read while the file is still open in its usual mode.
    const QStringList items = RoundTripItems(m_doc.GetDataFile());
    m_doc.CloseCalendarFile();
    const QFileInfo before(path);
    // The last argument opens the file read-only, as the next check confirms.
    ASSERT_EQ(m_doc.OpenCalendarFile(path, kRoundTripPassword, nullptr, false, true), S_OK);
    ASSERT_TRUE(m_doc.IsReadOnly());
    const QString ics = m_dir.filePath("read-only.ics");
    {
        CIESheet sheet(m_doc, IEIcalEngines::Libical(), CIESheet::Asks());
        sheet.restart();
        EXPECT_FALSE(sheet.StartPage()->ImportButton()->isEnabled());
        // The start page disables the import and checks the export by itself, so nothing is set
        // before Next.
        ASSERT_TRUE(sheet.StartPage()->ExportButton()->isChecked());
        sheet.next();
        ToFilePageAgain(sheet);
        sheet.BrowsePage()->PathEdit()->setText(ics);
        sheet.button(QWizard::FinishButton)->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        ASSERT_EQ(sheet.RunExport(), S_OK);
    }
    m_doc.CloseCalendarFile();
    // Compared after closing, so anything the document would write on close is counted too.
    EXPECT_EQ(QFileInfo(path).lastModified(), before.lastModified());
    EXPECT_EQ(QFileInfo(path).size(), before.size());

    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_dir.filePath("other.qv0"), "Other", ""), S_OK);
    // The new calendar has no password, so it is opened with an empty one.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_dir.filePath("other.qv0"), QString(), nullptr, false), S_OK);
    CIESheet sheet(m_doc, IEIcalEngines::Libical(), CIESheet::Asks());
    ToFilePage(sheet, true);
    sheet.BrowsePage()->PathEdit()->setText(ics);
    sheet.button(QWizard::FinishButton)->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(sheet.RunImport(), S_OK);
    // The import must give the same item list the protected calendar held before it was reopened
    // read-only.
    EXPECT_EQ(RoundTripItems(m_doc.GetDataFile()), items);
}

} // namespace

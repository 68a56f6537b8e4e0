// The import and export wizard: its file types and path rules, each page as a person walks it
// (with renders), and the routines it runs at the end.
#include "exchange/wizard/IESheet.h"
#include "common/DialogChecks.h"
#include "common/FakeMessagePort.h"
#include "common/QtPrinters.h"
#include "common/TestData.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/Profile.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFieldsPage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/IEStartPage.h"
#include "exchange/wizard/ImportLogDlg.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Shows the widget and lets pending events run so that it is laid out and painted, then saves a
// grab of it as renders/<name>.png beside the test executable. mkpath makes the folder on first
// use and also succeeds when it already exists. A failed save fails the calling test but does not
// stop it.
void Render(QWidget &widget, const QString &name)
{
    widget.show();
    QApplication::processEvents();
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("renders"));
    EXPECT_TRUE(widget.grab().toImage().save(dir.filePath(QStringLiteral("renders/%1.png").arg(name))));
}

// Offered returns type ids, not labels, in list-row order. The first argument says whether the
// list is for import. With the other two flags true, the export list grows from five entries to
// six and the import list from five to eight.
TEST(IEFileTypesTest, ListsAndRememberedTypes)
{
    const std::vector<int> exportWithIcal = CIEFileTypes::Offered(false, true, true);
    const std::vector<int> exportWithout = CIEFileTypes::Offered(false, false, false);
    const std::vector<int> importWithout = CIEFileTypes::Offered(true, false, false);
    const std::vector<int> importWithModule = CIEFileTypes::Offered(true, true, true);
    EXPECT_EQ(exportWithIcal, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(exportWithout, (std::vector<int>{0, 1, 2, 3, 4}));
    // The earlier product's files only with the module that reads them.
    EXPECT_EQ(importWithout, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(importWithModule, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // "FE" 7 is no export type: the last entry is chosen; a negative value the first.
    EXPECT_EQ(exportWithIcal[std::size_t(CIEFileTypes::RowFor(7, exportWithIcal))], 5);
    EXPECT_EQ(CIEFileTypes::RowFor(-3, exportWithIcal), 0);
    EXPECT_EQ(importWithModule[std::size_t(CIEFileTypes::RowFor(7, importWithModule))], 7);
    EXPECT_EQ(importWithout[std::size_t(CIEFileTypes::RowFor(7, importWithout))], 4);

    // Gives the setting name under which a type's last path is remembered. Types 1 and 2 share
    // "csvi" when importing, and the trailing letter follows the direction, as type 2 gives "csve"
    // for export.
    EXPECT_EQ(CIEFileTypes::PathSetting(1, true), "csvi");
    EXPECT_EQ(CIEFileTypes::PathSetting(2, true), "csvi");
    EXPECT_EQ(CIEFileTypes::PathSetting(2, false), "csve");
    EXPECT_EQ(CIEFileTypes::PathSetting(3, true), "txti");
    EXPECT_EQ(CIEFileTypes::PathSetting(5, false), "icse");
    // The filter has the Qt file-dialog form: the type's label with its pattern, then a catch-all,
    // joined by ";;".
    EXPECT_EQ(CIEFileTypes::DialogFilter(4), "Tab Separated Values (Windows) (*.txt);;All Files (*)");
}

TEST(IEFileTypesTest, ExportPathCompletion)
{
    // Each case holds what a person typed, the chosen type, whether completion succeeds and the
    // path expected on success.
    const struct
    {
        const char *typed;
        int type;
        bool ok;
        const char *path;
    } cases[] = {
        {"/tmp/cal", 4, true, "/tmp/cal.txt"},
        {"  /tmp/cal  ", 1, true, "/tmp/cal.csv"},
        {"/tmp/cal.dat", 4, true, "/tmp/cal.dat"},
        {"/tmp/my.folder/cal", 0, true, "/tmp/my.folder/cal.qv0"},
        {"", 1, false, ""},
        {"/tmp/", 1, false, ""},
        {"/tmp", 1, false, ""},
        {"/tmp/.csv", 1, false, ""},
    };
    // Worked through: "/tmp/cal" with type 4 gains ".txt". Surrounding spaces are trimmed before
    // ".csv" is added. An existing ".dat" is kept. The dot in "my.folder" does not count as an
    // extension, so ".qv0" is still added. An empty text, a trailing slash, a bare folder and a
    // name that is only an extension all fail.
    for (const auto &c : cases) {
        QString path;
        EXPECT_EQ(CIEFileTypes::CompleteExportPath(c.typed, c.type, path), c.ok) << c.typed;
        // The completed path is compared only on success, since the failing cases promise nothing
        // about what it holds.
        if (c.ok) {
            EXPECT_EQ(path, c.path) << c.typed;
        }
    }
}

// Fixture for the wizard walks. It adds the answers the sheet asks of a person, and a message port
// whose last text and reply the tests read and set.
class IESheetTest : public ExchangeFixture
{
  protected:
    // English month-day-year dates, whatever the machine's locale.
    void SetUp() override
    {
        // The formats are built before the fixture's own SetUp and rebuilt from the default only
        // after its TearDown. The fixture's whole life therefore sees the fixed month-day-year
        // forms.
        BuildLocaleFormats(LocaleDateData());
        ExchangeFixture::SetUp();
    }
    void TearDown() override
    {
        ExchangeFixture::TearDown();
        // Called without data, the formats go back to the machine's own, so later tests do not
        // inherit this fixture's.
        BuildLocaleFormats();
    }
    // The hooks stand in for the dialogs a person would answer. Two of them read members at call
    // time, so a test sets m_chosenFile or m_mapTo before the step that asks.
    CIESheet::Asks Asks()
    {
        CIESheet::Asks asks;
        asks.chooseFile = [this](QWidget *, bool, const QString &, const QString &, const QString &) {
            return m_chosenFile;
        };
        // A new data file is always named "Exported" with an empty password, and the answer is
        // yes.
        asks.newDataFile = [](QWidget *, QString &name, QString &password) {
            name = "Exported";
            password.clear();
            return true;
        };
        // The mapping dialog's answer is whatever m_mapTo holds at the moment of the call; -1 is
        // its starting value.
        asks.changeMapping = [this](QWidget *, int, int, const QString &) { return m_mapTo; };
        return asks;
    }
    // Picks the list row of a file type on the type page.
    static void ChooseType(CIESheet &sheet, int type)
    {
        // Rows follow Offered order, so the row is the index of the type id there. A type that is
        // not offered fails the assertion and no row is set.
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        const auto found = std::find(offered.begin(), offered.end(), type);
        ASSERT_NE(found, offered.end());
        sheet.FileTypePage()->List()->setCurrentRow(int(found - offered.begin()));
    }

    // Records each message shown and gives back the answer a test sets, read through LastText,
    // shown and answer.
    FakeMessagePort m_messages;
    QString m_chosenFile;
    int m_mapTo = -1;
};

// Walks an import of type 2, the Windows comma-separated file, from the start page through the
// fields page, then runs the import.
TEST_F(IESheetTest, ADelimitedImportWalksEveryPage)
{
    // A spreadsheet's own column names, in its own order; "Title" is mapped by hand.
    const QString csv = TempPath("people.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The header names columns the wizard has to map. The second record's date cannot be read,
        // so that record lands in the log rather than in the data file.
        file.write(
            "Where,Title,Start Date,Start Time\r\nOffice,Review,3/4/2025,2:00 PM\r\nHome,Call,bad,\r\n");
    }
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    Render(sheet, "wizard_start");
    // With no remembered choice written, the start page opens with Import checked.
    EXPECT_TRUE(sheet.StartPage()->ImportButton()->isChecked());
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::FileTypePageId);
    // There are five rows because the sheet was built with empty iCalendar engines. With engines
    // connected a sixth type is offered, as TheICalendarTypeIsOfferedOnceConnected shows.
    EXPECT_EQ(sheet.FileTypePage()->List()->count(), 5); // no iCalendar engine connected
    ChooseType(sheet, 2);
    Render(sheet, "wizard_file_type");
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
    m_chosenFile = csv;
    // Browse asks chooseFile, which returns m_chosenFile, and puts that path in the edit.
    sheet.BrowsePage()->Browse();
    EXPECT_EQ(sheet.BrowsePage()->PathEdit()->text(), csv);
    Render(sheet, "wizard_file_import");
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::FieldsPageId);
    QTreeWidget *list = sheet.FieldsPage()->List();
    // There is one row per header column, in file order: Where, Title, Start Date, Start Time.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // Row 2 is mapped because its header matches a field's name. Row 1, "Title", matches none and
    // starts empty.
    EXPECT_EQ(list->topLevelItem(2)->text(1), "Start Date"); // mapped by its name
    EXPECT_EQ(list->topLevelItem(1)->text(1), "");
    // Ticking a column without a field asks for one.
    m_mapTo = CImportFields::Subject;
    // Checking a row that has no field calls changeMapping, and its answer, Subject here, becomes
    // the row's mapping.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Subject");
    m_mapTo = CImportFields::Location;
    // ChangeMapping by row index asks again and replaces the mapping of row 0, "Where", with
    // Location.
    sheet.FieldsPage()->ChangeMapping(0);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Location");
    Render(sheet, "wizard_fields");
    // Finish passes the fields page's checks now that Subject and Start Date are mapped, and the
    // dialog closes as accepted.
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);

    // The import runs after the dialog has closed. Only the Office row is stored. Record numbering
    // counts the header line, so the row with "bad" is record 3.
    ASSERT_EQ(sheet.RunImport(), S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()), QStringList{"Review|2025-03-04 14:00:00|30|Office|||"});
    EXPECT_EQ(sheet.GetLog().Lines(), QStringList{"The record 3 is not imported. Reason: invalid date."});
    // A successful import remembers the path under the type's setting name and the type under "FI"
    // for next time.
    EXPECT_EQ(GetProfileString("ImpExp", "csvi"), csv);
    EXPECT_EQ(GetProfileInt("ImpExp", "FI", -1), 2);

    // The log dialog lists one entry per log line.
    CImportLogDlg log(sheet.GetLog().Lines());
    EXPECT_EQ(log.List()->count(), 1);
    Render(log, "wizard_import_log");
}

// The wizard's caption is each page's own, through Back as through Next: the start page's after
// Back as when it was first shown.
TEST_F(IESheetTest, BackGivesEachPageTheCaptionItFirstShowed)
{
    CIESheet sheet(m_doc, {}, Asks());
    // The same sheet is walked twice, import and then export, returning to the start page in
    // between. A caption carried over from the first walk would show up in the second.
    sheet.show();
    sheet.restart();
    const QString start = QStringLiteral("Import and Export Wizard");
    EXPECT_EQ(sheet.windowTitle(), start);
    for (const bool importing : {true, false}) {
        SCOPED_TRACE(importing ? "import" : "export");
        (importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())->setChecked(true);
        const QString later = importing ? QStringLiteral("Import a File") : QStringLiteral("Export to a File");
        sheet.next();
        ASSERT_EQ(sheet.currentId(), CIESheet::FileTypePageId);
        EXPECT_EQ(sheet.windowTitle(), later);
        sheet.next();
        ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
        EXPECT_EQ(sheet.windowTitle(), later);
        // The first Back leaves the file page for the type page, which keeps the later caption.
        // The second Back reaches the start page, whose own caption returns.
        sheet.back();
        EXPECT_EQ(sheet.windowTitle(), later);
        sheet.back();
        ASSERT_EQ(sheet.currentId(), CIESheet::StartPageId);
        EXPECT_EQ(sheet.windowTitle(), start);
    }
    // Closes the shown sheet without accepting it.
    sheet.reject();
}

// Finish on the fields page refuses twice before it accepts: first for required fields without a
// mapping, then for a date the chosen order cannot read.
TEST_F(IESheetTest, TheFieldPageWarnsAndStays)
{
    const QString csv = TempPath("tasks.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A dotted day-month-year date does not fit the fixture's month-day-year order.
        file.write("Subject,When\r\nA,31.12.2025\r\n");
    }
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.next();
    // Type 1 is the DOS comma-separated file. Import is left as the start page opened it.
    ChooseType(sheet, 1);
    sheet.next();
    // Typing the path, without Browse, is enough for Next to read the file's header.
    sheet.BrowsePage()->PathEdit()->setText(csv);
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::FieldsPageId);
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(m_messages.LastText(), "Please set mapping for Tessivo fields \"Subject\" and \"Start Date\".");
    // The sheet was never shown, so either it is hidden or its result shows it was not accepted.
    EXPECT_TRUE(sheet.isVisible() || sheet.result() != QDialog::Accepted);
    m_mapTo = CImportFields::StartDate;
    // Column 1, "When", becomes Start Date.
    sheet.FieldsPage()->ChangeMapping(1);
    // No is the reply to the question about the date not matching, and it keeps the sheet open.
    m_messages.answer = MessageResult::No;
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_TRUE(m_messages.LastText().contains("'31.12.2025' of the date field does not match"));
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    // With the combo's second date order the value is read, and Finish is accepted without a
    // further question.
    sheet.FieldsPage()->DateOrderCombo()->setCurrentIndex(1);
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(IESheetTest, AnExportCompletesItsPathAndAsksBeforeReplacing)
{
    // Remembered choices decide the first pages: "OP" 0 checks Export, and "FE" 7 falls back to
    // the last export row.
    WriteProfileInt("ImpExp", "OP", 0);
    WriteProfileInt("ImpExp", "FE", 7); // beyond the export list: its last entry
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    EXPECT_TRUE(sheet.StartPage()->ExportButton()->isChecked());
    sheet.next();
    EXPECT_EQ(sheet.FileTypePage()->List()->currentItem()->text(), "Tab Separated Values (Windows)");
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
    // Chooses a range in March, so the render shows the export page with its range pickers in use.
    sheet.BrowsePage()->RangeButton()->setChecked(true);
    sheet.BrowsePage()->StartPicker()->SetDateTime(CDateTime(2025, 3, 1));
    sheet.BrowsePage()->EndPicker()->SetDateTime(CDateTime(2025, 3, 31));
    Render(sheet, "wizard_file_export");

    // No extension is typed. Finish completes the path to cal.txt for type 4 before it checks for
    // an existing file.
    sheet.BrowsePage()->PathEdit()->setText(TempPath("cal"));
    {
        QFile existing(TempPath("cal.txt"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep");
    }
    // No to the replace question keeps the existing file and the sheet open, but the edit already
    // holds the completed path.
    m_messages.answer = MessageResult::No;
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.BrowsePage()->PathEdit()->text(), TempPath("cal.txt"));
    EXPECT_TRUE(m_messages.LastText().endsWith("cal.txt already exists!\nDo you want to replace it?"));
    EXPECT_NE(sheet.result(), QDialog::Accepted);

    // The open data file is never an export target.
    sheet.BrowsePage()->PathEdit()->setText(m_path);
    // m_path is the data file the fixture opened, so Finish refuses it as a target.
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_TRUE(m_messages.LastText().contains("is the data file that is open"));

    // Yes to replacing cal.txt accepts the sheet. The export then writes a tab-separated header of
    // Subject, Location and Start Date after a byte-order mark.
    m_messages.answer = MessageResult::Yes;
    sheet.BrowsePage()->PathEdit()->setText(TempPath("cal"));
    sheet.button(QWizard::FinishButton)->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(sheet.RunExport(), S_OK);
    QFile written(TempPath("cal.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("\xEF\xBB\xBFSubject\tLocation\tStart Date"));
    // The written path is remembered under the export setting for type 4.
    EXPECT_EQ(GetProfileString("ImpExp", "txte"), TempPath("cal.txt"));
}

// An export over a file a person has replaces that file: a link stays a link to it, and the file
// keeps its mode.
TEST_F(IESheetTest, AnExportOverALinkReplacesTheFileItNames)
{
    // The real file sits in a subfolder and the link in the temp root points at it. The checks
    // below show whether the export wrote through the link or replaced it.
    const QString real = TempPath("shared/cal.csv");
    ASSERT_TRUE(QDir().mkpath(TempPath("shared")));
    {
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Sets a mode the export must keep: read-write for the owner and read for the group only.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = TempPath("cal.csv");
    ASSERT_TRUE(QFile::link(real, link));

    WriteProfileInt("ImpExp", "OP", 0);
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.next();
    ChooseType(sheet, 2);
    sheet.next();
    sheet.BrowsePage()->PathEdit()->setText(link);
    m_messages.answer = MessageResult::Yes;
    sheet.button(QWizard::FinishButton)->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(sheet.RunExport(), S_OK);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Type 2's header quotes each field name, unlike the tab-separated type 4.
    EXPECT_TRUE(written.readAll().startsWith("\xEF\xBB\xBF\"Subject\",\"Location\""));
    // The owner's, group's and others' bits (Qt adds the running user's own view of them).
    EXPECT_EQ(int(QFile::permissions(real)) & 0x7077,
              int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // After the replace, only the real file is left beside itself in its folder. QDir::Hidden also
    // lists names that start with a dot.
    EXPECT_EQ(QDir(TempPath("shared")).entryList(QDir::Files | QDir::Hidden), QStringList{"cal.csv"});
}

// The filter chosen for an export is remembered with the file; a file that cannot take it (a
// full disk) keeps its own choice, and the open calendar says the same as the file.
TEST_F(IESheetTest, AFilterChoiceTheFileDoesNotTakeIsNotKeptInMemory)
{
    // A saved filter named "Work" gives the export page's filter combo a first entry.
    CItemFilter filter;
    filter.SetName("Work");
    ASSERT_TRUE(m_doc.GetItemTypes().AddFilter(filter));
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    WriteProfileInt("ImpExp", "OP", 0);
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.next();
    ChooseType(sheet, 2);
    sheet.next();
    sheet.BrowsePage()->FilterCombo()->setCurrentIndex(0);
    ASSERT_EQ(sheet.BrowsePage()->FilterCombo()->currentText(), "Work");
    sheet.BrowsePage()->PathEdit()->setText(TempPath("out.csv"));
    {
        // DiskFull lasts only for this block, so only the Finish click meets a data file that
        // cannot be written.
        DiskFull full(m_doc.GetDataFile());
        sheet.button(QWizard::FinishButton)->click();
    }
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(sheet.Choices().filterName, "Work") << "the export applies it all the same";
    // Reloading the item types from the file shows no current filter stored. The open document's
    // current filter is empty too, so memory matches the file.
    CItemTypeList stored;
    ASSERT_EQ(stored.Load(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(stored.GetCurrentFilterName(), QString());
    EXPECT_EQ(m_doc.GetItemTypes().GetCurrentFilterName(), QString());
}

// On every page, importing and exporting, each underlined letter leads to one control: the
// page's own and the wizard's buttons.
TEST_F(IESheetTest, EveryMnemonicOfEveryPageLeadsToOneControl)
{
    // Only the import of type 2 reaches the fields page, and it needs a readable file with a
    // header.
    const QString csv = TempPath("people.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title,Start Date\r\nReview,3/4/2025\r\n");
    }
    const struct
    {
        bool importing;
        int type;
    } walks[] = {{true, 2}, {true, 0}, {false, 2}, {false, 0}};
    // Each walk builds a fresh sheet, checks every page it reaches and never finishes.
    for (const auto &walk : walks) {
        SCOPED_TRACE(QStringLiteral("%1 type %2")
                         .arg(walk.importing ? "import" : "export")
                         .arg(walk.type)
                         .toStdString());
        CIESheet sheet(m_doc, {}, Asks());
        sheet.restart();
        sheet.show();
        (walk.importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())
            ->setChecked(true);
        // SharedMnemonics returns the letters claimed by more than one control, so an empty list
        // means each letter leads to one control.
        EXPECT_EQ(SharedMnemonics(sheet), QStringList()) << "start page";
        sheet.next();
        ChooseType(sheet, walk.type);
        EXPECT_EQ(SharedMnemonics(sheet), QStringList()) << "file type page";
        sheet.next();
        ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
        EXPECT_EQ(SharedMnemonics(sheet), QStringList()) << "file page";
        // The fields page is reached only for the comma-separated import. The type 0 walks and the
        // exports stop on the file page.
        if (walk.importing && walk.type == 2) {
            sheet.BrowsePage()->PathEdit()->setText(csv);
            sheet.next();
            ASSERT_EQ(sheet.currentId(), CIESheet::FieldsPageId);
            EXPECT_EQ(SharedMnemonics(sheet), QStringList()) << "fields page";
        }
    }
}

TEST_F(IESheetTest, AReadOnlyFileCanOnlyExport)
{
    // The fixture's file is closed and reopened with the final argument true, the read-only case
    // this test names.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    // Import is disabled and Export is checked in its place.
    EXPECT_FALSE(sheet.StartPage()->ImportButton()->isEnabled());
    EXPECT_TRUE(sheet.StartPage()->ExportButton()->isChecked());
    // Choosing a filter for the export leaves the read-only file as it is.
    sheet.next();
    ChooseType(sheet, 0);
    sheet.next();
    sheet.BrowsePage()->FilterCombo()->setCurrentIndex(0);
    sheet.BrowsePage()->PathEdit()->setText(TempPath("copy"));
    sheet.button(QWizard::FinishButton)->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    // ExportToNewDataFile uses the newDataFile answer and writes the typed path completed with
    // ".qv0".
    ASSERT_EQ(sheet.ExportToNewDataFile(), S_OK);
    EXPECT_TRUE(QFile::exists(TempPath("copy.qv0")));
}

// The earlier product's event and holiday files need an outside module that this system does not
// have: the list does not offer what could only end in "could not be found"; a remembered choice
// of one selects the list's last entry.
TEST_F(IESheetTest, TheEarlierProductsFilesAreNotOfferedWithoutTheirModule)
{
    // Remembers an import choice of 7, an id offered only with the module.
    WriteProfileInt("ImpExp", "FI", 7);
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::FileTypePageId);
    QStringList texts;
    for (int row = 0; row < sheet.FileTypePage()->List()->count(); ++row)
        texts << sheet.FileTypePage()->List()->item(row)->text();
    // Only ids 0 to 4 are listed, and the remembered 7 falls back to the last of them.
    EXPECT_EQ(texts, (QStringList{"Tessivo Data File", "Comma Separated Values (DOS)",
                                  "Comma Separated Values (Windows)", "Tab Separated Values (DOS)",
                                  "Tab Separated Values (Windows)"}));
    EXPECT_EQ(sheet.FileTypePage()->List()->currentItem()->text(), "Tab Separated Values (Windows)");
}

// A data file that never saved a category list (every new one) imports without a false failure,
// so that nobody imports it again and doubles every item.
TEST_F(IESheetTest, ADataFileWithoutCategoriesImportsOnce)
{
    // The source is a fresh data file holding one event and one task. It is written by another
    // document that is closed before the wizard reads it.
    const QString source = TempPath("new.qv0");
    {
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(source, "New", ""), S_OK);
        CCalendarDocument other;
        ASSERT_EQ(other.OpenCalendarFile(source, QString(), nullptr, false), S_OK);
        CEventItem event;
        event.SetSubject("Dentist");
        event.SetStart(CDateTime(2025, 4, 2, 8, 30));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(other.StoreEvent(event, false), S_OK);
        CTaskItem task;
        task.SetSubject("Call back");
        ASSERT_EQ(other.StoreTask(task, false), S_OK);
        other.CloseCalendarFile();
    }
    // AllowDuplicates runs first, into an empty file. The SkipDuplicates pass then meets the same
    // items already present and must add none, so one event and one task are expected after both
    // passes.
    for (const int duplicates : {CDelimitedImport::AllowDuplicates, CDelimitedImport::SkipDuplicates}) {
        SCOPED_TRACE(duplicates);
        // "MD" holds the duplicates choice the file page starts with.
        WriteProfileInt("ImpExp", "MD", duplicates);
        CIESheet sheet(m_doc, {}, Asks());
        sheet.restart();
        sheet.next();
        ChooseType(sheet, 0);
        sheet.next();
        sheet.BrowsePage()->PathEdit()->setText(source);
        sheet.button(QWizard::FinishButton)->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        // Success with no message shown is the point: a file without a category list must not be
        // reported as a failure.
        EXPECT_EQ(sheet.ImportFromOtherFile(), S_OK);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        EXPECT_EQ(Events(m_doc.GetDataFile()), QStringList{"Dentist|2025-04-02 08:30:00|30||||"});
        EXPECT_EQ(Tasks(m_doc.GetDataFile()), QStringList{"Call back|||||"});
    }
}

// "All items" of a delimited export says how far it reaches: rows are occurrences, and a series
// without an end stops a year past the later of today and the last other item.
TEST_F(IESheetTest, ADelimitedExportSaysHowFarAllItemsReach)
{
    // Today is fixed at 5 March 2025 so that the reach of an endless series is predictable. The
    // provider is cleared at the end of the test.
    SetNowProvider([] { return CDateTime(2025, 3, 5, 9, 0); });
    CEventItem weekly;
    weekly.SetSubject("Standup");
    weekly.SetStart(CDateTime(2025, 1, 6, 9, 0));
    weekly.SetDuration(CDateSpan::FromMinutes(15));
    // Repeats weekly on Mondays from 6 January 2025, with no end date.
    weekly.SetRecurrence(Recur::Weekly | Recur::Monday, 1, 0, CDateTime(2025, 1, 6), CDateTime());
    ASSERT_EQ(m_doc.StoreEvent(weekly, false), S_OK);
    CEventItem trip;
    trip.SetSubject("Trip");
    trip.SetStart(CDateTime(2025, 8, 10, 7, 0));
    trip.SetDuration(CDateSpan::FromMinutes(120));
    ASSERT_EQ(m_doc.StoreEvent(trip, false), S_OK);
    CTaskItem task;
    task.SetSubject("Tax");
    task.SetDueDate(CDateTime(2025, 5, 31));
    ASSERT_EQ(m_doc.StoreTask(task, false), S_OK);

    WriteProfileInt("ImpExp", "OP", 0);
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.next();
    ChooseType(sheet, 2);
    sheet.next();
    ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
    // The label states how far "All items" reaches for the kind of item chosen.
    QLabel *reach = sheet.BrowsePage()->AllItemsReach();
    EXPECT_TRUE(reach->isVisibleTo(&sheet));
    // In the person's own short date form with the whole year, as the export writes its dates,
    // also where the short date has two digits of the year.
    LocaleDateData twoDigits;
    twoDigits.century = false;
    for (const bool century : {true, false}) {
        SCOPED_TRACE(century);
        BuildLocaleFormats(century ? LocaleDateData() : twoDigits);
        sheet.BrowsePage()->TasksButton()->setChecked(false);
        sheet.BrowsePage()->EventsButton()->setChecked(true);
        // Worked example: the last other event is the trip on 10 August 2025, later than today, so
        // endless series stop a year on, at 8/10/2026. The earliest occurrence is the first
        // Monday, 1/6/2025. The year is shown in full even when the short date has two digits.
        EXPECT_EQ(
            reach->text(),
            QStringLiteral("From 1/6/2025 through 8/10/2026; series without an end date stop on 8/10/2026."));
        if (century)
            Render(sheet, "wizard_file_export_all");
        sheet.BrowsePage()->TasksButton()->setChecked(true);
        // With tasks chosen, only the tax due date counts, so start and end are both 5/31/2025 and
        // no series sentence appears.
        EXPECT_EQ(reach->text(), QStringLiteral("From 5/31/2025 through 5/31/2025."));
    }
    // Restores the fixture's formats before the export writes its dates.
    BuildLocaleFormats(LocaleDateData());

    // The export writes what the page said.
    sheet.BrowsePage()->EventsButton()->setChecked(true);
    sheet.BrowsePage()->PathEdit()->setText(TempPath("all"));
    sheet.button(QWizard::FinishButton)->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(sheet.RunExport(), S_OK);
    QFile written(TempPath("all.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Splits the file into lines, then counts the Standup occurrences and the one row whose date
    // field is the stop date.
    const QList<QByteArray> lines = written.readAll().trimmed().split('\n');
    int standups = 0, last = 0;
    for (const QByteArray &line : lines) {
        standups += line.startsWith("\"Standup\"");
        last += line.startsWith("\"Standup\",\"\",\"8/10/2026\"");
    }
    // Worked example: 52 Mondays fall in 2025 from 6 January, and 32 in 2026 from 5 January
    // through 10 August, giving 84.
    EXPECT_EQ(standups, 84); // Mondays 6 January 2025 to 10 August 2026
    EXPECT_EQ(last, 1);
    // One header line, 84 occurrences and the trip.
    EXPECT_EQ(lines.size(), 1 + 84 + 1);
    SetNowProvider({});
}

// A double click on a choice of the first page goes on as Next does; a file that is not there is
// said to be missing, not denied.
TEST_F(IESheetTest, ADoubleClickGoesOnAndAMissingFileIsNotThere)
{
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.show();
    // Sends the press, release, double-click, release sequence a real double click produces, at a
    // point inside the button.
    const auto doubleClick = [](QWidget *target) {
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        QApplication::sendEvent(target, &twice);
        QApplication::sendEvent(target, &release);
    };
    doubleClick(sheet.StartPage()->ExportButton());
    ASSERT_EQ(sheet.currentId(), CIESheet::FileTypePageId);
    EXPECT_FALSE(sheet.Choices().importing);
    // Goes back to the start page to try the other button on the same sheet.
    sheet.back();
    doubleClick(sheet.StartPage()->ImportButton());
    ASSERT_EQ(sheet.currentId(), CIESheet::FileTypePageId);
    EXPECT_TRUE(sheet.Choices().importing);

    ChooseType(sheet, 2);
    sheet.next();
    // Each path the file page must refuse on Next, paired with the first line of the message it
    // shows.
    const struct
    {
        QString path;
        const char *message;
    } cases[] = {
        {TempPath("missing.csv"), "The file cannot be found."},
        {TempPath("no folder/missing.csv"), "The file cannot be found."},
        {QString(), "The file cannot be found."},
    };
    // Next stays on the file page, and the message's first line is the same for a missing file, a
    // missing folder and an empty path.
    for (const auto &c : cases) {
        m_messages.shown.clear();
        sheet.BrowsePage()->PathEdit()->setText(c.path);
        sheet.next();
        EXPECT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId) << c.path.toStdString();
        EXPECT_EQ(m_messages.LastText().section('\n', 0, 0), c.message) << c.path.toStdString();
    }
}

TEST_F(IESheetTest, TheICalendarTypeIsOfferedOnceConnected)
{
    // Fills both engine hooks; the import hook counts its calls.
    IEIcalEngines ical;
    int imported = 0;
    ical.importFile = [&](const IEChoices &, CCalendarDocument &, const IEProgress &, const IECancelled &,
                          CIcalImportResult &) {
        ++imported;
        return S_OK;
    };
    ical.exportFile = [](const IEChoices &, CCalendarDocument &, const IEProgress &, CIcalExportResult &) {
        return S_OK;
    };
    CIESheet sheet(m_doc, ical, Asks());
    sheet.restart();
    sheet.next();
    // Six types are offered once the engines are connected, id 5 among them.
    EXPECT_EQ(sheet.FileTypePage()->List()->count(), 6);
    ChooseType(sheet, 5);
    sheet.next();
    sheet.BrowsePage()->PathEdit()->setText(m_path); // any readable file
    sheet.BrowsePage()->PathEdit()->setText(TestDataPath("csv/utf8-plain.csv"));
    sheet.button(QWizard::FinishButton)->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    // RunImport hands type 5 to the engine's importFile exactly once.
    EXPECT_EQ(sheet.RunImport(), S_OK);
    EXPECT_EQ(imported, 1);
}

} // namespace

namespace {

// Every choice a page shows, as one text: what Back and Next again must keep.
QString PageState(CIESheet &sheet)
{
    // State is collected only for the file and fields pages; any other page gives an empty text.
    QStringList state;
    if (sheet.currentId() == CIESheet::BrowseFilePageId) {
        CIEBrowseFilePage *page = sheet.BrowsePage();
        CDateTime from, to;
        // Reads both pickers into the given values; ISO text makes the comparison exact.
        page->StartPicker()->GetDateTime(from);
        page->EndPicker()->GetDateTime(to);
        state << page->PathEdit()->text() << QString::number(page->ReplaceButton()->isChecked())
              << QString::number(page->AllowButton()->isChecked())
              << QString::number(page->SkipButton()->isChecked())
              << QString::number(page->TasksButton()->isChecked())
              << QString::number(page->RangeButton()->isChecked()) << from.ToIsoString() << to.ToIsoString()
              << page->FilterCombo()->currentText() << QString::number(page->HiddenBox()->isChecked());
    } else if (sheet.currentId() == CIESheet::FieldsPageId) {
        CIEFieldsPage *page = sheet.FieldsPage();
        state << QString::number(page->DateOrderCombo()->currentIndex());
        // Records each row as column=field, followed by + when checked and - when not.
        for (int i = 0; i < page->List()->topLevelItemCount(); ++i)
            state << page->List()->topLevelItem(i)->text(0) + "=" + page->List()->topLevelItem(i)->text(1) +
                         (page->List()->topLevelItem(i)->checkState(0) == Qt::Checked ? "+" : "-");
    }
    // Joins everything with '|', so a change in any part changes the text.
    return state.join('|');
}

} // namespace

// What a person set on a page is still there after Back and Next: the file, the duplicates
// choice, events or tasks, the range and its dates, the filter, hidden items, the date order and a
// column mapped by hand. Cancel afterwards changes nothing: no setting, no filter, no file.
TEST_F(IESheetTest, BackAndNextKeepWhatWasSetAndCancelChangesNothing)
{
    // The header lets "Start Date" map by name, leaving the other columns for ChangeMapping.
    const QString csv = TempPath("people.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title,Start Date,Where\r\nReview,4/3/2025,Office\r\n");
    }
    CItemFilter filter;
    filter.SetName("Work");
    ASSERT_TRUE(m_doc.GetItemTypes().AddFilter(filter));
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    // A remembered import path that the file page may show and that Cancel must leave as it is.
    WriteProfileString("ImpExp", "csvi", TempPath("remembered.csv"));
    const struct
    {
        const char *name;
        bool importing;
        std::function<void(CIESheet &)> set; // on the file page, then on the fields page
        std::function<void(CIESheet &)> setFields;
    } cases[] = {
        {"import", true,
         [&](CIESheet &sheet) {
             sheet.BrowsePage()->PathEdit()->setText(csv);
             sheet.BrowsePage()->SkipButton()->setChecked(true);
             sheet.BrowsePage()->TasksButton()->setChecked(true);
         },
         [&](CIESheet &sheet) {
             sheet.FieldsPage()->DateOrderCombo()->setCurrentIndex(1);
             m_mapTo = CImportFields::Subject;
             sheet.FieldsPage()->ChangeMapping(0);
         }},
        {"export",
         false,
         [&](CIESheet &sheet) {
             sheet.BrowsePage()->PathEdit()->setText(TempPath("out"));
             sheet.BrowsePage()->TasksButton()->setChecked(true);
             sheet.BrowsePage()->RangeButton()->setChecked(true);
             sheet.BrowsePage()->StartPicker()->SetDateTime(CDateTime(2025, 2, 1));
             sheet.BrowsePage()->EndPicker()->SetDateTime(CDateTime(2025, 2, 28));
             sheet.BrowsePage()->FilterCombo()->setCurrentIndex(0);
             sheet.BrowsePage()->HiddenBox()->setChecked(false);
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshot of the settings a walk might write. The defaults -1 and "-" tell an absent
        // value from a written one.
        const QString profileBefore = QString("%1 %2 %3 %4 %5")
                                          .arg(GetProfileInt("ImpExp", "OP", -1))
                                          .arg(GetProfileInt("ImpExp", "MD", -1))
                                          .arg(GetProfileInt("ImpExp", "SHE", -1))
                                          .arg(GetProfileString("ImpExp", "csvi", "-"))
                                          .arg(GetProfileInt("Common", "ILDF", -1));
        CIESheet sheet(m_doc, {}, Asks());
        sheet.restart();
        sheet.show();
        (c.importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())
            ->setChecked(true);
        sheet.next();
        ChooseType(sheet, 2);
        sheet.next();
        ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
        // The state taken after the edits is what each later Back and Next must give back.
        c.set(sheet);
        const QString fileState = PageState(sheet);
        QString fieldsState;
        if (c.setFields) {
            sheet.next();
            ASSERT_EQ(sheet.currentId(), CIESheet::FieldsPageId);
            c.setFields(sheet);
            fieldsState = PageState(sheet);
            // Goes back from the fields page to the file page, which is compared against the state
            // taken before Next.
            sheet.back();
            EXPECT_EQ(PageState(sheet).toStdString(), fileState.toStdString()) << "back on the file page";
        }
        // Back to the type page and Next again must show the file page with what it had.
        sheet.back();
        sheet.next();
        EXPECT_EQ(PageState(sheet).toStdString(), fileState.toStdString()) << "after the type page";
        if (c.setFields) {
            sheet.next();
            EXPECT_EQ(PageState(sheet).toStdString(), fieldsState.toStdString());
        }
        // Cancel, then every trace is checked: settings, the current filter, the output file and
        // the items.
        sheet.reject();
        EXPECT_EQ(QString("%1 %2 %3 %4 %5")
                      .arg(GetProfileInt("ImpExp", "OP", -1))
                      .arg(GetProfileInt("ImpExp", "MD", -1))
                      .arg(GetProfileInt("ImpExp", "SHE", -1))
                      .arg(GetProfileString("ImpExp", "csvi", "-"))
                      .arg(GetProfileInt("Common", "ILDF", -1))
                      .toStdString(),
                  profileBefore.toStdString());
        EXPECT_EQ(m_doc.GetItemTypes().GetCurrentFilterName(), QString());
        // out.csv would be the completed name of "out" for type 2.
        EXPECT_FALSE(QFile::exists(TempPath("out.csv")));
        EXPECT_EQ(Events(m_doc.GetDataFile()).size() + Tasks(m_doc.GetDataFile()).size(), 0);
    }
}

// Finish on the export page refuses what cannot be exported, with its message, the focus where
// the fault is, and the page staying: no file name, a folder that is not there (named), a range
// that ends before it starts. Each is accepted once mended.
TEST_F(IESheetTest, AnExportPageRefusesWhatCannotBeWritten)
{
    // Makes the start page open with Export checked.
    WriteProfileInt("ImpExp", "OP", 0);
    CIESheet sheet(m_doc, {}, Asks());
    sheet.restart();
    sheet.show();
    sheet.next();
    ChooseType(sheet, 2);
    sheet.next();
    CIEBrowseFilePage *page = sheet.BrowsePage();
    const struct
    {
        const char *name;
        std::function<void()> set;
        QString message;
        QWidget *focus;
    } cases[] = {
        {"no name", [&] { page->PathEdit()->setText("   "); }, "Please enter a file name.", page->PathEdit()},
        {"a folder", [&] { page->PathEdit()->setText(TempPath("") + "/"); }, "Please enter a file name.",
         page->PathEdit()},
        {"only an extension", [&] { page->PathEdit()->setText(TempPath(".csv")); },
         "Please enter a file name.", page->PathEdit()},
        // Named as Back Up and Archive name it: the person sees which folder is missing.
        {"no such folder", [&] { page->PathEdit()->setText(TempPath("nowhere/cal.csv")); },
         QStringLiteral("'%1' cannot be made: the folder '%2' does not exist.")
             .arg(QDir::toNativeSeparators(TempPath("nowhere/cal.csv")),
                  QDir::toNativeSeparators(TempPath("nowhere"))),
         page->PathEdit()},
        {"a range backwards",
         [&] {
             // The range case also restores a valid path, so only the reversed dates are left to
             // refuse.
             page->PathEdit()->setText(TempPath("cal.csv"));
             page->RangeButton()->setChecked(true);
             page->StartPicker()->SetDateTime(CDateTime(2025, 3, 31));
             page->EndPicker()->SetDateTime(CDateTime(2025, 3, 1));
         },
         "The end date you entered occurs before the start date.", page->EndPicker()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.shown.clear();
        c.set();
        sheet.button(QWizard::FinishButton)->click();
        EXPECT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.LastText().section('\n', 0, 0).toStdString(), c.message.toStdString());
        // Only the folder message starts with a quote. It shows as an error; the others show as
        // warnings.
        const bool folderRefused = c.message.startsWith('\'');
        EXPECT_EQ(m_messages.shown.last().icon, folderRefused ? MessageIcon::Error : MessageIcon::Warning);
        // The focus may sit on a child of the control, such as an inner part of a picker.
        EXPECT_TRUE(c.focus == sheet.focusWidget() || c.focus->isAncestorOf(sheet.focusWidget()));
    }
    // Moving the end date past the start mends the last case; the path set in that case still
    // stands.
    page->EndPicker()->SetDateTime(CDateTime(2025, 4, 1));
    m_messages.shown.clear();
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    // The accepted choices keep the start date and the path as typed, which already has its
    // extension.
    EXPECT_EQ(sheet.Choices().rangeStart, CDateTime(2025, 3, 31));
    EXPECT_EQ(sheet.Choices().exportPath, TempPath("cal.csv"));
}

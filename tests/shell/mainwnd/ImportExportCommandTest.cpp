// File, Import and Export through the real main window: a CSV file with its own column order
// imported with one column mapped by hand shows in the views; a file with bad rows offers its
// log; an export of the calendar to another data file and back gives the same items.
#include "shell/mainwnd/ImportExportCommand.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFieldsPage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ImportExportCommandTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Personal Calendar", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
        CTaskItem task;
        task.SetSubject("File the tax return");
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
        CImportExportCommand::SetAsksProvider([this](CCalendarDocument &, QWidget *) { return Asks(); });
    }
    void TearDown() override
    {
        CImportExportCommand::SetAsksProvider({});
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
    }
    CMainWnd *Window() const { return m_frame->GetMainWnd(); }

    // The wizard walked as a person would: the script picks the pages' answers.
    CImportExportCommand::Asks Asks()
    {
        CImportExportCommand::Asks asks;
        asks.runSheet = [this](CIESheet &sheet) {
            sheet.restart();
            sheet.show();
            if (m_walk)
                m_walk(sheet);
            return sheet.result();
        };
        asks.sheet.changeMapping = [this](QWidget *, int, int, const QString &) { return m_mapTo; };
        asks.sheet.newDataFile = [](QWidget *, QString &name, QString &password) {
            name = "Copy";
            password.clear();
            return true;
        };
        asks.showLog = [this](const CImportLog &log, QWidget *) { m_logShown = log.Lines(); };
        return asks;
    }
    static void ChooseType(CIESheet &sheet, int type)
    {
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        sheet.FileTypePage()->List()->setCurrentRow(
            int(std::find(offered.begin(), offered.end(), type) - offered.begin()));
    }
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The number the status bar shows for the active view.
    int ItemCount()
    {
        CCommandTable::Instance().Router().UpdateBars();
        QApplication::processEvents();
        return Window()->StatusBar()->CountPane()->text().section(' ', 0, 0).toInt();
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::function<void(CIESheet &)> m_walk;
    int m_mapTo = -1;
    QStringList m_logShown;
};

TEST_F(ImportExportCommandTest, ACsvFileWithItsOwnColumnsShowsInTheViews)
{
    CMainWnd *w = Window();
    w->resize(1000, 640);
    ASSERT_TRUE(w->CommandState(ShellCmd::ImportExport).enabled);
    ASSERT_TRUE(w->RunCommand(ShellCmd::ViewTasks));
    const int before = ItemCount();

    const QString csv = WriteFile("tasks.csv", "Notes,Task name,Due Date\r\n"
                                               "first note,Buy paint,3/14/2025\r\n"
                                               "\"two\r\nlines\",Paint the fence,3/20/2025\r\n"
                                               "x,Broken,3/40/2025\r\n");
    m_walk = [&](CIESheet &sheet) {
        sheet.next();
        ChooseType(sheet, 2);
        sheet.next();
        sheet.BrowsePage()->PathEdit()->setText(csv);
        sheet.BrowsePage()->TasksButton()->setChecked(true);
        sheet.next();
        m_mapTo = CImportFields::Subject; // the file calls it otherwise
        sheet.FieldsPage()->ChangeMapping(1);
        sheet.button(QWizard::FinishButton)->click();
    };
    m_messages.answer = MessageResult::Yes;
    ASSERT_TRUE(w->RunCommand(ShellCmd::ImportExport));
    EXPECT_EQ(
        m_messages.LastText(),
        "Import Results:\n\n3 records processed.\n1 records with errors.\n\nDo you want to view import log?");
    EXPECT_EQ(m_logShown, QStringList{"The record 4 is not imported. Reason: invalid date."});
    EXPECT_EQ(ItemCount(), before + 2);
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().toImage().save(folder + "/shell_after_csv_import.png"));
}

TEST_F(ImportExportCommandTest, ExportToADataFileAndImportItBack)
{
    CEventItem event;
    event.SetSubject("Concert");
    event.SetStart(CDateTime(2025, 5, 1, 20, 0));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    const QString copy = m_dir.filePath("copy.qv0");
    m_walk = [&](CIESheet &sheet) {
        sheet.StartPage()->ExportButton()->setChecked(true);
        sheet.next();
        ChooseType(sheet, 0);
        sheet.next();
        sheet.BrowsePage()->AllItemsButton()->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(m_dir.filePath("copy"));
        sheet.button(QWizard::FinishButton)->click();
    };
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_TRUE(QFile::exists(copy));

    // Importing the copy allows duplicates by default: every item comes twice.
    m_walk = [&](CIESheet &sheet) {
        sheet.StartPage()->ImportButton()->setChecked(true);
        sheet.next();
        ChooseType(sheet, 0);
        sheet.next();
        sheet.BrowsePage()->AllowButton()->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(copy);
        sheet.button(QWizard::FinishButton)->click();
    };
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    int events = 0, tasks = 0;
    m_doc.GetDataFile().CountItems(1, events);
    m_doc.GetDataFile().CountItems(2, tasks);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(tasks, 2);
}

} // namespace

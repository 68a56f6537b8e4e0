// File, Save as Web Page as a new user meets it: the real main window on a data file, the
// command enabled, the dialog's OK with the defaults, the pages written and the first one
// handed to the browser.
#include "common/FakeMessagePort.h"
#include "common/ModalDialog.h"
#include "common/TempProfile.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "output/web/WebPublishDlg.h"
#include "output/web/WebPublisher.h"
#include "output/web/pages/WebGeneralPage.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/menus/MenuLookStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Publishes a calendar holding one event whose subject has angle brackets, accepting the dialog
// untouched, then checks the output path, the single hand-off to the browser and the text in the
// written page.
TEST(WebPageCommandTest, OkWithTheDefaultsOpensTheFirstPageInTheBrowser)
{
    // The style is installed only when it is not already the application's style, so a second test
    // in the same run leaves the one already set.
    if (!qobject_cast<CMenuLookStyle *>(QApplication::style()))
        QApplication::setStyle(new CMenuLookStyle);
    TempProfile profile;
    FakeMessagePort messages;
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.qv0");
    CCalendarDocument doc;
    // S_OK is the success result; the data file is created with the title Personal Calendar, which
    // is later looked for in the page, and is then opened.
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Personal Calendar", ""), S_OK);
    ASSERT_EQ(doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
    CEventItem event;
    event.SetSubject("Dentist <10:00>");
    event.SetStart(GetNow());
    ASSERT_EQ(doc.StoreEvent(event, true), S_OK);
    QList<QUrl> opened;
    // Stands in for the browser: each URL passed is recorded and reported as opened, so nothing is
    // launched and the calls can be counted.
    SetWebPageOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    {
        // Ending this block destroys the frame before the opener is cleared and the document
        // closed.
        auto frame = std::make_unique<CMainFrame>(doc);
        frame->Create();
        frame->Restore();
        CMainWnd *w = frame->GetMainWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->CommandState(ShellCmd::SaveAsWebPage).enabled);

        QString shownPath;
        // The first lambda runs the command that shows the modal dialog; the second runs while it
        // is up, reads the default output path and presses OK with nothing changed.
        EXPECT_TRUE(WithModal<CWebPublishDlg>([&] { w->RunCommand(ShellCmd::SaveAsWebPage); },
                                              [&](CWebPublishDlg &dialog) {
                                                  shownPath = dialog.GeneralPage()->OutputPath();
                                                  dialog.accept();
                                              }));
        // Messages are caught by the fake port; any caught here fails the check, and its last text
        // is printed.
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.LastText().toStdString();
        ASSERT_FALSE(shownPath.isEmpty());
        // With the defaults the pages go to a Web folder; here calendar.qv0 gives
        // Web/calendar.html.
        EXPECT_TRUE(shownPath.endsWith("/Web/calendar.html"));
        ASSERT_EQ(opened.size(), 1);
        // Exactly one URL reaches the browser: the local-file URL of the path the dialog showed.
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(shownPath));
        QFile page(shownPath);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        // The subject's brackets must appear as HTML entities, and the title given to
        // CreateFreshDataFile must appear as well.
        EXPECT_TRUE(html.contains("Dentist &lt;10:00&gt;"));
        EXPECT_TRUE(html.contains("Personal Calendar"));
        QFile::remove(shownPath);
        delete w;
    }
    // The opener holds the local list by reference, so it is cleared before that list goes out of
    // scope.
    SetWebPageOpener({});
    doc.CloseCalendarFile();
}

// A calendar opened read-only that was never published: the dialog opens on the defaults, the
// run takes what the dialog chose (the file cannot keep it), and the file stays as it was.
TEST(WebPageCommandTest, ReadOnlyCalendarPublishesWithTheDialogsChoices)
{
    if (!qobject_cast<CMenuLookStyle *>(QApplication::style()))
        QApplication::setStyle(new CMenuLookStyle);
    TempProfile profile;
    FakeMessagePort messages;
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Personal Calendar", ""), S_OK);
    // The file's bytes are taken before the document opens it, to be compared once it is closed.
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    CCalendarDocument doc;
    // The extra true argument opens the file read-only, as the next line confirms.
    ASSERT_EQ(doc.OpenCalendarFile(path, "", nullptr, false, true), S_OK);
    ASSERT_TRUE(doc.IsReadOnly());
    QList<QUrl> opened;
    SetWebPageOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    QStringList written;
    {
        auto frame = std::make_unique<CMainFrame>(doc);
        frame->Create();
        frame->Restore();
        CMainWnd *w = frame->GetMainWnd();
        ASSERT_NE(w, nullptr);
        // A read-only calendar still enables the command.
        ASSERT_TRUE(w->CommandState(ShellCmd::SaveAsWebPage).enabled);

        bool shown = false;
        QString shownPath;
        WithModal<CWebPublishDlg>([&] { w->RunCommand(ShellCmd::SaveAsWebPage); },
                                  [&](CWebPublishDlg &dialog) {
                                      shown = true;
                                      shownPath = dialog.GeneralPage()->OutputPath();
                                      // Sets the spin box future to 1, one month after the first;
                                      // with that, two pages are expected below.
                                      dialog.GeneralPage()->future->setValue(1);
                                      dialog.accept();
                                  });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.LastText().toStdString();
        ASSERT_EQ(opened.size(), 1);
        const QDir web = QFileInfo(shownPath).dir();
        // Every .html file in the folder of the shown path, sorted by name, is recorded and then
        // deleted, so the count covers this run's pages.
        written = web.entryList(QStringList{QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        for (const QString &name : written)
            QFile::remove(web.filePath(name));
        delete w;
    }
    // The chosen month after the first one has its page too.
    EXPECT_EQ(written.size(), 2) << written.join(' ').toStdString();
    SetWebPageOpener({});
    doc.CloseCalendarFile();
    // Read after CloseCalendarFile, so anything written on close would count; the bytes must equal
    // those read before opening.
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
}

} // namespace

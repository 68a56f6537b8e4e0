// The application's commands as a person reaches them: the web and mail links and the keyboard
// shortcuts of the Help menus, the editors that the hot keys open with the program in the tray,
// and what waits while such an editor runs. Driven through the real application, its hidden
// frame, its tray menu and its main window.
#include "AppStartFixture.h"
#include "core/system/ReadingOrder.h"
#include "editing/base/DialogEx.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/app/LogindWatcher.h"
#include "shell/app/ProgramHelp.h"
#include "shell/app/SingleInstance.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/controls/LinkOpener.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>

namespace {

class AppCommandsTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Home"), QString()), S_OK);
    }
    void TearDown() override
    {
        CloseEditors();
        CLinkOpener::SetHandler({});
        CProgramHelp::SetOpener({});
        SetInstallInfoFile(QString());
        AppStartFixture::TearDown();
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("RTL"), 0);
        SettleReadingOrder(); // left to right again for the tests after
    }

    // The program started on the file and then left in the tray (its main window gone).
    void StartInTray()
    {
        Start({m_path});
        ASSERT_TRUE(m_app->Document().IsOpen());
        delete Window();
        ASSERT_EQ(Window(), nullptr);
    }

    // The tray menu's entry for a command, as the menu shows it.
    QAction *TrayEntry(int id)
    {
        m_app->Frame().PrepareTrayMenu();
        QList<QMenu *> menus{m_app->Frame().TrayMenu()};
        while (!menus.isEmpty()) {
            QMenu *menu = menus.takeFirst();
            for (QAction *action : menu->actions()) {
                if (action->menu())
                    menus << action->menu();
                else if (action->data().toInt() == id)
                    return action;
            }
        }
        return nullptr;
    }

    static QList<QDialog *> OpenEditors()
    {
        QList<QDialog *> editors;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() &&
                (qobject_cast<CEditEventDlg *>(widget) || qobject_cast<CEditTaskDlg *>(widget)))
                editors << static_cast<QDialog *>(widget);
        return editors;
    }
    static void CloseEditors()
    {
        for (QDialog *editor : OpenEditors())
            editor->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString m_path;
};

// Each link goes to its page with the version that asks, and each mail carries its subject.
TEST_F(AppCommandsTest, LinksOfTheHelpMenuOpenTheirPagesAndMails)
{
    Start({m_path});
    QList<QUrl> opened;
    CLinkOpener::SetHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    struct Case
    {
        int id;
        const char *url;   // without the query
        const char *query; // the page's version, or the mail's subject
    };
    const Case cases[] = {
        {ShellCmd::Web, "https://www.tessivo.example/index.html", "src=qv-main&version=4.0r"},
        {ShellCmd::Support, "mailto:support@tessivo.example", "Subject=Query/Info Request for Tessivo 4.0"},
        {ShellCmd::Newsletter, "mailto:support@tessivo.example",
         "Subject=Subscribe to the Tessivo New Release Mailing List 4.0r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        opened.clear();
        QAction *entry = TrayEntry(c.id);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toString(QUrl::RemoveQuery), QString::fromLatin1(c.url));
        EXPECT_EQ(QUrlQuery(opened[0]).toString(QUrl::FullyDecoded), QString::fromLatin1(c.query));
    }
}

// A stored "nohide" is the switch given at every start: the program shows its window and
// closing it ends the program, as with the switch.
TEST_F(AppCommandsTest, StoredNoHideActsAsTheSwitch)
{
    Start({m_path});
    EXPECT_FALSE(m_app->Frame().NoHide());
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("nohide"), 1);
    Start({m_path});
    EXPECT_TRUE(m_app->Frame().NoHide());
    Start({QStringLiteral("-nohide")});
    EXPECT_TRUE(m_app->Frame().NoHide());
}

// A calendar open read-only takes no new item and shows no reminder: New Event and New Recurring
// Event, whose every entry is grey, are grey themselves in the Edit menu and the tray's, and
// Enable Reminders is grey and unticked in the Tools menu and the tray's alike.
TEST_F(AppCommandsTest, AReadOnlyCalendarGreysWhatMakesItemsAndTheReminders)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
    WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), m_path);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), 1);
    Start({});
    ASSERT_TRUE(m_app->Document().IsReadOnly());
    ASSERT_NE(Window(), nullptr);
    // The main window's menus as they open.
    QMap<QString, QAction *> entries;
    for (QAction *top : Window()->MenuBar()->actions()) {
        if (!top->menu())
            continue;
        emit top->menu()->aboutToShow();
        for (QAction *action : top->menu()->actions())
            entries.insert(action->text().remove(QLatin1Char('&')), action);
    }
    for (const char *text : {"New Event", "New Recurring Event"}) {
        SCOPED_TRACE(text);
        QAction *sub = entries.value(QString::fromLatin1(text));
        ASSERT_TRUE(sub && sub->menu());
        ASSERT_FALSE(sub->menu()->isEmpty());
        for (QAction *type : sub->menu()->actions())
            EXPECT_FALSE(type->isEnabled()) << type->text().toStdString();
        EXPECT_FALSE(sub->isEnabled()) << "a submenu of grey entries looks enabled";
    }
    QAction *reminders = entries.value(QStringLiteral("Enable Reminders"));
    ASSERT_NE(reminders, nullptr);
    EXPECT_FALSE(reminders->isEnabled());
    EXPECT_FALSE(reminders->isChecked());
    // The tray's.
    QAction *trayReminders = TrayEntry(ShellCmd::EnableReminders);
    ASSERT_NE(trayReminders, nullptr);
    EXPECT_FALSE(trayReminders->isEnabled());
    EXPECT_FALSE(trayReminders->isChecked()) << "the tray's Enable Reminders stays ticked";
    for (const char *name : {"newEventMenu", "newRecurringMenu"}) {
        QMenu *sub = m_app->Frame().TrayMenu()->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->isEnabled()) << name;
    }
}

// The New Event and New Task hot keys with the program in the tray open the editor on its own,
// as the tray menu's entries do; the main window stays away.
TEST_F(AppCommandsTest, NewItemHotKeysOpenTheEditorWithoutTheMainWindow)
{
    StartInTray();
    for (int id : {HotKeyId::NewEvent, HotKeyId::NewTask}) {
        SCOPED_TRACE(id);
        m_app->Frame().OnHotKey(id);
        EXPECT_EQ(Window(), nullptr);
        const QList<QDialog *> editors = OpenEditors();
        ASSERT_EQ(editors.size(), 1);
        EXPECT_EQ(editors[0]->parentWidget(), nullptr);
        CloseEditors();
    }
}

// While an editor runs on its own, the tray and the hot keys bring it forward instead of
// opening a second editor, the main window, About or Options over it; once it closes they
// work again. Exit stays (it closes the editor by its Cancel first).
TEST_F(AppCommandsTest, AnEditorOnItsOwnHoldsTheTrayCommandsUntilItCloses)
{
    StartInTray();
    m_app->Frame().OnHotKey(HotKeyId::NewEvent);
    ASSERT_EQ(OpenEditors().size(), 1);
    QPointer<QDialog> editor = OpenEditors()[0];

    const int held[] = {ShellCmd::Restore, ShellCmd::NewEventDefault, ShellCmd::NewTask, ShellCmd::About,
                        ShellCmd::Options};
    for (int id : held) {
        QAction *entry = TrayEntry(id);
        if (id == ShellCmd::NewEventDefault)
            EXPECT_FALSE(m_app->Frame().CommandState(id).enabled);
        else {
            ASSERT_NE(entry, nullptr) << id;
            EXPECT_FALSE(entry->isEnabled()) << id;
        }
    }
    EXPECT_TRUE(TrayEntry(ShellCmd::Exit)->isEnabled());
    for (int hotKey : {HotKeyId::Restore, HotKeyId::NewEvent, HotKeyId::NewTask})
        m_app->Frame().OnHotKey(hotKey);
    m_app->Frame().OnTrayActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(OpenEditors().size(), 1);
    EXPECT_TRUE(editor);
    EXPECT_EQ(Window(), nullptr);
    // A box raised meanwhile stands over the editor.
    AskQuestion(QStringLiteral("Go on?"));
    ASSERT_FALSE(m_messages.shown.isEmpty());
    EXPECT_EQ(m_messages.shown.last().owner, editor.data());

    CloseEditors();
    ASSERT_FALSE(editor);
    for (int id : held)
        EXPECT_TRUE(m_app->Frame().CommandState(id).enabled) << id;
}

// Exit from the tray while an editor opened there holds typed changes: the editor asks whether
// to keep them first. Cancel goes back to the editor and the program runs on; Yes stores the
// event and the program ends.
TEST_F(AppCommandsTest, TrayExitUnderAnEditorWithChangesAsksAndCancelKeepsTheProgram)
{
    StartInTray();
    m_app->Frame().OnHotKey(HotKeyId::NewEvent);
    ASSERT_EQ(OpenEditors().size(), 1);
    QPointer<QDialog> editor = OpenEditors()[0];
    auto *subject = editor->findChild<CNotesEdit *>(QStringLiteral("subject"));
    ASSERT_NE(subject, nullptr);
    subject->setFocus();
    for (const QChar c : QStringLiteral("Dentist")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(subject, &press);
    }
    int before = 0;
    ASSERT_EQ(m_app->Document().CountItemsOfKind(1, before), S_OK);

    m_messages.shown.clear();
    m_messages.answer = MessageResult::Cancel;
    TrayEntry(ShellCmd::Exit)->trigger();
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains(QLatin1String("save changes")));
    EXPECT_TRUE(editor && editor->isVisible());
    EXPECT_FALSE(m_app->Frame().IsClosing());
    ASSERT_TRUE(m_app->Document().IsOpen());

    m_messages.answer = MessageResult::Yes;
    TrayEntry(ShellCmd::Exit)->trigger();
    EXPECT_TRUE(m_app->Frame().IsClosing());
    EXPECT_FALSE(m_app->Document().IsOpen());
    ASSERT_EQ(m_app->Document().OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    int after = 0;
    ASSERT_EQ(m_app->Document().CountItemsOfKind(1, after), S_OK);
    EXPECT_EQ(after, before + 1);
    m_app->Document().CloseCalendarFile();
}

// Help > Keyboard Shortcuts opens a page that lists every key of the program's commands, with
// the command's name and what it does; an installed help's own page is taken when it has one.
TEST_F(AppCommandsTest, KeyboardShortcutsOpenAPageOfTheKeysOfTheCommands)
{
    Start({m_path});
    ASSERT_NE(Window(), nullptr);
    QList<QUrl> opened;
    CProgramHelp::SetOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    CMenuEx *help = Window()->TopMenu(QStringLiteral("&Help"));
    ASSERT_NE(help, nullptr);
    emit help->aboutToShow();
    QAction *entry = nullptr;
    for (QAction *action : help->actions())
        if (CommandIdOf(action) == ShellCmd::KeyboardShortcuts)
            entry = action;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    const QString renders = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(renders);
    help->adjustSize();
    help->grab().save(renders + QStringLiteral("/shell_help_menu.png"));
    entry->trigger();
    ASSERT_EQ(opened.size(), 1);
    QFile::remove(renders + QStringLiteral("/shell_keyboard_page.html"));
    QFile::copy(opened[0].toLocalFile(), renders + QStringLiteral("/shell_keyboard_page.html"));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(m_messages.LastText());
    QFile page(opened[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    int keys = 0;
    for (const CommandInfo &info : CCommandTable::Instance().Commands()) {
        if (info.accelerator.isEmpty())
            continue;
        ++keys;
        const QString key = info.accelerator.toString(QKeySequence::NativeText).toHtmlEscaped();
        EXPECT_TRUE(html.contains(QStringLiteral("<kbd>%1</kbd>").arg(key))) << qPrintable(key);
    }
    EXPECT_GT(keys, 0);
    EXPECT_TRUE(html.contains(
        QStringLiteral("<td><kbd>Ctrl+N</kbd></td><td>New</td><td>Creates a new data file.</td>")));

    // With a help installed that has the page, that page opens.
    const QString install = m_dir.filePath(QStringLiteral("install"));
    const QString topic = install + QStringLiteral("/help/html/navigate/keyboard.htm");
    for (const QString &file : {install + QStringLiteral("/help/index.html"), topic}) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<html></html>");
    }
    const QString info = m_dir.filePath(QStringLiteral("install.ini"));
    QFile ini(info);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Install]\nPath=" + install + "\n").toUtf8());
    ini.close();
    SetInstallInfoFile(info);
    opened.clear();
    entry->trigger();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(topic)});
}

// The reading order stored in the settings is the program's from its start: the first dialog
// a person opens lays out right to left.
TEST_F(AppCommandsTest, StoredRightToLeftReadingHoldsFromTheStart)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("RTL"), 1);
    StartInTray();
    m_app->Frame().OnHotKey(HotKeyId::NewEvent);
    ASSERT_EQ(OpenEditors().size(), 1);
    EXPECT_EQ(OpenEditors()[0]->layoutDirection(), Qt::RightToLeft);
}

} // namespace

int Events(CCalendarDocument &document)
{
    int count = -1;
    EXPECT_EQ(document.GetDataFile().CountItems(CCalendarItem::KindEvent, count), S_OK);
    return count;
}

// Options, or a new event's editor, from the tray runs on its own over the open file. A later
// copy's request to open another file waits until it closes: its OK writes into the file it was
// opened on, and the other file is opened after it, as it was; the main window comes up then.
TEST_F(AppCommandsTest, ALaterCopysOpenWaitsForADialogOnItsOwn)
{
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "options");
        StartInTray();
        const QString other = m_dir.filePath(QStringLiteral("other.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, QStringLiteral("Other"), QString()), S_OK);
        QPointer<QDialog> alone;
        if (editor) {
            m_app->Frame().OnHotKey(HotKeyId::NewEvent);
            ASSERT_EQ(OpenEditors().size(), 1);
            alone = OpenEditors()[0];
            auto *subject = alone->findChild<CNotesEdit *>(QStringLiteral("subject"));
            ASSERT_NE(subject, nullptr);
            subject->setPlainText(QStringLiteral("Dentist"));
        } else {
            ASSERT_TRUE(m_app->Frame().RunCommand(ShellCmd::Options));
            auto *options = qobject_cast<COptionsDlg *>(CDialogEx::GetCurrentDialog());
            ASSERT_NE(options, nullptr);
            alone = options;
            ASSERT_TRUE(options->Sheet()->SetActivePage(1));
            COptionsItemTypesPage &types = *options->ItemTypesPage();
            types.List()->setCurrentRow(types.Model().FindPosition(QStringLiteral("Travel")));
            m_messages.answer = MessageResult::Yes;
            types.DeleteButton()->click();
        }

        m_app->OnInstanceRequest(QString::fromLatin1(CSingleInstance::kOpenPrefix) + other);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_path);
        EXPECT_EQ(Window(), nullptr);
        ASSERT_TRUE(alone);
        alone->accept();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDeadlineTimer deadline(5000);
        while (m_app->Document().GetDataFile().GetPath() != other && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), other);
        EXPECT_GE(m_app->Document().GetItemTypes().FindType(QStringLiteral("Travel")), 0);
        EXPECT_EQ(Events(m_app->Document()), 0);
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(Window()->isVisible());
        Stop();

        CCalendarDocument first;
        ASSERT_EQ(first.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
        if (editor)
            EXPECT_EQ(Events(first), 1);
        else
            EXPECT_EQ(first.GetItemTypes().FindType(QStringLiteral("Travel")), -1);
        first.CloseCalendarFile();
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Home"), QString()), S_OK);
    }
}

// The desktop session left while Options runs on its own from the tray: the file stays open
// under it, as under a modal dialog, so that its OK reaches the file.
TEST_F(AppCommandsTest, ASessionLeftUnderOptionsOnItsOwnKeepsTheFile)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("UFUS"), 1);
    StartInTray();
    auto *watcher = m_app->findChild<CLogindWatcher *>();
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(m_app->Frame().RunCommand(ShellCmd::Options));
    QPointer<COptionsDlg> options = qobject_cast<COptionsDlg *>(CDialogEx::GetCurrentDialog());
    ASSERT_TRUE(options);
    ASSERT_TRUE(options->Sheet()->SetActivePage(1));
    COptionsItemTypesPage &types = *options->ItemTypesPage();
    types.List()->setCurrentRow(types.Model().FindPosition(QStringLiteral("Travel")));
    m_messages.answer = MessageResult::Yes;
    types.DeleteButton()->click();

    emit watcher->SessionLeft();
    EXPECT_TRUE(m_app->Document().IsOpen());
    options->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    emit watcher->SessionBack();
    ASSERT_TRUE(m_app->Document().IsOpen());
    EXPECT_EQ(m_app->Document().GetItemTypes().FindType(QStringLiteral("Travel")), -1);
    Stop();
    CCalendarDocument file;
    ASSERT_EQ(file.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
    EXPECT_EQ(file.GetItemTypes().FindType(QStringLiteral("Travel")), -1);
    file.CloseCalendarFile();
}

// Fields of the dialogs a person meets from the main window: a date typed by its day, a wrong
// password tried again, the custom colours of an item type, and the file's password and name
// changed from the File menu.
#include "MainWndFixture.h"

#include "common/DialogChecks.h"
#include "containers/day/DayContainer.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "core/system/AppSettings.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/GoToDateDlg.h"
#include "editing/datafile/PasswordPromptDlg.h"
#include "editing/datafile/PasswordProtectionDlg.h"
#include "editing/datafile/RenameDataFileDlg.h"
#include "editing/event/EditEventDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "shell/mainwnd/MainWndLayout.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsGeneralPage.h"
#include "views/timegrid/DayViewCtrl.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

void Type(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void Focus(QWidget *target, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(target, &event);
}

using MainWndDialogsTest = MainWndFixture;

// Go To Date: while the date is typed its field holds no weekday (which would disagree with a
// day typed over); the weekday shows again once the field is left.
TEST_F(MainWndDialogsTest, ADateFieldTakesTheDayWithoutItsWeekdayWhileTyped)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    QString before, typing, after;
    ASSERT_TRUE(WithDialog<CGoToDateDlg>([&] { Window()->RunCommand(ShellCmd::GoToDate); },
                                         [&](CGoToDateDlg &d) {
                                             auto *picker = d.findChild<CDatePickerCtrl *>();
                                             ASSERT_NE(picker, nullptr);
                                             QLineEdit *edit = picker->Edit();
                                             // The dialog may have given the field its focus already.
                                             Focus(edit, false);
                                             before = edit->text();
                                             Focus(edit, true);
                                             typing = edit->text();
                                             edit->selectAll();
                                             Type(edit, QStringLiteral("15 Dec 2026"));
                                             Focus(edit, false);
                                             after = edit->text();
                                             d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                                         }));
    EXPECT_TRUE(before.endsWith(typing)) << before.toStdString() << " / " << typing.toStdString();
    EXPECT_EQ(CDateTextParser::Runs(before).size(), CDateTextParser::Runs(typing).size() + 1);
    EXPECT_EQ(CDateTextParser::Runs(after).size(), CDateTextParser::Runs(before).size());
    EXPECT_TRUE(after.contains(QStringLiteral("15"))) << after.toStdString();
    EXPECT_EQ(Active()->GetFirstShownDate(), CDateTime(2026, 12, 15));
}

// In the event editor a person clicks on the day of the start date, not yet focused and still
// showing its weekday, and types a day number: the day clicked takes it, though the weekday goes
// as the field takes the focus.
TEST_F(MainWndDialogsTest, AClickedDayOfAnEditorsDateTakesTheTypedNumber)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    CDateTime typed;
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) {
                                              auto *picker =
                                                  d.findChild<CDatePickerCtrl *>(QStringLiteral("startDate"));
                                              ASSERT_NE(picker, nullptr);
                                              QLineEdit *line = picker->Edit();
                                              // The dialog is active and the field holds the window's focus, so
                                              // that no focus comes in late; the click's own focus change is
                                              // played below, in its order.
                                              EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                                              line->setFocus(Qt::TabFocusReason);
                                              QTest::qWait(50);
                                              Focus(line, false);
                                              const QString shown = line->text(); // "Sat 12 Dec 2026"
                                              const int day = shown.indexOf(QStringLiteral("12"));
                                              ASSERT_GT(day, 0) << shown.toStdString();
                                              // Between the day's two digits, as the text stands.
                                              const QFontMetrics fm(line->font());
                                              const QPoint where(line->contentsRect().left() + 2 +
                                                                     fm.horizontalAdvance(shown.left(day + 1)),
                                                                 line->height() / 2);
                                              // As the press gives the focus: first the focus, then the press.
                                              QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
                                              QApplication::sendEvent(line, &in);
                                              QTest::mouseClick(line, Qt::LeftButton, {}, where);
                                              QApplication::processEvents();
                                              EXPECT_EQ(line->selectedText(), QStringLiteral("12"));
                                              QTest::keyClicks(line, QStringLiteral("20"));
                                              Focus(line, false);
                                              EXPECT_TRUE(picker->GetDateTime(typed));
                                          }));
    EXPECT_EQ(typed, CDateTime(2026, 12, 20));
}

// A wrong password stays in its box selected, so the next try replaces it.
TEST_F(MainWndDialogsTest, AWrongPasswordIsReplacedByTheNextTry)
{
    const WrongPasswordWaitFn before = SetWrongPasswordWait([] {});
    CPasswordPromptDlg dialog(m_path, QStringLiteral("Personal Calendar"), [](const QString &password) {
        return password == QStringLiteral("right") ? S_OK : QV_E_WRONG_PASSWORD;
    });
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("password"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("wrong"));
    dialog.accept();
    EXPECT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("wrong"));
    Type(edit, QStringLiteral("right"));
    EXPECT_EQ(edit->text(), QStringLiteral("right"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    SetWrongPasswordWait(before);
}

// An item type without colours of its own offers readable ones when custom colours go on.
TEST_F(MainWndDialogsTest, CustomColoursOfAnItemTypeStartReadable)
{
    // A type made with Create has no colours of its own yet.
    CItemTypeList &types = m_doc.GetItemTypes();
    QStringList names;
    for (int i = 0; i < types.GetTypeCount(); ++i)
        names << types.GetType(i)->GetName();
    CItemType fresh;
    fresh.SetName(QStringLiteral("Gym"));
    ASSERT_FALSE(fresh.GetFlags() & CItemType::kFlagOwnColors);
    CEditItemTypeDlg dialog(names, fresh, -1, {}, {});
    auto *text = dialog.findChild<CColorButton *>(QStringLiteral("textColor"));
    auto *back = dialog.findChild<CColorButton *>(QStringLiteral("backColor"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(text->GetColor(), back->GetColor());
}

// A start-up view stored out of range opens the Day view; Options shows that view and OK keeps
// it, instead of showing the last entry and making the program start there from then on.
TEST_F(MainWndDialogsTest, OptionsShowsAndKeepsTheViewAnOutOfRangeStartUpViewOpens)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("SView"), 12);
    OpenWindow();
    ASSERT_EQ(ChooseStartView(12, 1, 5, false).kind, 1);
    QString shown;
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); }, [&](COptionsDlg &d) {
        for (QLabel *label : d.GeneralPage()->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Start&up in:"))
                if (auto *combo = qobject_cast<QComboBox *>(label->buddy()))
                    shown = combo->currentText();
        d.accept();
    }));
    EXPECT_EQ(shown, QStringLiteral("Day view"));
    const int stored = GetProfileInt(QStringLiteral("Common"), QStringLiteral("SView"), 0);
    EXPECT_EQ(ChooseStartView(stored, 1, 5, false).kind, 1) << stored;
}

// File, Change Password and File, Rename through their own dialogs: the file then asks for the
// new password, and the window's title names the calendar by its new name.
TEST_F(MainWndDialogsTest, FileChangePasswordAndRenameReachTheFile)
{
    OpenWindow();
    const auto fill = [](QDialog &dialog, const char *field, const QString &text) {
        auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    };
    ASSERT_TRUE(Window()->CommandState(ShellCmd::ChangePassword).enabled);
    EXPECT_TRUE(WithDialog<CPasswordProtectionDlg>([&] { Window()->RunCommand(ShellCmd::ChangePassword); },
                                                   [&](CPasswordProtectionDlg &dialog) {
                                                       fill(dialog, "newPassword", QStringLiteral("s3cret"));
                                                       fill(dialog, "confirmPassword", QStringLiteral("s3cret"));
                                                       dialog.accept();
                                                   }));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    {
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, true), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        EXPECT_EQ(file.GetPasswordState(), CDataFile::PasswordRequired);
        EXPECT_NE(file.CheckPassword(QString()), S_OK);
        EXPECT_EQ(file.CheckPassword(QStringLiteral("s3cret")), S_OK);
    }

    ASSERT_TRUE(Window()->CommandState(ShellCmd::Rename).enabled);
    EXPECT_TRUE(WithDialog<CRenameDataFileDlg>([&] { Window()->RunCommand(ShellCmd::Rename); },
                                               [&](CRenameDataFileDlg &dialog) {
                                                   EXPECT_EQ(dialog.findChild<QLineEdit *>("filePath")->text(),
                                                             m_doc.GetDataFile().GetPath());
                                                   fill(dialog, "name", QStringLiteral("Family"));
                                                   dialog.accept();
                                               }));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(m_doc.GetDataFile().GetTitle(), QStringLiteral("Family"));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Family - Tessivo"));
}

// A rename the disk cannot take is reported, and neither the file nor the title takes the name.
TEST_F(MainWndDialogsTest, ARenameThatCannotBeWrittenIsReportedAndNotShown)
{
    OpenWindow();
    const QString before = Window()->windowTitle();
    {
        DiskFull full(m_doc.GetDataFile());
        EXPECT_TRUE(WithDialog<CRenameDataFileDlg>([&] { Window()->RunCommand(ShellCmd::Rename); },
                                                   [&](CRenameDataFileDlg &dialog) {
                                                       dialog.findChild<QLineEdit *>("name")->setText("Family");
                                                       dialog.accept();
                                                   }));
    }
    EXPECT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_doc.GetDataFile().GetTitle(), QStringLiteral("Personal Calendar"));
    EXPECT_EQ(Window()->windowTitle(), before);
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    EXPECT_EQ(file.GetTitle(), QStringLiteral("Personal Calendar"));
}

// Options OK over the program's window: the Day view that stands open takes the new working
// hours at once, without being switched away and back.
TEST_F(MainWndDialogsTest, OptionsOkGivesTheOpenDayViewTheNewWorkingHours)
{
    const AppSettings saved = ProgramSettings();
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    auto *day = dynamic_cast<CDayContainer *>(Active());
    ASSERT_NE(day, nullptr);
    ASSERT_NE(day->Grid().Grid().WorkStartMinutes(), 6 * 60 + 30);
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); }, [&](COptionsDlg &d) {
        QLineEdit *start = d.GeneralPage()->StartTime()->lineEdit();
        start->selectAll();
        for (const QChar c : QStringLiteral("6:30")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(start, &press);
        }
        d.accept();
    }));
    EXPECT_EQ(ProgramSettings().workStart, AppSettings::PackTime(6, 30));
    EXPECT_EQ(day->Grid().Grid().WorkStartMinutes(), 6 * 60 + 30);
    ProgramSettings() = saved;
}

} // namespace

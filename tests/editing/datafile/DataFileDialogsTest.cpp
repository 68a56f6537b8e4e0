// The data-file dialogs driven offscreen: fields set, OK clicked, boxes caught by the fake
// message port, the wrong-password wait replaced by a counter.
#include "../DialogRenders.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/storage/DataFile.h"
#include "core/system/ConstStrings.h"
#include "core/system/ReadingOrder.h"
#include "core/system/StringTable.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/DataFileDialogRules.h"
#include "editing/datafile/DataFilePropertiesGeneral.h"
#include "editing/datafile/NewDataFileDlg.h"
#include "editing/datafile/PasswordPromptDlg.h"
#include "editing/datafile/PasswordPromptPort.h"
#include "editing/datafile/PasswordProtectionDlg.h"
#include "editing/datafile/RenameDataFileDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The password every protected test file is created with; tests that must fail type something
// else, and tests that must pass type this.
const QString kPassword = QStringLiteral("open sesame");

// Looks a line edit up by object name. It uses EXPECT rather than ASSERT because gtest's ASSERT
// macros return from the function, and so they only work in one returning void; the caller then
// holds null when the name is not found.
QLineEdit *Edit(QWidget &w, const char *name)
{
    auto *edit = w.findChild<QLineEdit *>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

// Clicks OK through the button box as a user would, so the dialog's own OK handling runs; ASSERT
// is allowed here because the helper returns void.
void ClickOk(QDialog &dialog)
{
    auto *box = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    box->button(QDialogButtonBox::Ok)->click();
}

class DataFileDialogsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The temporary directory must exist before any file is made in it, and each test gets its
        // own, so no file carries over from one test to the next.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("calendar.qvd"));
        // The wrong-password pause is swapped for a counter, so the tests neither sleep nor lose
        // track of how many wrong answers paid it; the function it replaced is kept so TearDown
        // can put it back.
        m_previousWait = SetWrongPasswordWait([this] { ++m_waits; });
    }
    void TearDown() override
    {
        // The pause is put back first, so a failing test never leaves the counter installed for
        // later tests; the file is then closed while its directory still exists.
        SetWrongPasswordWait(std::move(m_previousWait));
        if (m_file.IsOpen())
            m_file.Close();
    }

    // A file protected by kPassword, open read-write and validated, its key not yet given.
    void OpenProtectedFile(bool readOnly = false)
    {
        // A throwaway CDataFile writes the protected file and is gone before m_file opens it;
        // Validate must succeed before a dialog reads the file's title or password state.
        ASSERT_EQ(CDataFile().Create(m_path, QStringLiteral("Home"), kPassword), S_OK);
        ASSERT_EQ(m_file.Open(m_path, readOnly), S_OK);
        ASSERT_EQ(m_file.Validate(), S_OK);
    }

    // Shows a dialog so that focus moves inside it.
    static void Show(QDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        // Processing events lets the show and activation reach the dialog, so its focus widget is
        // settled before a test reads or moves focus.
        QApplication::processEvents();
    }

    // Declared first, so destroyed last: the directory and the file in it outlive m_file.
    QTemporaryDir m_dir;
    QString m_path;
    CDataFile m_file;
    FakeMessagePort m_port;
    // Counts calls to the wrong-password pause; tests expect 1 after one wrong answer and 0 when
    // nothing counted as one.
    int m_waits = 0;
    WrongPasswordWaitFn m_previousWait;
};

// ---- Password Protection ----

TEST_F(DataFileDialogsTest, ChangePasswordWrongOldEmptiesOnlyOldField)
{
    OpenProtectedFile();
    CPasswordProtectionDlg dialog(m_file);
    Show(dialog);
    Edit(dialog, "oldPassword")->setText("guess");
    Edit(dialog, "newPassword")->setText("new one");
    Edit(dialog, "confirmPassword")->setText("new one");
    // Starts non-empty so that, if no warning box ever appears, the emptiness check below fails
    // instead of passing.
    QString oldFieldWhenWarned = QStringLiteral("not shown");
    // The hook runs at the moment the box is raised, so it records what the old field held then,
    // not after the box was answered.
    m_port.onShow = [&](const MessageBoxRequest &) {
        oldFieldWhenWarned = Edit(dialog, "oldPassword")->text();
    };
    // Focus is put elsewhere on purpose: finding it later on the old field shows the dialog moved
    // it there.
    Edit(dialog, "confirmPassword")->setFocus();
    ClickOk(dialog);

    EXPECT_TRUE(dialog.isVisible());
    // A wrong old password pays the pause once, while the new pair is left as typed.
    EXPECT_EQ(m_waits, 1);
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_EQ(m_port.shown[0].text, LoadResString(DataFileDialogText::WrongPassword));
    EXPECT_EQ(m_port.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(oldFieldWhenWarned.isEmpty()); // emptied before the warning
    EXPECT_EQ(Edit(dialog, "newPassword")->text(), QStringLiteral("new one"));
    EXPECT_EQ(Edit(dialog, "confirmPassword")->text(), QStringLiteral("new one"));
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, "oldPassword"));
}

TEST_F(DataFileDialogsTest, ChangePasswordMismatchEmptiesNewPair)
{
    OpenProtectedFile();
    CPasswordProtectionDlg dialog(m_file);
    Show(dialog);
    Edit(dialog, "oldPassword")->setText(kPassword);
    Edit(dialog, "newPassword")->setText("one");
    Edit(dialog, "confirmPassword")->setText("two");
    ClickOk(dialog);

    EXPECT_TRUE(dialog.isVisible());
    // Differing new passwords are a typing slip, not a wrong password, so no pause is paid.
    EXPECT_EQ(m_waits, 0);
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_EQ(m_port.shown[0].text, LoadResString(DataFileDialogText::PasswordsDiffer));
    EXPECT_EQ(Edit(dialog, "oldPassword")->text(), kPassword);
    EXPECT_TRUE(Edit(dialog, "newPassword")->text().isEmpty());
    EXPECT_TRUE(Edit(dialog, "confirmPassword")->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, "newPassword"));
}

TEST_F(DataFileDialogsTest, ChangePasswordEndings)
{
    OpenProtectedFile();
    const struct
    {
        const char *newPassword;
        int result;
    } cases[] = {
        {"open sesame", QDialog::Rejected}, // unchanged: nothing to do
        {"close sesame", QDialog::Accepted},
        {"", QDialog::Accepted}, // protection taken off
    };
    // All three cases use the same open file and type kPassword as the old password with no pause
    // paid, so accepting "close sesame" did not change the file's password; the dialog only hands
    // the new one back through GetNewPassword.
    for (const auto &c : cases) {
        CPasswordProtectionDlg dialog(m_file);
        Show(dialog);
        Edit(dialog, "oldPassword")->setText(kPassword);
        Edit(dialog, "newPassword")->setText(c.newPassword);
        Edit(dialog, "confirmPassword")->setText(c.newPassword);
        ClickOk(dialog);
        // Both endings close the dialog; only the result tells an unchanged password (Rejected)
        // from a change or a removal (Accepted).
        EXPECT_FALSE(dialog.isVisible()) << c.newPassword;
        EXPECT_EQ(dialog.result(), c.result) << c.newPassword;
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.GetNewPassword(), QString::fromLatin1(c.newPassword));
        }
    }
    EXPECT_TRUE(m_port.shown.isEmpty());
    EXPECT_EQ(m_waits, 0);
}

TEST_F(DataFileDialogsTest, ChangePasswordOnUnprotectedFileTakesEmptyOld)
{
    // An empty password makes the file unprotected, so the old field is left empty and still
    // passes.
    ASSERT_EQ(CDataFile().Create(m_path, QStringLiteral("Open"), QString()), S_OK);
    ASSERT_EQ(m_file.Open(m_path, false), S_OK);
    ASSERT_EQ(m_file.Validate(), S_OK);
    CPasswordProtectionDlg dialog(m_file);
    Show(dialog);
    Edit(dialog, "newPassword")->setText("fresh");
    Edit(dialog, "confirmPassword")->setText("fresh");
    ClickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetNewPassword(), QStringLiteral("fresh"));
}

// ---- Password prompt ----

TEST_F(DataFileDialogsTest, PromptAcceptsRightPasswordAndFileHoldsKey)
{
    OpenProtectedFile();
    CPasswordPromptDlg dialog(m_file);
    Show(dialog);
    // The title joins the file's title "Home" and the program's name, and the path field shows
    // where the file lies.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password for Home - Tessivo"));
    EXPECT_EQ(Edit(dialog, "filePath")->text(), m_path);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    Edit(dialog, "password")->setText("wrong");
    // Focus is moved away first, so finding it on the password field after the warning shows the
    // dialog put it back there.
    Edit(dialog, "filePath")->setFocus();
    ClickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_waits, 1);
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_EQ(m_port.shown[0].text, LoadResString(DataFileDialogText::WrongPassword));
    EXPECT_EQ(Edit(dialog, "password")->text(), QStringLiteral("wrong")); // kept for correcting
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, "password"));
    // No key is held until a password checks out.
    EXPECT_EQ(m_file.GetKey(), nullptr);

    Edit(dialog, "password")->setText(kPassword);
    ClickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPassword(), kPassword);
    // The right password gives m_file its key through the prompt and raises no box, so the count
    // stays at the one warning.
    EXPECT_NE(m_file.GetKey(), nullptr);
    EXPECT_EQ(m_port.shown.size(), 1);
}

TEST_F(DataFileDialogsTest, PromptWithParentIsNotTopmostAndReportsOtherFailures)
{
    QWidget owner;
    int tries = 0;
    // This form takes a path, a title and a check function in place of an open file; the check
    // here always fails with an I/O error.
    CPasswordPromptDlg dialog(
        QStringLiteral("/tmp/x.qvd"), QStringLiteral("Work"),
        [&tries](const QString &) {
            ++tries;
            return HresultFromErrno(EIO);
        },
        &owner);
    // With an owner, the prompt is not kept above other windows, unlike the parentless prompt in
    // the test above.
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText("x");
    // Calling accept directly runs the check once, without showing the dialog.
    dialog.accept();
    EXPECT_EQ(tries, 1);
    // A failure other than a wrong password still pays the pause once, and it is shown as an
    // error.
    EXPECT_EQ(m_waits, 1);
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_EQ(m_port.shown[0].icon, MessageIcon::Error);
    // Only the beginning of the box text is compared with the error code's own text, so anything
    // the box adds after it does not matter.
    EXPECT_EQ(m_port.shown[0].text.left(ErrorCodeToText(HresultFromErrno(EIO)).size()),
              ErrorCodeToText(HresultFromErrno(EIO)));
    // The failed check leaves the dialog unfinished, so result keeps QDialog's starting value,
    // Rejected.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DataFileDialogsTest, PromptForPasswordRunsModallyUntilCancelOrSuccess)
{
    OpenProtectedFile();
    // Answer the modal prompt once it is up: first a cancel, then the right password.
    auto answer = [](const QString &password) {
        // A zero-delay timer fires only once PromptForPassword's modal loop is running, which is
        // when the prompt is the active modal widget.
        QTimer::singleShot(0, [password] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // A null string stands for pressing Cancel.
            if (password.isNull()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
            dialog->accept();
        });
    };
    answer(QString());
    // Cancel comes back as QV_E_WRONG_PASSWORD, and the file still holds no key.
    EXPECT_EQ(CPasswordPromptDlg::PromptForPassword(nullptr, m_file), QV_E_WRONG_PASSWORD);
    EXPECT_EQ(m_file.GetKey(), nullptr);

    answer(kPassword);
    // The overload taking a path, a title and a check function returns the typed password, or
    // nothing on cancel; its check is m_file.CheckPassword, which is what gives the file its key.
    const std::optional<QString> typed = CPasswordPromptDlg::PromptForPassword(
        nullptr, m_path, m_file.GetTitle(), [this](const QString &p) { return m_file.CheckPassword(p); });
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, kPassword);
    EXPECT_NE(m_file.GetKey(), nullptr);
}

// ---- Create New and Rename: the name limit ----

TEST_F(DataFileDialogsTest, NewDataFileDefaultsAndPasswordMismatch)
{
    CNewDataFileDlg dialog;
    Show(dialog);
    // A new file's name field starts filled in, so OK with only the passwords typed is enough.
    EXPECT_EQ(Edit(dialog, "name")->text(), QStringLiteral("Personal Calendar"));
    Edit(dialog, "newPassword")->setText("a");
    Edit(dialog, "confirmPassword")->setText("b");
    Edit(dialog, "name")->setFocus();
    ClickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_EQ(m_port.shown[0].text, LoadResString(DataFileDialogText::PasswordsDiffer));
    // A mismatch empties both new-password fields and puts focus back on the first one, leaving
    // the name as it was.
    EXPECT_TRUE(Edit(dialog, "newPassword")->text().isEmpty());
    EXPECT_TRUE(Edit(dialog, "confirmPassword")->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, "newPassword"));

    Edit(dialog, "newPassword")->setText("same");
    Edit(dialog, "confirmPassword")->setText("same");
    ClickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetName(), QStringLiteral("Personal Calendar"));
    EXPECT_EQ(dialog.GetPassword(), QStringLiteral("same"));
}

// Both name dialogs refuse a name over the limit, keep it for correcting, and take one at it.
template <class Dialog> void CheckNameLimit(FakeMessagePort &port)
{
    Dialog dialog;
    dialog.show();
    // The template keyword is needed because Dialog is a template parameter, which makes findChild
    // a member template of a dependent type.
    QLineEdit *name = dialog.template findChild<QLineEdit *>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    // One character past the limit the message names.
    const QString tooLong(kMaxCalendarNameLength + 1, QLatin1Char('x'));
    name->setText(tooLong);
    // Focus starts on OK, so finding it back on the name field shows the dialog moved it there.
    dialog.template findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->setFocus();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.shown[0].text, QStringLiteral("Please enter no more than 127 characters."));
    // The refused name stays in the field for the user to shorten.
    EXPECT_EQ(name->text(), tooLong);
    EXPECT_EQ(dialog.focusWidget(), name);

    // The limit is what the file keeps: 127 bytes, two for each of these letters.
    port.shown.clear();
    // 100 characters are under the character limit but, at two bytes each, take 200 bytes; 127
    // bytes hold 63 whole ones (127 / 2 rounded down), which is what the message offers.
    const QString cyrillic(100, QChar(0x0416));
    name->setText(cyrillic);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.shown[0].text, CalendarNameTooLongText(cyrillic));
    EXPECT_TRUE(port.shown[0].text.contains(QStringLiteral("the first 63 characters fit")));

    // 63 two-byte characters plus one single-byte letter come to 63 × 2 + 1 = 127 bytes, exactly
    // the limit, so this name is taken.
    const QString atLimit = QString(63, QChar(0x00E9)) + QLatin1Char('a');
    name->setText(atLimit);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetName(), atLimit);
    // The port is shared by both dialog types, so it is left empty for the next run.
    port.shown.clear();
}

TEST_F(DataFileDialogsTest, NameLimitInCreateNewAndRename)
{
    CheckNameLimit<CNewDataFileDlg>(m_port);
    CheckNameLimit<CRenameDataFileDlg>(m_port);
}

TEST_F(DataFileDialogsTest, RenameShowsItsFields)
{
    CRenameDataFileDlg dialog;
    // The fields exist, and can be filled, before the dialog is shown.
    EXPECT_TRUE(Edit(dialog, "name")->text().isEmpty());
    dialog.SetName("Home");
    dialog.SetFilePath(m_path);
    EXPECT_EQ(Edit(dialog, "name")->text(), QStringLiteral("Home"));
    EXPECT_EQ(Edit(dialog, "filePath")->text(), m_path);
    EXPECT_TRUE(Edit(dialog, "filePath")->isReadOnly());
}

TEST_F(DataFileDialogsTest, DialogsFollowRightToLeftReading)
{
    TempProfile profile;
    // The reading order is written to the profile and then settled, so dialogs built afterwards
    // take it up.
    WriteProfileInt(ConstName::Common, ConstName::RTL, 1);
    SettleReadingOrder();
    CRenameDataFileDlg rename;
    CNewDataFileDlg create;
    // No check function is given; the prompt is only built and never accepted.
    CPasswordPromptDlg prompt(QStringLiteral("/tmp/x.qvd"), QStringLiteral("Home"), nullptr);
    WriteProfileInt(ConstName::Common, ConstName::RTL, 0);
    SettleReadingOrder();
    // Built after the setting went back to 0. Dialogs take the reading order when they are built,
    // so the three above keep right-to-left.
    CRenameDataFileDlg leftToRight;

    EXPECT_EQ(Edit(rename, "name")->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Edit(create, "name")->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Edit(prompt, "password")->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Edit(leftToRight, "name")->layoutDirection(), Qt::LeftToRight);
}

// ---- Properties, General page ----

TEST_F(DataFileDialogsTest, GeneralPageShowsFileFacts)
{
    OpenProtectedFile();
    StorageFileInformation info;
    // The size is read from the storage file itself, so the expected text follows whatever size
    // the file really has.
    ASSERT_EQ(m_file.GetStorageFile().GetFileInformation(info), S_OK);
    CDataFilePropertiesGeneral page(&m_file);
    EXPECT_EQ(Edit(page, "name")->text(), QStringLiteral("Home"));
    EXPECT_EQ(Edit(page, "fileName")->text(), m_path);
    // Whole kilobytes by integer division: for instance, 5000 bytes show as "4 KB".
    EXPECT_EQ(Edit(page, "size")->text(), QStringLiteral("%1 KB").arg(info.size / 1024));
    EXPECT_EQ(Edit(page, "created")->text(), FormatCreatedText(m_file.GetCreationTime()));
    // This page is built without a backup function (no second argument), so Back Up is off while
    // Rename Calendar is on.
    EXPECT_TRUE(page.findChild<QPushButton *>("renameCalendar")->isEnabled());
    // No backup in the program yet: the button waits for it.
    EXPECT_FALSE(page.findChild<QPushButton *>("backUp")->isEnabled());
}

TEST_F(DataFileDialogsTest, GeneralPageButtonsOffWithoutFileOrReadOnly)
{
    // A backup function is supplied here, so both buttons being off comes only from the null file
    // or the read-only file.
    auto backUp = [](QWidget *, CDataFile &) { return S_OK; };
    {
        CDataFilePropertiesGeneral page(nullptr, {nullptr, backUp});
        EXPECT_TRUE(Edit(page, "name")->text().isEmpty());
        EXPECT_FALSE(page.findChild<QPushButton *>("renameCalendar")->isEnabled());
        EXPECT_FALSE(page.findChild<QPushButton *>("backUp")->isEnabled());
    }
    OpenProtectedFile(true);
    CDataFilePropertiesGeneral page(&m_file, {nullptr, backUp});
    EXPECT_EQ(Edit(page, "name")->text(), QStringLiteral("Home"));
    EXPECT_FALSE(page.findChild<QPushButton *>("renameCalendar")->isEnabled());
    EXPECT_FALSE(page.findChild<QPushButton *>("backUp")->isEnabled());
    // Reached anyway (a keyboard accelerator), Back Up is refused with the read-only message.
    page.OnBackUp();
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_EQ(m_port.shown[0].text, LoadResString(DataFileDialogText::ReadOnlyMode));
}

TEST_F(DataFileDialogsTest, GeneralPageRenameStoresTitle)
{
    OpenProtectedFile();
    // The protected file takes the rename only with its key, so the password is checked first.
    ASSERT_EQ(m_file.CheckPassword(kPassword), S_OK);
    int titleUpdates = 0;
    // The first member of the pair is called when the title changes; the second, the backup
    // function, is null.
    CDataFilePropertiesGeneral page(&m_file, {[&titleUpdates] { ++titleUpdates; }, nullptr});

    QString shownName, shownPath;
    // The zero-delay timer fires inside the Rename dialog's modal loop, which starts when the
    // button is clicked below; it reads what the dialog was opened with and then renames.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CRenameDataFileDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownName = dialog->findChild<QLineEdit *>(QStringLiteral("name"))->text();
        shownPath = dialog->findChild<QLineEdit *>(QStringLiteral("filePath"))->text();
        dialog->findChild<QLineEdit *>(QStringLiteral("name"))->setText("Family");
        dialog->accept();
    });
    page.findChild<QPushButton *>("renameCalendar")->click();

    EXPECT_EQ(shownName, QStringLiteral("Home"));
    EXPECT_EQ(shownPath, m_path);
    EXPECT_EQ(Edit(page, "name")->text(), QStringLiteral("Family"));
    EXPECT_EQ(m_file.GetTitle(), QStringLiteral("Family"));
    EXPECT_EQ(titleUpdates, 1);
    // Closing and opening again shows that the new title reached the file on disk, not only
    // m_file's copy in memory.
    m_file.Close();
    CDataFile again;
    ASSERT_EQ(again.Open(m_path, true), S_OK);
    EXPECT_EQ(again.GetTitle(), QStringLiteral("Family"));
}

// Rename Calendar from the Properties page: a name longer than the file keeps is refused in the
// dialog, and the file keeps its name.
TEST_F(DataFileDialogsTest, GeneralPageRenameRefusesANameTheFileWouldCut)
{
    OpenProtectedFile();
    ASSERT_EQ(m_file.CheckPassword(kPassword), S_OK);
    CDataFilePropertiesGeneral page(&m_file);
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CRenameDataFileDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("name"))->setText(QString(100, QChar(0x0416)));
        // The too-long name is refused, so the dialog stays open; reject then closes it so that
        // the click below can return.
        dialog->accept();
        stayed = dialog->isVisible();
        dialog->reject();
    });
    page.findChild<QPushButton *>("renameCalendar")->click();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(m_port.shown.size(), 1);
    EXPECT_TRUE(m_port.shown[0].text.contains(QStringLiteral("the first 63 characters fit")));
    EXPECT_EQ(Edit(page, "name")->text(), QStringLiteral("Home"));
    EXPECT_EQ(m_file.GetTitle(), QStringLiteral("Home"));
}

TEST_F(DataFileDialogsTest, GeneralPageShowsStoredTitleWhenHeaderCutsIt)
{
    OpenProtectedFile();
    ASSERT_EQ(m_file.CheckPassword(kPassword), S_OK); // a protected file takes changes only with its key
    CDataFilePropertiesGeneral page(&m_file);
    // 127 two-byte characters do not fit the 127-byte field: the stored title is cut whole.
    ASSERT_EQ(page.ApplyNewName(QString(127, QChar(0x00E9))), S_OK);
    // 127 two-byte characters take 254 bytes; the header keeps 63 whole ones, 126 bytes, and the
    // page shows that stored title rather than what was typed.
    EXPECT_EQ(Edit(page, "name")->text(), QString(63, QChar(0x00E9)));
    EXPECT_EQ(m_file.GetTitle(), Edit(page, "name")->text());
}

// The backup tells its own failure, naming the file it was making (only it knows the name): the
// page adds no second box, for a failure as for a cancel.
TEST_F(DataFileDialogsTest, GeneralPageBackUpLeavesTheFailureToTheBackup)
{
    OpenProtectedFile();
    HRESULT answer = QV_E_CANCELLED;
    int runs = 0;
    // The backup receives the page's own file, checked here, and returns whatever answer holds at
    // the time of the click.
    CDataFilePropertiesGeneral page(&m_file, {nullptr, [&](QWidget *, CDataFile &file) {
                                                  EXPECT_EQ(&file, &m_file);
                                                  ++runs;
                                                  return answer;
                                              }});
    QPushButton *backUp = page.findChild<QPushButton *>("backUp");
    ASSERT_TRUE(backUp->isEnabled());
    backUp->click();
    EXPECT_EQ(runs, 1);
    // A cancel raises no box from the page, and the same holds for a full disk below.
    EXPECT_TRUE(m_port.shown.isEmpty());
    answer = HresultFromErrno(ENOSPC);
    backUp->click();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(m_port.shown.isEmpty());
}

} // namespace

// ---- The document asks through the dialog ----

TEST_F(DataFileDialogsTest, DocumentOpensProtectedFileThroughThePrompt)
{
    ASSERT_EQ(CDataFile().Create(m_path, QStringLiteral("Home"), kPassword), S_OK);
    // The document asks for the password through this port, which shows the prompt dialog.
    CPasswordPromptPort prompt;
    CCalendarDocument document;
    document.SetPasswordPrompt(&prompt);
    // A wrong password keeps the prompt up; the right one then opens the file.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        field->setText(QStringLiteral("wrong"));
        dialog->accept();
        QTimer::singleShot(0, [dialog, field] {
            EXPECT_TRUE(dialog->isVisible());
            field->setText(kPassword);
            dialog->accept();
        });
    });
    // OpenCalendarFile returns only once the prompt has ended, after both answers.
    EXPECT_EQ(document.OpenCalendarFile(m_path), S_OK);
    EXPECT_TRUE(document.IsOpen());
    // One wrong answer, one pause.
    EXPECT_EQ(m_waits, 1);
    // Closed here so the file is released before the temporary directory is removed.
    document.CloseCalendarFile();
}

// ---- Titles ----

// The file dialogs are narrow forms with long titles; a title bar that adds the program's name
// cut them ("Create New Te...File").
TEST_F(DataFileDialogsTest, TheFileDialogsAreWideEnoughForTheirWholeTitle)
{
    // The display name is global to the application, so it is saved here and put back at the end.
    const QString previousName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessivo"));
    OpenProtectedFile();
    CNewDataFileDlg create;
    CPasswordProtectionDlg protect(m_file);
    CRenameDataFileDlg rename;
    // A bold application font stands in for the title bar's font in the width estimate.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const std::pair<QDialog *, const char *> dialogs[] = {
        {&create, "new_data_file"}, {&protect, "password_protection"}, {&rename, "rename_data_file"}};
    for (const auto &[dialog, render] : dialogs) {
        Show(*dialog);
        RenderDialog(*dialog, render);
        // The title bar is taken to read the title, a dash and the program's name.
        const QString bar = dialog->windowTitle() + QStringLiteral(" \u2014 Tessivo");
        // Three line heights leave room for the title bar's icon and buttons beside the text.
        EXPECT_GT(dialog->width(), metrics.horizontalAdvance(bar) + 3 * metrics.height())
            << dialog->windowTitle().toStdString();
        dialog->close();
    }
    QGuiApplication::setApplicationDisplayName(previousName);
}

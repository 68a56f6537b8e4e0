// The data-file dialogs reached as a person reaches them from the File menu of the real main
// window: a new calendar whose passwords first differ, a password typed wrong before the right
// one, a password changed through each of its refusals, a name too long for the file, and the
// calendar renamed from its Properties; each field refused with its message and the focus on it,
// what is mended is what the file keeps, and Cancel keeps the file as it was. The desktop's file
// chooser is answered.
#include "MainWndFixture.h"

#include "common/DialogWalk.h"
#include "core/storage/DataFile.h"
#include "core/system/StringTable.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/DataFileDialogRules.h"
#include "editing/datafile/NewDataFileDlg.h"
#include "editing/datafile/PasswordPromptDlg.h"
#include "editing/datafile/PasswordPromptPort.h"
#include "editing/datafile/PasswordProtectionDlg.h"
#include "editing/datafile/RenameDataFileDlg.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <deque>

namespace {

using namespace DialogWalk;

// Runs `open` and answers the modal dialogs it brings up, one after another, each with the next
// step whose type it has; a dialog a step leaves open is cancelled. The steps not reached.
class ModalScript
{
  public:
    template <typename T> ModalScript &Then(std::function<void(T &)> act)
    {
        m_steps.push_back([act](QWidget *w) {
            auto *t = dynamic_cast<T *>(w);
            if (t)
                act(*t);
            return t != nullptr;
        });
        return *this;
    }
    int Run(const std::function<void()> &open)
    {
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (m_busy || !modal || modal == m_last || m_steps.empty())
                return;
            // A step may bring up a dialog of its own: this script waits until the step is done.
            m_busy = true;
            const bool done = m_steps.front()(modal);
            m_busy = false;
            if (!done)
                return;
            m_steps.pop_front();
            if (modal->isVisible()) {
                m_last = modal;
                if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && m_closeLeftOpen)
                    dialog->reject();
            }
        });
        timer.start();
        open();
        timer.stop();
        return int(m_steps.size());
    }
    // A dialog a step leaves open stays for the next step of its own type.
    ModalScript &KeepOpen()
    {
        m_closeLeftOpen = false;
        return *this;
    }

  private:
    std::deque<std::function<bool(QWidget *)>> m_steps;
    QWidget *m_last = nullptr;
    bool m_closeLeftOpen = true;
    bool m_busy = false;
};

void Fill(QDialog &dialog, const char *field, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
    ASSERT_NE(edit, nullptr) << field;
    Type(edit, text);
}

QString Text(QDialog &dialog, const char *field)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
    return edit ? edit->text() : QStringLiteral("<none>");
}

QString Focused(QDialog &dialog)
{
    return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
}

void PressOk(QDialog &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

class DataFileSequenceTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_waitBefore = SetWrongPasswordWait([] {});
        // As the application object does: a protected file asks for its password.
        m_doc.SetPasswordPrompt(&m_prompt);
        OpenWindow();
    }
    void TearDown() override
    {
        SetWrongPasswordWait(m_waitBefore);
        MainWndFixture::TearDown();
        m_doc.SetPasswordPrompt(nullptr);
    }
    static std::function<void(QFileDialog &)> Pick(const QString &path)
    {
        return [path](QFileDialog &chooser) {
            chooser.selectFile(path);
            static_cast<QDialog &>(chooser).accept();
        };
    }

    WrongPasswordWaitFn m_waitBefore;
    CPasswordPromptPort m_prompt;
};

// File, New: the passwords differ (both emptied, the focus on the first), then a name the file
// cannot keep (refused, the focus on it), then all mended: the new calendar is open under the
// mended name and asks for the mended password when it is opened again, wrong first.
TEST_F(DataFileSequenceTest, NewCalendarKeepsWhatWasMended)
{
    const QString path = m_dir.filePath(QStringLiteral("family.qv0"));
    QStringList messages;
    QString afterMismatch, afterLongName;
    const int left =
        ModalScript()
            .KeepOpen()
            .Then<QFileDialog>(Pick(path))
            .Then<CNewDataFileDlg>([&](CNewDataFileDlg &d) {
                Fill(d, "name", QStringLiteral("Family"));
                Fill(d, "newPassword", QStringLiteral("sesame"));
                Fill(d, "confirmPassword", QStringLiteral("sesam"));
                PressOk(d);
                afterMismatch =
                    QStringLiteral("%1|%2|%3|%4")
                        .arg(Text(d, "name"), Text(d, "newPassword"), Text(d, "confirmPassword"), Focused(d));
                Fill(d, "newPassword", QStringLiteral("sesame"));
                Fill(d, "confirmPassword", QStringLiteral("sesame"));
                Fill(d, "name", QString(kMaxCalendarNameLength + 1, QLatin1Char('n')));
                PressOk(d);
                afterLongName =
                    QStringLiteral("%1|%2|%3").arg(Focused(d), Text(d, "newPassword")).arg(d.isVisible());
                Fill(d, "name", QStringLiteral("Family"));
                PressOk(d);
                for (const auto &m : m_messages.shown)
                    messages << m.text;
            })
            .Run([&] { Window()->RunCommand(ShellCmd::FileNew); });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(afterMismatch, QStringLiteral("Family|||newPassword"));
    EXPECT_EQ(afterLongName, QStringLiteral("name|sesame|1"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], LoadResString(DataFileDialogText::PasswordsDiffer));
    EXPECT_EQ(messages[1], CalendarNameTooLongText(QString(kMaxCalendarNameLength + 1, QLatin1Char('n'))));
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), path);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Family - Tessivo"));

    // Closed, and opened again: a wrong password stays in its field, selected; the right one opens.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::FileClose));
    m_messages.shown.clear();
    QString wrongShown;
    const int leftOpen = ModalScript()
                             .KeepOpen()
                             .Then<QFileDialog>(Pick(path))
                             .Then<CPasswordPromptDlg>([&](CPasswordPromptDlg &d) {
                                 Fill(d, "password", QStringLiteral("sesam"));
                                 PressOk(d);
                                 auto *edit = d.findChild<QLineEdit *>(QStringLiteral("password"));
                                 wrongShown = edit->selectedText() + QLatin1Char('|') + Focused(d);
                                 Fill(d, "password", QStringLiteral("sesame"));
                                 PressOk(d);
                             })
                             .Run([&] { Window()->RunCommand(ShellCmd::FileOpen); });
    EXPECT_EQ(leftOpen, 0);
    EXPECT_EQ(wrongShown, QStringLiteral("sesam|password"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), LoadResString(DataFileDialogText::WrongPassword));
    EXPECT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(m_doc.GetDataFile().GetTitle(), QStringLiteral("Family"));
}

// File, New cancelled at its details: no file is made, the calendar that was open stays open.
TEST_F(DataFileSequenceTest, NewCancelledAtItsDetailsMakesNoFile)
{
    const QString path = m_dir.filePath(QStringLiteral("never.qv0"));
    ModalScript()
        .Then<QFileDialog>(Pick(path))
        .Then<CNewDataFileDlg>([](CNewDataFileDlg &d) {
            Fill(d, "name", QStringLiteral("Never"));
            d.reject();
        })
        .Run([&] { Window()->RunCommand(ShellCmd::FileNew); });
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Personal Calendar - Tessivo"));
}

// File, Change Password through each refusal in turn: a wrong old password empties only its own
// field; new passwords that differ empty both; then the change is made, and the file opens with
// the new password only.
TEST_F(DataFileSequenceTest, ChangePasswordThroughEachRefusal)
{
    QString afterWrongOld, afterMismatch;
    const int left = ModalScript()
                         .KeepOpen()
                         .Then<CPasswordProtectionDlg>([&](CPasswordProtectionDlg &d) {
                             Fill(d, "oldPassword", QStringLiteral("guess"));
                             Fill(d, "newPassword", QStringLiteral("s3cret"));
                             Fill(d, "confirmPassword", QStringLiteral("s3cret"));
                             PressOk(d);
                             afterWrongOld = QStringLiteral("%1|%2|%3|%4")
                                                 .arg(Text(d, "oldPassword"), Text(d, "newPassword"),
                                                      Text(d, "confirmPassword"), Focused(d));
                             Fill(d, "confirmPassword", QStringLiteral("s3crat"));
                             PressOk(d);
                             afterMismatch = QStringLiteral("%1|%2|%3|%4")
                                                 .arg(Text(d, "oldPassword"), Text(d, "newPassword"),
                                                      Text(d, "confirmPassword"), Focused(d));
                             Fill(d, "newPassword", QStringLiteral("s3cret"));
                             Fill(d, "confirmPassword", QStringLiteral("s3cret"));
                             PressOk(d);
                         })
                         .Run([&] { Window()->RunCommand(ShellCmd::ChangePassword); });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(afterWrongOld, QStringLiteral("|s3cret|s3cret|oldPassword"));
    EXPECT_EQ(afterMismatch, QStringLiteral("|||newPassword"));
    ASSERT_EQ(m_messages.shown.size(), 2);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(DataFileDialogText::WrongPassword));
    EXPECT_EQ(m_messages.shown[1].text, LoadResString(DataFileDialogText::PasswordsDiffer));
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    EXPECT_NE(file.CheckPassword(QString()), S_OK);
    EXPECT_EQ(file.CheckPassword(QStringLiteral("s3cret")), S_OK);
}

// File, Properties, Rename Calendar...: a name too long is refused on the field; the mended one
// shows in the page at once, stays when Properties is cancelled, and names the window.
TEST_F(DataFileSequenceTest, RenameFromPropertiesShowsAndKeepsTheName)
{
    QString shownInPage, refusedFocus;
    const int left = ModalScript()
                         .KeepOpen()
                         .Then<QDialog>([&](QDialog &properties) {
                             QPushButton *rename = nullptr;
                             for (QPushButton *b : properties.findChildren<QPushButton *>())
                                 if (Plain(b->text()) == QStringLiteral("Rename Calendar..."))
                                     rename = b;
                             ASSERT_NE(rename, nullptr);
                             ModalScript()
                                 .KeepOpen()
                                 .Then<CRenameDataFileDlg>([&](CRenameDataFileDlg &d) {
                                     EXPECT_EQ(Text(d, "name"), QStringLiteral("Personal Calendar"));
                                     Fill(d, "name", QString(kMaxCalendarNameLength + 1, QLatin1Char('n')));
                                     PressOk(d);
                                     refusedFocus = Focused(d);
                                     Fill(d, "name", QStringLiteral("Family"));
                                     PressOk(d);
                                 })
                                 .Run([&] { rename->click(); });
                             shownInPage = Read(properties).value(QStringLiteral("Name:"));
                             properties.reject();
                         })
                         .Run([&] { Window()->RunCommand(ShellCmd::Properties); });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(refusedFocus, QStringLiteral("name"));
    EXPECT_EQ(shownInPage, QStringLiteral("Family"));
    EXPECT_EQ(m_doc.GetDataFile().GetTitle(), QStringLiteral("Family"));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Family - Tessivo"));
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    EXPECT_EQ(file.GetTitle(), QStringLiteral("Family"));
}

} // namespace

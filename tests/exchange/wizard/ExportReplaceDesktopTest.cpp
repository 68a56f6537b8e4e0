// The Import and Export wizard on a desktop, opened on the last action with the last file: a
// person who means to import an invitation and presses Enter through the pages meets the
// question whether to replace that file, and Enter there keeps it. A file is replaced only by a
// deliberate Yes. The question is captioned with the program's name, as every other box.
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "common/desktop/WindowStacking.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QFile>
#include <QMessageBox>
#include <QWizard>

namespace {

class ExportReplaceDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_invitation = m_dir.filePath(QStringLiteral("invitation.ics"));
        QFile file(m_invitation);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kInvitation);
        file.close();
        // The last run exported an iCalendar file to where the invitation now is.
        WriteProfileInt(QStringLiteral("ImpExp"), QStringLiteral("OP"), 0);
        WriteProfileInt(QStringLiteral("ImpExp"), QStringLiteral("FE"), 5);
        WriteProfileString(QStringLiteral("ImpExp"), QStringLiteral("icse"), m_invitation);
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }
    QByteArray Invitation() const
    {
        QFile file(m_invitation);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static constexpr const char *kInvitation =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Invitation//EN\r\n"
        "BEGIN:VEVENT\r\nUID:party@example.org\r\n"
        "DTSTART:20270109T190000Z\r\nSUMMARY:Party\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    QString m_invitation;
};

TEST_F(ExportReplaceDesktopTest, EnterOnTheReplaceQuestionKeepsTheFile)
{
    QString asked, caption;
    bool wizardStayed = false;
    DesktopPerson::WhenModalNested([&] { Window()->RunCommand(ShellCmd::ImportExport); },
                                   [&](QWidget &window) {
                                       if (qobject_cast<QMessageBox *>(&window)) {
                                           asked = DesktopPerson::TextOf(window);
                                           caption = WindowStacking::Caption(&window);
                                           DesktopPerson::Key(QStringLiteral("Return"));
                                           return true;
                                       }
                                       // Enter on each page: the action, the file type, Finish.
                                       DesktopPerson::Keys({QStringLiteral("Return"),
                                                            QStringLiteral("Return"),
                                                            QStringLiteral("Return")});
                                       wizardStayed = window.isVisible();
                                       if (wizardStayed)
                                           DesktopPerson::Press(window, QStringLiteral("Cancel"));
                                       return false;
                                   });
    EXPECT_TRUE(asked.contains(QStringLiteral("already exists!"))) << asked.toStdString();
    EXPECT_EQ(caption, GetConstString(ConstName::ProgramName)) << "the caption the window manager shows";
    EXPECT_TRUE(wizardStayed) << "the wizard went on after Enter on the question";
    EXPECT_EQ(Invitation(), QByteArray(kInvitation)) << "the invitation was replaced";
}

} // namespace

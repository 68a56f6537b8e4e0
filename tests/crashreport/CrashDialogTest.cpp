// The crash dialog process: the mail's texts, what each answer of the person leads to, the
// desktop's mail composer, and the dialogs themselves.
#include "crashreport/dialog/CrashDetailsDlg.h"
#include "crashreport/dialog/CrashDialogRun.h"
#include "crashreport/dialog/CrashDlg.h"
#include "crashreport/dialog/CrashMail.h"
#include "crashreport/dialog/MailLauncher.h"
#include "crashreport/dialog/StackDemangler.h"

#include "common/FakeMessagePort.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPrefix = QStringLiteral("*************************************************************\r\n"
                                       "You can add here some additional info to help us fix this bug\r\n"
                                       "(please describe the situation causes this error):\r\n"
                                       "*************************************************************\r\n"
                                       "\r\n");

QImage Render(QWidget &widget, const char *name)
{
    widget.show();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("renders"));
    image.save(dir.filePath(QStringLiteral("renders/%1.png").arg(QLatin1String(name))));
    return image;
}

TEST(CrashMailTest, SubjectBodyAndFallbackTexts)
{
    EXPECT_EQ(CCrashMail::Subject(QStringLiteral("Tessivo 4.0r"), 0xB),
              QStringLiteral("[Bug Report] Tessivo 4.0r [0000000B] "));
    EXPECT_EQ(CCrashMail::Subject(QStringLiteral("Tessivo 4.0r"), 0xC0000005u),
              QStringLiteral("[Bug Report] Tessivo 4.0r [C0000005] "));
    EXPECT_EQ(CCrashMail::Body(QString()), kPrefix);
    EXPECT_EQ(CCrashMail::Body(QStringLiteral("I was printing a month.")),
              kPrefix + "I was printing a month.");
    EXPECT_EQ(CCrashMail::FallbackMessage(QStringLiteral("/home/a/.cache/zs_bug_report-1F.txt"),
                                          QStringLiteral("support@tessivo.example")),
              QStringLiteral("The error report was not sent. Please send the file\r\n\r\n"
                             "'/home/a/.cache/zs_bug_report-1F.txt'\r\n\r\nto support@tessivo.example."));
}

TEST(CrashMailTest, ComposerArgumentsCarryTheReportAsAttachment)
{
    CrashMailMessage message{QStringLiteral("support@tessivo.example"), QStringLiteral("[Bug Report] x"),
                             QStringLiteral("body"), QStringLiteral("/r/report.txt")};
    EXPECT_EQ(CCrashMail::XdgEmailArguments(message),
              QStringList({"--utf8", "--subject", "[Bug Report] x", "--body", "body", "--attach",
                           "/r/report.txt", "support@tessivo.example"}));
    message.attachment.clear();
    EXPECT_FALSE(CCrashMail::XdgEmailArguments(message).contains(QStringLiteral("--attach")));
}

class FakeMail : public IMailLauncher
{
  public:
    bool Send(const CrashMailMessage &message) override
    {
        sent.append(message);
        return works;
    }
    QList<CrashMailMessage> sent;
    bool works = true;
};

class CrashDialogRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_request.productName = QStringLiteral("Tessivo");
        m_request.supportAddress = QStringLiteral("support@tessivo.example");
        m_request.subject = QStringLiteral("[Bug Report] Tessivo 4.0r [0000000B] ");
        m_request.reportPath = m_dir.filePath(QStringLiteral("zs_bug_report-1F.txt"));
        QFile file(m_request.reportPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kReport);
        file.close();
    }

    static constexpr const char *kReport =
        "Please send a copy of this information to support@tessivo.example\r\n"
        "\r\nException code: 0000000B SIGSEGV (SEGV_MAPERR)\r\n"
        "BugReport generated!\r\n";
    QTemporaryDir m_dir;
    CrashDialogRequest m_request;
    FakeMail m_mail;
    FakeMessagePort m_messages;
};

TEST_F(CrashDialogRunTest, DontSendSendsNothingAndShowsNoMessage)
{
    bool shown = false;
    RunCrashDialog(m_request, m_mail, [&](CCrashDlg &dialog) {
        shown = true;
        dialog.findChild<QPushButton *>(QStringLiteral("dontSend"))->click();
        return dialog.result();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_mail.sent.isEmpty());
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(CrashDialogRunTest, SendReportMailsTheDescriptionAndTheReport)
{
    RunCrashDialog(m_request, m_mail, [&](CCrashDlg &dialog) {
        dialog.SetDescriptionText(QStringLiteral("I dragged an event to next month."));
        dialog.findChild<QPushButton *>(QStringLiteral("send"))->click();
        return dialog.result();
    });
    ASSERT_EQ(m_mail.sent.size(), 1);
    const CrashMailMessage &mail = m_mail.sent[0];
    EXPECT_EQ(mail.address, m_request.supportAddress);
    EXPECT_EQ(mail.subject, m_request.subject);
    EXPECT_EQ(mail.body, kPrefix + QStringLiteral("I dragged an event to next month."));
    // The mail carries the report as "bugreport.txt": a copy in a folder of its own that only
    // the person can read; the report itself stays where it was.
    const QFileInfo attached(mail.attachment);
    EXPECT_EQ(attached.fileName(), QStringLiteral("bugreport.txt"));
    EXPECT_NE(attached.absoluteFilePath(), QFileInfo(m_request.reportPath).absoluteFilePath());
    QFile copy(mail.attachment);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(kReport));
    EXPECT_EQ(QFileInfo(attached.absolutePath()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(QFile::exists(m_request.reportPath));
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(CrashDialogRunTest, TwoReportsMailedGetTheirOwnCopies)
{
    auto send = [](CCrashDlg &dialog) {
        dialog.accept();
        return dialog.result();
    };
    RunCrashDialog(m_request, m_mail, send);
    const QString second = m_dir.filePath(QStringLiteral("zs_bug_report-2A.txt"));
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the second report\r\n");
    file.close();
    m_request.reportPath = second;
    RunCrashDialog(m_request, m_mail, send);
    ASSERT_EQ(m_mail.sent.size(), 2);
    EXPECT_NE(m_mail.sent[0].attachment, m_mail.sent[1].attachment);
    QFile first(m_mail.sent[0].attachment);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray(kReport));
}

TEST(StackDemanglerTest, MangledNamesReadAsCppAndTheRestStays)
{
    struct Case
    {
        const char *text;
        const char *readable;
    } cases[] = {
        {"00007F0000001000  _ZN7Tessivo9CDataFile4ReadEi+0x1A  (/usr/bin/tessivo)\r\n",
         "00007F0000001000  Tessivo::CDataFile::Read(int)+0x1A  (/usr/bin/tessivo)\r\n"},
        {"_Z3foov.cold+0x4", "foo() [clone .cold]+0x4"},
        {"CrashChildWriteThroughNull+0x9  main+0x10", "CrashChildWriteThroughNull+0x9  main+0x10"},
        {"_Zbroken+0x1 and x_Z3foov", "_Zbroken+0x1 and x_Z3foov"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CStackDemangler::Readable(QString::fromLatin1(c.text)), QString::fromLatin1(c.readable))
            << c.text;
}

TEST_F(CrashDialogRunTest, TheDialogShowsReadableNamesWhileTheFileKeepsThemAsWritten)
{
    const QByteArray stack = "Please send\r\n\r\nCall stack:\r\n"
                             "0000000000401000  _ZN7Tessivo9CDataFile4ReadEi+0x1A  (/usr/bin/tessivo)\r\n";
    QFile file(m_request.reportPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stack);
    file.close();
    QString seen;
    RunCrashDialog(m_request, m_mail, [&](CCrashDlg &dialog) {
        dialog.SetDetailsRunner([&](QDialog &details) { seen = static_cast<CCrashDetailsDlg &>(details).ReportText(); });
        dialog.ShowDetails();
        dialog.accept();
        return dialog.result();
    });
    EXPECT_TRUE(seen.contains(QLatin1String("Tessivo::CDataFile::Read(int)+0x1A"))) << qPrintable(seen);
    ASSERT_EQ(m_mail.sent.size(), 1);
    QFile attached(m_mail.sent[0].attachment);
    ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
    EXPECT_EQ(attached.readAll(), stack);
}

TEST_F(CrashDialogRunTest, NoMailHandlerNamesTheReportAndTheAddress)
{
    m_mail.works = false;
    RunCrashDialog(m_request, m_mail, [](CCrashDlg &dialog) {
        dialog.accept();
        return dialog.result();
    });
    ASSERT_EQ(m_messages.shown.size(), 1);
    const MessageBoxRequest &box = m_messages.shown[0];
    EXPECT_EQ(box.text, CCrashMail::FallbackMessage(m_request.reportPath, m_request.supportAddress));
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_TRUE(box.topmost);
    // The copy made for the mail that never went is gone with its folder; the report stays.
    ASSERT_EQ(m_mail.sent.size(), 1);
    EXPECT_FALSE(QFile::exists(m_mail.sent[0].attachment));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("zs_bug_report-1F.txt")}));
}

TEST_F(CrashDialogRunTest, UnreadableReportGoesStraightToTheMail)
{
    m_request.reportPath = m_dir.filePath(QStringLiteral("gone.txt"));
    bool shown = false;
    RunCrashDialog(m_request, m_mail, [&](CCrashDlg &) {
        shown = true;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(shown);
    ASSERT_EQ(m_mail.sent.size(), 1);
    EXPECT_EQ(m_mail.sent[0].body, kPrefix);
}

TEST_F(CrashDialogRunTest, ClickHereShowsTheWholeReportWhichCopiesToTheClipboard)
{
    QString seen;
    RunCrashDialog(m_request, m_mail, [&](CCrashDlg &dialog) {
        dialog.SetDetailsRunner([&](QDialog &details) {
            auto &report = static_cast<CCrashDetailsDlg &>(details);
            EXPECT_EQ(report.windowTitle(), QStringLiteral("Tessivo - Error Report"));
            seen = report.ReportText();
            QApplication::clipboard()->clear();
            report.findChild<QPushButton *>(QStringLiteral("copy"))->click();
            EXPECT_EQ(QApplication::clipboard()->text(), seen);
        });
        auto *link = dialog.findChild<QLabel *>(QStringLiteral("details"));
        EXPECT_EQ(link->text().contains(QLatin1String("click here.")), true);
        emit link->linkActivated(QStringLiteral("details"));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(seen, QString::fromLatin1(kReport).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST(CrashDialogRenderTest, CrashAndDetailsDialogs)
{
    // A report as the handler writes it, long enough to scroll.
    QString report =
        QStringLiteral("Please send a copy of this information to support@tessivo.example\r\n\r\n"
                       "Generation Time: Sat Dec 12 07:08:21 2026 UTC\r\n\r\n"
                       "Exception code: 0000000B SIGSEGV (SEGV_MAPERR)\r\n"
                       "Fault address:  000055D1AB6A9762 02:00008762 /usr/bin/tessivo (Tessivo 4.0r), "
                       "run by ada\r\n"
                       "Write to location 0000000000000000 caused an access violation.\r\n\r\n"
                       "Call stack:\r\nAddress           Function\r\n");
    for (int i = 0; i < 40; ++i) {
        report +=
            QStringLiteral("%1  _ZN9CMonthView9PaintCellEi+%2  (/usr/bin/tessivo)\r\n")
                .arg(QString::number(0x55D1AB6A9762ull + i * 0x1F3, 16).toUpper().rightJustified(16, u'0'))
                .arg(QString::number(0x10 + i, 16).toUpper());
    }
    CCrashDlg dialog(QStringLiteral("Tessivo"), report);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tessivo - Application Error"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QImage crash = Render(dialog, "crash_dialog");
    EXPECT_FALSE(crash.isNull());
    CCrashDetailsDlg details(QStringLiteral("Tessivo"), report);
    EXPECT_TRUE(QFontInfo(details.findChild<QPlainTextEdit *>()->font()).fixedPitch());
    EXPECT_FALSE(Render(details, "crash_details_dialog").isNull());
}

// The real composer launcher over a stand-in for xdg-email that records its arguments.
TEST(XdgMailLauncherTest, RunsTheComposerAndTellsItsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("xdg-email"));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '%1'; done\nexit ${XDG_TEST_RC:-0}\n")
            .arg(record)
            .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    CrashMailMessage message{QStringLiteral("support@tessivo.example"), QStringLiteral("[Bug Report] x"),
                             QStringLiteral("b"), QStringLiteral("/r/report.txt")};
    CXdgMailLauncher launcher(script);
    EXPECT_TRUE(launcher.Send(message));
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(recorded.readAll(),
              QByteArray("--utf8|--subject|[Bug Report] x|--body|b|--attach|/r/report.txt|"
                         "support@tessivo.example|"));

    // xdg-email exits with 3 when the desktop has no mail handler.
    qputenv("XDG_TEST_RC", "3");
    EXPECT_FALSE(launcher.Send(message));
    qunsetenv("XDG_TEST_RC");
    EXPECT_FALSE(CXdgMailLauncher(dir.filePath(QStringLiteral("missing"))).Send(message));
    message.address.clear();
    EXPECT_FALSE(launcher.Send(message));
}

} // namespace

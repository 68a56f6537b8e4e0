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
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixed prompt the mail body starts with, using CR LF line ends. Body appends the person's text
// right after it, and with no text the body is this prompt alone.
const QString kPrefix = QStringLiteral("*************************************************************\r\n"
                                       "You can add here some additional info to help us fix this bug\r\n"
                                       "(please describe the situation causes this error):\r\n"
                                       "*************************************************************\r\n"
                                       "\r\n");

// Shows the widget and processes events so that layout and painting happen before the grab. The
// image is saved as a PNG under "renders" next to the test binary and returned for a null check.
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
    // The code appears as 8 upper-case hex digits in brackets, e.g. 0xB becomes 0000000B, and the
    // subject ends with a space.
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
    // The argument order is fixed: --utf8, then subject, body and attachment as option pairs, with
    // the address last.
    EXPECT_EQ(CCrashMail::XdgEmailArguments(message),
              QStringList({"--utf8", "--subject", "[Bug Report] x", "--body", "body", "--attach",
                           "/r/report.txt", "support@tessivo.example"}));
    message.attachment.clear();
    // With no attachment path, the --attach pair is left out entirely.
    EXPECT_FALSE(CCrashMail::XdgEmailArguments(message).contains(QStringLiteral("--attach")));
    // The mailto: link ends every line in CR LF itself: the body's lines end in LF, or the mail
    // gets CR CR LF.
    message.body = CCrashMail::Body(QStringLiteral("first\r\nsecond"));
    const QStringList arguments = CCrashMail::XdgEmailArguments(message);
    const QString body = arguments.at(arguments.indexOf(QStringLiteral("--body")) + 1);
    EXPECT_FALSE(body.contains(QLatin1Char('\r')));
    // Both the prompt's CR LF ends and the text's "first\r\nsecond" come out as single LFs.
    EXPECT_TRUE(body.endsWith(QStringLiteral("error):\n*************************************************************\n\nfirst\nsecond")));
}

// Once the details dialog's modal run has started: `act` on it, then its own Close button.
void OnDetailsDialog(std::function<void(CCrashDetailsDlg &)> act)
{
    // A zero-delay timer runs once the details dialog's modal loop processes events. It picks the
    // visible CCrashDetailsDlg among the top-level widgets, acts on it, then clicks its close
    // button to end the modal run, without which the test would not return.
    QTimer::singleShot(0, [act] {
        CCrashDetailsDlg *details = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<CCrashDetailsDlg *>(widget); found && found->isVisible())
                details = found;
        ASSERT_NE(details, nullptr) << "no details dialog is shown";
        act(*details);
        details->findChild<QPushButton *>(QStringLiteral("close"))->click();
    });
}

// Records every message it is handed. `works` decides success, and the composer name is "Mailer"
// on success and empty on failure, the same out-parameter contract the real launcher's test
// checks.
class FakeMail : public IMailLauncher
{
  public:
    bool Send(const CrashMailMessage &message, QString &composer) override
    {
        sent.append(message);
        composer = works ? QStringLiteral("Mailer") : QString();
        return works;
    }
    QList<CrashMailMessage> sent;
    bool works = true;
};

class CrashDialogRunTest : public ::testing::Test
{
  protected:
    // Writes the report file with CR LF lines into a temporary folder; m_messages collects the
    // boxes the run shows.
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

    // Uses CR LF line ends; the details dialog is expected to show the same text with LF only.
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
    // The callback stands in for the dialog's modal run: it gets the dialog and returns the result
    // code the run would have given.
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
        dialog.findChild<QPlainTextEdit *>(QStringLiteral("description"))
            ->setPlainText(QStringLiteral("I dragged an event to next month."));
        dialog.findChild<QPushButton *>(QStringLiteral("send"))->click();
        return dialog.result();
    });
    ASSERT_EQ(m_mail.sent.size(), 1);
    const CrashMailMessage &mail = m_mail.sent[0];
    EXPECT_EQ(mail.address, m_request.supportAddress);
    EXPECT_EQ(mail.subject, m_request.subject);
    // The body is the prompt followed directly by the typed description.
    EXPECT_EQ(mail.body, kPrefix + QStringLiteral("I dragged an event to next month."));
    // The mail carries the report as "bugreport.txt": a copy in a folder of its own that only
    // the person can read; the report itself stays where it was.
    const QFileInfo attached(mail.attachment);
    EXPECT_EQ(attached.fileName(), QStringLiteral("bugreport.txt"));
    EXPECT_NE(attached.absoluteFilePath(), QFileInfo(m_request.reportPath).absoluteFilePath());
    QFile copy(mail.attachment);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(kReport));
    // The folder holding the copy has no group or other permission bits, only the owner's.
    EXPECT_EQ(QFileInfo(attached.absolutePath()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(QFile::exists(m_request.reportPath));
    // The mail is only composed: the report's own file is named, should it go without it.
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(),
              CCrashMail::HandedOnMessage(m_request.reportPath, m_request.supportAddress, "Mailer"));
}

// Two sends give two attachment paths. The first copy still holds the first report afterwards, so
// the second run did not overwrite it.
TEST_F(CrashDialogRunTest, TwoReportsMailedGetTheirOwnCopies)
{
    auto send = [](CCrashDlg &dialog) {
        // accept() takes the same path as the Send button.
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

// Readable demangles _Z symbols inside free text and keeps offsets, addresses and surrounding
// text. A .cold suffix becomes a clone note. Plain names stay as they are. A malformed symbol, and
// an _Z inside a longer word, are left untouched, and an empty text stays empty.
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
        // Queued before ShowDetails so that the timer fires inside the details dialog's modal
        // loop.
        OnDetailsDialog([&](CCrashDetailsDlg &details) { seen = details.ReportText(); });
        dialog.ShowDetails();
        dialog.accept();
        return dialog.result();
    });
    EXPECT_TRUE(seen.contains(QLatin1String("Tessivo::CDataFile::Read(int)+0x1A"))) << qPrintable(seen);
    ASSERT_EQ(m_mail.sent.size(), 1);
    QFile attached(m_mail.sent[0].attachment);
    ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
    // The attachment is byte-for-byte the file, mangled name and CR LF included, so the demangling
    // is applied only to what is displayed.
    EXPECT_EQ(attached.readAll(), stack);
}

// When the mail cannot be handed on, the expected box is an error that stays on top and names the
// report's file and the address.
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
    // The copy's folder lay outside m_dir or is removed, because only the original report is left
    // there, hidden entries included.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("zs_bug_report-1F.txt")}));
}

// With a report that cannot be read, the dialog is skipped and a mail goes out at once, its body
// being the bare prompt.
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
        OnDetailsDialog([&](CCrashDetailsDlg &report) {
            EXPECT_EQ(report.windowTitle(), QStringLiteral("Tessivo - Error Report"));
            seen = report.ReportText();
            QApplication::clipboard()->clear();
            report.findChild<QPushButton *>(QStringLiteral("copy"))->click();
            EXPECT_EQ(QApplication::clipboard()->text(), seen);
        });
        auto *link = dialog.findChild<QLabel *>(QStringLiteral("details"));
        EXPECT_EQ(link->text().contains(QLatin1String("click here.")), true);
        // The signal is emitted directly, as a click on the label's link would emit it, which
        // opens the details dialog.
        emit link->linkActivated(QStringLiteral("details"));
        return int(QDialog::Rejected);
    });
    // The details show the report with each CR LF turned into LF, and the copy button puts exactly
    // that text on the clipboard.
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
    // 40 call-stack lines make the details text long enough to scroll. Addresses are 16 upper-case
    // hex digits, stepping by 0x1F3.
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
    // In a fixed-pitch face whatever fonts the system has, as long as it has one.
    const QStringList families = QFontDatabase::families();
    const bool anyFixed = std::any_of(families.cbegin(), families.cend(), [](const QString &family) {
        return QFontDatabase::isFixedPitch(family);
    });
    const QFontInfo shown(details.findChild<QPlainTextEdit *>()->font());
    // The fixed-pitch check runs only when the system has at least one fixed-pitch family to fall
    // back on.
    if (anyFixed) {
        EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
    }
    EXPECT_FALSE(Render(details, "crash_details_dialog").isNull());
}

// The real composer launcher over stand-ins for xdg-email (recording its arguments) and xdg-mime
// (naming the desktop's mailto: handler), with the handlers' desktop entries in a data folder of
// the test's own.
class XdgMailLauncherTest : public ::testing::Test
{
  protected:
    // The xdg-email stub appends each argument followed by '|' to args.txt and exits with
    // XDG_TEST_RC, or 0 when that is unset. The xdg-mime stub echoes XDG_TEST_HANDLER as the
    // mailto: handler. XDG_DATA_HOME is pointed at the test's data folder, and its old value is
    // kept so TearDown can restore it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_record = m_dir.filePath(QStringLiteral("args.txt"));
        m_email = Script(QStringLiteral("xdg-email"),
                         QStringLiteral("for a in \"$@\"; do printf '%s|' \"$a\" >> '%1'; done\nexit ${XDG_TEST_RC:-0}\n")
                             .arg(m_record));
        m_mime = Script(QStringLiteral("xdg-mime"), QStringLiteral("echo \"$XDG_TEST_HANDLER\"\n"));
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        const QString applications = m_dir.filePath(QStringLiteral("data/applications"));
        // Under the desktop entry rules, a subfolder becomes a dash in the entry's id, so
        // vendor/mailer.desktop is looked up as vendor-mailer.desktop.
        QDir().mkpath(applications + QStringLiteral("/vendor"));
        Entry(applications + QStringLiteral("/composer.desktop"), "Letters", "Office;Network;Email;");
        Entry(applications + QStringLiteral("/vendor/mailer.desktop"), "Vendor Mail", "Email");
        Entry(applications + QStringLiteral("/browser.desktop"), "Browser", "Network;WebBrowser;");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        qunsetenv("XDG_TEST_HANDLER");
        qunsetenv("XDG_TEST_RC");
    }
    QString Script(const QString &name, const QString &body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + body).toUtf8());
        file.close();
        // Owner-only execute permission is enough for the launcher to run the stub.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    static void Entry(const QString &path, const char *name, const char *categories)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each entry also carries an action group whose Categories include Email. The browser is
        // still expected to be turned down, so only the main group's Categories is taken into
        // account.
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nCategories=" + categories +
                   "\n\n[Desktop Action New]\nName=Other\nCategories=Email;\n");
    }
    // Reads and then deletes the record so that each case starts empty. A missing file gives an
    // empty result, which means xdg-email never ran.
    QByteArray Recorded()
    {
        QFile recorded(m_record);
        if (!recorded.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = recorded.readAll();
        recorded.close();
        recorded.remove();
        return bytes;
    }

    QTemporaryDir m_dir;
    QString m_record, m_email, m_mime;
    QByteArray m_oldDataHome;
    // The body has CR LF ends so the tests can check that they reach xdg-email as single LFs.
    CrashMailMessage m_message{QStringLiteral("support@tessivo.example"), QStringLiteral("[Bug Report] x"),
                               QStringLiteral("line one\r\nline two\r\n"), QStringLiteral("/r/report.txt")};
};

// Only a handler whose entry lists Email counts as sent, and its Name becomes the composer. A
// browser, no handler at all, or a handler with no entry give false and an empty composer, and
// xdg-email is not run.
TEST_F(XdgMailLauncherTest, OnlyAMailComposerCountsAsSent)
{
    CXdgMailLauncher launcher(m_email, m_mime);
    const struct
    {
        const char *handler;
        bool sent;
        const char *composer;
    } cases[] = {
        {"composer.desktop", true, "Letters"},
        {"vendor-mailer.desktop", true, "Vendor Mail"},
        {"browser.desktop", false, ""}, // takes the link and drops the attachment
        {"", false, ""},                // no handler at all
        {"gone.desktop", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        qputenv("XDG_TEST_HANDLER", c.handler);
        QString composer = QStringLiteral("stale");
        EXPECT_EQ(launcher.Send(m_message, composer), c.sent);
        EXPECT_EQ(composer, QString::fromLatin1(c.composer));
        // The body's lines end in LF once: the mailto: link adds the CR itself.
        EXPECT_EQ(Recorded(), c.sent ? QByteArray("--utf8|--subject|[Bug Report] x|--body|line one\nline two\n|"
                                                  "--attach|/r/report.txt|support@tessivo.example|")
                                     : QByteArray());
    }

    qputenv("XDG_TEST_HANDLER", "composer.desktop");
    QString composer;
    // xdg-email exits with 3 when the desktop has no mail handler.
    qputenv("XDG_TEST_RC", "3");
    // With xdg-email's exit code 3, Send reports failure even though the handler is a composer.
    EXPECT_FALSE(launcher.Send(m_message, composer));
    qunsetenv("XDG_TEST_RC");
    // A missing xdg-email, a missing xdg-mime, or a message without an address each make Send
    // fail.
    EXPECT_FALSE(CXdgMailLauncher(m_dir.filePath(QStringLiteral("missing")), m_mime).Send(m_message, composer));
    EXPECT_FALSE(CXdgMailLauncher(m_email, m_dir.filePath(QStringLiteral("missing"))).Send(m_message, composer));
    CrashMailMessage noAddress = m_message;
    noAddress.address.clear();
    EXPECT_FALSE(launcher.Send(noAddress, composer));
}

// "Send Report..." through the real launcher: a browser as the mailto: handler gets nothing and the
// person is sent to the report's file; a composer gets the mail, and the file is named all the same.
TEST_F(XdgMailLauncherTest, SendReportNamesTheReportsFileEitherWay)
{
    FakeMessagePort messages;
    CrashDialogRequest request;
    request.productName = QStringLiteral("Tessivo");
    request.supportAddress = QStringLiteral("support@tessivo.example");
    request.subject = QStringLiteral("[Bug Report] Tessivo 4.0r [0000000B] ");
    request.reportPath = m_dir.filePath(QStringLiteral("zs_bug_report-2A.txt"));
    {
        QFile report(request.reportPath);
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("BugReport generated!\r\n");
    }
    CXdgMailLauncher launcher(m_email, m_mime);
    const auto send = [](CCrashDlg &dialog) {
        dialog.accept();
        return dialog.result();
    };

    // With a browser as the handler, xdg-email is never run and the person gets the fallback box
    // that names the file.
    qputenv("XDG_TEST_HANDLER", "browser.desktop");
    RunCrashDialog(request, launcher, send);
    EXPECT_TRUE(Recorded().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.LastText(), CCrashMail::FallbackMessage(request.reportPath, request.supportAddress));

    // With a composer, the attachment is handed on and an information box names the composer, the
    // address and the report's path.
    qputenv("XDG_TEST_HANDLER", "composer.desktop");
    RunCrashDialog(request, launcher, send);
    EXPECT_TRUE(Recorded().contains("--attach"));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].icon, MessageIcon::Information);
    EXPECT_EQ(messages.LastText(),
              QStringLiteral("The error report is in a new mail to support@tessivo.example in Letters. Please "
                             "send it from there.\r\n\r\nThe report is the file\r\n\r\n'%1'\r\n\r\nShould the "
                             "mail not carry it, please attach it or send it to support@tessivo.example yourself.")
                  .arg(request.reportPath));
}

} // namespace

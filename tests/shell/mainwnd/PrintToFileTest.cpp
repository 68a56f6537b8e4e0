// Printing into a PDF file as a person does it, File, Print in the real main window over a real
// data file with the dialog answered by a script: the calendar is never printed over, under any
// name; a file that exists is replaced only after a Yes; a fresh account's documents folder is
// made for the default file; and closing the program while pages print stops the job first.
#include "PrintWindowFixture.h"

#include "common/BusyCalendar.h"
#include "common/QtPrinters.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintingDialog.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <unistd.h>

namespace {
QByteArray Digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool IsPdf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

class PrintToFileTest : public PrintWindowFixture
{
  protected:
    void SetUp() override
    {
        PrintWindowFixture::SetUp();
        if (!Ready())
            return;
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
        // The dialog as a person fills it: the PDF printer and the file typed into File (none
        // typed: the default is left).
        CPrintJobRunner::SetDialogRunner([this](CPrintDialogQV &dialog) {
            ++m_dialogs;
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            if (!m_typed.isEmpty())
                dialog.SetOutputFile(m_typed);
            m_offeredFile = dialog.OutputFile();
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
    }
    // File, Print with `typed` in the File field.
    void PrintTo(const QString &typed)
    {
        m_typed = typed;
        ASSERT_TRUE(Window()->CommandState(ShellCmd::Print).enabled);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
        QApplication::processEvents();
    }
    int PartFiles(const QString &folder) const
    {
        return int(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).size());
    }

    QString m_typed;
    QString m_offeredFile;
    int m_dialogs = 0;
};
} // namespace

TEST_F(PrintToFileTest, TheCalendarIsNeverPrintedOver)
{
    const QByteArray before = Digest(m_path);
    ASSERT_FALSE(before.isEmpty());
    // Another calendar the program holds open, and other names of the open one.
    const QString other = m_dir.filePath(QStringLiteral("other.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, QStringLiteral("Other"), QString()), S_OK);
    QFile held(other);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const QByteArray otherBefore = Digest(other);
    const QString link = m_dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(m_path, link));
    const QString hardLink = m_dir.filePath(QStringLiteral("hard.pdf"));
    ASSERT_EQ(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString spelled = m_dir.path() + QStringLiteral("/./sub/../calendar.qv0");
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));

    for (const QString &target : {m_path, spelled, link, hardLink, other}) {
        m_messages.shown.clear();
        m_messages.answer = MessageResult::Yes; // even a Yes to a replace question must not do it
        PrintTo(target);
        ASSERT_EQ(m_messages.shown.size(), 1) << target.toStdString();
        EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("is the open data file")))
            << target.toStdString();
        EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 0) << target.toStdString();
    }
    EXPECT_EQ(Digest(m_path), before);
    EXPECT_EQ(Digest(other), otherBefore);
    EXPECT_EQ(PartFiles(m_dir.path()), 0);
    // The calendar still opens, as it was.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    Window()->RefreshViews(true, false);
}

TEST_F(PrintToFileTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QString pdf = m_dir.filePath(QStringLiteral("printout.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("last week's printout");
    }
    const QByteArray before = Digest(pdf);
    m_messages.answer = MessageResult::No;
    PrintTo(pdf);
    ASSERT_EQ(m_messages.shown.size(), 1);
    const MessageBoxRequest &asked = m_messages.shown.last();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("already exists"))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_EQ(Digest(pdf), before);
    EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 0);

    m_messages.answer = MessageResult::Yes;
    PrintTo(pdf);
    EXPECT_EQ(m_messages.shown.size(), 2);
    EXPECT_TRUE(IsPdf(pdf));
    EXPECT_GT(CPrintJobRunner::LastPrintedPages(), 0);
    EXPECT_EQ(PartFiles(m_dir.path()), 0);

    // A new file is written without a question.
    m_messages.shown.clear();
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.pdf"));
    PrintTo(fresh);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(IsPdf(fresh));
}

TEST_F(PrintToFileTest, AFreshAccountPrintsIntoItsDocumentsFolder)
{
    // A home folder without a documents folder yet, as on a new account.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.startsWith(home.path())) {
        qputenv("HOME", savedHome);
        GTEST_SKIP() << "the documents folder does not follow HOME here";
    }
    ASSERT_FALSE(QFileInfo::exists(documents));
    const QString expected = QDir(documents).filePath(QStringLiteral("Calendar.pdf"));
    PrintTo(QString());
    EXPECT_EQ(m_offeredFile, expected);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(IsPdf(expected));

    // Printed again to the default, the file now there is asked about.
    const QByteArray first = Digest(expected);
    m_messages.answer = MessageResult::No;
    PrintTo(QString());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("already exists")));
    EXPECT_EQ(Digest(expected), first);
    qputenv("HOME", savedHome);
}

namespace {
// How the program is asked to end while pages print.
struct Ending
{
    const char *name;
    std::function<void(CMainFrame &, CMainWnd &)> end;
};
} // namespace

class PrintWhileClosingTest : public PrintToFileTest, public ::testing::WithParamInterface<Ending>
{
};

TEST_P(PrintWhileClosingTest, TheJobStopsBeforeAnythingGoes)
{
    // Enough pages that the job is still printing when the program is told to end.
    BusyCalendarShape shape;
    shape.first = m_today;
    shape.days = 20;
    shape.events = 400;
    shape.tasks = 0;
    ASSERT_EQ(FillBusyCalendar(m_doc, shape), S_OK);
    Window()->RefreshViews(true, false);
    const QString pdf = m_dir.filePath(QStringLiteral("closing.pdf"));
    bool closed = false;
    QObject::connect(m_frame.get(), &CMainFrame::Closed, [&closed] { closed = true; });
    bool progressShown = false;
    // Once the progress window is up (the real one), the program is told to end.
    QTimer::singleShot(0, Window(), [&] {
        const auto shown = Window()->findChildren<CPrintingDialog *>();
        progressShown = !shown.isEmpty() && shown.first()->isVisible();
        GetParam().end(*m_frame, *Window());
    });
    PrintTo(pdf);
    EXPECT_TRUE(progressShown);
    for (int i = 0; i < 20 && !closed; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_frame->GetMainWnd(), nullptr);
    EXPECT_FALSE(m_doc.IsOpen());
    // Cancelled as soon as the progress window showed, while the pages were being counted:
    // no page printed, no printout, no part file, the calendar as it was.
    EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(PartFiles(m_dir.path()), 0);
    EXPECT_FALSE(CPrintJobRunner::IsRunning());
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PrintWhileClosingTest,
    ::testing::Values(
        // Without a tray, closing the window ends the program.
        Ending{"CloseTheWindow", [](CMainFrame &, CMainWnd &window) { window.close(); }},
        // The tray menu's Exit, and a second copy's -quit, which asks the frame to close.
        Ending{"TrayExit", [](CMainFrame &frame, CMainWnd &) { frame.RunCommand(ShellCmd::Exit); }},
        Ending{"SecondCopyQuits", [](CMainFrame &frame, CMainWnd &) { frame.Close(); }}),
    [](const ::testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

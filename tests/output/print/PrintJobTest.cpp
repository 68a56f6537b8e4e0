// The print job on PDF files: counted pages printed, header and footer in place, Cancel after
// page 2, a folder that cannot be written, an empty body, and margins per locale.
#include "output/print/PrintJob.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// A body of a fixed number of pages, each naming itself; records what it was asked for.
class FakePages : public IPrintPages
{
  public:
    // The constructor's count is what CountPages reports for every layout, so 0 drives the
    // empty-body case and 5 gives the cancel test pages to stop in.
    explicit FakePages(int pages) : m_pages(pages) {}
    // Keeps the body rectangle the job offers, so the first test can check that header and footer
    // room was taken out of the page before counting.
    int CountPages(QPainter &, const CPrintUnits &, const PrintRect &body) override
    {
        countedBody = body;
        return m_pages;
    }
    // Page numbers are recorded in the order the job asks for them, which the tests compare with
    // {1, 2, 3} or, after Cancel, {1, 2}; the text sits 50 units under the body's top edge, as top
    // is the larger y, so pdftotext finds it on that page.
    void PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page) override
    {
        printed.push_back(page);
        painter.drawText(units.ToDevice(body.left, body.top - 50),
                         QStringLiteral("Body of page %1").arg(page));
    }
    PrintRect countedBody;
    std::vector<int> printed;

  private:
    int m_pages;
};

// Each test writes a real PDF into its own temporary folder, which QTemporaryDir removes when the
// fixture is destroyed.
class PrintJobTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Every check of printed text goes through pdftotext, so without it the tests are skipped
        // rather than failed.
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        // The header's left text is the calendar field and the footer's right text holds the page
        // field, so each page should read "Home" once and "Page N".
        CPrintStyle texts;
        texts.headerLeft = QStringLiteral("[Current Calendar]");
        texts.footerRight = QStringLiteral("Page [Page #]");
        m_headerFooter.SetTexts(texts);
        QFont font;
        font.setPointSize(9);
        m_headerFooter.SetFonts(font, font);
        m_headerFooter.SetFields(HeaderFooterFields{QStringLiteral("Home"), {}, {}, {}});
    }
    // PDF output at 150 dpi on A5 lets the job run without a real printer, with the page size that
    // the body check below assumes.
    void PointAt(QPrinter &printer, const QString &path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(150);
        printer.setPageSize(QPageSize(QPageSize::A5));
    }

    QTemporaryDir m_dir;
    CPageHeaderFooter m_headerFooter;
};
} // namespace

TEST_F(PrintJobTest, PrintsEveryCountedPageWithHeaderAndFooter)
{
    const QString path = m_dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer;
    PointAt(printer, path);
    FakePages pages(3);
    FakePrintProgress progress(0);
    CPrintJob job(printer, pages, m_headerFooter);
    job.SetDocumentName(QStringLiteral("Tessivo - Memo"));
    job.SetProgress(&progress);
    ASSERT_EQ(job.Run(), CPrintJob::Result::Printed);
    EXPECT_EQ(job.CountedPages(), 3);
    EXPECT_EQ(pages.printed, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(progress.finished);
    EXPECT_EQ(progress.started, QStringLiteral("Tessivo - Memo"));
    EXPECT_EQ(progress.port, QStringLiteral("to out.pdf"));
    const QString text = PdfPages::Text(path);
    // pdftotext ends each page with a form feed, so three of them mean exactly the three counted
    // pages were printed.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(text.contains(QStringLiteral("Body of page %1").arg(n))) << n;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(n))) << n;
    }
    // "Home" appearing once per page shows the calendar field was replaced in every header, and no
    // "[Page #]" is left unreplaced.
    EXPECT_EQ(text.count(QStringLiteral("Home")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("[Page #]")));
    // Only the finished file is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.pdf")});
    // The body lies inside the margins, under the header and over the footer.
    const PrintRect page =
        CPrintJob::BodyOfPage(PrintRect{0, 2100, 1480, 0}, CPrintJob::MarginsFromSetting({}, true));
    // The page rectangle is A5 in tenths of a millimetre (1480 by 2100, top as the larger y); the
    // counted body must lie strictly inside the margin-only body, lower at the top and higher at
    // the bottom.
    EXPECT_LT(pages.countedBody.top, page.top);
    EXPECT_GT(pages.countedBody.bottom, page.bottom);
}

// A calendar whose name holds a field's text prints under its own name on every page.
TEST_F(PrintJobTest, ANameThatLooksLikeAFieldIsPrintedWhole)
{
    const QString path = m_dir.filePath(QStringLiteral("names.pdf"));
    QPrinter printer;
    PointAt(printer, path);
    // The calendar name contains the page field's text; a count of 2 shows the value was printed
    // as it is and never expanded into a page number.
    m_headerFooter.SetFields(HeaderFooterFields{QStringLiteral("Plans [Page #]"), {}, {}, {}});
    FakePages pages(2);
    FakePrintProgress progress(0);
    CPrintJob job(printer, pages, m_headerFooter);
    job.SetProgress(&progress);
    ASSERT_EQ(job.Run(), CPrintJob::Result::Printed);
    const QString text = PdfPages::Text(path);
    EXPECT_EQ(text.count(QStringLiteral("Plans [Page #]")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2")));
}

TEST_F(PrintJobTest, CancelAfterPageTwoLeavesTheOldFile)
{
    const QString path = m_dir.filePath(QStringLiteral("kept.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the printout of last week");
    }
    QPrinter printer;
    PointAt(printer, path);
    FakePages pages(5);
    // The fake progress stops the job after page 2, as the test name says.
    FakePrintProgress progress(2);
    CPrintJob job(printer, pages, m_headerFooter);
    job.SetProgress(&progress);
    EXPECT_EQ(job.Run(), CPrintJob::Result::Cancelled);
    EXPECT_EQ(pages.printed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(job.Message(CPrintJob::Result::Cancelled).isEmpty());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content and a single file in the folder mean the cancelled job neither overwrote the
    // target nor left a partial file behind.
    EXPECT_EQ(kept.readAll(), QByteArray("the printout of last week"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // After the job the printer still names the user's path.
    EXPECT_EQ(printer.outputFileName(), path);
}

TEST_F(PrintJobTest, PrintoutsGetTheUsersFilePermissions)
{
    // A new file is as readable as any the user makes under the file-creation mask; a file
    // printed over keeps the permissions it had.
    struct Case
    {
        const char *name;
        mode_t mask;
        int before; // -1: no file yet
        int expected;
    } cases[] = {
        {"new_shared.pdf", 022, -1, 0644},
        {"new_group.pdf", 027, -1, 0640},
        {"new_private.pdf", 077, -1, 0600},
        {"replaced.pdf", 022, 0604, 0604},
    };
    // The mask is fixed to 022 first so the file made for the "replaced" case is created
    // predictably; the saved mask is restored after the loop.
    const mode_t saved = ::umask(022);
    for (const Case &c : cases) {
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        if (c.before >= 0) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            // The old file gets 0604, a mode the mask 022 would never produce for a new file (0666
            // & ~022 is 0644), so keeping it proves the mode was carried over.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        }
        ::umask(c.mask);
        QPrinter printer;
        PointAt(printer, path);
        FakePages pages(1);
        CPrintJob job(printer, pages, m_headerFooter);
        EXPECT_EQ(job.Run(), CPrintJob::Result::Printed) << c.name;
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << c.name;
        // Only the permission bits are compared; for new files the expected value is 0666 with the
        // mask cleared, such as 0666 & ~027 = 0640.
        EXPECT_EQ(int(st.st_mode & 07777), c.expected)
            << c.name << std::oct << " mode " << (st.st_mode & 07777);
    }
    ::umask(saved);
}

TEST_F(PrintJobTest, FolderThatCannotBeWrittenIsReported)
{
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Owner read and search but no write, so creating out.pdf inside should fail for an ordinary
    // user.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QString path = QDir(folder).filePath(QStringLiteral("out.pdf"));
    // If the probe file can still be created, the process writes despite the permissions, so the
    // path is moved under a plain file, which cannot serve as a folder for anyone.
    if (QFile probe(QDir(folder).filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
        // Rights that write anywhere: a "folder" that is a plain file cannot be written either.
        probe.remove();
        QFile plain(m_dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        path = m_dir.filePath(QStringLiteral("plain/out.pdf"));
    }
    QPrinter printer;
    PointAt(printer, path);
    FakePages pages(2);
    CPrintJob job(printer, pages, m_headerFooter);
    const CPrintJob::Result result = job.Run();
    // Write permission is given back straight after Run so the temporary folder can still be
    // removed, whatever the checks below find.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result, CPrintJob::Result::StartFailed);
    EXPECT_TRUE(pages.printed.empty());
    EXPECT_TRUE(job.Message(result).startsWith(QStringLiteral("Could not start print job.")));
    EXPECT_TRUE(job.Message(result).contains(QStringLiteral("out.pdf")));
    // A failed start must leave no file at the target path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PrintJobTest, EmptyBodyPrintsNothing)
{
    const QString path = m_dir.filePath(QStringLiteral("none.pdf"));
    QPrinter printer;
    PointAt(printer, path);
    // Zero counted pages must end as NothingToPrint, with no PDF created.
    FakePages pages(0);
    CPrintJob job(printer, pages, m_headerFooter);
    const CPrintJob::Result result = job.Run();
    EXPECT_EQ(result, CPrintJob::Result::NothingToPrint);
    EXPECT_EQ(job.Message(result), QStringLiteral("There is nothing to print."));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PrintJobLayoutTest, MarginsPerLocaleAndStoredValue)
{
    // Builds a stored margin value: four little-endian 32-bit numbers, left, top, right, bottom,
    // 16 bytes in all.
    auto stored = [](qint32 l, qint32 t, qint32 r, qint32 b) {
        QByteArray bytes(16, 0);
        qToLittleEndian(l, bytes.data());
        qToLittleEndian(t, bytes.data() + 4);
        qToLittleEndian(r, bytes.data() + 8);
        qToLittleEndian(b, bytes.data() + 12);
        return bytes;
    };
    struct Case
    {
        QByteArray value;
        bool metric;
        int left, top, right, bottom;
    } cases[] = {
        {{}, true, 250, 250, 250, 250},  // 25 mm
        {{}, false, 254, 254, 254, 254}, // one inch
        {stored(500, 1000, 250, 0), true, 127, 254, 64, 0},
        {stored(500, 1000, 250, 0), false, 127, 254, 64, 0},
        {QByteArray(15, 0), true, 250, 250, 250, 250}, // a damaged value: the defaults
    };
    for (const Case &c : cases) {
        const PrintRect m = CPrintJob::MarginsFromSetting(c.value, c.metric);
        EXPECT_EQ(m.left, c.left);
        EXPECT_EQ(m.top, c.top);
        EXPECT_EQ(m.right, c.right);
        EXPECT_EQ(m.bottom, c.bottom);
    }
    // Margins wider than the page leave an empty body, never an inverted one.
    const PrintRect body = CPrintJob::BodyOfPage(PrintRect{0, 1000, 800, 0}, PrintRect{500, 600, 500, 600});
    EXPECT_GE(body.right, body.left);
    EXPECT_LE(body.bottom, body.top);
}

TEST(PrintJobLayoutTest, PaperAndOrientation)
{
    QPrinter printer;
    // Code 9 with orientation 2 gives A4 landscape; code 1 with orientation 1 gives Letter
    // portrait.
    CPrintJob::ApplyPaperSettings(printer, 9, 2);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    CPrintJob::ApplyPaperSettings(printer, 1, 1);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // -1 for both leaves the printer's paper and orientation as the previous call set them.
    CPrintJob::ApplyPaperSettings(printer, -1, -1); // nothing stored: as it was
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
}

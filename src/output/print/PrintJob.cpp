// The print job's two passes: pages are counted on a scratch page of the printer's size and
// resolution with everything clipped away, then printed one by one.
#include "output/print/PrintJob.h"

#include "core/storage/FileReplace.h"
#include "output/print/PrintPages.h"
#include "output/print/StylePageSetup.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

PrintRect CPrintJob::MarginsFromSetting(const QByteArray &stored, bool metric)
{
    PrintRect m;
    if (stored.size() == 16) {
        // Thousandths of an inch; 254 / 1000 of them make page units.
        auto at = [&stored](int i) {
            const qint32 v = qFromLittleEndian<qint32>(stored.constData() + 4 * i);
            return int((qint64(v) * 254 + (v >= 0 ? 500 : -500)) / 1000);
        };
        m.left = at(0);
        m.top = at(1);
        m.right = at(2);
        m.bottom = at(3);
    } else {
        // Anything but a 16-byte setting, an empty one included, gives equal default sides: 250
        // when metric, else 254 (one inch).
        const int side = metric ? 250 : 254;
        m.left = m.top = m.right = m.bottom = side;
    }
    return m;
}

PrintRect CPrintJob::BodyOfPage(const PrintRect &page, const PrintRect &margins)
{
    PrintRect body;
    // Negative margins count as zero. Y grows upward, so top moves down by its margin and bottom
    // moves up. A page with top 2794, bottom 0 and margins of 254 gives body top 2540, bottom 254.
    body.left = page.left + std::max(0, margins.left);
    // The clamps keep the body from turning inside out when the margins exceed the page: right
    // never passes left, and bottom never rises above top.
    body.right = std::max(body.left, page.right - std::max(0, margins.right));
    body.top = page.top - std::max(0, margins.top);
    body.bottom = std::min(body.top, page.bottom + std::max(0, margins.bottom));
    return body;
}

int CPrintJob::PaperCode(int paper)
{
    const QPageSize size = CStylePageSetup::PageSizeOf(paper);
    // Gives -1 for a paper with no valid QPageSize, which ApplyPaperSettings then leaves alone.
    return size.isValid() ? int(size.id()) : -1;
}

void CPrintJob::ApplyPaperSettings(QPrinter &printer, int paper, int orientation)
{
    const int id = PaperCode(paper);
    if (id >= 0)
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(id)));
    // Only 1 (portrait) and 2 (landscape) change the orientation; any other value keeps the
    // printer's.
    if (orientation == 1)
        printer.setPageOrientation(QPageLayout::Portrait);
    else if (orientation == 2)
        printer.setPageOrientation(QPageLayout::Landscape);
}

CPrintJob::CPrintJob(QPrinter &printer, IPrintPages &pages, const CPageHeaderFooter &headerFooter)
    : m_printer(printer), m_pages(pages), m_headerFooter(headerFooter)
{
    // Jobs start with the metric default margins on every side.
    m_margins = MarginsFromSetting({}, true);
}

CPrintJob::Layout CPrintJob::Measure(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                                     int pageNumber) const
{
    Layout layout;
    layout.page = BodyOfPage(page, m_margins);
    layout.body = layout.page;
    const QString pageText = CPageHeaderFooter::PageText(m_styleId, pageNumber, m_pages.ColumnPages());
    layout.headerHeight = m_headerFooter.PrintHeader(painter, units, layout.page, pageText, pageNumber);
    layout.footerHeight = m_headerFooter.PrintFooter(painter, units, layout.page, pageText, pageNumber);
    // The header takes height from the top and the footer from the bottom, and the bottom is
    // capped at the top so a tall header and footer leave an empty body rather than a negative
    // one.
    layout.body.top -= layout.headerHeight;
    layout.body.bottom = std::min(layout.body.top, layout.body.bottom + layout.footerHeight);
    return layout;
}

int CPrintJob::Count()
{
    m_pageCount = 0;
    // Full-page mode with zero margins makes the printer's page layout the whole paper, which the
    // scratch page copies.
    m_printer.setFullPage(true);
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Same page and resolution as the printer, nothing drawn anywhere.
    QBuffer scratchBytes;
    scratchBytes.open(QIODevice::WriteOnly);
    // The scratch writer draws into memory with the printer's resolution and page layout, so
    // counted pages break where printed ones will.
    QPdfWriter scratch(&scratchBytes);
    scratch.setResolution(m_printer.resolution());
    QPageLayout layout = m_printer.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    scratch.setPageLayout(layout);
    QPainter counter(&scratch);
    // An empty clip rectangle discards every drawing call, so counting only measures.
    counter.setClipRect(QRect(0, 0, 0, 0));
    const CPrintUnits units = CPrintUnits::ForPage(scratch);
    const Layout measured = Measure(counter, units, CPrintUnits::PageRect(scratch), 1);
    if (m_progress)
        m_pages.SetStop(CancelCheck(*m_progress));
    m_pageCount = m_pages.CountPages(counter, units, measured.body);
    m_pages.SetStop({});
    counter.end();
    return m_pageCount;
}

void CPrintJob::DrawPage(QPainter &painter, int page)
{
    const QPaintDevice &device = *painter.device();
    // Units and paper rectangle are taken from the painter's own device, so the same call draws on
    // a printer or a preview surface.
    DrawPageAt(painter, CPrintUnits::ForPage(device), CPrintUnits::PageRect(device), page);
}

void CPrintJob::DrawPageAt(QPainter &painter, const CPrintUnits &units, const PrintRect &paper, int page)
{
    // save and restore keep one page's painter state from leaking into the next.
    painter.save();
    const Layout layout = Measure(painter, units, paper, page);
    m_pages.PrintPage(painter, units, layout.body, page);
    painter.restore();
}

namespace {
// What a file written in place of `target` is given: the permissions of the file it replaces,
// or those the user's file-creation mask leaves a new file.
QFileDevice::Permissions PermissionsFor(const QString &target)
{
    struct stat existing = {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        // Only the permission bits are kept from an existing file.
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is set to 0 and put straight back. A mask
        // of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner},  {S_IWUSR, QFileDevice::WriteOwner},
        {S_IXUSR, QFileDevice::ExeOwner},   {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther},  {S_IWOTH, QFileDevice::WriteOther},
        {S_IXOTH, QFileDevice::ExeOther}};
    // Each POSIX bit set in the mode adds its Qt permission: 0644 gives ReadOwner, WriteOwner,
    // ReadGroup and ReadOther.
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            p |= permission;
    return p;
}
} // namespace

void CPrintJob::StartProgress(IPrintProgress &progress, const QPrinter &printer, const QString &documentName)
{
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    const QString port = file.isEmpty() ? QStringLiteral("on %1").arg(printer.printerName())
                                        : QStringLiteral("to %1").arg(QFileInfo(file).fileName());
    progress.Start(documentName, file.isEmpty() ? printer.printerName() : QStringLiteral("PDF"), port);
}

std::function<bool()> CPrintJob::CancelCheck(IPrintProgress &progress)
{
    // Asked at once the first time, then after every pause.
    auto sinceAsked = std::make_shared<QElapsedTimer>();
    return [&progress, sinceAsked] {
        // Between pauses the check answers false without asking.
        if (sinceAsked->isValid() && sinceAsked->elapsed() < kProgressEveryMs)
            return false;
        sinceAsked->start();
        return progress.IsCancelled();
    };
}

CPrintJob::Result CPrintJob::Run()
{
    m_printed = 0;
    m_target = m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName() : QString();
    // The window is up while the pages are counted, which takes a while in a long calendar;
    // Cancel stops the count.
    if (m_progress)
        StartProgress(*m_progress, m_printer, m_documentName);
    const int counted = Count();
    // A cancel during counting ends the run before anything is written.
    const bool cancelled = m_progress && m_progress->IsCancelled();
    if (counted <= 0 || cancelled) {
        if (m_progress)
            m_progress->Finish();
        return cancelled ? Result::Cancelled : Result::NothingToPrint;
    }

    // A file is written under a name of its own first.
    std::unique_ptr<QTemporaryFile> part;
    if (!m_target.isEmpty()) {
        // Beside the file a link names: the link stays and names the new printout.
        const QFileInfo info(CFileReplace::FinalPath(m_target));
        // The part file sits beside the final path of the target, under a hidden name from that
        // file's name, with XXXXXX replaced to make it unique.
        part = std::make_unique<QTemporaryFile>(
            info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName())));
        if (!part->open()) {
            if (m_progress)
                m_progress->Finish();
            return Result::StartFailed;
        }
        // Opening reserves the name; closing it lets the printer write there.
        part->close();
        m_printer.setOutputFileName(part->fileName());
    }
    // Puts the user's file name back on the printer on every exit after the switch, so messages
    // and later jobs see the target.
    auto restoreTarget = [this] {
        if (!m_target.isEmpty())
            m_printer.setOutputFileName(m_target);
    };

    m_printer.setDocName(m_documentName);
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        if (m_progress)
            m_progress->Finish();
        restoreTarget();
        return Result::StartFailed;
    }
    Result result = Result::Printed;
    for (int n = 1; n <= m_pageCount; ++n) {
        // A page after the first needs a new sheet; if that fails, the job stops with the pages
        // printed so far counted in m_printed.
        if (n > 1 && !m_printer.newPage()) {
            result = Result::PageFailed;
            break;
        }
        if (m_progress)
            m_progress->SetPage(n);
        DrawPage(painter, n);
        ++m_printed;
        // Cancel is checked only between pages, so a cancel during the last page still completes
        // the printout.
        if (n < m_pageCount && m_progress && m_progress->IsCancelled()) {
            result = Result::Cancelled;
            break;
        }
    }
    // Any stopped job is aborted before the painter ends.
    if (result != Result::Printed)
        m_printer.abort();
    const bool ended = painter.end();
    if (m_progress)
        m_progress->Finish();
    // A painter that fails to end turns only a complete job into a write failure; other results
    // keep their cause.
    if (result == Result::Printed && !ended)
        result = Result::WriteFailed;
    if (part) {
        if (result == Result::Printed) {
            // Only a complete document replaces the target. The part file was made private
            // while it was written; the printout is as readable as any file the user writes.
            if (part->size() <= 0 || !part->setPermissions(PermissionsFor(m_target)) ||
                CFileReplace::Replace(part->fileName(), m_target) != S_OK)
                result = Result::WriteFailed;
            else
                part->setAutoRemove(false);
        }
    }
    restoreTarget();
    return result;
}

QString CPrintJob::NothingToPrintText()
{
    return QStringLiteral("There is nothing to print.");
}

QString CPrintJob::Message(Result result) const
{
    const QString file = QDir::toNativeSeparators(m_target);
    switch (result) {
    case Result::Printed:
    case Result::Cancelled:
        return {};
    case Result::NothingToPrint:
        return NothingToPrintText();
    case Result::StartFailed:
        // A PDF job reports the output file name. By this point restoreTarget has put the target
        // back, so that is the file named.
        if (!file.isEmpty() || m_printer.outputFormat() == QPrinter::PdfFormat)
            return QStringLiteral("Could not start print job.\n\nThe file \"%1\" cannot be written.")
                .arg(QDir::toNativeSeparators(m_printer.outputFileName()));
        return QStringLiteral("Could not start print job.");
    case Result::PageFailed:
        // m_printed holds the pages done, so the page that failed is the next one: with 3 printed,
        // page 4 is named.
        return QStringLiteral("Could not print page %1. The print job has been stopped.").arg(m_printed + 1);
    case Result::WriteFailed:
        if (!file.isEmpty())
            return QStringLiteral("The print job could not be finished: the file \"%1\" was not written.")
                .arg(file);
        return QStringLiteral("The print job could not be finished.");
    }
    return {};
}

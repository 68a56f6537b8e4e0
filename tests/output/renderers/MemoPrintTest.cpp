// A Memo printed to PDF over a real data file, as the selection, the editor and the reminder
// windows print one: a recurring event's occurrence carries its pattern as the editor shows it.
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "editing/base/ItemKey.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintRun.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds an event from a subject and a start, with notes of the subject plus " notes" so they can
// be found in the printed text.
CEventItem Event(const QString &subject, const CDateTime &start)
{
    CEventItem e;
    e.SetSubject(subject);
    e.SetNotes(subject + QStringLiteral(" notes"));
    e.SetStart(start);
    e.SetDuration(CDateSpan(0, 1, 0, 0));
    return e;
}

TEST(MemoPrintTest, ARecurringEventPrintsItsPattern)
{
    // The test reads its result back out of the PDF, so it skips without pdftotext.
    if (!PdfPages::ToolsInstalled())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The profile and the message port live for the whole test; `messages.shown` is checked at the
    // end to prove no message came up while printing.
    TempProfile profile;
    FakeMessagePort messages;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CCalendarDocument doc;
    const QString path = dir.filePath(QStringLiteral("calendar.qv0"));
    // A fresh data file in the temporary folder, then opened; both steps must return S_OK before
    // anything is stored.
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Home", ""), S_OK);
    ASSERT_EQ(doc.OpenCalendarFile(path, "", nullptr, false), S_OK);

    CEventItem weekly = Event(QStringLiteral("Team meeting"), CDateTime(2026, 6, 10, 9, 0));
    // 10 June 2026 is a Wednesday, so the series starts on its own weekday and 17 June is its
    // second occurrence.
    weekly.SetRecurrence(Recur::Weekly | Recur::Wednesday, 1, 0, weekly.GetStart(), CDateTime());
    ASSERT_EQ(doc.StoreEvent(weekly, true), S_OK);
    CEventItem single = Event(QStringLiteral("Dentist"), CDateTime(2026, 6, 11, 15, 0));
    ASSERT_EQ(doc.StoreEvent(single, true), S_OK);
    // An editor's unsaved series prints as it stands there.
    auto unsaved =
        std::make_shared<CEventItem>(Event(QStringLiteral("Book club"), CDateTime(2026, 6, 12, 19, 0)));
    unsaved->SetRecurrence(Recur::Daily | Recur::ByDate, 3, 0, unsaved->GetStart(), CDateTime());

    CItemKeyArray keys;
    // Record ids are read only after storing, and the weekly key names the occurrence, while the
    // single event's key uses CDateTime(0.0).
    keys.Add(1, weekly.GetRecordId(), CDateTime(2026, 6, 17, 9, 0)); // the second occurrence
    keys.Add(1, single.GetRecordId(), CDateTime(0.0));
    keys.Add(1, 0, CDateTime(2026, 6, 15, 19, 0), unsaved);
    CDocumentItemPort port(doc);
    CPrintRun run(&port, nullptr);
    PrintRequest memo;
    memo.style = CPrintRun::kStyleMemo;
    QString error, warning;
    // Prepare turns the keys into Memo pages, and `error` says why when it fails.
    ASSERT_TRUE(run.Prepare(memo, &keys, error)) << error.toStdString();
    run.LoadPageSetup(nullptr, false, {}, warning);
    ASSERT_NE(run.Pages(), nullptr);

    const QString pdf = dir.filePath(QStringLiteral("memo.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(150);
    CPrintJob job(printer, *run.Pages(), run.HeaderFooter());
    ASSERT_EQ(job.Run(), CPrintJob::Result::Printed);
    PdfPages::RenderFirstPage(pdf, QStringLiteral("print_memo_recurrence"));
    const QString text = PdfPages::Text(pdf).simplified();

    for (const CEventItem *series : {&weekly, unsaved.get()}) {
        const QString pattern = series->GetRecurrenceText();
        ASSERT_FALSE(pattern.isEmpty());
        EXPECT_TRUE(text.contains(QStringLiteral("Recurrence: ") + pattern.simplified()))
            << pattern.toStdString() << "\n"
            << text.toStdString();
    }
    // The single event has no Recurrence row.
    EXPECT_EQ(text.count(QStringLiteral("Recurrence:")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Dentist notes")));
    EXPECT_TRUE(messages.shown.isEmpty());
    doc.CloseCalendarFile();
}

} // namespace
